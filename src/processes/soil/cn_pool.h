#pragma once

#include "core/constants.h"

/// Whether `value` can be a part of a pool.
constexpr bool isFraction(double value)
{
    return value >= 0.0 && value <= 1.0;
}

/// Amounts of carbon and nitrogen, in the unit stated where the pair is used.
struct CNPair
{
    double C = 0.0;
    double N = 0.0;

    /// The carbon and nitrogen in so much dry biomass.
    static CNPair ofBiomass(double biomass, double cnRatio)
    {
        return {carbonFraction * biomass, carbonFraction * biomass / cnRatio};
    }

    double biomass() const { return C / carbonFraction; }
    /// Neither negative nor not-a-number.
    bool isValid() const { return C >= 0.0 && N >= 0.0; }

    CNPair& operator+=(const CNPair& other) { return *this = *this + other; }
    CNPair& operator*=(double factor) { return *this = *this * factor; }
    CNPair operator+(const CNPair& other) const { return {C + other.C, N + other.N}; }
    CNPair operator-(const CNPair& other) const { return {C - other.C, N - other.N}; }
    CNPair operator*(double factor) const { return {C * factor, N * factor}; }
    CNPair operator/(double divisor) const { return {C / divisor, N / divisor}; }
};

/// The decomposition rate of `carbon` after more has been mixed in.
constexpr double carbonWeightedRate(double carbon, double rate, double addedCarbon, double addedRate)
{
    if (addedCarbon == 0.0)
        return rate;
    const double oldShare = carbon / (carbon + addedCarbon);
    return (1.0 - oldShare) * addedRate + oldShare * rate;
}

/// Dead organic matter that decomposes at a certain rate. Mixing two pools weights their rates by carbon.
struct CNPool : CNPair
{
    double parameter = 0.0; ///< the decomposition rate, 1/yr

    CNPool() = default;
    CNPool(double carbon, double nitrogen, double rate) : CNPair{carbon, nitrogen}, parameter(rate) {}
    CNPool(const CNPair& amounts, double rate) : CNPair(amounts), parameter(rate) {}

    /// The rate that this pool would have after mixing in the other.
    double weightedParameter(const CNPool& other) const
    {
        return carbonWeightedRate(C, parameter, other.C, other.parameter);
    }

    /// Mixes in the other pool, unless that has no carbon.
    CNPool& operator+=(const CNPool& other)
    {
        if (other.C != 0.0)
            *this = {*this + other, weightedParameter(other)};
        return *this;
    }

    void addBiomass(double biomass, double cnRatio, double rate) { *this += {ofBiomass(biomass, cnRatio), rate}; }

    /// A part of the pool, with the same rate.
    CNPool operator*(double factor) const { return {C * factor, N * factor, parameter}; }

    /// Removes that fraction and returns it.
    CNPool take(double fraction)
    {
        const CNPool taken = *this * fraction;
        *this *= 1.0 - fraction;
        return taken;
    }
};
