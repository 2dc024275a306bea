#pragma once

#include "core/constants.h"

/// `value` limited to lower..upper. Unlike std::clamp it accepts bounds in the wrong order; not-a-number passes
/// through.
template <class T>
constexpr T limit(T value, T lower, T upper)
{
    return value < lower ? lower : (value > upper ? upper : value);
}

template <class T>
constexpr T square(T value)
{
    return value * value;
}

/// The remainder of a division by a positive `divisor`, from 0 to divisor - 1 also for a negative `value`.
constexpr int floorMod(int value, int divisor)
{
    return (value % divisor + divisor) % divisor;
}

constexpr double toRadians(double degrees)
{
    return degrees * pi / 180.0;
}

constexpr double toDegrees(double radians)
{
    return radians * 180.0 / pi;
}
