#pragma once

#include "core/grid/grid.h"

#include <algorithm>
#include <cstdint>

/// One 10 m cell of the landscape: how tall its forest is, and whether it belongs to the project area. Every light
/// pass registers the trees anew; the area flags are set once, with the landscape.
struct HeightGridCell
{
    static constexpr float emptyHeight = 4.f; ///< m, the dominant height where no tree stands

    float height = 0.f;             ///< m, of the tallest tree that stands in the cell or reaches into it
    std::uint16_t treeCount = 0;    ///< stems in the cell
    std::uint8_t maxTreeHeight = 0; ///< m, rounded, of the tallest tree whose stem stands in the cell
    std::uint8_t areaFlags = 0;

    bool isStocked() const { return treeCount != 0; }
    bool isInProjectArea() const { return !(areaFlags & Outside); }
    /// Outside the project area, but taken to be forested.
    bool isForestOutside() const { return areaFlags & ForestOutside; }
    /// Forest outside that borders on the project area and shades it.
    bool isRadiating() const { return areaFlags & Radiating; }

    void setInProjectArea(bool inside) { areaFlags = inside ? areaFlags & ~Outside : areaFlags | Outside; }
    void setForestOutside() { areaFlags |= ForestOutside; }
    void setRadiating() { areaFlags |= Radiating; }

    /// Registers a tree whose stem stands in the cell.
    void addTree(float treeHeight)
    {
        ++treeCount;
        raiseTo(treeHeight);
        raiseMaxTreeHeight(treeHeight);
    }

    /// Registers the height of a tree or sapling that stands in the cell.
    void raiseMaxTreeHeight(float treeHeight)
    {
        if (treeHeight > maxTreeHeight)
            maxTreeHeight = static_cast<std::uint8_t>(std::min(treeHeight + 0.5, 255.0));
    }

    /// Registers a crown that reaches into the cell.
    void raiseTo(float treeHeight) { height = std::max(height, treeHeight); }

    void clearTrees()
    {
        height = emptyHeight;
        treeCount = 0;
        maxTreeHeight = 0;
    }

private:
    enum AreaFlag : std::uint8_t { Outside = 1, ForestOutside = 2, Radiating = 4 };
};

using HeightGrid = Grid<HeightGridCell>;

/// The index of the height cell that holds a light cell.
inline QPoint heightCellOf(const QPoint& lightCell)
{
    return {lightCell.x() / lightCellsPerHeightCell, lightCell.y() / lightCellsPerHeightCell};
}
