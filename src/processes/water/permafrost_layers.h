#pragma once

#include "core/grid/layered_grid.h"

#include <memory>

class ResourceUnit;

namespace Water {

/// The permafrost of all units as map layers. The units' permafrost objects own it together, and the viewer shows it
/// for as long as one of them exists.
class PermafrostLayers : public LayeredGrid<ResourceUnit*>
{
public:
    /// The layers of the current model, which are made when they are first asked for.
    static std::shared_ptr<PermafrostLayers> shared();

    explicit PermafrostLayers(const Grid<ResourceUnit*>& units);
    ~PermafrostLayers() override;
};

} // namespace Water
