#pragma once

#include "processes/climate/climate_day.h"

/// The crowns of a resource unit as the water sees them: they hold back rain, and they evaporate and transpire. Part
/// of a WaterCycle.
class Canopy
{
public:
    struct Parameters
    {
        double needleStorage = 4.0;            ///< mm that a closed canopy of needles holds
        double broadleafStorage = 2.0;         ///< mm
        double airDensity = 1.2;               ///< kg/m³
        double boundaryLayerConductance = 0.2; ///< m/s
    };

    /// Takes the leaf area indices and the maximum conductance (m/s) of the year's stand.
    void newYear(const Parameters& parameters, double needleLAI, double broadleafLAI, double maxConductance);

    /// Begins a day: intercepts some of its precipitation and returns the rest, mm.
    double flow(double precipitation);

    /// The day's transpiration, mm, with `daylength` in hours and the stomata open by `response` (0..1). Intercepted
    /// water evaporates first.
    double evapotranspiration(const ClimateDay& day, double daylength, double response);

    double interception() const { return m_interception; }             ///< mm held in the crowns now
    double evaporation() const { return m_evaporation; }               ///< mm evaporated from them today
    const MonthlyValues& referenceET() const { return m_referenceET; } ///< mm

private:
    Parameters m_parameters;
    double m_needleLAI = 0.0;
    double m_broadleafLAI = 0.0;
    double m_LAI = 0.0;
    double m_avgMaxCanopyConductance = 0.0;
    double m_storageCapacity = 0.0; ///< mm

    double m_interception = 0.0;
    double m_evaporation = 0.0;
    MonthlyValues m_referenceET{};
};
