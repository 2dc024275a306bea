#include "plugins/barkbeetle/bark_beetle_script.h"

#include "core/global_settings.h"
#include "core/random/random_generator.h"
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

constexpr double noValue = -9999.0;

/// Hands `use` each pixel with the result of fun(x, y). An error in the function is logged and ends the loop.
template <class Use>
void callForPixels(Grid<BarkBeetleCell>& grid, const QJSValue& fun, const char* operation, const Use& use)
{
    if (!fun.isCallable()) {
        qDebug("no valid function in %s!!", operation);
        return;
    }
    for (int pixel = 0; pixel < grid.count(); ++pixel) {
        const QPoint index = grid.indexOf(pixel);
        const ScriptResult result = ScriptRunner::call(fun, {index.x(), index.y()});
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
    return probability == 1.0 || probability > drandom();
}

const MapGridWrapper* mapObject(const QJSValue& value)
{
    return qobject_cast<MapGridWrapper*>(value.toQObject());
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

void BarkBeetleScript::init(const QJSValue& fun)
{
    guarded([&] {
        callForPixels(m_module.grid(), fun, "init",
                      [](BarkBeetleCell& cell, const QJSValue& result) { cell.n = result.toInt(); });
    });
}

void BarkBeetleScript::run(const QJSValue& fun)
{
    guarded([&] { callForPixels(m_module.grid(), fun, "run", [](BarkBeetleCell&, const QJSValue&) {}); });
}

double BarkBeetleScript::pixelValue(int ix, int iy) const
{
    return m_module.grid().isIndexValid(ix, iy) ? m_module.grid().valueAtIndex(ix, iy).n : noValue;
}

void BarkBeetleScript::setPixelValue(int ix, int iy, double val)
{
    if (m_module.grid().isIndexValid(ix, iy))
        m_module.grid().valueAtIndex(ix, iy).n = wholePart(val);
}

double BarkBeetleScript::generations(int ix, int iy) const
{
    if (!m_module.grid().isIndexValid(ix, iy))
        return noValue;
    const BarkBeetleRUCell* unit = m_module.unitCellOf(m_module.grid().linearIndex(ix, iy));
    return unit ? unit->generations : noValue;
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
    const int nextYear = m_module.year() + 1;
    m_module.yearBegin();
    m_module.setYear(nextYear);
    qDebug() << "Barkbeetle-module: year=" << nextYear;
}

void BarkBeetleScript::runBB(int iteration)
{
    guarded([&] {
        if (!landscapeFor("runBB"))
            return;
        qDebug() << "running bark beetle module....";
        m_module.run(iteration);
        GlobalSettings::instance().outputManager().save();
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
        if (m_module.layers().indexOf(type) >= 0)
            return saveModuleLayer(m_module.layers(), type, filename);
        return saveModuleLayer(m_module.ruLayers(), type, filename);
    });
}

QJSValue BarkBeetleScript::grid(const QString& type) const
{
    return guarded([&] { return layerForScript(m_module.layers(), type, "BarkBeetleScript"); });
}

int BarkBeetleScript::damagedArea(int threshold, const QString& fileName) const
{
    return guarded(
        [&] { return cellsInLargePatches(m_module.layers(), "dead", threshold, fileName, "BarkBeetleScript"); });
}

int BarkBeetleScript::clearInfestedPixels(const QJSValue& standmap, int stand_id, double fraction)
{
    return guarded([&] {
        const MapGridWrapper* stands = mapObject(standmap);
        if (!stands || !stands->map()) {
            qDebug() << "BarkBeetleScript::clearInfestedPixels: no valid stand-map!";
            return 0;
        }
        int cleared = 0;
        for (const int pixel : stands->map()->gridIndices(stand_id)) {
            if (BarkBeetleCell& cell = m_module.grid().valueAtIndex(pixel); cell.infested && happens(fraction)) {
                cell.infested = false;
                ++cleared;
            }
        }
        return cleared;
    });
}

bool BarkBeetleScript::setInfested(int x, int y)
{
    if (!m_module.grid().isIndexValid(x, y)) {
        qDebug() << "invalid index in BarkBeetleScript::setInfested(): x:" << x << "y:" << y;
        return false;
    }
    BarkBeetleCell& cell = m_module.grid().valueAtIndex(x, y);
    if (cell.dbh <= 0.f || cell.killed)
        return false;
    cell.infest(float(m_module.year()));
    return true;
}

int BarkBeetleScript::setInfestedFromMap(const QJSValue& grid, int key, double probability, int agerange)
{
    return guarded([&] {
        const MapGridWrapper* stands = mapObject(grid);
        if (!stands || !stands->map()) {
            qDebug() << (stands ? "BarkBeetle.setInfestedFromMap: grid is not valid."
                                : "invalid map for BarkBeetleScropt::setInfestedMap: Map expected!");
            return -1;
        }
        const std::vector<int> pixels = stands->map()->gridIndices(key);
        int infested = 0;
        for (const int pixel : pixels) {
            if (BarkBeetleCell& cell = m_module.grid().valueAtIndex(pixel); cell.dbh > 0.f && happens(probability)) {
                cell.infest(float(m_module.year() - irandom(agerange) + 1));
                ++infested;
            }
        }
        qDebug() << "BarkBeetle.setInfestedFromMap: for stand" << key << ": 10m px infested/not-infested:" << infested
                 << "/" << int(pixels.size()) - infested;
        return infested;
    });
}
