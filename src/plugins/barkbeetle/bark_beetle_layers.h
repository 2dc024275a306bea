#pragma once

#include "plugins/barkbeetle/bark_beetle_cells.h"
#include "plugins/module_layers.h"

/// The pixels of the bark beetle module, as the viewer and scripts see them. Part of the module.
class BarkBeetleLayers : public ModuleLayers<BarkBeetleCell>
{
public:
    BarkBeetleLayers(const Grid<BarkBeetleCell>& grid, const BarkBeetleStatistics& statistics);
    bool onClick(const QPointF& point) const override;
};

/// The same for its resource units.
class BarkBeetleRULayers : public ModuleLayers<BarkBeetleRUCell>
{
public:
    explicit BarkBeetleRULayers(const Grid<BarkBeetleRUCell>& grid);
    bool onClick(const QPointF& point) const override;
};
