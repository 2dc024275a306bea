// One year in the life of a tree: production, its allocation to the compartments, growth of the stem, and mortality.

#include "model/tree/tree.h"

#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/tree/stem_growth.h"
#include "model/tree/tree_handle.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/snag.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

/// Where one year's production goes. Amounts are kg of biomass.
struct Tree::Allocation
{
    double npp = 0.0;               ///< the year's production and the reserve
    double allometricFoliage = 0.0; ///< the foliage that belongs to the tree's diameter
    double reserveSize = 0.0;       ///< of a full reserve: enough to renew all leaves and fine roots

    // Shares of npp.
    double rootFraction = 0.0;
    double woodFraction = 0.0;
    double foliageFraction = 0.0;

    double deltaFoliage = 0.0;    ///< new leaves less shed ones
    double deltaCoarseRoot = 0.0; ///< likewise
    double deltaWood = 0.0;       ///< new stem and branch wood
    double shedFineRoots = 0.0;
    double shedInAll = 0.0;
};

namespace {

bool isDebugEnabled(DebugOutputType kind)
{
    return GlobalSettings::instance().isDebugEnabled(kind);
}

/// The share of `npp` that goes into wood if wood and foliage are to stay on their allometric curves, after the roots
/// have had their share and shed leaves are replaced.
double allometricWoodFraction(const Tree& tree, double npp, double rootFraction, double allometricFoliage,
                              double reserveSize)
{
    if (npp == 0.0)
        return 0.0;
    const Species& species = *tree.species;
    const double wood = double(tree.stemMass) + tree.branchMass;
    const double refill = std::min(reserveSize, (1.0 + species.finerootFoliageRatio()) * tree.foliageMass);
    const double woodTurnover = refill / (wood + refill); // the reserve is drawn from the wood

    // Biomass needed for a relative increase of the diameter.
    const double foliageDemand = species.foliageAllometry().b * allometricFoliage;
    const double stemDemand = species.stemAllometry().b * tree.stemMass;
    const double branchDemand = species.branchAllometry().b * tree.branchMass;
    const double woodDemand = stemDemand + branchDemand;

    const double surplus = (1.0 - rootFraction) * npp - species.turnoverLeaf() * allometricFoliage;
    const double fraction = (foliageDemand * woodTurnover * wood + surplus * woodDemand) /
                            ((stemDemand + foliageDemand + branchDemand) * npp);
    return limit(fraction, 0.0, 1.0 - rootFraction);
}

/// 0 when `npp` pays for the turnover of leaves and fine roots and for a full reserve, 1 when there is nothing.
double stressFromShortage(const Species& species, double npp, double allometricFoliage, double reserveSize)
{
    const double upkeep = allometricFoliage * species.turnoverLeaf() +
                          allometricFoliage * species.finerootFoliageRatio() * species.turnoverRoot() + reserveSize;
    return std::max(0.0, 1.0 - npp / upkeep);
}

} // namespace

void Tree::grow()
{
    constexpr float highFoliageMass = 1000.f; // kg
    age += age < std::numeric_limits<int>::max();
    if (foliageMass > highFoliageMass)
        qDebug() << "high foliage mass (>1000kg):" << species->id() << ", dbh:" << dbh;

    const ModelSettings& settings = ModelSettings::current();
    StandAggregates& living = unitSpecies().statistics();
    TreeGrowthData growth;
    growth.NPP = produce();
    if (settings.growthEnabled)
        partitioning(growth);
    if (settings.mortalityEnabled && mortality(growth)) {
        living.addNPP(growth);
        return; // its death may be reported only later, and must show the tree as it is now
    }

    stressIndex = float(growth.stressIndex);
    living.add(*this, &growth);
    if (standsOnOwnUnit())
        reproduce();
    else
        ParallelRunner::defer([handle = TreeHandle(*this)] {
            if (const Tree* tree = handle.get())
                tree->reproduce();
        });
}

void Tree::reproduce() const
{
    species->seedProduction(*this);
    if (Saplings* saplings = GlobalSettings::instance().model()->saplings())
        saplings->addSprout(this, false);
}

/// The net primary production (kg) from the tree's share of the light that the unit intercepts.
double Tree::produce()
{
    const double effectiveArea = leafArea * resourceUnit->effectiveAreaPerWLA() * lightResponse;
    const double rawGPP = unitSpecies().prod3PG().gppPerYear() * effectiveArea;
    const double aging = species->aging(height, age);
    resourceUnit->addTreeAging(leafArea, aging);
    const double gpp = rawGPP * aging;
    const double npp = gpp * nppFraction;

    if (hasFlag(TreeDebugging) && isDebugEnabled(DebugTreeNpp))
        writeDebugRow(DebugTreeNpp, {lightResourceIndex * resourceUnit->lriModifier(), lightResponse, effectiveArea,
                                     rawGPP, gpp, npp, aging});
    return npp;
}

void Tree::partitioning(TreeGrowthData& growth)
{
    Allocation allocation = allocate(growth.NPP + reserve);
    growth.NPPAbove = growth.NPP * (1.0 - allocation.rootFraction);
    growth.stressIndex =
        stressFromShortage(*species, allocation.npp, allocation.allometricFoliage, allocation.reserveSize);

    shedLitter(allocation);
    growRoots(allocation);
    growFoliage(allocation);
    growWood(allocation, growth);

    if (isDebugEnabled(DebugTreePartition))
        writeDebugRow(DebugTreePartition,
                      {fineRootMass, branchMass, growth.NPP, allocation.foliageFraction, allocation.woodFraction,
                       allocation.rootFraction, allocation.deltaFoliage, allocation.deltaWood,
                       fineRootMass - allocation.shedFineRoots + allocation.deltaCoarseRoot, allocation.shedInAll,
                       reserve, growth.NPPStem, growth.stressIndex});
}

Tree::Allocation Tree::allocate(double npp) const
{
    Allocation allocation;
    allocation.npp = npp;
    allocation.allometricFoliage = species->biomassFoliage(dbh);
    allocation.reserveSize = allocation.allometricFoliage * (1.0 + species->finerootFoliageRatio());
    allocation.rootFraction = unitSpecies().prod3PG().rootFraction();
    allocation.woodFraction = allometricWoodFraction(*this, npp, allocation.rootFraction, allocation.allometricFoliage,
                                                     allocation.reserveSize);
    allocation.foliageFraction = 1.0 - allocation.rootFraction - allocation.woodFraction;
    return allocation;
}

/// The shed leaves are only booked here: the fine roots still follow last year's foliage.
void Tree::shedLitter(Allocation& allocation)
{
    const double shedFoliage = foliageMass * species->turnoverLeaf();
    allocation.shedFineRoots = fineRootMass * species->turnoverRoot();
    allocation.shedInAll = shedFoliage + allocation.shedFineRoots;
    allocation.deltaFoliage = allocation.foliageFraction * allocation.npp - shedFoliage;
    fineRootMass = float(fineRootMass - allocation.shedFineRoots);
    if (Snag* snag = resourceUnit->snag())
        snag->addTurnoverLitter(species, shedFoliage, allocation.shedFineRoots);
}

/// The fine roots are served first; the coarse roots get what is left.
void Tree::growRoots(Allocation& allocation)
{
    const double available = allocation.rootFraction * allocation.npp;
    const double wantedFineRoots = std::max(allocation.deltaFoliage, foliageMass * species->finerootFoliageRatio());
    const double missing = wantedFineRoots - fineRootMass;
    const double toFineRoots = missing > 0.0 ? std::min(missing, available) : 0.0;
    fineRootMass = float(fineRootMass + toFineRoots);

    const double coarseRootsBefore = coarseRootMass;
    coarseRootMass = float(coarseRootsBefore + (available - toFineRoots));
    allocation.shedInAll += shedSurplusWood(coarseRootMass, species->biomassRoot(dbh));
    allocation.deltaCoarseRoot = coarseRootMass - coarseRootsBefore;
}

void Tree::growFoliage(const Allocation& allocation)
{
    foliageMass = float(foliageMass + allocation.deltaFoliage);
    if (std::isnan(foliageMass))
        qDebug() << "foliage mass invalid!";
    if (!(foliageMass > 0.f))
        foliageMass = 0.f;
    updateLeafArea();
}

/// The reserve is filled first; only what is left over becomes stem and branches.
void Tree::growWood(Allocation& allocation, TreeGrowthData& growth)
{
    const double available = allocation.woodFraction * allocation.npp;
    const double toReserve = std::max(0.0, std::min(available, allocation.reserveSize));
    reserve = float(toReserve);
    allocation.deltaWood = available - toReserve;
    dbhDelta = 0.f;

    if (allocation.deltaWood > 0.0) {
        growth.NPPStem = species->stemFraction(dbh) * allocation.deltaWood;
        stemMass = float(stemMass + growth.NPPStem);
        branchMass = float(branchMass + (allocation.deltaWood - growth.NPPStem));
        grow_diameter(growth);
        allocation.shedInAll += shedSurplusWood(branchMass, species->biomassBranch(dbh));
    }
    if (stemMass < 0.f) {
        qDebug() << "do somethin!";
        stemMass = 0.f;
    }
}

/// Branches and coarse roots cannot exceed their allometric mass by more than a fifth. Returns what is shed, kg.
double Tree::shedSurplusWood(float& mass, double allometricMass) const
{
    constexpr double largestExcess = 1.2;
    const double largestMass = allometricMass * largestExcess;
    if (mass <= largestMass)
        return 0.0;
    const double surplus = mass - largestMass;
    mass = float(largestMass);
    if (Snag* snag = resourceUnit->snag())
        snag->addTurnoverWood(species, surplus);
    return surplus;
}

void Tree::grow_diameter(const TreeGrowthData& growth)
{
    const GrowingStem stem{dbh / centimetresPerMetre, height, relativeHeightGrowth(),
                           species->woodDensity() * species->volumeFactor()};
    const double solution = stem.diameterIncrement(growth.NPPStem);
    if (solution < 0.0)
        qDebug() << "Tree::grow_diameter: d_inc < 0.: " << solution << " Tree: " << species->id() << ", dbh: " << dbh;
    if (isDebugEnabled(DebugTreeGrowth))
        writeDebugRow(DebugTreeGrowth,
                      {growth.NPPStem, stem.mass(), stem.heightPerDiameter, stem.diameterPerMass(),
                       stem.diameterPerMass() * growth.NPPStem * centimetresPerMetre, solution * centimetresPerMetre});

    const double increment = std::max(solution, 0.0);
    dbh = float(dbh + increment * centimetresPerMetre);
    dbhDelta = float(increment * centimetresPerMetre);
    height = float(height + increment * stem.heightPerDiameter);
    stamp = species->stamp(dbh, height);
    updateOpacity();
}

/// Height growth per diameter growth: a tree in full light grows stout, a shaded one slender.
double Tree::relativeHeightGrowth() const
{
    const double inFullLight = species->hdLow(dbh);
    const double inDeepShade = species->hdHigh(dbh);
    return std::max(0.0, inDeepShade - (inDeepShade - inFullLight) * scaledLightResourceIndex());
}

/// Returns whether the tree has died.
bool Tree::mortality(const TreeGrowthData& growth)
{
    constexpr double leastFoliage = 0.00001; // kg
    const bool dies =
        foliageMass < leastFoliage || stemMass == 0.f || drandom() < species->deathProbability(growth.stressIndex);
    if (dies)
        die();
    return dies;
}
