#pragma once

// The groups of species parameters that the processes take as a whole. The fields are named after the columns of the
// species table.

#include "core/expression/expression.h"
#include "core/numeric.h"

#include <array>
#include <cmath>

/// The biomass of a compartment as a power function of the diameter.
struct Allometry
{
    double a = 0.0;
    double b = 0.0;

    /// kg for a diameter in cm.
    double biomass(double dbh) const { return a * std::pow(dbh, b); }
    /// kg of additional biomass for each additional cm of diameter.
    double slope(double dbh) const { return b * a * std::pow(dbh, b - 1.0); }
};

struct SeedParameters
{
    double seedYearProbability = 0.0;
    int maturityYears = 0;            ///< age that a tree must exceed to bear seeds
    double seedKernel_as1 = 0.0;      ///< m, first component of the dispersal kernel
    double seedKernel_as2 = 0.0;      ///< m, second component
    double seedKernel_ks0 = 0.0;      ///< weight that blends the two
    double fecundity_m2 = 0.0;        ///< seeds per m² of leaf area
    double nonSeedYearFraction = 0.0; ///< seed crop of other years relative to a seed year
    double serotinyFecundity = 0.0;   ///< of the seeds that a fire releases
};

struct EstablishmentParameters
{
    double estMinTemp = -37.0;    ///< °C, lowest temperature survived
    int estChillRequirement = 56; ///< chilling days
    int estGDDMin = 177;          ///< growing degree days
    int estGDDMax = 3261;
    double estGDDBaseTemp = 3.4; ///< °C
    int estBudBirstGDD = 255;    ///< growing degree days to bud burst
    int estFrostFreeDays = 65;
    double estFrostTolerance = 0.5;
    double estPsiMin = 0.0;       ///< MPa, never positive
    double estSOLthickness = 0.0; ///< effect of the soil's organic layer; 0 without permafrost
};

struct SaplingGrowthParameters
{
    Expression sapHeightGrowthPotential; ///< of the height, m
    float sapHDSapling = 80.f;           ///< height-diameter ratio
    double sapStressThreshold = 0.1;
    int sapMaxStressYears = 3;
    double sapReferenceRatio = 1.0;
    double sapReinekesR = 1450.0; ///< stems per hectare at a diameter of 25 cm
    double browsingProbability = 0.0;
    double sapSproutGrowth = 0.0; ///< how much faster sprouts grow; 0 for a species that does not sprout
    double adultSproutProbability = 0.0;
    std::array<double, 401> stemNumbers{}; ///< by height in cm

    /// The stems of this diameter (cm) that fit on a light cell, by Reineke's self-thinning rule.
    double stemsPerCell(double dbh) const
    {
        constexpr double referenceDbh = 25.0; // cm
        constexpr double selfThinningSlope = -1.605;
        constexpr double cellsPerHectare = squareMetresPerHectare / lightCellArea;
        return sapReinekesR * std::pow(dbh / referenceDbh, selfThinningSlope) / cellsPerHectare;
    }

    /// Fills stemNumbers from stemsPerCell().
    void setupStemNumbers();

    /// The stems that a cohort of this height (m) stands for in its light cell.
    double representedStemNumber(double height) const
    {
        const double centimetres = height > 0.0 ? std::min(height * 100.0, double(stemNumbers.size() - 1)) : 0.0;
        return stemNumbers[int(centimetres + 0.5)];
    }

    /// The diameter (cm) of a sapling of this height (m).
    double dbh(double height) const { return height / sapHDSapling * 100.0; }
};
