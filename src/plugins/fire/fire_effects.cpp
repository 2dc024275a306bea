// What a fire does to the forest: to the fuel, saplings and trees of each cell, and afterwards to the pools of a unit.

#include "plugins/fire/fire_module.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/trees_by_cell.h"
#include "plugins/module_support.h"
#include "processes/regeneration/saplings.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr auto douglasFirId = "Psme";

/// kg/ha of dry biomass, from the `consumed` share of a soil pool (t/ha) and the share of it that lies above ground.
double soilFuel(double consumed, const CNPair& pool, double abovegroundFraction)
{
    // Carbon over its fraction gives biomass. If a fifth burns of a pool of 10 t/ha, half of it
    // above ground, the result is 0.2 * 10 * 0.5 * 1000 = 1000 kg/ha.
    return consumed * pool.C / carbonFraction * abovegroundFraction * kilogramsPerTonne;
}

/// Books the fuel of one burned cell.
void consumeFuel(FireRUData& data, const Fuel& fuel)
{
    // The fuel comes in kg/ha and a cell covers 0.04 ha, so 5000 kg/ha books 200 kg. The damage
    // fields thus hold kg per unit, summed over its burned cells.
    FireDamage& damage = data.damage;
    damage.fuelForestFloor += fuel.forestFloor * hectaresPerFireCell;
    damage.fuelMoss += fuel.moss * hectaresPerFireCell;
    damage.fuelDWD += fuel.downedWood * hectaresPerFireCell;

    if (const Soil* soil = data.ru->soil()) {
        // The running sum of the unit is held against its whole litter pool, not against the share
        // of this cell. An excess is logged and the sum stays as it is.
        const double litter = soil->state().youngLabile.biomass() * kilogramsPerTonne;
        if (damage.fuelForestFloor > litter)
            qWarning() << "!!!burnPixel: invalid fuel. now: " << damage.fuelForestFloor
                       << ", this px: " << fuel.forestFloor * hectaresPerFireCell << "labile: " << litter
                       << ", RU-index: " << data.ru->index();
    }
}

/// Books the trees that stand on a burning cell, and gives their mean diameter (cm).
double exposeTrees(const std::vector<TreeHandle>& trees, FireDamage& damage)
{
    double dbhSum = 0.0;
    double basalArea = 0.0;
    for (const TreeHandle& handle : trees) {
        const Tree& tree = *handle.get();
        dbhSum += tree.dbh;
        basalArea += tree.basalArea();
    }
    damage.nTrees += int(trees.size());
    damage.totalBasalArea += basalArea;
    // A cell without trees gives 0 instead of dividing by zero.
    return trees.empty() ? 0.0 : dbhSum / double(trees.size());
}

} // namespace

// Reads the pools as they stand and changes nothing; removeBurnedFuel takes the fuel out after the
// fire. All cells of a unit therefore see the same fuel while it burns.
Fuel FireModule::combustibleFuel(const FireRUData& data) const
{
    Fuel fuel;
    if (!data.ru)
        return fuel;
    const double floorShare = forestFloorConsumption(m_settings, data.KBDI);
    if (const Soil* soil = data.ru->soil()) {
        const SoilState& pools = soil->state();
        fuel.forestFloor = soilFuel(floorShare, pools.youngLabile, pools.youngLabileAbovegroundFraction);
        fuel.downedWood = soilFuel(downedWoodConsumption(m_settings, data.KBDI), pools.youngRefractory,
                                   pools.youngRefractoryAbovegroundFraction);
    }
    // Moss burns at the same share as the forest floor. It is kept in kg/m², so 0.1 of 0.5 kg/m²
    // becomes 500 kg/ha.
    if (const Water::Permafrost* permafrost = data.ru->waterCycle().permafrost())
        fuel.moss = floorShare * permafrost->mossBiomass() * squareMetresPerHectare;
    return fuel;
}

/// False when the cell has too little fuel to burn.
bool FireModule::burnPixel(int cell, TreesByCell& treesByCell)
{
    // This stamps the unit with the fire even if the cell then fails to burn, so a touched unit
    // can have no burned cells; the later steps test nCells for that.
    FireRUData& data = touchUnitOf(cell);
    const Fuel fuel = combustibleFuel(data);
    // The test for a missing unit stands on its own because a minimum fuel of 0 would let the
    // empty fuel pass.
    if (!data.ru || m_settings.minimumFuel > fuel.total())
        return false;

    FireDamage& damage = data.damage;
    ++damage.nCells;
    consumeFuel(data, fuel);

    const QRectF area = m_spreadGrid.cellRect(m_spreadGrid.indexOf(cell));
    if (Saplings* saplings = GlobalSettings::instance().model()->saplings(); saplings && !m_settings.onlySimulation)
        saplings->clearSaplingsInRect(area, /*removeBiomass=*/true, /*resprout=*/true);

    const std::vector<TreeHandle> trees = treesByCell.livingTrees(*data.ru, area.center());
    // The cap applies to the mean, not to single trees, and the capped value is also what goes
    // into avgDbh below.
    const double meanDbh = std::min(m_settings.crownKillDbh, exposeTrees(trees, damage));
    const double crownKill = crownKillFraction(m_settings, meanDbh, fuel.total());
    // Both fields collect sums over the cells here; updateFireHistory turns them into means.
    damage.crownKill += crownKill;
    damage.avgDbh += meanDbh;

    const Species* douglasFir = data.ru->speciesSet()->species(douglasFirId);
    for (const TreeHandle& handle : trees)
        if (Tree* tree = handle.get(); tree && !tree->isDead()) // a salvage script may have been at work
            burnTree(*tree, crownKill, tree->species == douglasFir, damage);
    return true;
}

// Works in two stages: the draw and the statistics, which a simulated fire shares, then the
// changes to the tree, which it skips.
void FireModule::burnTree(Tree& tree, double crownKill, bool isDouglasFir, FireDamage& damage)
{
    const double basalArea = tree.basalArea();
    if (isDouglasFir)
        m_event.psmeBasalArea += basalArea;
    const double mortality = m_settings.mortalityFormula.execute({tree.barkThickness(), crownKill});
    // Written as a negation so that a mortality that is not a number spares the tree.
    if (!(mortality > drandom()))
        return;

    ++damage.nTreesDied;
    damage.diedBasalArea += basalArea;
    if (isDouglasFir)
        m_event.psmeDiedBasalArea += basalArea;

    SeedDispersal* seeds = tree.species->seedDispersal();
    const bool opensCones = seeds && tree.species->isTreeSerotinous(tree.age); // a draw, which a simulation takes too
    if (m_settings.onlySimulation)
        return;
    if (opensCones)
        seeds->seedProductionSerotiny(&tree);
    tree.setFlag(TreeDeadFire);
    // The burned fractions go first. Of the rest, stem and branches pass wholly to the snags and
    // the foliage to the soil.
    tree.removeBiomassOfTree(m_settings.burnFoliageFraction, m_settings.burnBranchFraction,
                             m_settings.burnStemFraction);
    tree.removeDisturbance(/*stemToSoil=*/0.0, /*stemToSnag=*/1.0, /*branchToSoil=*/0.0, /*branchToSnag=*/1.0,
                           /*foliageToSoil=*/1.0);
}

// The history comes first, so that the script code finds means instead of sums in the damage data.
// It is also updated for a simulated fire, whereas the pools are left alone.
void FireModule::afterFire()
{
    const DebugTimer timer("Fire:afterFire");
    updateFireHistory();
    if (!m_settings.onlySimulation)
        for (const FireRUData* data : touchedUnits())
            removeBurnedFuel(*data);
    runAfterEventCode(m_settings.onAfterFireCode, "onAfterFire");
}

void FireModule::updateFireHistory()
{
    for (const int index : m_touchedUnits) {
        FireRUData& data = m_ruGrid.valueAtIndex(index);
        if (data.fireId != m_fireId || data.damage.nCells == 0)
            continue;
        data.damage.crownKill /= data.damage.nCells;
        data.damage.avgDbh /= data.damage.nCells;
        ++data.nFire;
        data.lastFireYear = GlobalSettings::instance().currentYear();
    }
}

// Takes out what consumeFuel has booked. A unit without soil is left out altogether, its snags and
// moss included.
void FireModule::removeBurnedFuel(const FireRUData& data) const
{
    const FireDamage& damage = data.damage;
    if (damage.nCells == 0 || !data.ru->soil())
        return;
    // A unit of 5 by 5 cells covers one hectare, so the burned hectares are also its burned share:
    // 5 cells give 0.2.
    const double burnedShare = damage.nCells * hectaresPerFireCell;

    Soil& soil = *data.ru->soil();
    soil.disturbanceBiomass(damage.fuelDWD, damage.fuelForestFloor, 0.0);
    // Soil organic matter and snags are not booked cell by cell, so their fractions are scaled by
    // the burned share: a stem fraction of 0.5 on 0.2 of the unit removes 0.1 of the snag carbon.
    if (m_settings.burnSOMFraction > 0.0)
        soil.disturbance(0.0, 0.0, m_settings.burnSOMFraction * burnedShare);
    if (Snag* snag = data.ru->snag())
        snag->removeCarbon(burnedShare * m_settings.burnStemFraction);
    if (Water::Permafrost* permafrost = data.ru->waterCycle().permafrost()) {
        // The booked moss is kg on the whole hectare, so 400 kg thin the layer by 0.04 kg/m². The
        // minimum keeps the layer from vanishing.
        const double moss = permafrost->mossBiomass() - damage.fuelMoss / squareMetresPerHectare; // kg/m²
        permafrost->setMossBiomass(std::max(moss, Water::Permafrost::minimumMossBiomass));
    }
}
