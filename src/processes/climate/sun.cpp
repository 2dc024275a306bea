#include "processes/climate/sun.h"

#include "core/constants.h"
#include "core/numeric.h"

#include <cmath>

namespace {

constexpr int northernMidsummer = 172;
constexpr int southernMidsummer = 355;

/// The hours from sunrise to sunset at a latitude (radians): 24 in polar day, 0 in polar night. The sun counts as a
/// point and the air does not bend its light.
double hoursOfDaylight(double latitude, int day)
{
    constexpr double axialTilt = 0.40908772337495086;           // radians
    constexpr double orbitalAnglePerDay = 0.017202423838958484; // radians
    constexpr int daysFromSolsticeToNewYear = 10;

    const double tiltAwayFromSun = axialTilt * std::cos(orbitalAnglePerDay * (day + daysFromSolsticeToNewYear));
    const double exposedRadius = limit(1.0 - std::tan(latitude) * std::tan(tiltAwayFromSun), 0.0, 2.0);
    return std::acos(1.0 - exposedRadius) / pi * hoursPerDay;
}

} // namespace

void Sun::setup(double latitude)
{
    for (int day = 0; day < maxDaysPerYear; ++day)
        m_daylength[day] = hoursOfDaylight(latitude, day);
    m_longestDay = latitude > 0.0 ? northernMidsummer : southernMidsummer;
    m_dayShorter10_5hrs = firstDayShorterThan(10.5);
    m_dayShorter14_5hrs = firstDayShorterThan(14.5);
}

bool Sun::isSouthern() const
{
    return m_longestDay == southernMidsummer;
}

int Sun::firstDayShorterThan(double hours) const
{
    for (int day = m_longestDay; day < maxDaysPerYear; ++day)
        if (m_daylength[day] < hours)
            return day;
    return 0;
}
