// The ways in which a tree leaves the living stand, and the losses that it survives.

#include "model/tree/tree.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/snag.h"

#include <algorithm>

void Tree::die(const TreeGrowthData* growth)
{
    // A tree that is already dead returns here, so it enters the statistics and is reported only
    // once, whichever way of removal comes second.
    if (isDead())
        return;
    markDead();
    unitSpecies().statisticsDead().add(*this, growth);
    // The dead wood is booked in the callback, which may run later than this method, after the
    // listeners have been told.
    notifyRemoval(RemovedDeath, [](const Tree& tree) {
        if (Snag* snag = tree.resourceUnit->snag())
            snag->addMortality(tree);
    });
}

void Tree::remove(double removeFoliage, double removeBranch, double removeStem)
{
    if (isDead())
        return;
    markDead();
    setFlag(TreeHarvested);
    unitSpecies().statisticsMgmt().add(*this);
    // The fractions are captured by value because the callback may outlive this call. addHarvest()
    // takes them as stem, branch, foliage, the reverse of the order here.
    notifyRemoval(hasFlag(TreeDeadKillAndDrop) ? RemovedCutDown : RemovedHarvest, [=](const Tree& tree) {
        tree.resprout();
        if (Snag* snag = tree.resourceUnit->snag())
            snag->addHarvest(tree, removeStem, removeBranch, removeFoliage);
    });
}

void Tree::removeDisturbance(double stemToSoil, double stemToSnag, double branchToSoil, double branchToSnag,
                             double foliageToSoil)
{
    if (isDead())
        return;
    markDead();
    unitSpecies().statisticsDead().add(*this);
    notifyRemoval(RemovedDisturbance, [=](const Tree& tree) {
        tree.resprout();
        Snag* snag = tree.resourceUnit->snag();
        if (!snag)
            return;
        // The flag is read in the callback and not before notifyRemoval(), because a listener may
        // set it. The fractions passed in then go unused.
        if (tree.hasFlag(TreeHarvested)) // management has salvaged the stem
            snag->addHarvest(tree, 1.0, 0.0, 0.0);
        else
            snag->addBiomassPools(tree, stemToSnag, stemToSoil, branchToSnag, branchToSoil, foliageToSoil);
    });
}

void Tree::markDead()
{
    // Both flags are needed: the tree's own excludes it from the living, and the unit's makes
    // cleanTreeList() look for it at all.
    setFlag(TreeDead);
    resourceUnit->markHasDeadTrees();
}

void Tree::resprout() const
{
    if (Saplings* saplings = GlobalSettings::instance().model()->saplings())
        saplings->addSprout(this, true);
}

void Tree::removeBiomassOfTree(double removeFoliage, double removeBranch, double removeStem)
{
    foliageMass = float(foliageMass * (1.0 - removeFoliage));
    stemMass = float(stemMass * (1.0 - removeStem));
    branchMass = float(branchMass * (1.0 - removeBranch));
    if (removeFoliage > 0.0) {
        updateLeafArea();
        updateOpacity();
    }
}

void Tree::removeRootBiomass(double fineRootFraction, double coarseRootFraction)
{
    const double lostFine = fineRootFraction * fineRootMass;
    const double lostCoarse = coarseRootFraction * coarseRootMass;
    fineRootMass = float(fineRootMass - lostFine);
    coarseRootMass = float(coarseRootMass - lostCoarse);
    // Lost fine roots also draw on the reserve, but never below zero: with 10 kg of fine roots, a
    // fraction of 0.3 and a reserve of 2 kg, 3 kg are lost and the reserve ends at 0.
    reserve = float(std::max(0.0, reserve - lostFine));
    if (Snag* snag = resourceUnit->snag())
        snag->addTurnoverWood(species, lostFine + lostCoarse);
}
