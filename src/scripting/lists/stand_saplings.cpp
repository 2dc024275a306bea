/*
 * Finds a stand's sapling cells through the light grid and the stand map, and empties the cohorts
 * in them that a filter selects.
 */
#include "scripting/lists/stand_saplings.h"

#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/variables/sapling_wrapper.h"
#include "processes/regeneration/saplings.h"
#include "scripting/lists/list_formula.h"

void forEachSaplingCell(const MapGrid& map, int standId, const std::function<void(SaplingCell&)>& visit)
{
    const Model& model = *GlobalSettings::instance().model();
    if (!model.saplings())
        return;
    // The bounding box also covers cells of neighbouring stands, hence the comparison of ids for
    // each pixel.
    for (GridRunner pixels(model.lightGrid(), map.boundingBox(standId)); pixels.next();) {
        if (map.standIdFromLightCell(pixels.currentIndex()) != standId)
            continue;
        if (SaplingCell* cell = model.saplings()->cellAt(pixels.currentIndex()))
            visit(*cell);
    }
}

int emptyCohorts(const MapGrid& map, int standId, const ListFormula& filter)
{
    int emptied = 0;
    forEachSaplingCell(map, standId, [&](SaplingCell& cell) {
        for (SaplingCohort& cohort : cell.saplings) {
            // Free places are skipped before the filter sees them, so they are not counted as
            // emptied.
            if (cohort.isOccupied() && filter.value(SaplingWrapper(&cohort, cell.ru)) != 0.0) {
                cohort.clear();
                ++emptied;
            }
        }
        // Runs once per cell after its cohorts are cleared, so that the cell's state reflects what
        // is left.
        cell.checkState();
    });
    return emptied;
}
