/*
 * Turns a tree's size, age and stress into its wood allocation, vigour, risk of death and seed
 * supply. The parameters have to be read first: they start at 0, and the maximum age and height
 * are divisors. Seed years and seed sources are handled only once setSeedDispersal() has supplied
 * a dispersal.
 */
#include "model/species/species.h"

#include "core/numeric.h"
#include "core/random/random_generator.h"
#include "model/tree/tree.h"
#include "processes/regeneration/seed_dispersal.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

Species::Species(SpeciesSet& set, int index) : m_set(set), m_index(index) {}

Species::~Species() = default;

double Species::stemFraction(double dbh) const
{
    // The slopes are the biomass gained per unit of diameter: 3 for the stem and 1 for the
    // branches give 0.75.
    const double stemGain = m_stem.slope(dbh);
    return stemGain / (stemGain + m_branch.slope(dbh));
}

/// A tree is as old as the harmonic mean of the life span and of the height that it has left.
double Species::aging(float height, int age) const
{
    // Keeps the divisions below finite for a tree at or beyond its maximum. At half the age and
    // 0.8 of the height the index is 1 - 2 / (2 + 5), about 0.71.
    constexpr double almostOne = 0.999999;
    const double relativeAge = std::min(age / m_maximumAge, almostOne);
    const double relativeHeight = std::min(height / m_maximumHeight, almostOne);
    const double agingIndex = 1.0 - 2.0 / (1.0 / (1.0 - relativeAge) + 1.0 / (1.0 - relativeHeight));
    return limit(m_aging.calculate(agingIndex), 0.0, 1.0);
}

int Species::estimateAge(float height) const
{
    const double age = height * m_maximumAge / m_maximumHeight;
    // The cap comes before the conversion, since a double too large for int has no defined result.
    return age > 0.0 ? int(std::min<double>(age, std::numeric_limits<int>::max())) : 0;
}

double Species::deathProbability(double stressIndex) const
{
    const double fromStress = stressIndex > 0.0 ? 1.0 - std::exp(-m_probStress * stressIndex) : 0.0;
    return m_intrinsicDeathProbability + fromStress;
}

void Species::setSeedDispersal(std::unique_ptr<SeedDispersal> seedDispersal)
{
    m_seedDispersal = std::move(seedDispersal);
}

void Species::newYear()
{
    if (!m_seedDispersal)
        return;
    m_isSeedYear = m_seedParameters.seedYearProbability > drandom();
    if (m_isSeedYear)
        qDebug() << "species" << m_id << "has a seed year.";
    m_seedDispersal->newYear();
}

bool Species::isTreeSerotinous(int age) const
{
    if (!m_hasSerotiny)
        return false;
    const double probability = m_serotiny.calculate(age);
    return probability > drandom();
}

void Species::seedProduction(const Tree& tree)
{
    // For a species with serotiny the draw comes before the test of age, so young trees use up a
    // random number too; swapping the tests would change the random sequence.
    if (m_seedDispersal && !isTreeSerotinous(tree.age) && tree.age > m_seedParameters.maturityYears)
        m_seedDispersal->setMatureTree(tree.positionIndex, tree.leafArea);
}

void SaplingGrowthParameters::setupStemNumbers()
{
    constexpr double smallestDbh = 0.25; // cm
    for (int centimetres = 0; centimetres < int(stemNumbers.size()); ++centimetres) {
        // Entry 0 is calculated for 1 cm, like entry 1, because a sapling of no height has no
        // diameter.
        const double diameter = std::max(dbh(std::max(centimetres, 1) / 100.0), smallestDbh);
        stemNumbers[centimetres] = stemsPerCell(diameter);
    }
}
