/*
 * Computes figures on stems, dead wood, crown cover and dwarf pine for one cell of a stage map at
 * a time. moveTo() selects the cell and takes over its tree sizes, so it has to run before the
 * figures are read. Carbon comes from the resource unit under the cell's centre, crown cover from
 * a grid that is kept from cell to cell and recomputed only when marked stale. The stages
 * themselves go out as a grid of doubles, to scripts or for painting.
 */
#include "scripting/stages/dev_stage_cell.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "output/column.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "scripting/analysis/spatial_analysis.h"
#include "scripting/script_grid.h"

#include <QDebug>

namespace {

/// The carbon of lying and standing dead wood above the ground, kg/ha; 0 without the carbon cycle.
double deadWoodCarbon(const ResourceUnit& unit)
{
    if (!unit.soil() || !unit.snag())
        return 0.0;
    const SoilState& soil = unit.soil()->state();
    const Snag& snag = *unit.snag();
    // Soil carbon is already per hectare, in tonnes: 20 t/ha with an aboveground fraction of 0.5
    // gives 10000 kg/ha.
    const double lying = soil.youngRefractory.C * kilogramsPerTonne * soil.youngRefractoryAbovegroundFraction;
    const double standing = snag.totalSWD().C + snag.totalOther().C * snag.state().otherAbovegroundFraction;
    // Snag carbon is a total for the unit, so only this part is divided by the area: 3000 kg on
    // 0.5 ha gives 6000 kg/ha. deadwoodShare() turns away units without stockable area beforehand.
    return lying + standing / stockableHectares(unit);
}

} // namespace

void DevStageCell::moveTo(const QPoint& index, TreeSizes trees)
{
    m_index = index;
    m_diameters.setData(std::move(trees.diameters));
    m_heights.setData(std::move(trees.heights));
}

const ResourceUnit* DevStageCell::unit() const
{
    const Model* model = GlobalSettings::instance().model();
    return model ? model->ru(rect().center()) : nullptr;
}

double DevStageCell::normalizedQuartileDistance() const
{
    // The spread in percent of the median: quartiles of 20 and 30 with a median of 25 give 40.
    const double distance = m_diameters.percentile75() - m_diameters.percentile25();
    return dbhMedian() > 0.0 ? distance * 100.0 / dbhMedian() : 0.0;
}

double DevStageCell::stemsPerHectare() const
{
    // A cell of 20 m covers 0.04 ha, so 10 stems in it give 250 per hectare.
    return m_diameters.count() / (square<double>(m_map.stages.cellsize()) / squareMetresPerHectare);
}

double DevStageCell::deadwoodShare() const
{
    const ResourceUnit* site = unit();
    if (!site || site->stockableArea() == 0.0)
        return 0.0;
    const StandAggregates& trees = site->statistics();
    const double living = trees.cStem + trees.cBranch + trees.cFoliage + trees.cRegeneration;
    const double dead = deadWoodCarbon(*site);
    // The result relates dead to living carbon, not to their total, so 150 against 100 gives 1.5.
    // Without living carbon there is nothing to divide by, and any dead wood counts as 1.
    if (living == 0.0)
        return dead > 0.0 ? 1.0 : 0.0;
    return dead / living;
}

double DevStageCell::crownProjectionShare()
{
    const Model* model = GlobalSettings::instance().model();
    const double area = m_map.areas.valueAtIndex(m_index);
    if (!model || area == 0.0)
        return 0.0;
    return guarded([&] {
        // The crown cover grid is set up once, with the geometry of the light grid. The mark is
        // cleared last, so a calculation that raises an exception is tried again for the next
        // cell.
        if (m_isCrownCoverStale) {
            if (m_crownCover.isEmpty())
                m_crownCover.setup(model->lightGrid());
            SpatialAnalysis::calculateCrownCover(&m_crownCover);
            qDebug() << "crown projection grid: sum: " << m_crownCover.sum();
            m_isCrownCoverStale = false;
        }
        return SpatialAnalysis::coveredArea(m_crownCover, rect()) / area;
    });
}

double DevStageCell::dwarfPinePercent() const
{
    const ResourceUnit* site = unit();
    if (!site)
        return 0.0;
    return guarded([&] {
        const Species* dwarfPine = site->speciesSet()->species("pimu");
        if (!dwarfPine)
            throw IException("Development stages: Pinus mugo ('pimu') expected but not available!");
        // A model surely exists here, since unit() found the site through it.
        const Model& model = *GlobalSettings::instance().model();
        if (!model.saplings())
            return 0.0;

        int cells = 0;
        int cellsWithPine = 0;
        for (GridRunner pixels(model.lightGrid(), rect()); pixels.next();) {
            // Pixels without a sapling cell do not enter the total: of 100 pixels, 80 with such a
            // cell and 20 of those with pine give 25 percent.
            if (const SaplingCell* cell = model.saplings()->cellAt(pixels.currentIndex())) {
                ++cells;
                cellsWithPine += cell->hasSpecies(dwarfPine->index());
            }
        }
        return cellsWithPine > 0 ? cellsWithPine * 100.0 / cells : 0.0;
    });
}

QJSValue DevStageCell::grid() const
{
    return ScriptGrid::wrapGrid(m_map.stages.toDouble(), "devstage");
}

Grid<double>* DevStageCell::paintGrid(const QString& /*what*/, QStringList& names, QStringList& colors)
{
    // Kept in a member because the caller receives a pointer; the next call overwrites the values
    // behind it.
    m_paintGrid = m_map.stages.toDouble();
    names = m_map.names;
    colors = m_map.colors;
    return &m_paintGrid;
}
