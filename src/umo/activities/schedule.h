#pragma once

#include <QString>

class QJSValue;

namespace UMO {

class FMStand;

/// When an activity is due: a window of stand ages, of fractions of the rotation length U or of simulation years, or
/// a fixed rhythm. A bound of -1 is not given.
struct Schedule
{
    /// The value of a schedule whose window has passed.
    static constexpr double expired = -1.0;

    int min = -1;
    int max = -1;
    int opt = -1;
    double minRel = -1.0;
    double maxRel = -1.0;
    double optRel = -1.0;
    bool force = false; ///< stays due instead of expiring
    int repeatInterval = -1;
    int repeatStart = 0;
    bool repeat = false;
    bool absolute = false; ///< min, max and opt are simulation years

    /// Reads a number (the optimal age) or an object with the fields above.
    void setup(const QJSValue& definition);

    /// The probability 0..1 that the activity is due, or `expired`. A year of -1 is the current one. The stand's age
    /// is always today's: the year matters only to absolute and repeating schedules.
    double value(const FMStand* stand, int year = -1) const;
    double valueAt(int year, double standAge, double U) const;

    // The earliest, latest and best time for a rotation length of U years.
    double minValue(double U) const;
    double maxValue(double U) const;
    double optimalValue(double U) const;
    /// From today until one of these times, which is a simulation year or an age of the stand; negative when it is
    /// past.
    int yearsUntil(double time, const FMStand& stand) const;

    QString dump() const;
};

} // namespace UMO
