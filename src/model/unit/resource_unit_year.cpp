// The year of a resource unit, from the competition for light to the decay of dead wood.

#include "model/unit/resource_unit.h"

#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/tree/dominant_heights.h"
#include "model/unit/unit_species.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

/// The smallest rectangle of light cells that holds all stems.
QRect stemBounds(const std::vector<Tree>& trees)
{
    // The list must not be empty, because its first tree seeds both corners. applyPattern()
    // returns before the call when the unit has no trees.
    QPoint lowest = trees.front().positionIndex;
    QPoint highest = lowest;
    for (const Tree& tree : trees) {
        lowest = {std::min(lowest.x(), tree.positionIndex.x()), std::min(lowest.y(), tree.positionIndex.y())};
        highest = {std::max(highest.x(), tree.positionIndex.x()), std::max(highest.y(), tree.positionIndex.y())};
    }
    // A QRect built from two points includes both of them, so a single tree gives a rectangle of
    // one cell, not an empty one.
    return {lowest, highest};
}

// The margin is added on all four sides: one cell widened by 2 becomes a square of 5 by 5 cells.
QRect widened(const QRect& cells, int margin)
{
    return cells.adjusted(-margin, -margin, margin, margin);
}

/// m², with overlaps counted several times.
double livingCrownArea(const std::vector<Tree>& trees)
{
    double area = 0.0;
    for (const Tree& tree : trees)
        if (!tree.isDead())
            area += tree.stamp->reader()->crownArea();
    return area;
}

/// The area (m²) of light that a canopy intercepts, after Beer and Lambert.
double interceptedArea(double stockedArea, double leafArea, double extinctionCoefficient)
{
    // The stocked area is a divisor and must not be 0; production() returns before that. With 1000
    // m² stocked, 2000 m² of leaves and a coefficient of 0.5, the result is 1000 * (1 - exp(-1)),
    // about 632 m². More leaves bring it closer to the stocked area but never above it.
    return stockedArea * (1.0 - std::exp(-extinctionCoefficient * leafArea / stockedArea));
}

} // namespace

void ResourceUnit::newYear()
{
    m_aggregatedLeafArea = 0.0;
    m_aggregatedLRILeafArea = 0.0;
    m_aggregatedLightResponseLeafArea = 0.0;
    m_effectiveArea = 0.0;
    m_heightCellCount = 0;
    m_stockedCellCount = 0;

    // One unit reads the setting on behalf of the others, so it is looked up and logged once a
    // year.
    if (m_index == 0)
        readDeltaAvailableNitrogen();
    // The soil is used on the strength of the snag test alone, here and in calculateCarbonCycle(),
    // so the two must exist together.
    if (m_snag) {
        m_snag->newYear();
        m_soil->newYear();
    }
    // The statistics of the living stay as they are, because UnitSpecies::calculate() still checks
    // last year's leaf area before it clears them.
    for (const auto& record : m_unitSpecies) {
        record->statisticsDead().clear();
        record->statisticsMgmt().clear();
    }
}

/// Read every year, because time events may change it.
void ResourceUnit::readDeltaAvailableNitrogen()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    const QString key = "model.site.deltaAvailableNitrogen";
    // Without the node, the value set before stays in force.
    if (!xml.hasNode(key))
        return;
    s_deltaAvailableNitrogen = xml.valueDouble(key);
    if (s_deltaAvailableNitrogen != 0.0)
        qDebug() << "applying a global delta to available Nitrogen:" << s_deltaAvailableNitrogen << "kg N/ha/yr";
}

void ResourceUnit::applyPattern()
{
    if (m_trees.empty())
        return;
    const QRect ownCells(m_cornerPointOffset, QSize(lightCellsPerUnit, lightCellsPerUnit));
    const QRect stems = stemBounds(m_trees);
    const bool torus = ModelSettings::current().torus;
    // With all stems on its own cells the unit can cast its shade at once. The reach is then the
    // unit itself in a torus, and otherwise the stems plus the widest stamp offset, which may
    // extend into neighbouring units.
    if (ownCells.contains(stems)) {
        castShade(torus ? ownCells : widened(stems, m_speciesSet->maxStampOffset()));
        return;
    }
    // A tree list may put trees anywhere, also within the reach of units that stamp at the same time.
    const QRect reach = widened(stems, torus ? lightCellsPerUnit : m_speciesSet->maxStampOffset());
    // The rectangle is captured by value but the unit by pointer, so the unit must stay alive and
    // in place until the deferred work has run.
    ParallelRunner::defer([this, reach] { castShade(reach); });
}

void ResourceUnit::castShade(const QRect& reach) const
{
    const bool torus = ModelSettings::current().torus;
    // Two passes are needed: the heights of all trees on the unit must be in the grid before the
    // dominant heights are taken from it, and the light patterns are then applied against that
    // finished canopy. In a single loop, early trees would meet a canopy that lacks the later
    // ones.
    for (const Tree& tree : m_trees)
        torus ? tree.updateHeightGridTorus() : tree.updateHeightGrid();
    const DominantHeights canopy(GlobalSettings::instance().model()->heightGrid(), reach);
    for (const Tree& tree : m_trees)
        torus ? tree.applyLIPTorus(canopy) : tree.applyLIP(canopy);
}

void ResourceUnit::readPattern()
{
    // Reset here as well as in newYear(), so that reading the pattern again does not add to the
    // sums of an earlier reading.
    m_aggregatedLeafArea = 0.0;
    m_aggregatedLRILeafArea = 0.0;
    const bool torus = ModelSettings::current().torus;
    for (Tree& tree : m_trees)
        torus ? tree.readLIFTorus() : tree.readLIF();
}

void ResourceUnit::countHeightCell(bool stocked)
{
    // A stocked cell enters both counts, so the stocked count cannot exceed the total. newYear()
    // must reset both before the cells are counted.
    ++m_heightCellCount;
    if (stocked)
        ++m_stockedCellCount;
}

void ResourceUnit::production()
{
    // The weighted leaf area is the divisor of the modifier below, so a unit without it takes the
    // path for empty units.
    const bool hasCanopy = m_aggregatedLRILeafArea != 0.0 && m_heightCellCount != 0;
    m_stockedArea = hasCanopy ? estimateStockedArea() : 0.0;
    if (m_stockedArea == 0.0) {
        // This path skips calculateSpeciesProduction(), which would have cleared the statistics of
        // the living, so they are cleared here. The zero area also makes
        // calculateInterceptedArea() give 0 later in the year.
        m_effectiveArea = 0.0;
        for (const auto& record : m_unitSpecies)
            record->statistics().clear();
        return;
    }

    m_effectiveArea =
        interceptedArea(m_stockedArea, m_aggregatedLeafArea, ModelSettings::current().lightExtinctionCoefficient);
    // Scales the weighted leaf area to the area that the canopy really intercepts: 632 m² over a
    // sum of 1264 m² gives 0.5.
    m_lriModifier = m_effectiveArea / m_aggregatedLRILeafArea;
    if (m_lriModifier == 0.0)
        qDebug() << "lri modifaction==0!";

    // The water cycle has to run before the species are calculated, since UnitSpecies::calculate()
    // starts it only when called for establishment.
    m_waterCycle->run();
    calculateSpeciesProduction();
}

/// A closed stand fills all 10 m cells in which it has a stem; an open one covers no more than its crowns.
double ResourceUnit::estimateStockedArea() const
{
    constexpr double openStandLAI = 1.0;
    constexpr double closedStandLAI = 3.0;
    const double cellArea = m_stockedCellCount * heightCellArea;
    const double lai = leafAreaIndex();
    if (lai >= closedStandLAI)
        return cellArea;

    const double crownArea = livingCrownArea(m_trees);
    if (GlobalSettings::logLevelDebug())
        qDebug() << "crown area: lai" << lai << "stocked area (pixels)" << cellArea << " area (crown)" << crownArea;
    // Between the two limits the result moves linearly from crown area to cell area. At an index
    // of 2 the closure is 0.5, so crowns of 3000 m² on cells of 5000 m² give 4000 m². At 1 or
    // below, the smaller of the two areas counts alone.
    const double closure = std::max(0.0, (lai - openStandLAI) / (closedStandLAI - openStandLAI));
    return (1.0 - closure) * std::min(crownArea, cellArea) + closure * cellArea;
}

void ResourceUnit::calculateSpeciesProduction()
{
    // The flags are addressed by species index, so each index must be smaller than the number of
    // species records. One pass over the trees then serves all species.
    std::vector<char> hasLivingTrees(m_unitSpecies.size());
    for (const Tree& tree : m_trees)
        if (!tree.isDead())
            hasLivingTrees[tree.species->index()] = true;
    for (const auto& record : m_unitSpecies)
        record->calculate(false, hasLivingTrees[record->species()->index()]);
}

void ResourceUnit::growTrees()
{
    m_aging = 0.0;
    for (Tree& tree : m_trees)
        tree.calcLightResponse();
    // This needs the light responses of all trees, and so stands between the two loops: no tree
    // may grow before the area per weighted leaf area is known.
    calculateInterceptedArea();

    // By index: a script that hears of a death may plant trees or fell others.
    const std::size_t count = m_trees.size();
    // Trees planted during the loop lie beyond the initial count and do not grow in it. The second
    // condition ends the loop if the list has become shorter.
    for (std::size_t i = 0; i < count && i < m_trees.size(); ++i)
        if (!m_trees[i].isDead())
            m_trees[i].grow();
}

void ResourceUnit::calculateInterceptedArea()
{
    const double weightedLeafArea = m_aggregatedLightResponseLeafArea;
    m_effectiveAreaPerWLA = weightedLeafArea != 0.0 ? m_effectiveArea / weightedLeafArea : 0.0;
    if (GlobalSettings::logLevelDebug())
        qDebug() << "RU: aggregated lightresponse:" << weightedLeafArea << "eff.area./wla:" << m_effectiveAreaPerWLA;
}

void ResourceUnit::calculateCarbonCycle()
{
    if (!m_snag)
        return;
    // The snags go first, because their fluxes and climate factor are this year's input to the
    // soil. Available nitrogen is taken over after the soil has finished its year.
    m_snag->calculateYear();
    const SnagFluxes& input = m_snag->fluxes();
    m_soil->setClimateFactor(m_snag->climateFactor());
    m_soil->setSoilInput(input.labileFlux, input.refractoryFlux, input.labileAbovegroundC,
                         input.refractoryAbovegroundC);
    m_soil->calculateYear();
    if (ModelSettings::current().useDynamicAvailableNitrogen)
        m_availableNitrogen = m_soil->availableNitrogen();

    GlobalSettings& global = GlobalSettings::instance();
    if (global.isDebugEnabled(DebugCarbonCycle) && m_createDebugOutput && !m_snag->isEmpty())
        global.debugList(m_index, DebugCarbonCycle) << m_index << m_id << m_snag->debugList() << m_soil->debugList();
}
