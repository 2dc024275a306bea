#pragma once

#include "core/grid/grid.h"

#include <array>

/// The rumple index, a measure of how rough the canopy is: its surface area over the ground area, from the 10 m height
/// grid. The outermost cells of each resource unit only serve as neighbours.
class RumpleIndex
{
public:
    /// A cell, its four edge neighbours in ring order, and the corner neighbour that follows each of these, m.
    using Heights = std::array<float, 9>;

    /// The index of the landscape, calculated once a year unless forced; 0 without a landscape.
    double value(bool forceRecalculate = false);
    /// The index of each resource unit as of the last calculation.
    const FloatGrid& grid() const { return m_grid; }

    void setup();
    void calculate();

    /// The surface (m²) over a cell: eight triangles that rise or fall toward its neighbours (Jenness 2004).
    static double surfaceArea(const Heights& heights, float cellsize);
    /// The surface of a fixed example, for checking by hand.
    static double testSurfaceArea() { return surfaceArea({165, 170, 145, 160, 183, 155, 122, 175, 190}, 100.f); }

private:
    FloatGrid m_grid;
    double m_landscapeIndex = 0.0;
    int m_year = -1; ///< of the last calculation
};
