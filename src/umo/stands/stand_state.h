#pragma once

#include <vector>

class Species;
struct Tree;

namespace UMO {

struct SpeciesShare
{
    const Species* species = nullptr;
    double basalArea = 0.0;    ///< m²/ha
    double relBasalArea = 0.0; ///< 0..1
};

/// A stand as a forester measures it. Means are weighted by basal area.
struct StandState
{
    double basalArea = 0.0;            ///< m²/ha
    double age = 0.0;                  ///< years
    double volume = 0.0;               ///< m³/ha
    double stems = 0.0;                ///< per ha
    double dbh = 0.0;                  ///< cm
    double height = 0.0;               ///< m
    double topHeight = 0.0;            ///< m, of the 100 thickest trees per hectare
    std::vector<SpeciesShare> species; ///< the largest share first

    /// The state of `trees` on `area` hectares; all zero without an area.
    static StandState measure(const std::vector<Tree*>& trees, double area);

    /// The record of a species, which is appended if it is missing.
    SpeciesShare& speciesData(const Species* wanted);
};

} // namespace UMO
