/*
 * Lets scripts inspect and steer the bark beetle module. Arguments are read through a ScriptCall,
 * which also words the warnings; pixel() or a stand map then turns them into pixels of the
 * module's grid. Changes go straight into that grid, so later steps of the module work on them. A
 * script that runs the years itself calls newYear() to move the year on and runBB() to run the
 * outbreak and save the outputs.
 */
#include "plugins/barkbeetle/bark_beetle_script.h"

#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "core/script/script_arguments.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "output/output_manager.h"
#include "plugins/barkbeetle/bark_beetle_module.h"
#include "plugins/module_grids.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_support.h"

#include <QDebug>

namespace {

// Returned to scripts in place of a value when a pixel lies outside the grid or belongs to no
// unit.
constexpr double noValue = -9999.0;

/// Hands `use` each pixel with the result of fun(x, y). An error in the function is logged and ends the loop.
template <class Use>
void callForPixels(Grid<BarkBeetleCell>& grid, const QJSValue& fun, const char* operation, const Use& use)
{
    // Checked once before the loop, so that a wrong argument gives one warning and leaves all
    // cells as they were.
    if (!fun.isCallable()) {
        qDebug("no valid function in %s!!", operation);
        ScriptCall(QString("BarkBeetle.") + operation)
            .warn(QString("the argument is %1, not a function; nothing is done").arg(ScriptCall::describe(fun)));
        return;
    }
    for (int pixel = 0; pixel < grid.count(); ++pixel) {
        const QPoint index = grid.indexOf(pixel);
        const ScriptResult result = ScriptRunner::call(fun, {index.x(), index.y()});
        // Pixels visited before a failing call keep what `use` has done to them; nothing is rolled
        // back.
        if (result.failed) {
            reportScriptError(QString("the function of BarkBeetle.%1").arg(operation), result);
            return;
        }
        use(grid.valueAtIndex(pixel), result.value);
    }
}

/// A probability of 1 takes no random number.
bool happens(double probability)
{
    // At 0 a number is still drawn, but the event cannot happen, as no draw is below 0.
    return probability == 1.0 || probability > drandom();
}

} // namespace

bool BarkBeetleScript::simulate() const
{
    return m_module.simulate();
}

void BarkBeetleScript::setSimulate(bool simulate)
{
    m_module.setSimulate(simulate);
}

void BarkBeetleScript::test(const QString& value) const
{
    qDebug() << value;
}

// Fills the same field that pixelValue() reads and setPixelValue() writes. The values last until
// startSpots() sets them back to 0.
void BarkBeetleScript::init(const QJSValue& fun)
{
    guarded([&] {
        callForPixels(m_module.grid(), fun, "init",
                      [](BarkBeetleCell& cell, const QJSValue& result) { cell.n = result.toInt(); });
    });
}

// Starts no outbreak, unlike runBB(): the function is called for each pixel and its result is
// dropped, so only its own side effects remain.
void BarkBeetleScript::run(const QJSValue& fun)
{
    guarded([&] { callForPixels(m_module.grid(), fun, "run", [](BarkBeetleCell&, const QJSValue&) {}); });
}

// Turns a column and a row into a checked index. Outside the grid it warns and returns nothing,
// and each caller then chooses its own fallback.
std::optional<QPoint> BarkBeetleScript::pixel(const ScriptCall& call, const QJSValue& ix, const QJSValue& iy) const
{
    const QPoint index{call.wholeNumberAsRead(ix, "the column"), call.wholeNumberAsRead(iy, "the row")};
    if (m_module.grid().isIndexValid(index))
        return index;
    call.warn(QString("the pixel %1/%2 lies outside the grid of %3 x %4 pixels")
                  .arg(index.x())
                  .arg(index.y())
                  .arg(m_module.grid().sizeX())
                  .arg(m_module.grid().sizeY()));
    return std::nullopt;
}

double BarkBeetleScript::pixelValue(const QJSValue& ix, const QJSValue& iy) const
{
    return guarded([&] {
        const std::optional<QPoint> index = pixel(ScriptCall("BarkBeetle.pixelValue"), ix, iy);
        return index ? double(m_module.grid().valueAtIndex(*index).n) : noValue;
    });
}

void BarkBeetleScript::setPixelValue(const QJSValue& ix, const QJSValue& iy, const QJSValue& val)
{
    guarded([&] {
        const ScriptCall call("BarkBeetle.setPixelValue");
        // The value is read before the position. A pixel outside the grid leaves every cell
        // unchanged.
        const double value = call.number(val, "the value");
        if (const std::optional<QPoint> index = pixel(call, ix, iy))
            m_module.grid().valueAtIndex(*index).n = wholePart(value);
    });
}

double BarkBeetleScript::generations(const QJSValue& ix, const QJSValue& iy) const
{
    return guarded([&] {
        const std::optional<QPoint> index = pixel(ScriptCall("BarkBeetle.generations"), ix, iy);
        // The number belongs to the resource unit, so all pixels of a unit give the same one. A
        // pixel in the buffer lies within the grid but has no unit, and gives -9999 as well.
        const BarkBeetleRUCell* unit = index ? m_module.unitCellOf(m_module.grid().linearIndex(*index)) : nullptr;
        return unit ? unit->generations : noValue;
    });
}

void BarkBeetleScript::reloadSettings()
{
    guarded([&] {
        if (landscapeFor("reloadSettings"))
            m_module.loadParameters();
    });
}

void BarkBeetleScript::newYear()
{
    // Worked out before yearBegin() and set after it, so the year rises by exactly one whatever
    // yearBegin() does to the counter.
    const int nextYear = m_module.year() + 1;
    m_module.yearBegin();
    m_module.setYear(nextYear);
    qDebug() << "Barkbeetle-module: year=" << nextYear;
}

void BarkBeetleScript::runBB(const QJSValue& iteration)
{
    guarded([&] {
        const int pass = ScriptCall("BarkBeetle.runBB").wholeNumberAsRead(iteration, "the iteration", 0);
        if (!landscapeFor("runBB"))
            return;
        qDebug() << "running bark beetle module....";
        m_module.run(pass);
        // Saving follows the run, when the module has already changed, so a failure is logged and
        // the run stands.
        OutputManager& outputs = GlobalSettings::instance().outputManager();
        if (outputs.save() == OutputManager::SaveOutcome::failed)
            qWarning().noquote() << outputs.saveError();
    });
}

void BarkBeetleScript::clear()
{
    guarded([&] {
        qDebug() << "clear bark beetle module....";
        if (landscapeFor("clear"))
            m_module.clear();
    });
}

bool BarkBeetleScript::gridToFile(const QString& type, const QString& filename) const
{
    return guarded([&] {
        // The pixel layers are searched first, so a name known to both sets means the pixel layer.
        // Any other name is left to the layers of the resource units.
        if (m_module.layers().indexOf(type) >= 0)
            return saveModuleLayer("BarkBeetle.gridToFile", m_module.layers(), type, filename);
        return saveModuleLayer("BarkBeetle.gridToFile", m_module.ruLayers(), type, filename);
    });
}

QJSValue BarkBeetleScript::grid(const QString& type) const
{
    // Offers the pixel layers only; those of the resource units can be reached through
    // gridToFile().
    return guarded([&] { return layerForScript(m_module.layers(), type, "BarkBeetleScript", "BarkBeetle.grid"); });
}

int BarkBeetleScript::damagedArea(const QJSValue& threshold, const QString& fileName) const
{
    return guarded([&] {
        // The threshold is a number of pixels, not an area: at 10 m each, 100 of them make one
        // hectare.
        const int pixels = ScriptCall("BarkBeetle.damagedArea").wholeNumberAsRead(threshold, "the threshold", 0);
        return cellsInLargePatches(m_module.layers(), "dead", pixels, fileName, "BarkBeetleScript");
    });
}

int BarkBeetleScript::clearInfestedPixels(const QJSValue& standmap, const QJSValue& stand_id, const QJSValue& fraction)
{
    return guarded([&] {
        const ScriptCall call("BarkBeetle.clearInfestedPixels");
        const int standId = call.wholeNumberAsRead(stand_id, "the stand id");
        const double share = call.share(fraction, "the fraction of the infested pixels to clear");
        const MapGridWrapper* stands = MapGridWrapper::from(standmap);
        if (!stands || !stands->map()) {
            qDebug() << "BarkBeetleScript::clearInfestedPixels: no valid stand-map!";
            call.warn("the map is " + ScriptCall::describe(standmap) + ", not a map with cells; it is 0");
            return 0;
        }
        // The indices of the map are applied directly to the module's grid, so both must have the
        // same extent and pixel size.
        const std::vector<int> pixels = stands->map()->gridIndices(standId);
        if (pixels.empty())
            call.warn(QString("the map has no stand %1; it is 0").arg(standId));
        int cleared = 0;
        for (const int pixel : pixels) {
            // Testing `infested` first means that only infested pixels draw a number. Each is
            // decided by itself, so a share of 0.25 clears about 10 of 40 pixels, not exactly 10;
            // a share of 1 clears them all.
            if (BarkBeetleCell& cell = m_module.grid().valueAtIndex(pixel); cell.infested && happens(share)) {
                cell.infested = false;
                ++cleared;
            }
        }
        return cleared;
    });
}

bool BarkBeetleScript::setInfested(const QJSValue& x, const QJSValue& y)
{
    return guarded([&] {
        const std::optional<QPoint> index = pixel(ScriptCall("BarkBeetle.setInfested"), x, y);
        if (!index) {
            qDebug() << "invalid index in BarkBeetleScript::setInfested(): x:" << x.toString() << "y:" << y.toString();
            return false;
        }
        BarkBeetleCell& cell = m_module.grid().valueAtIndex(*index);
        // Pixels without a host diameter and pixels already killed are refused. The killed flag
        // blocks a pixel only until startSpots() resets it.
        if (cell.dbh <= 0.f || cell.killed)
            return false;
        cell.infest(float(m_module.year()));
        return true;
    });
}

int BarkBeetleScript::setInfestedFromMap(const QJSValue& grid, const QJSValue& key, const QJSValue& probability,
                                         const QJSValue& agerange)
{
    return guarded([&] {
        const ScriptCall call("BarkBeetle.setInfestedFromMap");
        const int standId = call.wholeNumberAsRead(key, "the stand id");
        const double chance = call.share(probability, "the probability");
        const int years = call.wholeNumberAsRead(agerange, "the range of years", 0);
        const MapGridWrapper* stands = MapGridWrapper::from(grid);
        if (!stands || !stands->map()) {
            qDebug() << (stands ? "BarkBeetle.setInfestedFromMap: grid is not valid."
                                : "invalid map for BarkBeetleScropt::setInfestedMap: Map expected!");
            call.warn("the map is " + ScriptCall::describe(grid) + ", not a map with cells; it is -1");
            // The -1 sets a missing map apart from a stand in which no pixel was infested, which
            // gives 0.
            return -1;
        }
        const std::vector<int> pixels = stands->map()->gridIndices(standId);
        if (pixels.empty())
            call.warn(QString("the map has no stand %1; it is 0").arg(standId));
        int infested = 0;
        for (const int pixel : pixels) {
            // Pixels that are infested already are not left out: they are infested anew and
            // counted.
            if (BarkBeetleCell& cell = m_module.grid().valueAtIndex(pixel); cell.dbh > 0.f && happens(chance)) {
                cell.infest(float(m_module.year() - irandom(years) + 1));
                ++infested;
            }
        }
        // The second number is the rest of the stand, pixels without hosts included: 12 infested
        // out of 30 are logged as 12 / 18.
        qDebug() << "BarkBeetle.setInfestedFromMap: for stand" << standId
                 << ": 10m px infested/not-infested:" << infested << "/" << int(pixels.size()) - infested;
        return infested;
    });
}
