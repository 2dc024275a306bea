#pragma once

#include "processes/climate/climate_day.h"

/// The day lengths of the year at one latitude. Part of a Climate; days are counted from 0.
class Sun
{
public:
    /// `latitude` in radians, positive in the north.
    void setup(double latitude);

    double daylength(int day) const { return m_daylength[day]; } ///< hours
    int longestDay() const { return m_longestDay; }
    bool isSouthern() const;

    // The first day, from the longest one on, that is shorter than so many hours; 0 when there is none.
    int dayShorter10_5hrs() const { return m_dayShorter10_5hrs; }
    int dayShorter14_5hrs() const { return m_dayShorter14_5hrs; }

private:
    int firstDayShorterThan(double hours) const;

    int m_longestDay = 0;
    DailyValues m_daylength{};
    int m_dayShorter10_5hrs = 0;
    int m_dayShorter14_5hrs = 0;
};
