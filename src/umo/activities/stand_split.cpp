/*
 * Measures how much of a canopy is low and cuts a stand into connected open and closed patches of
 * cells. CanopyDamage derives a height limit from the tallest tree; the StandSplit constructor
 * takes such a limit and marks each cell, findPatches() replaces the marks with patch ids, and
 * mergeSmallPatches() joins patches below the minimum size to others. The steps share m_grid,
 * whose values must agree with the ids in m_open and m_closed, so they have to run in that order.
 */
#include "umo/activities/stand_split.h"

#include "core/grid/grid_runner.h"
#include "umo/logging.h"

#include <algorithm>
#include <queue>

namespace UMO {

namespace {

using Patch = StandSplit::Patch;

constexpr int openMark = 0;

/// The share of a cell's neighbours that are lower than `limit`. Those outside the stand are, those beyond the grid do
/// not count.
double lowNeighbourShare(const GridRunner<const float>& runner, double limit)
{
    int neighbours = 0;
    int low = 0;
    for (const float* height : runner.neighbours8()) {
        if (height) {
            ++neighbours;
            low += *height < limit;
        }
    }
    return neighbours > 0 ? double(low) / neighbours : 0.0;
}

bool isSmaller(const Patch& a, const Patch& b)
{
    return a.size < b.size;
}

/// The first of the largest patches that have one of the ids; null when none has.
Patch* largestAmong(std::vector<Patch>& patches, const std::vector<int>& ids)
{
    Patch* largest = nullptr;
    for (Patch& patch : patches)
        if (std::count(ids.begin(), ids.end(), patch.id) > 0 && (!largest || patch.size > largest->size))
            largest = &patch;
    return largest;
}

/// Repeats `step` until it finds nothing more to do; false when it does not come to an end.
template <class Step>
bool repeatUntilDone(Step step)
{
    // Each successful merge removes one patch, so this leaves room for 98 merges and a last pass
    // that finds nothing.
    constexpr int maxPasses = 99;
    for (int pass = 0; pass < maxPasses; ++pass)
        if (!step())
            return true;
    return false;
}

} // namespace

CanopyDamage::CanopyDamage(const FloatGrid& heights)
{
    constexpr double damagedBelowShareOfTallest = 0.33;
    const float tallest = heights.max();
    heightLimit = damagedBelowShareOfTallest * tallest;
    // With a tallest height of 0 the share keeps its initial 1.0. The count below would find no
    // cell under a limit of 0 and give 0.0 instead.
    if (tallest == 0.f)
        return;
    for (const float height : heights)
        if (height >= 0.f)
            ++(height < heightLimit ? damagedCells : intactCells);
    share = damagedCells > 0 ? double(damagedCells) / (damagedCells + intactCells) : 0.0;
}

// The closed mark is at least 1, so that a stand id of 0 or less cannot coincide with the open
// mark or with `outside`.
StandSplit::StandSplit(const FloatGrid& heights, double heightLimit, int standId)
    : m_grid(static_cast<const GridGeometry&>(heights)), m_standId(standId), m_closedMark(std::max(standId, 1))
{
    GridRunner runner(heights);
    while (const float* height = runner.next()) {
        const double lowAround = lowNeighbourShare(runner, heightLimit);
        // With eight neighbours, five low ones (0.625) open a low cell but leave a tall one
        // closed; six (0.75) open the cell whatever its own height.
        const bool open = (*height < heightLimit && lowAround > 0.5) || lowAround >= 0.75;
        m_grid.valueAtIndex(runner.currentIndex()) = *height == -1.f ? outside : (open ? openMark : m_closedMark);
    }
}

void StandSplit::findPatches()
{
    constexpr int closedIdOffset = 1000;
    constexpr int firstOpenId = -2;
    // fillPatch() overwrites the mark of a whole area at once, so the scan meets each area only at
    // its first cell. For stand 7 the closed areas get 1007, 1008 and so on, the open ones -2, -3
    // and so on.
    for (int cell = 0; cell < m_grid.count(); ++cell) {
        const int mark = m_grid.valueAtIndex(cell);
        if (mark == m_closedMark) {
            const int id = m_standId + closedIdOffset + int(m_closed.size());
            m_closed.push_back({id, fillPatch(m_grid.indexOf(cell), mark, id)});
        } else if (mark == openMark) {
            const int id = firstOpenId - int(m_open.size());
            m_open.push_back({id, fillPatch(m_grid.indexOf(cell), mark, id)});
        }
    }
}

bool StandSplit::hasLargeClosedPatch() const
{
    return std::any_of(m_closed.begin(), m_closed.end(), [](const Patch& patch) { return patch.size >= minPatchSize; });
}

void StandSplit::mergeSmallPatches()
{
    // Open patches go first because they may fall back on the first closed patch, while the second
    // loop can merge closed patches away.
    if (!repeatUntilDone([this] { return mergeSmallestOpenPatch(); }))
        qCDebug(umoLog) << "ActSalvage:Loop1: no solution.";
    if (!repeatUntilDone([this] { return mergeFirstSmallClosedPatch(); }))
        qCDebug(umoLog) << "ActSalvage:Loop2: no solution.";
}

/// Renumbers the cells that are connected to `start`, corners included, and counts them.
int StandSplit::fillPatch(const QPoint& start, int oldValue, int newValue)
{
    int filled = 0;
    GridRunner runner(m_grid);
    std::queue<int*> waiting({&m_grid.valueAtIndex(start)});
    for (; !waiting.empty(); waiting.pop()) {
        int* cell = waiting.front();
        // A cell can be queued by several neighbours, but only its first turn still finds the old
        // value. This also ends the loop, so the new value must differ from the old one.
        if (!cell || *cell != oldValue)
            continue;
        *cell = newValue;
        ++filled;
        runner.setPosition(m_grid.indexOf(cell));
        for (int* neighbour : runner.neighbours8())
            waiting.push(neighbour);
    }
    return filled;
}

/// The patches that touch a patch, in the order in which they are met.
std::vector<int> StandSplit::neighbourIds(int id) const
{
    std::vector<int> ids;
    GridRunner runner(m_grid);
    while (const int* cell = runner.next()) {
        if (*cell != id)
            continue;
        for (const int* other : runner.neighbours8())
            if (other && *other != outside && *other != id && std::count(ids.begin(), ids.end(), *other) == 0)
                ids.push_back(*other);
    }
    return ids;
}

bool StandSplit::mergeSmallestOpenPatch()
{
    const auto smallest = std::min_element(m_open.begin(), m_open.end(), isSmaller);
    if (smallest == m_open.end() || smallest->size >= minPatchSize)
        return false;
    const std::vector<int> neighbours = neighbourIds(smallest->id);
    Patch* receiver = largestAmong(m_open, neighbours);
    if (!receiver)
        receiver = largestAmong(m_closed, neighbours);
    // Without any neighbour the patch joins the first closed one, which therefore has to exist.
    merge(m_open, smallest, receiver ? *receiver : m_closed.front());
    return true;
}

bool StandSplit::mergeFirstSmallClosedPatch()
{
    for (auto patch = m_closed.begin(); patch != m_closed.end(); ++patch) {
        if (patch->size >= minPatchSize)
            continue;
        const std::vector<int> neighbours = neighbourIds(patch->id);
        if (neighbours.empty())
            continue;
        const int first = neighbours.front();
        // The sign of the id tells which list holds the neighbour. Two closed patches can touch
        // once an open patch between them has joined one of them.
        merge(m_closed, patch, *largestAmong(first < 1 ? m_open : m_closed, {first}));
        return true;
    }
    return false;
}

void StandSplit::merge(std::vector<Patch>& patches, std::vector<Patch>::iterator patch, Patch& receiver)
{
    std::replace(m_grid.begin(), m_grid.end(), patch->id, receiver.id);
    // The receiver may be in the same vector, where erasing moves later elements, so it is updated
    // before the erase.
    receiver.size += patch->size;
    patches.erase(patch);
}

} // namespace UMO
