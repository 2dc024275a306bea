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

constexpr double toRadians(double degrees)
{
    return degrees * pi / 180.0;
}

constexpr double toDegrees(double radians)
{
    return radians * 180.0 / pi;
}
