#pragma once

#include "core/exception.h"
#include "core/grid/layered_grid.h"

/// The layers of a disturbance module's grid. Asking for a layer that does not exist raises IException.
template <class Cell>
class ModuleLayers : public LayeredGrid<Cell>
{
public:
    using LayeredGrid<Cell>::value;
    double value(int index, int layer) const override
    {
        if (layer < 0 || layer >= int(this->names().size()))
            throw IException(QString("invalid variable index for %1: %2").arg(m_cellName).arg(layer));
        return LayeredGrid<Cell>::value(index, layer);
    }

protected:
    /// `cellName` is what that error calls a cell.
    ModuleLayers(const Grid<Cell>& grid, const char* cellName,
                 const std::vector<typename LayeredGrid<Cell>::Layer>& layers)
        : LayeredGrid<Cell>(grid, layers), m_cellName(cellName)
    {}

private:
    const char* m_cellName;
};
