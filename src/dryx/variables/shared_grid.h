#pragma once

#include "scripting/script_grid.h"

#include <memory>

namespace DRYX {

/// A number for every slot of an agent's cell grid that scripts see as a "Grid". They may change its values but not its
/// layout, and may keep it for longer than the agent lives.
struct SharedGrid
{
    QJSValue object;
    std::shared_ptr<Grid<double>> values;

    SharedGrid() = default;
    /// All values are 0.
    explicit SharedGrid(const GridGeometry& geometry)
        : object(ScriptGrid::wrapGrid(Grid<double>(geometry))), values(ScriptGrid::from(object)->shareGrid())
    {}
};

/// Whether two grids number their cells alike. Their corners may differ: a raster file has world coordinates.
inline bool haveSameLayout(const GridGeometry& a, const GridGeometry& b)
{
    return a.sizeX() == b.sizeX() && a.sizeY() == b.sizeY() && a.cellsize() == b.cellsize();
}

inline QString layoutText(const GridGeometry& grid)
{
    return QString("%1 x %2 cells of %3 m").arg(grid.sizeX()).arg(grid.sizeY()).arg(grid.cellsize());
}

} // namespace DRYX
