/*
 * Plants saplings of one species on the light-grid cells of a stand. Setup turns a script
 * definition into fields and leaves functions uncalled; run evaluates them and picks one of four
 * ways: wall to wall, tiled, random groups or a grid of groups. A short-lived Planter does the
 * work, and each way tests that a cell belongs to the stand before touching it. Clearing comes
 * before planting, so that new saplings are not removed with the old ones.
 */
#include "umo/activities/planting_item.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/random/random_generator.h"
#include "core/script/script_arguments.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "processes/regeneration/saplings.h"
#include "umo/activities/planting_pattern.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/stands/fm_stand.h"

#include <cmath>
#include <limits>

namespace UMO {

namespace {

Species* speciesById(const QString& id)
{
    const SpeciesSet* set = GlobalSettings::instance().model()->speciesSet();
    Species* species = set ? set->species(id) : nullptr;
    if (!species)
        throw IException(QString("'%1' is not a valid species id for setting up a planting item.").arg(id));
    return species;
}

// Null stands for wall to wall; an undefined script value arrives here as the text "undefined".
// The pointer leads into a static list, so an item can keep it.
const PlantingPattern* patternByName(const QString& name)
{
    for (const PlantingPattern& pattern : plantingPatterns())
        if (pattern.name == name)
            return &pattern;
    if (!name.isEmpty() && name != "undefined")
        throw IException(QString("Planting-activity: the pattern '%1' is not valid!").arg(name));
    return nullptr;
}

// Rounds towards zero: with 2 m cells, 5 m gives 2 cells and 1 m gives none.
int wholeCells(int metres)
{
    return metres / int(lightCellSize);
}

/// One run of an item on a stand. A pixel is the index of a 2 m cell of the light grid.
class Planter
{
public:
    Planter(const PlantingItem& item, const FMStand& stand)
        : m_item(item), m_stand(stand), m_model(*GlobalSettings::instance().model()), m_map(*m_model.standGrid()),
          m_box(m_map.boundingBox(stand.id()))
    {}

    void plantWallToWall(double fraction);
    void tileWithPattern();
    // Both return the number of groups.
    int plantGroupsAtRandom(double groupsPerHectare);
    int plantGroupsOnGrid(int spacing);

private:
    // The index is tested first because a group may reach beyond the grid, where there is no stand
    // to look up.
    bool isInStand(const QPoint& pixel) const
    {
        return m_model.lightGrid().isIndexValid(pixel) && m_map.standIdFromLightCell(pixel) == m_stand.id();
    }

    template <class Visit>
    void forEachPixel(Visit visit) const
    {
        for (GridRunner runner(m_model.lightGrid(), m_box); runner.next();)
            if (isInStand(runner.currentIndex()))
                visit(runner.currentIndex());
    }

    void clearIfAsked(const QPoint& pixel) const;
    bool plant(const QPoint& pixel) const;
    void plantGroup(const QPoint& corner) const;

    // The members are initialised in this order, whatever the constructor lists: m_map needs
    // m_model, and m_box needs m_map.
    const PlantingItem& m_item;
    const FMStand& m_stand;
    const Model& m_model;
    const MapGrid& m_map;
    const QRectF m_box;
};

void Planter::plantWallToWall(double fraction)
{
    // With clear set the pass is needed even for a fraction of 0, since it still empties the
    // cells.
    if (!m_item.clear && fraction == 0.0)
        return;
    int cells = 0;
    int planted = 0;
    forEachPixel([&](const QPoint& pixel) {
        ++cells;
        clearIfAsked(pixel);
        // A cell counts as planted only if the draw succeeds and the cell then takes the sapling.
        if (fraction > drandomBelowOne() && plant(pixel))
            ++planted;
    });
    m_stand.logTrace("wall2wall planting: planted", planted, "of", cells, "px with species", m_item.species->id(),
                     "fraction=", fraction);
}

void Planter::tileWithPattern()
{
    const PlantingPattern& pattern = *m_item.pattern;
    const int shift = wholeCells(m_item.offset);
    forEachPixel([&](const QPoint& pixel) {
        // The tiles are aligned to the light grid and not to the stand, so they line up across
        // neighbouring stands. With offset 4 the shift is 2 cells, and in a pattern of 5 the pixel
        // at x = 9 uses column (9 + 2) mod 5 = 1. A negative offset needs floorMod, as % could
        // give a negative column.
        if (pattern.covers(floorMod(pixel.x() + shift, pattern.size), floorMod(pixel.y() + shift, pattern.size))) {
            clearIfAsked(pixel);
            plant(pixel);
        }
    });
}

/// The groups are spread over the stand's bounding box; those that miss the stand are lost.
int Planter::plantGroupsAtRandom(double groupsPerHectare)
{
    // A box of 200 m by 100 m with 10 groups per hectare gives 20000 * 10 / 10000 = 20 groups.
    const double groups = m_box.width() * m_box.height() * groupsPerHectare / squareMetresPerHectare;
    // Written as a negation so that NaN, which fails every such comparison, is caught too. The
    // conversion to int below would be undefined for these values.
    if (!(std::abs(groups) <= std::numeric_limits<int>::max())) {
        qCDebug(umoLog) << m_stand.context() << "Actplanting: numeric overflow: n_per_ha:" << groupsPerHectare
                        << ", per area:" << groups << "js-n:" << m_item.n.toString();
        return 0;
    }
    const int count = std::max(int(groups), 0);
    for (int group = 0; group < count; ++group) {
        // y is drawn before x; swapping the lines would change the layout that a given random
        // sequence produces.
        const double y = m_box.top() + drandomMax(m_box.height());
        const double x = m_box.left() + drandomMax(m_box.width());
        plantGroup(m_model.lightGrid().indexAt({x, y}));
    }
    return count;
}

int Planter::plantGroupsOnGrid(int spacing)
{
    // At least one cell, or a spacing of 1 m would give a step of 0 and the loops would never end.
    const int step = std::max(wholeCells(spacing), 1);
    const int shift = wholeCells(m_item.offset);
    // The offset moves the first corner towards lower indices, so groups can begin outside the
    // box: offset 4 takes a first index of 10 back to 8.
    const QPoint start = m_model.lightGrid().indexAt(m_box.topLeft()) - QPoint(shift, shift);
    const QPoint end = m_model.lightGrid().indexAt(m_box.bottomRight());
    int count = 0;
    for (int y = std::max(start.y(), 0); y < end.y(); y += step) {
        for (int x = std::max(start.x(), 0); x < end.x(); x += step) {
            plantGroup({x, y});
            ++count;
        }
    }
    return count;
}

void Planter::clearIfAsked(const QPoint& pixel) const
{
    if (SaplingCell* cell = m_item.clear ? m_model.saplings()->cellAt(pixel) : nullptr)
        Saplings::clearSaplings(cell, cell->ru, /*removeBiomass*/ true, /*resprout*/ false);
}

/// False when the cell has no free slot.
bool Planter::plant(const QPoint& pixel) const
{
    SaplingCell* cell = m_model.saplings()->cellAt(pixel);
    return cell && cell->addSapling(float(m_item.height), m_item.age, m_item.species->index());
}

void Planter::plantGroup(const QPoint& corner) const
{
    const PlantingPattern& pattern = *m_item.pattern;
    for (int row = 0; row < pattern.size; ++row) {
        for (int column = 0; column < pattern.size; ++column) {
            const QPoint pixel = corner + QPoint(column, row);
            // Groups may overlap. With clear set, a later group empties the shared cells again
            // before it plants them.
            if (pattern.covers(column, row) && isInStand(pixel)) {
                clearIfAsked(pixel);
                plant(pixel);
            }
        }
    }
}

} // namespace

void PlantingItem::setup(const QJSValue& definition, const ScriptCall& call)
{
    species = speciesById(
        FMSTP::valueFromJs(definition, "species", "", "setup of planting item for planting activity.").toString());
    // These three may also be functions, which are called when the item plants.
    const auto numberOrFunction = [&definition](const char* key, const char* defaultText) {
        const QJSValue value = FMSTP::valueFromJs(definition, key, defaultText);
        return value.isCallable() ? value : FMSTP::numberFromJs(definition, key, defaultText);
    };
    fraction = numberOrFunction("fraction", "0");
    // Taller saplings would be trees, which the sapling layer does not hold.
    height = call.number(FMSTP::valueFromJs(definition, "height", "0.05"), "the height of the saplings (m)", 0.0,
                         recruitmentHeight);
    age = FMSTP::numberFromJs(definition, "age", "1").toInt();
    clear = FMSTP::boolValueFromJs(definition, "clear", false);
    pattern = patternByName(FMSTP::valueFromJs(definition, "pattern").toString());
    spacing = numberOrFunction("spacing", "0");
    offset = FMSTP::numberFromJs(definition, "offset", "0").toInt();
    random = FMSTP::boolValueFromJs(definition, "random", false);
    n = numberOrFunction("n", "0");
}

void PlantingItem::run(FMStand* stand) const
{
    Planter planter(*this, *stand);
    if (!grouped()) {
        planter.plantWallToWall(FMSTP::evaluateNumber(fraction, "fraction").toNumber());
        return;
    }
    // Cut to whole metres before the test, so a spacing of 0.5 counts as 0 and tiles the stand.
    // When tiling, n is not evaluated.
    const int metresApart = FMSTP::evaluateNumber(spacing, "spacing").toInt();
    if (metresApart == 0 && !random) {
        planter.tileWithPattern();
        return;
    }
    const double groupsPerHectare = FMSTP::evaluateNumber(n, "n").toNumber();
    const int groups = random ? planter.plantGroupsAtRandom(groupsPerHectare) : planter.plantGroupsOnGrid(metresApart);
    stand->logTrace("pattern planting: planted", groups, "patterns for species", species->id());
}

QStringList PlantingItem::info() const
{
    return {
        QString("species: %1").arg(species->id()),   QString("fraction: %1").arg(fraction.toInt()),
        QString("clear: %1").arg(int(clear)),        QString("pattern: %1").arg(pattern ? pattern->name : QString()),
        QString("spacing: %1").arg(spacing.toInt()), QString("offset: %1").arg(offset),
        QString("random: %1").arg(int(random))};
}

} // namespace UMO
