#pragma once

#include "processes/regeneration/sapling_cell.h"
#include "processes/soil/cn_pool.h"

class ResourceUnit;
class Snag;
class Species;

/// The saplings of one species on one resource unit: part of the UnitSpecies record, filled during establishment and
/// growth. "Tall" saplings are those above breast height.
struct SaplingStatistics
{
    // The year's events, in cohorts.
    int added = 0;           ///< established from seed
    int addedVegetative = 0; ///< placed by vegetative spread
    int recruited = 0;       ///< became trees
    int died = 0;
    float sumDbhDied = 0.f; ///< cm

    int livingCohorts = 0;
    int tallCohorts = 0;
    float livingSaplings = 0.f;      ///< stems that the tall cohorts represent
    float livingSmallSaplings = 0.f; ///< stems that the others represent

    // Sums over the living cohorts, which calculate() turns into means.
    float averageHeight = 0.f;         ///< m
    float averageAge = 0.f;            ///< years
    float averageDeltaHPot = 0.f;      ///< potential height increment, m
    float averageDeltaHRealized = 0.f; ///< m

    // Of the tall saplings.
    float leafArea = 0.f; ///< m²
    float leafAreaIndex = 0.f;
    float basalArea = 0.f; ///< m²
    CNPair carbonLiving;   ///< kg

    CNPair carbonGain;            ///< kg gained this year
    float carbonOfRecruits = 0.f; ///< kg that left the layer as trees this year

    /// Zeroes all but `carbonLiving` and `carbonGain`. Cleared cohorts that have not reached the soil yet stay booked.
    void clearStatistics();
    /// clearStatistics(), except that `leafArea` stays for the water cycle until growth renews it.
    void newYear();

    /// Books a living cohort that represents so many stems.
    void addLiving(const SaplingCohort& cohort, double stems)
    {
        ++livingCohorts;
        (cohort.height > breastHeight ? livingSaplings : livingSmallSaplings) += static_cast<float>(stems);
        averageHeight += cohort.height;
        averageAge += cohort.age;
    }
    /// Books a cohort that became trees at this diameter (cm).
    void addRecruited(const Species& species, double dbh);
    /// Books a cohort that died while the saplings grew.
    void addDied(double dbh);
    /// Books a cohort killed at any other time of the year; the next yearly calculate() passes it to the soil.
    void addCleared(double dbh);

    /// Derives the means, leaf area and living carbon, and passes the year's litter to the soil. After the year's
    /// growth, unlike `atSetup` (stand statistics built from scratch), it also passes the dead saplings to the soil and
    /// derives the carbon gain.
    void calculate(const Species* species, ResourceUnit* unit, bool atSetup);

    /// Stems per 2 m cell that a cohort of the mean height represents; also hands out the means (cm, m, years).
    double representedStems(const Species* species, double& dbh, double& height, double& age) const;

private:
    void calculateMeans();
    void calculateLivingBiomass(const Species& species, double stockableArea);
    double shedLitter(const Species& species, Snag* snag) const;
    void calculateCarbonFlows(const Species& species, Snag* snag, const CNPair& previousCarbon, double shedCarbon);
    double meanDbh(const Species& species) const;
    double selfThinnedStems(const Species& species) const;

    // The part of `died` and `sumDbhDied` that has to outlast the next clearing.
    int m_cleared = 0;
    float m_sumDbhCleared = 0.f;
};
