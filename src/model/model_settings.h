#pragma once

#include "core/numeric.h"

class QString;

/// The model-wide switches and constants that the inner loops read. There is one record for the process; the model
/// fills it while it loads a project, and later changes to the project settings do not reach it.
struct ModelSettings
{
    static constexpr double defaultLatitude = 48.0; ///< degrees

    bool growthEnabled = true;
    bool mortalityEnabled = true;
    bool regenerationEnabled = false;
    bool carbonCycleEnabled = false;

    double lightExtinctionCoefficient = 0.5;        ///< of a unit's canopy (Beer-Lambert)
    double lightExtinctionCoefficientOpacity = 0.5; ///< of a single crown
    bool torus = false;                             ///< every unit wraps around onto itself

    double temperatureTau = 5.0;              ///< days by which the trees' acclimation lags behind the air temperature
    double airDensity = 1.2;                  ///< kg/m³
    double laiThresholdForClosedStands = 3.0; ///< m²/m²
    double boundaryLayerConductance = 0.2;    ///< m/s
    bool useDynamicAvailableNitrogen = false; ///< the soil, not the project file, gives the available nitrogen
    double latitude = toRadians(defaultLatitude); ///< radians

    double epsilon = 1.8; ///< the highest light use efficiency, g C/MJ
    bool usePARFractionBelowGroundAllocation = true;

    static ModelSettings& current() { return s_current; }

    /// Reads everything but the switches for regeneration and the carbon cycle, which the model sets.
    void loadModelSettings();
    /// Whether the record holds the key, such as "model.settings.epsilon", the switches that the model sets included.
    static bool isKey(const QString& key);
    void print() const;

private:
    static ModelSettings s_current;
};

inline ModelSettings ModelSettings::s_current;
