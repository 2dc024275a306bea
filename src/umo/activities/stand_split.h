#pragma once

#include "core/grid/grid.h"

#include <vector>

namespace UMO {

/// How much of a stand's canopy a disturbance has opened, from the height of the tallest tree (m) in each 10 m cell;
/// cells outside the stand hold -1.
struct CanopyDamage
{
    explicit CanopyDamage(const FloatGrid& heights);

    double heightLimit = 0.0; ///< m; a lower cell is damaged
    int damagedCells = 0;
    int intactCells = 0;
    double share = 1.0; ///< of the cells that are damaged
};

/// Cuts a damaged stand into closed patches, which stay with it, and open patches, which become new stands.
class StandSplit
{
public:
    /// The 10 m cells of the smallest patch worth managing by itself.
    static constexpr int minPatchSize = 50;
    static constexpr int outside = -1;

    struct Patch
    {
        int id;   ///< above 0 for a closed patch, below -1 for an open one
        int size; ///< cells
    };

    /// Tells open from closed cells, looking at their neighbours too so that single gaps and trees do not count.
    StandSplit(const FloatGrid& heights, double heightLimit, int standId);

    /// Numbers the connected areas of open and of closed cells.
    void findPatches();
    bool hasLargeClosedPatch() const;
    /// Joins the patches that are too small to their neighbours. Needs a closed patch.
    void mergeSmallPatches();

    /// After findPatches(), the patch id of each cell.
    const Grid<int>& grid() const { return m_grid; }
    const std::vector<Patch>& openPatches() const { return m_open; }

private:
    int fillPatch(const QPoint& start, int oldValue, int newValue);
    std::vector<int> neighbourIds(int id) const;
    bool mergeSmallestOpenPatch();
    bool mergeFirstSmallClosedPatch();
    void merge(std::vector<Patch>& patches, std::vector<Patch>::iterator patch, Patch& receiver);

    Grid<int> m_grid;
    int m_standId;
    int m_closedMark;
    std::vector<Patch> m_open;
    std::vector<Patch> m_closed;
};

} // namespace UMO
