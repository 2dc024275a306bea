/*
 * Defines the named layers through which the viewer and scripts read the wind module's cells.
 * Plain values come straight from the fields of WindCell, while heightOf and frostOf work out
 * those of "height" and "isFrozen".
 */
#include "plugins/wind/wind_layers.h"

namespace {

// The 9999 m that stand for forest outside the project area become -1, so that they do not pass
// for a real height; 23.5 m stay 23.5.
double heightOf(const WindCell& cell)
{
    return cell.height == WindCell::forestOutsideHeight ? -1.0 : cell.height;
}

// The returned lambda keeps references to both grids, which must therefore outlive the layers.
// WindModule ensures this by declaring m_layers after them.
auto frostOf(const Grid<WindCell>& grid, const Grid<WindRUCell>& ruGrid)
{
    return [&](const WindCell& cell) {
        // The index is found from the cell's address, so `cell` must be the element in the grid
        // and not a copy. Where cellAt gives null, the cell counts as not frozen.
        const WindRUCell* unit = ruGrid.cellAt(grid.cellCenterPoint(grid.indexOf(&cell)));
        return unit && unit->soilFrozen;
    };
}

} // namespace

WindLayers::WindLayers(const Grid<WindCell>& grid, const Grid<WindRUCell>& ruGrid)
    : ModuleLayers(
          grid, "a WindCell",
          {
              {"height", "max height at pixel (m)", GridViewRainbow, heightOf},
              {"edge", "result of edge detection", GridViewRainbow, &WindCell::edge},
              {"cwsUproot", "critical wind speed uprooting (m/s)", GridViewRainbow, &WindCell::cwsUproot},
              {"cwsBreak", "critical wind speed stem breakage (m/s)", GridViewRainbow, &WindCell::cwsBreak},
              {"treesKilled", "trees killed on pixel", GridViewRainbow, &WindCell::treesKilled},
              {"basalAreaKilled", "killed basal area", GridViewRainbow, &WindCell::basalAreaKilled},
              {"iteration", "iteration # of the spread algorithm", GridViewRainbow, &WindCell::iteration},
              {"windSpeedCrown", "wind speed at tree crown height (m/s)", GridViewRainbow, &WindCell::windSpeedCrown},
              {"topo", "the topography modifier for wind speeds", GridViewRainbow, &WindCell::topo},
              {"isFrozen", "soil (resource unit) is frozen?", GridViewRainbow, frostOf(grid, ruGrid)},
              {"nEvents", "number of events (total since start of simulation) that killed trees on a pixel.",
               GridViewReds, &WindCell::nEvents},
              {"sumVolume", "running sum of damaged tree volume on the pixel.", GridViewReds, &WindCell::sumVolume},
              {"edgeAge", "age of an edge (consecutive number of years that a cell is an edge).", GridViewBlues,
               &WindCell::edgeAge},
              {"basalArea", "sum of basal area (trees>4m) on the cel.l", GridViewRainbow, &WindCell::basalArea},
          })
{}
