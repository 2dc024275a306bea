#pragma once

// The mechanics of a tree in a storm: the wind that reaches its crown, and the wind that it can bear.

#include <algorithm>

class Species;

/// One row of the wind parameter table.
struct WindSpeciesParameters
{
    double crownAreaFactor = 0.5;   ///< share of the rectangle around the crown's silhouette that the crown fills
    double crownLength = 0.5;       ///< as a share of the tree's height
    double CReg = 111.0;            ///< turning moment that uproots the tree, Nm per kg of wet stem
    double MOR = 30.6;              ///< modulus of rupture of the stem, MPa
    double wetBiomassFactor = 1.86; ///< wet stem mass over dry stem mass
};

/// What the wind needs to know of a tree. It is a copy, since the tree itself may have moved or gone by the time a
/// script starts a storm.
struct ExposedTree
{
    const Species* species = nullptr; ///< null stands for no tree
    float dbh = 0.f;                  ///< cm
    float height = 0.f;               ///< m
    float stemMass = 0.f;             ///< kg, with the reserve
    float lightResourceIndex = 0.f;
    float crownRadius = 0.f; ///< m
    double basalArea = 0.0;  ///< m²

    explicit operator bool() const { return species != nullptr; }
};

/// The wind speeds at crown height (m/s) at which a tree fails.
struct CriticalWindSpeeds
{
    double uproot = 0.0;
    double breakage = 0.0;

    double lower() const { return std::min(uproot, breakage); }
};

/// The wind speed at the top of a canopy of `stems` such trees on 100 m², from a logarithmic wind profile that has
/// `windSpeed` at 10 m above its zero plane. Both in m/s.
double crownWindSpeed(const ExposedTree& tree, const WindSpeciesParameters& parameters, double stems, double windSpeed);

/// For a tree at a stand edge with `fetch` metres of open land upwind. `competition` is high for a tree that its
/// neighbours shelter; `factorEdge` is how much more load an edge tree takes than one inside the stand.
CriticalWindSpeeds criticalWindSpeeds(const ExposedTree& tree, const WindSpeciesParameters& parameters, double fetch,
                                      double competition, double factorEdge);

/// The air temperatures (°C) from which the soil temperature of a day is estimated.
struct AirTemperatures
{
    double yearMean = 0.0;
    double summerMean = 0.0; ///< June to August
    double dayMean = 0.0;
};

/// The temperature of the topsoil (°C) under a canopy: a damped yearly wave, and the day's departure from it.
double soilTemperature(const AirTemperatures& air, double leafAreaIndex, int dayOfYear);
