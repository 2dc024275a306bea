#pragma once

#include "processes/climate/climate_day.h"

class ResourceUnit;
class Species;
class UnitSpecies;

/// How the year's temperature, soil water, air humidity, nitrogen and CO2 limit one species on one resource unit, and
/// how much radiation it can therefore use. Part of a UnitSpecies.
class SpeciesResponse
{
public:
    /// The record must already know its species and its unit.
    void setup(const UnitSpecies* record);
    void clear() { m_year = {}; }
    /// The unit's water cycle must have run the year.
    void calculate();

    const ResourceUnit* unit() const { return m_unit; }
    const Species* species() const { return m_species; }

    // Monthly means of the daily responses, 0..1.
    const MonthlyValues& tempResponse() const { return m_year.tempResponse; }
    const MonthlyValues& soilWaterResponse() const { return m_year.soilWaterResponse; }
    const MonthlyValues& vpdResponse() const { return m_year.vpdResponse; }

    const MonthlyValues& co2Response() const { return m_year.co2Response; } ///< a multiplier
    double nitrogenResponse() const { return m_year.nitrogenResponse; }     ///< 0..1

    // Sums, MJ/m². Utilizable is what the most limiting response leaves of it during the vegetation period.
    const MonthlyValues& radiation() const { return m_year.radiation; }
    const MonthlyValues& utilizableRadiation() const { return m_year.utilizableRadiation; }
    double totalRadiation() const { return m_year.totalRadiation; }
    double totalUtilizableRadiation() const { return m_year.totalUtilizableRadiation; }

private:
    struct Year
    {
        MonthlyValues radiation{};
        MonthlyValues utilizableRadiation{};
        MonthlyValues tempResponse{};
        MonthlyValues soilWaterResponse{};
        MonthlyValues vpdResponse{};
        MonthlyValues co2Response{};
        double nitrogenResponse = 0.0;
        double totalRadiation = 0.0;
        double totalUtilizableRadiation = 0.0;
    };

    void sumDailyResponses();

    const ResourceUnit* m_unit = nullptr;
    const Species* m_species = nullptr;
    Year m_year;
};
