/*
 * Turns the fire records of the units into named map layers. A table pairs each layer's name and
 * description with a member of FireRUData or a function that derives the value from the record,
 * and the constructor hands this table to the base class along with the grid.
 */
#include "plugins/fire/fire_layers.h"

#include "plugins/fire/fire_module.h"

namespace {

double diedStemsFraction(const FireRUData& data)
{
    // The cast has to come before the division, as both counts are integers: 3 dead of 4 trees
    // gives 0.75 instead of 0. A unit without burned trees gives 0.
    return data.damage.nTrees > 0 ? double(data.damage.nTreesDied) / data.damage.nTrees : 0.0;
}

// The entry "combustibleFuel" keeps a reference to `module`, which must therefore outlive the
// layers and stay at its address. Building the table calls nothing on the module, so this works
// while the module is still being constructed, as in its initialiser of m_layers.
std::vector<FireLayers::Layer> layersOf(const FireModule& module)
{
    return {
        {"baseIgnition", "base ignition rate", GridViewRainbow, &FireRUData::baseIgnitionProb},
        {"KBDI", "KBDI", GridViewRainbow, &FireRUData::KBDI},
        {"KBDIref", "reference KBDI value", GridViewRainbow, &FireRUData::KBDIref},
        {"fireID", "Id of the fire", GridViewRainbow, &FireRUData::fireId},
        {"crownKill", "crown kill rate", GridViewRainbow, [](const FireRUData& data) { return data.damage.crownKill; }},
        {"diedBasalArea", "m2 of died basal area", GridViewRainbow,
         [](const FireRUData& data) { return data.damage.diedBasalArea; }},
        {"diedStemsFrac", "fraction of died stems", GridViewRainbow, diedStemsFraction},
        {"fuel", "burned fuel (forest floor + dwd + moss) kg/ha", GridViewRainbow,
         [](const FireRUData& data) { return data.damage.burnedFuel(); }},
        {"nFire", "cumulative count of fires", GridViewRainbow, &FireRUData::nFire},
        {"lastFireYear", "sim. year of last burn", GridViewRainbow, &FireRUData::lastFireYear},
        {"combustibleFuel", "available combustible fuel (current KBDI, forest floor + dwd + moss) kg/ha",
         GridViewRainbow, [&module](const FireRUData& data) { return module.combustibleFuel(data).total(); }},
    };
}

} // namespace

FireLayers::FireLayers(const Grid<FireRUData>& grid, const FireModule& module)
    : ModuleLayers(grid, "FireData", layersOf(module))
{}
