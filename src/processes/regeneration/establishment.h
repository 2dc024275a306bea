#pragma once

#include "processes/regeneration/seedling_climate.h"

class Climate;
class UnitSpecies;

/// How favourable the abiotic environment of the year was for the seedlings of one species on one resource unit. Part
/// of the UnitSpecies record.
class Establishment
{
public:
    void setup(const Climate* climate, UnitSpecies* unitSpecies);

    /// Forgets last year's results.
    void clear();
    void calculateAbioticEnvironment(SeedlingClimates& climates);
    void writeDebugOutputs() const;

    /// The probability that the environment lets a seedling establish, 0..1.
    double pAbiotic() const { return m_pAbiotic; }
    double waterLimitation() const { return m_waterLimitation; } ///< 0..1

private:
    double calculateWaterLimitation() const;
    double calculateSOLDepthFactor() const;

    const Climate* m_climate = nullptr;
    UnitSpecies* m_unitSpecies = nullptr;

    double m_pAbiotic = 0.0;
    double m_waterLimitation = 0.0;
    SeedlingClimate m_seedlingClimate;
};
