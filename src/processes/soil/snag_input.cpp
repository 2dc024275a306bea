// What trees, saplings, moss, management and disturbances do to the dead wood during a year.

#include "processes/soil/snag.h"

#include "core/exception.h"
#include "core/numeric.h"
#include "model/species/species.h"
#include "model/tree/tree.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

// Sorts dead biomass into labile and refractory fluxes, standing snags and pools of other wood,
// and books the above-ground carbon of the fluxes alongside. Whole trees come in through
// addBiomassPools, which splits them by the caller's fractions; turnover litter and wood skip the
// snags and go straight to the fluxes. Fresh stems are gathered in m_newSnags, apart from the SWD
// of their class: management fells the SWD alone, while removeCarbon reaches both. Whatever passes
// through dropFoliage or dropToGround counts wholly as above ground, so roots must not take that
// way.
void Snag::addBiomassPools(const Tree& tree, double stemToSnag, double stemToSoil, double branchToSnag,
                           double branchToSoil, double foliageToSoil)
{
    const Species& species = *tree.species;
    // The reserve shares the fate of the stem: the same fractions send it to the snag, to the soil
    // or away.
    const double stem = double(tree.stemMass) + tree.reserve;
    const double branches = tree.branchMass;
    const double foliage = tree.foliageMass;

    m_fluxes.labileFlux.addBiomass(tree.fineRootMass, species.cnFineRoot(), species.snagKYL());
    dropFoliage(species, foliage * foliageToSoil);
    for (const double wood : {branches * branchToSoil, stem * stemToSoil})
        dropToGround({CNPair::ofBiomass(wood, species.cnWood()), species.snagKYR()});
    if (std::isnan(m_fluxes.refractoryFlux.C))
        qDebug() << "addBiomassPools: NAN in refractory pool!";

    addOtherWood(species, branches * branchToSnag, tree.coarseRootMass);
    if (stemToSnag > 0.0)
        addStandingStem(tree, stem, stemToSnag);

    // Only wood that stays in snags or other-wood pools enters totalIn; what went directly to the
    // soil is not in this sum.
    const double deadWood = branches * branchToSnag + tree.coarseRootMass + stem * stemToSnag;
    // The remainder of each part leaves the forest. A stem of 100 kg with 0.3 to the snag and 0.5
    // to the soil gives 20 kg here.
    const double takenAway = (1.0 - branchToSnag - branchToSoil) * branches + (1.0 - foliageToSoil) * foliage +
                             (1.0 - stemToSnag - stemToSoil) * stem;
    m_fluxes.totalIn += CNPair::ofBiomass(deadWood, species.cnWood());
    m_fluxes.totalToExtern += CNPair::ofBiomass(takenAway, species.cnWood());
}

/// Branches and coarse roots reach the soil in equal parts over the next years.
void Snag::addOtherWood(const Species& species, double branches, double coarseRoots)
{
    // An approximation on which fire fuel is calibrated: it weighs last year's carbon against new biomass.
    const double total = branches + m_totalOther.C + coarseRoots;
    // Without any wood the division has no meaning, and the old share stays.
    if (total > 0.0)
        m_state.otherAbovegroundFraction = (m_totalOther.C * m_state.otherAbovegroundFraction + branches) / total;

    const double perPool = std::max(0.0, (coarseRoots + branches) * sharePerOtherWoodPool);
    for (CNPool& pool : m_state.otherWood)
        pool.addBiomass(perPool, species.cnWood(), species.snagKYR());
}

/// The tree becomes a snag, with that `fraction` of its stem left standing.
void Snag::addStandingStem(const Tree& tree, double stemBiomass, double fraction)
{
    const Species& species = *tree.species;
    const int index = classOf(tree.dbh);
    SnagClass& snags = m_state.classes[index];

    // A running mean in which each snag weighs the same: three snags of 20 cm and a new one of 40
    // cm give 0.75 * 20 + 0.25 * 40 = 25 cm. The count may rise only after all means are updated,
    // since both weights use the old one.
    const double weightOfNew = 1.0 / (snags.numberOfSnags + 1.0);
    const double weightOfOld = snags.numberOfSnags / (snags.numberOfSnags + 1.0);
    const auto include = [&](double& mean, double value) { mean = value * weightOfNew + weightOfOld * mean; };
    include(snags.avgDbh, tree.dbh);
    include(snags.avgHeight, tree.height);
    include(snags.avgVolume, tree.volume());
    include(snags.timeSinceDeath, 1.0);
    include(snags.halfLife, species.snagHalfLife());
    snags.numberOfSnags += 1.0;

    NewSnags& fresh = m_newSnags[index];
    // The rate is weighted with the carbon gathered so far, so this has to come before the stem is
    // added to toSWD.
    if (stemBiomass > 0.0)
        fresh.kswInput =
            carbonWeightedRate(fresh.toSWD.C, fresh.kswInput, carbonFraction * stemBiomass, species.snagKSW());
    fresh.toSWD.addBiomass(stemBiomass * fraction, species.cnWood(), species.snagKYR());
    if (fresh.toSWD.C < 0.0)
        qDebug() << "Snag:addBiomassPool: swd<0";
}

void Snag::dropFoliage(const Species& species, double biomass)
{
    m_fluxes.labileFlux.addBiomass(biomass, species.cnFoliage(), species.snagKYL());
    m_fluxes.labileAbovegroundC += carbonFraction * biomass;
}

void Snag::dropToGround(const CNPool& wood)
{
    m_fluxes.refractoryFlux += wood;
    m_fluxes.refractoryAbovegroundC += wood.C;
}

void Snag::fellSnags(SnagClass& snags, double fraction)
{
    // The same wood is booked twice on purpose: as a transfer between dead wood pools and as input
    // to the soil.
    const CNPool fallen = snags.SWD.take(fraction);
    m_fluxes.SWDtoDWD += fallen;
    dropToGround(fallen);
}

void Snag::addTurnoverLitter(const Species* species, double foliageBiomass, double fineRootBiomass)
{
    dropFoliage(*species, foliageBiomass);
    m_fluxes.labileFlux.addBiomass(fineRootBiomass, species->cnFineRoot(), species->snagKYL());
    // This sum is in biomass, whereas the above-ground litter in the fluxes is in carbon.
    if (!species->isConiferous())
        m_deciduousFoliageLitter += foliageBiomass;
}

void Snag::addTurnoverWood(const Species* species, double woodyBiomass)
{
    // Raises the refractory flux without its above-ground carbon, so this wood lowers the
    // above-ground share of the year's input.
    m_fluxes.refractoryFlux.addBiomass(woodyBiomass, species->cnWood(), species->snagKYR());
}

void Snag::addToSoil(const Species* species, const CNPair& wood, const CNPair& litter, double woodAbovegroundC,
                     double litterAbovegroundC)
{
    // The caller states how much of the carbon lies above ground; the species adds only the
    // decomposition rates.
    m_fluxes.labileFlux += {litter, species->snagKYL()};
    m_fluxes.labileAbovegroundC += litterAbovegroundC;
    m_fluxes.refractoryFlux += {wood, species->snagKYR()};
    m_fluxes.refractoryAbovegroundC += woodAbovegroundC;
}

void Snag::addToSoilFlux(const CNPool& refractory, const CNPool& labile)
{
    m_fluxes.labileFlux += labile;
    m_fluxes.labileAbovegroundC += labile.C;
    dropToGround(refractory);
}

void Snag::management(double factor)
{
    if (!isFraction(factor))
        throw IException(QString("Invalid factor in Snag::management (valid: [0,1]: '%1'").arg(factor));

    for (SnagClass& snags : m_state.classes)
        fellSnags(snags, factor);

    // Of the other wood only the branches come down; the roots stay where they are.
    const double cut = factor * m_state.otherAbovegroundFraction;
    for (CNPool& pool : m_state.otherWood)
        dropToGround(pool.take(cut));
    // Share of branches in what is left. With a share of 0.4 and a factor of 0.5, cut is 0.2 and
    // the new share is 0.2 / 0.8 = 0.25. At a cut of 1 the pools are emptied and the division
    // would be by zero.
    if (cut < 1.0)
        m_state.otherAbovegroundFraction = (m_state.otherAbovegroundFraction - cut) / (1.0 - cut);
}

void Snag::removeCarbon(double factor)
{
    if (!isFraction(factor))
        qDebug() << "Snag:removeCarbon: invalid factor (allowed: [0-1]):" << factor;
    // Unlike management, which throws, this logs an invalid factor and goes on with the nearest
    // valid one.
    const double fraction = limit(factor, 0.0, 1.0);

    for (int i = 0; i < snagClassCount; ++i)
        m_fluxes.totalToDisturbance += m_state.classes[i].SWD.take(fraction) + m_newSnags[i].toSWD.take(fraction);
    for (CNPool& pool : m_state.otherWood)
        m_fluxes.totalToDisturbance += pool.take(fraction);
}
