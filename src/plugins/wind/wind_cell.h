#pragma once

#include "plugins/wind/wind_physics.h"

/// 10 m by 10 m of forest as the wind sees it.
struct WindCell
{
    // The states of `edge`. Any other value above Edge is the fetch in metres.
    static constexpr float NoEdge = 0.f;
    static constexpr float Edge = 1.f;
    static constexpr float StableEdge = -2.f; ///< takes no part in this year's storm
    static constexpr float StartEdge = 10.f;  ///< exposed whatever lies upwind

    static constexpr float forestOutsideHeight = 9999.f; ///< m: it shelters all its neighbours
    static constexpr float minEdgeHeight = 10.f;         ///< m: lower forest forms no edge

    // Kept from year to year.
    float topo = 0.f;       ///< how the terrain modifies the wind speed
    int edgeAge = 0;        ///< years for which the cell has been an edge; -1 outside the project area
    int nEvents = 0;        ///< storms that have damaged it
    double sumVolume = 0.0; ///< m³ of stems that they killed

    // This year's forest.
    float height = 0.f;    ///< m, of the tallest tree
    float basalArea = 0.f; ///< m²
    float edge = NoEdge;
    ExposedTree tallestTree;

    // This year's storm.
    int iteration = 0; ///< in which the cell was damaged
    int treesKilled = 0;
    double basalAreaKilled = 0.0; ///< m²
    double cwsUproot = 0.0;       ///< m/s
    double cwsBreak = 0.0;        ///< m/s
    double windSpeedCrown = 0.0;  ///< m/s

    bool isExposed() const { return edge >= Edge; }

    void clearForest()
    {
        height = basalArea = 0.f;
        edge = NoEdge;
        tallestTree = {};
    }

    void clearStorm()
    {
        iteration = treesKilled = 0;
        basalAreaKilled = cwsUproot = cwsBreak = windSpeedCrown = 0.0;
    }
};

/// What the wind keeps of a resource unit.
struct WindRUCell
{
    float topoModifier = 1.f;
    bool soilFrozen = false; ///< frozen soil holds the roots, so that trees can only break
};
