#pragma once

#include "core/expression/expression.h"
#include "model/landscape/map_grid.h"

/// A map of canopy heights that steers the initial trees of a stand to the 10 m cells where their height fits.
class HeightMap
{
public:
    /// Loads what "model.initialization.heightGrid" names; raises IException when that fails.
    HeightMap();

    /// The probability that a tree of the given height (m) is accepted on a cell of the height grid.
    double fit(double treeHeight, const QPoint& cell) const
    {
        const int targetHeight = m_heights.grid().valueAtIndex(cell);
        return targetHeight > 0 ? m_fitFormula.calculate(treeHeight / targetHeight) : 0.0;
    }

    bool hasFitFormula() const { return !m_fitFormula.isEmpty(); }

private:
    MapGrid m_heights;       ///< whole metres
    Expression m_fitFormula; ///< of the tree's height over the mapped one
};
