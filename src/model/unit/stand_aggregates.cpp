/*
 * Collects trees, growth and saplings into one set of sums and turns them into means and values
 * per hectare. A table of member pointers drives the loops that add, scale, weight and reset, so
 * the row of a sum decides how it is treated. A record is filled first and then finished by a
 * single calculate(), as a second call would scale the sums again. Area-weighted totals take
 * finished records through addAreaWeighted() and end with calculateAreaWeighted() instead.
 */
#include "model/unit/stand_aggregates.h"

#include "core/constants.h"
#include "model/species/species.h"
#include "model/tree/tree.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/sapling_statistics.h"

namespace {

/// How one of the sums behaves.
struct Sum
{
    // A new sum needs a row in the table, or the loops pass over it. The means have no row,
    // because adding them up would be meaningless.
    double StandAggregates::*field;
    bool ofStandingTrees; ///< follows from the tree list alone
    bool perHectare;      ///< calculate() scales it to the hectare
    bool behindMean;      ///< only there to give a mean
};

// clang-format off
constexpr Sum sums[] = {
    // field                              trees  per ha mean
    {&StandAggregates::count,             true,  true,  false},
    {&StandAggregates::sumDbh,            true,  true,  true},
    {&StandAggregates::sumHeight,         true,  true,  true},
    {&StandAggregates::basalArea,         true,  true,  false},
    {&StandAggregates::volume,            true,  true,  false},
    {&StandAggregates::totalProduction,   true,  false, false},
    {&StandAggregates::leafAreaIndex,     true,  false, false},
    {&StandAggregates::NPP,               false, true,  false},
    {&StandAggregates::NPPAbove,          false, true,  false},
    {&StandAggregates::NPPSaplings,       false, true,  false},
    {&StandAggregates::cohortCount,       false, true,  false},
    {&StandAggregates::saplingCount,      false, true,  false},
    {&StandAggregates::saplingAgeSum,     false, true,  true},
    {&StandAggregates::LAISaplings,       false, false, false},
    {&StandAggregates::basalAreaSaplings, false, false, false},
    {&StandAggregates::cStem,             true,  true,  false},
    {&StandAggregates::cFoliage,          true,  true,  false},
    {&StandAggregates::cBranch,           true,  true,  false},
    {&StandAggregates::cCoarseRoot,       true,  true,  false},
    {&StandAggregates::cFineRoot,         true,  true,  false},
    {&StandAggregates::nStem,             true,  true,  false},
    {&StandAggregates::nFoliage,          true,  true,  false},
    {&StandAggregates::nBranch,           true,  true,  false},
    {&StandAggregates::nCoarseRoot,       true,  true,  false},
    {&StandAggregates::nFineRoot,         true,  true,  false},
    {&StandAggregates::cRegeneration,     false, true,  false},
    {&StandAggregates::nRegeneration,     false, true,  false},
};
// clang-format on

void addCompartment(double biomass, double cnRatio, double& carbonSum, double& nitrogenSum)
{
    // The ratio is carbon to nitrogen and must not be 0. At a carbon fraction of 0.5 and a ratio
    // of 100, 200 kg of biomass hold 100 kg of carbon and 1 kg of nitrogen.
    const double carbon = carbonFraction * biomass;
    carbonSum += carbon;
    nitrogenSum += carbon / cnRatio;
}

void calculateTreeMeans(StandAggregates& stand)
{
    // Without trees the means keep their former values, which are 0 after a reset.
    if (stand.count > 0.0) {
        stand.avgDbh = stand.sumDbh / stand.count;
        stand.avgHeight = stand.sumHeight / stand.count;
    }
}

} // namespace

void StandAggregates::add(const Tree& tree, const TreeGrowthData* growth)
{
    count += 1.0;
    sumDbh += tree.dbh;
    sumHeight += tree.height;
    basalArea += tree.basalArea();
    volume += tree.volume();
    leafAreaIndex += tree.leafArea;
    if (growth)
        addNPP(*growth);

    const Species& species = *tree.species;
    // Stem, branches and coarse roots share the ratio of wood; foliage and fine roots have their
    // own.
    addCompartment(double(tree.stemMass) + tree.reserve, species.cnWood(), cStem, nStem);
    addCompartment(tree.branchMass, species.cnWood(), cBranch, nBranch);
    addCompartment(tree.foliageMass, species.cnFoliage(), cFoliage, nFoliage);
    addCompartment(tree.fineRootMass, species.cnFineRoot(), cFineRoot, nFineRoot);
    addCompartment(tree.coarseRootMass, species.cnWood(), cCoarseRoot, nCoarseRoot);
}

void StandAggregates::addNPP(const TreeGrowthData& growth)
{
    NPP += growth.NPP;
    NPPAbove += growth.NPPAbove;
}

void StandAggregates::addSaplings(const SaplingStatistics& saplings)
{
    cohortCount += saplings.livingCohorts;
    saplingCount += saplings.livingSaplings;
    // Weighted by cohorts, to match the division in calculate(): 3 cohorts aged 4 and 1 aged 8
    // give 20 / 4 = 5 years.
    saplingAgeSum += double(saplings.averageAge) * saplings.livingCohorts;
    cRegeneration += saplings.carbonLiving.C;
    nRegeneration += saplings.carbonLiving.N;
    // Turns carbon back into biomass, the unit of the other production sums.
    NPPSaplings += saplings.carbonGain.C / carbonFraction;
    LAISaplings += saplings.leafAreaIndex;
    basalAreaSaplings += saplings.basalArea;
}

void StandAggregates::add(const StandAggregates& other)
{
    for (const Sum& sum : sums)
        this->*sum.field += other.*sum.field;
}

void StandAggregates::calculate()
{
    calculateTreeMeans(*this);
    if (cohortCount != 0.0)
        saplingAge = saplingAgeSum / cohortCount;
    // A record without an owner gets its means but no scaling, so its sums stay in the units in
    // which they were added.
    if (!unitSpecies)
        return;

    const double stockableArea = unitSpecies->resourceUnit()->stockableArea();
    // On 5000 m² the factor is 2, so 150 trees become 300 per hectare, while 10000 m² of leaves
    // become an index of 2. Without stockable area the sums stay unscaled.
    if (stockableArea > 0.0) {
        leafAreaIndex /= stockableArea;
        const double toHectare = squareMetresPerHectare / stockableArea;
        for (const Sum& sum : sums)
            if (sum.perHectare)
                this->*sum.field *= toHectare;
    }
    // Must follow the scaling, since the removed growth is already per hectare.
    totalProduction = volume + unitSpecies->removedGrowth();
}

void StandAggregates::addAreaWeighted(const StandAggregates& other, double weight)
{
    // Sums behind a mean are left out here and rebuilt below from mean times count. With weights
    // of 0.5, 100 trees of 20 cm and 300 of 40 cm give 7000 / 200 = 35 cm.
    for (const Sum& sum : sums)
        if (!sum.behindMean)
            this->*sum.field += weight * other.*sum.field;
    sumDbh += other.avgDbh * other.count * weight;
    sumHeight += other.avgHeight * other.count * weight;
    // Weighted by saplings and not by cohorts, so only calculateAreaWeighted() divides it by the
    // right count.
    saplingAgeSum += other.saplingAge * other.saplingCount * weight;
}

void StandAggregates::calculateAreaWeighted()
{
    calculateTreeMeans(*this);
    if (saplingCount > 0.0)
        saplingAge = saplingAgeSum / saplingCount;
}

// Keeps the owner, without which calculate() would no longer scale. This relies on the owner being
// the first member of the struct.
void StandAggregates::clear()
{
    *this = StandAggregates{unitSpecies};
}

void StandAggregates::clearOnlyTrees()
{
    for (const Sum& sum : sums)
        if (sum.ofStandingTrees)
            this->*sum.field = 0.0;
    // The means have no row in the table and would otherwise outlive the trees, as an empty stand
    // does not recalculate them.
    avgDbh = 0.0;
    avgHeight = 0.0;
}
