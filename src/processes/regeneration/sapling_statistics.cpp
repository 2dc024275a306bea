/*
 * Condenses the sapling cohorts of one species on a resource unit into means, biomass, leaf area
 * and carbon flows. During the year, counts and sums build up as cohorts are recruited, die or are
 * cleared. The yearly calculation then turns sums into means, derives the living biomass from the
 * mean diameter, and passes litter and dead matter to the snags. The carbon held a year ago
 * survives the yearly reset, because the gain is worked out against it.
 */
#include "processes/regeneration/sapling_statistics.h"

#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"

#include <algorithm>

namespace {

/// The biomass (kg) of a number of saplings of one species and diameter.
struct SaplingBiomass
{
    const Species& species;
    double stem = 0.0;
    double branch = 0.0;
    double coarseRoot = 0.0;
    double foliage = 0.0;
    double fineRoot = 0.0;

    /// `dbh` in cm.
    SaplingBiomass(const Species& ofSpecies, double dbh, double stems) : species(ofSpecies)
    {
        // Without stems everything stays 0 and the species' biomass functions are not evaluated,
        // so the diameter does not matter.
        if (stems <= 0.0)
            return;
        stem = stems * species.biomassStem(dbh);
        branch = stems * species.biomassBranch(dbh);
        coarseRoot = stems * species.biomassRoot(dbh);
        foliage = stems * species.biomassFoliage(dbh);
        fineRoot = foliage * species.finerootFoliageRatio();
    }

    CNPair wood() const { return CNPair::ofBiomass(stem + branch + coarseRoot, species.cnWood()); }
    CNPair litter() const
    {
        return CNPair::ofBiomass(foliage, species.cnFoliage()) + CNPair::ofBiomass(fineRoot, species.cnFineRoot());
    }
    CNPair total() const { return wood() + litter(); }
};

/// The biomass of so many cohorts, all taken to be fully stocked at their mean diameter.
SaplingBiomass biomassOfCohorts(const Species& species, int cohorts, double sumDbh)
{
    // Avoids dividing by zero when no cohort died.
    if (cohorts == 0)
        return {species, 0.0, 0.0};
    // Four cohorts with a diameter sum of 8 cm have a mean of 2 cm and count as four times the
    // stems that a cell holds at 2 cm.
    const double dbh = sumDbh / cohorts;
    return {species, dbh, species.saplingGrowthParameters().stemsPerCell(dbh) * cohorts};
}

} // namespace

void SaplingStatistics::clearStatistics()
{
    SaplingStatistics cleared;
    cleared.carbonLiving = carbonLiving;
    cleared.carbonGain = carbonGain;
    // Cleared cohorts that no calculation has yet turned into dead biomass are carried over as
    // deaths: of 5 dead with 2 cleared, 2 remain. The other deaths are forgotten.
    cleared.died = cleared.m_cleared = m_cleared;
    cleared.sumDbhDied = cleared.m_sumDbhCleared = m_sumDbhCleared;
    *this = cleared;
}

void SaplingStatistics::newYear()
{
    // Last year's leaf area stays readable until calculateLivingBiomass() replaces it.
    const float lastLeafArea = leafArea;
    clearStatistics();
    leafArea = lastLeafArea;
}

void SaplingStatistics::addRecruited(const Species& species, double dbh)
{
    ++recruited;
    // Recruits leave the sapling layer, so the carbon of one stem each is kept to be credited to
    // the layer's gain.
    carbonOfRecruits += static_cast<float>(SaplingBiomass(species, dbh, 1.0).total().C);
}

void SaplingStatistics::addDied(double dbh)
{
    ++died;
    sumDbhDied += static_cast<float>(dbh);
}

void SaplingStatistics::addCleared(double dbh)
{
    // A cleared cohort is counted twice on purpose: among the dead, which supplies its biomass,
    // and on its own, so that it survives clearStatistics().
    addDied(dbh);
    ++m_cleared;
    m_sumDbhCleared += static_cast<float>(dbh);
}

void SaplingStatistics::calculate(const Species* species, ResourceUnit* unit, bool atSetup)
{
    // Saved first because calculateLivingBiomass() overwrites it. The means come next, since the
    // diameter behind all biomass follows from the mean height. At setup there is no earlier year
    // to compare with, so the flows are left out.
    const CNPair previousCarbon = carbonLiving;
    calculateMeans();
    calculateLivingBiomass(*species, unit->stockableArea());
    const double shedCarbon = shedLitter(*species, unit->snag());
    if (!atSetup)
        calculateCarbonFlows(*species, unit->snag(), previousCarbon, shedCarbon);
}

void SaplingStatistics::calculateMeans()
{
    if (livingCohorts == 0)
        return;
    // Divides the sums in place, so this may run once per collection of cohorts; a second run
    // would divide the means again.
    for (float* sum : {&averageHeight, &averageAge, &averageDeltaHPot, &averageDeltaHRealized})
        *sum /= static_cast<float>(livingCohorts);
}

void SaplingStatistics::calculateLivingBiomass(const Species& species, double stockableArea)
{
    const double dbh = meanDbh(species);
    const SaplingBiomass living(species, dbh, livingSaplings);
    leafArea = static_cast<float>(living.foliage * species.specificLeafArea());
    leafAreaIndex = stockableArea > 0.0 ? static_cast<float>(leafArea / stockableArea) : 0.f;
    basalArea = static_cast<float>(basalAreaOf(dbh) * livingSaplings);
    carbonLiving = living.total();
}

/// Passes the leaves and fine roots that the tall saplings shed in a year to the snags; returns their carbon (kg).
double SaplingStatistics::shedLitter(const Species& species, Snag* snag) const
{
    const SaplingBiomass living(species, meanDbh(species), livingSaplings);
    const double shedFoliage = living.foliage * species.turnoverLeaf();
    const double shedFineRoots = living.fineRoot * species.turnoverRoot();
    // The carbon is returned even without a snag object, because the gain has to include what was
    // shed in any case.
    if (snag && livingCohorts > 0)
        snag->addTurnoverLitter(&species, shedFoliage, shedFineRoots);
    return carbonFraction * (shedFoliage + shedFineRoots);
}

/// What the layer gained is what it holds now and has lost, less what it held a year ago.
void SaplingStatistics::calculateCarbonFlows(const Species& species, Snag* snag, const CNPair& previousCarbon,
                                             double shedCarbon)
{
    // Two kinds of loss are added up: stems crowded out of surviving cohorts, and whole cohorts
    // that died or were cleared.
    const SaplingBiomass thinned(species, meanDbh(species), selfThinnedStems(species));
    const SaplingBiomass dead = biomassOfCohorts(species, died, sumDbhDied);
    const CNPair wood = thinned.wood() + dead.wood();
    const CNPair litter = thinned.litter() + dead.litter();
    if (snag && (wood.C != 0.0 || litter.C != 0.0))
        snag->addToSoil(&species, wood, litter, carbonFraction * (dead.stem + dead.branch),
                        carbonFraction * dead.foliage);
    // The cleared cohorts are now accounted for; leaving them would make the next
    // clearStatistics() count them again.
    m_cleared = 0;
    m_sumDbhCleared = 0.f;

    // With 10 kg held now, 3 kg lost as wood and litter and 9 kg held before, the balance is 4 kg;
    // 1 kg shed and 0.5 kg recruited raise it to 5.5 kg. Those last two enter as carbon alone. If
    // the carbon comes out negative, the nitrogen is set to 0 with it.
    carbonGain = carbonLiving + litter + wood - previousCarbon;
    carbonGain.C += shedCarbon + carbonOfRecruits;
    if (carbonGain.C < 0.0)
        carbonGain = {};
}

double SaplingStatistics::meanDbh(const Species& species) const
{
    // Needs the mean height, so calculateMeans() must have run; before that the member still holds
    // a sum.
    return species.saplingGrowthParameters().dbh(averageHeight);
}

/// The stems for which the tall cohorts have no more room, now that they have grown.
double SaplingStatistics::selfThinnedStems(const Species& species) const
{
    constexpr double smallestDbh = 1.0; // cm; thinner saplings do not crowd each other out
    if (meanDbh(species) <= smallestDbh)
        return 0.0;
    const SaplingGrowthParameters& parameters = species.saplingGrowthParameters();
    // The diameter before this year's growth, from the mean height less the mean growth, and at
    // least 1 cm. If a cell held 5 stems at that size, 4 tall cohorts had 20; with 16 living now,
    // 4 were crowded out. The result is never negative.
    const double lastDbh = std::max(parameters.dbh(averageHeight - averageDeltaHRealized), smallestDbh);
    return std::max(parameters.stemsPerCell(lastDbh) * tallCohorts - livingSaplings, 0.0);
}

double SaplingStatistics::representedStems(const Species* species, double& dbh, double& height, double& age) const
{
    // Fills the three output arguments with the means and returns the stems of one cohort at that
    // diameter, or 0 if the saplings are too small to have one.
    dbh = meanDbh(*species);
    height = averageHeight;
    age = averageAge;
    return dbh > 0.0 ? species->saplingGrowthParameters().stemsPerCell(dbh) : 0.0;
}
