#include "model/tree/stem_growth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double massTolerance = 1.0; // kg

/// Steps upwards until the stem is too heavy, then closes in by halving the step.
double searchIncrement(const GrowingStem& stem, double targetMass)
{
    constexpr double smallestStep = 0.00001;  // m
    constexpr double largestIncrement = 10.0; // m; the steps would never catch up with an absurd mass
    double increment = 0.02;
    double step = 0.01;
    bool hasOvershot = false;
    while (step > smallestStep && increment < largestIncrement) {
        const double excess = stem.massAfter(increment) - targetMass;
        if (std::abs(excess) < massTolerance)
            break;
        increment += excess > 0.0 ? -step : step;
        hasOvershot = hasOvershot || excess > 0.0;
        if (hasOvershot)
            step /= 2.0;
    }
    return increment;
}

} // namespace

/// A linear estimate, corrected once by its own error, is good enough except for very large increments.
double GrowingStem::diameterIncrement(double newWood) const
{
    const double oldMass = mass();
    const double targetMass = oldMass + newWood;
    const double slope = diameterPerMass();
    const double excess = massAfter(slope * newWood) - targetMass;
    const double corrected = (newWood - excess) * slope;

    const double tolerance = std::min(oldMass, massTolerance);
    if (std::abs(excess) > tolerance && std::abs(massAfter(corrected) - targetMass) > tolerance)
        return searchIncrement(*this, targetMass);
    return corrected;
}
