#pragma once

#include "plugins/module_layers.h"
#include "plugins/wind/wind_cell.h"

/// The wind module's cells as layers for the viewer and for scripts.
class WindLayers : public ModuleLayers<WindCell>
{
public:
    WindLayers(const Grid<WindCell>& grid, const Grid<WindRUCell>& ruGrid);
};
