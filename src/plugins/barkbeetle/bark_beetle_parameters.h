#pragma once

#include "core/expression/expression.h"
#include "core/random/random_custom_pdf.h"

#include <QString>

#include <array>

class ProjectXml;

using SeasonalValues = std::array<double, 4>; ///< spring, summer, autumn and winter

/// The climate against which the weather of a year is judged.
struct ReferenceClimate
{
    QString tableName;              ///< of the climate whose years are compared with the values below
    SeasonalValues precipitation{}; ///< mm
    SeasonalValues temperature{};   ///< °C
};

/// The settings of the bark beetle module that hold for the whole landscape.
struct BarkBeetleParameters
{
    float minDbh = 10.f; ///< cm, above which a spruce is a host

    // The start of outbreaks.
    double initialInfestationProbability = 0.0; ///< of a host pixel in the first year
    double stormInfestationProbability = 1.0;   ///< of a pixel with hosts felled by a storm
    /// Multiplies the odds of a new outbreak. Its variables are the seasons' precipitation relative to the reference,
    /// then their temperature above it.
    Expression outbreakClimateSensitivityFormula;
    ReferenceClimate referenceClimate;

    // Spread.
    int cohortsPerGeneration = 30;          ///< that leave a killed pixel
    int cohortsPerSisterbrood = 50;         ///< in their place, when a single generation has a sister brood
    double spreadKernelMaxDistance = 100.0; ///< m
    TRandomCustomPDF spreadKernel;          ///< draws the distance of a flight, m
    double deadTreeSelectivity = 1.0;       ///< probability that a cohort stays in the breeding material it meets
    double sanitationTreatmentProbability = 0.0;
    Expression colonizeProbabilityFormula; ///< for one cohort, from the stress of the host

    // The end of outbreaks.
    double baseWinterMortality = 0.0;            ///< probability that an infested pixel dies out in any winter
    Expression winterMortalityFormula;           ///< a further one, from the number of cold days
    double outbreakDurationMin = 0.0;            ///< years
    double outbreakDurationMax = 0.0;            ///< years
    Expression outbreakDurationMortalityFormula; ///< share of the cohorts lost, from the outbreak's relative age

    QString onAfterBarkbeetle;

    /// These parameters, updated from the element "modules.barkbeetle". Raises IException for invalid settings.
    BarkBeetleParameters updatedFrom(const ProjectXml& xml) const;
};
