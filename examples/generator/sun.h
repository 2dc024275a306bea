#pragma once

#include <cmath>

constexpr double pi = 3.14159265358979323846;

/// The direction to the sun as a unit vector.
struct SunDirection
{
    double east;
    double north;
    double up;
};

/// Where the sun stands at 48° north on a day of the year (from 0) at an hour of solar time.
inline SunDirection sunDirection(int day, double hour)
{
    constexpr double latitude = 48.0 * pi / 180.0;
    constexpr double axialTilt = 23.44 * pi / 180.0;
    const double declination = -axialTilt * std::cos(2.0 * pi * (day + 10) / 365.25);
    const double hourAngle = (hour - 12.0) * pi / 12.0;
    const double towardsPole = std::sin(declination);
    const double towardsNoon = std::cos(declination) * std::cos(hourAngle);
    return {-std::cos(declination) * std::sin(hourAngle),
            std::cos(latitude) * towardsPole - std::sin(latitude) * towardsNoon,
            std::sin(latitude) * towardsPole + std::cos(latitude) * towardsNoon};
}
