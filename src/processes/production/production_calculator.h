#pragma once

#include "processes/climate/climate_day.h"

class SpeciesResponse;

/// The gross primary production (GPP) of one species on one resource unit, by light-use efficiency in the manner of
/// 3-PG. Part of a UnitSpecies. Areas are those that effectively intercept light.
class ProductionCalculator
{
public:
    /// Reads the free parameter "gpp_per_year", which replaces all computed production when it is above 0. Time events
    /// may change it, so the model calls this every year before its units produce.
    static void readFixedProduction();

    void setResponses(const SpeciesResponse* responses) { m_responses = responses; }
    void clear();
    /// Turns the responses of the year into production and returns gppPerYear().
    double calculate();

    const MonthlyValues& upar() const { return m_upar; }   ///< utilizable radiation, MJ/m²
    const MonthlyValues& gpp() const { return m_gpp; }     ///< kg biomass/m²
    double gppPerYear() const { return m_gppPerYear; }     ///< kg biomass/m²
    double rootFraction() const { return m_rootFraction; } ///< the share of production that goes below ground
    /// The year's production relative to that of the species' reference site, at most 1.
    double fEnvYr() const { return m_fEnvYr; }

private:
    double environmentalFactor() const;

    const SpeciesResponse* m_responses = nullptr;
    MonthlyValues m_upar{};
    MonthlyValues m_gpp{};
    double m_rootFraction = 0.0;
    double m_gppPerYear = 0.0;
    double m_fEnvYr = 0.0;

    static inline double s_fixedGppPerYear = 0.0;
};
