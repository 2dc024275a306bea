/*
 * Wraps six getters of Permafrost as map layers for the viewer, with a function per layer that
 * reads a unit's value when it is called. The first permafrost whose setup asks for the shared
 * object creates it over the current model's unit grid, and later ones join it. Construction
 * registers the layers with the viewer and destruction withdraws them.
 */
#include "processes/water/permafrost_layers.h"

#include "core/global_settings.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

namespace Water {
namespace {

/// Reads one value of a unit's permafrost; 0 where there is none.
auto valueOf(double (Permafrost::*getter)() const, double scale = 1.0)
{
    // Getter and scale are captured by value because they end with this call. With a scale of 100,
    // a depth of 0.35 m reads as 35.
    return [=](const ResourceUnit* unit) {
        const Permafrost* permafrost = unit ? unit->waterCycle().permafrost() : nullptr;
        return permafrost ? (permafrost->*getter)() * scale : 0.0;
    };
}

std::vector<PermafrostLayers::Layer> layers()
{
    return {
        {"maxDepthFrozen", "maximum depth of freezing (m). Is 2m for full freeze.", GridViewTurbo,
         valueOf(&Permafrost::maxDepthFrozen)},
        {"maxDepthThawed", "maximum depth of thawing (m). Is 2m for fully thawed soil", GridViewTurbo,
         valueOf(&Permafrost::maxDepthThawed)},
        {"deepSoilTemperature", "temperature of ground deep below the soil (C)", GridViewRainbow,
         valueOf(&Permafrost::groundTemperature)},
        {"maxSnowCover", "maximum snow height (cm)", GridViewRainbow,
         valueOf(&Permafrost::maxSnowDepth, centimetresPerMetre)},
        {"SOLDepth", "depth of the soil organic layer (litter+dead moss) (cm)", GridViewTurbo,
         valueOf(&Permafrost::organicLayerDepth, centimetresPerMetre)},
        {"moss", "depth of the life moss layer (cm)", GridViewTurbo,
         valueOf(&Permafrost::mossLayerDepth, centimetresPerMetre)},
    };
}

} // namespace

std::shared_ptr<PermafrostLayers> PermafrostLayers::shared()
{
    // A weak pointer does not keep the layers alive, so a later model gets new ones over its own
    // grid.
    static std::weak_ptr<PermafrostLayers> current;
    std::shared_ptr<PermafrostLayers> result = current.lock();
    // The owning pointer is assigned first; stored straight into the weak pointer, the new object
    // would be destroyed at once.
    if (!result)
        current = result = std::make_shared<PermafrostLayers>(GlobalSettings::instance().model()->unitGrid());
    return result;
}

PermafrostLayers::PermafrostLayers(const Grid<ResourceUnit*>& units) : LayeredGrid(units, layers())
{
    ViewerInterface::current().addLayers(this, "permafrost");
}

PermafrostLayers::~PermafrostLayers()
{
    ViewerInterface::current().removeLayers(this);
}

} // namespace Water
