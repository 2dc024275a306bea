#pragma once

#include "plugins/fire/fire_ru_data.h"
#include "plugins/module_layers.h"

class FireModule;

/// The fire records of the resource units, as the viewer and scripts see them. Part of the FireModule.
class FireLayers : public ModuleLayers<FireRUData>
{
public:
    FireLayers(const Grid<FireRUData>& grid, const FireModule& module);
};
