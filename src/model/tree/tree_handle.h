#pragma once

#include <atomic>
#include <cstdint>

struct Tree;

/// A reference to a tree that is safe to keep, for scripts and their lists. It survives trees being added to the unit,
/// and becomes empty when the unit's list is compacted or replaced, or when the model is gone.
class TreeHandle
{
public:
    TreeHandle() = default;
    /// `tree` must be an element of its unit's list.
    explicit TreeHandle(const Tree& tree);

    /// The tree, dead or alive, or null. The pointer holds until the next tree is added to the unit.
    Tree* get() const;

    /// A version for a tree list that has changed; none is given out twice.
    static std::uint64_t newListVersion() { return ++s_latestListVersion; }
    /// As long as this stays the same, no handle has become empty.
    static std::uint64_t latestListVersion() { return s_latestListVersion; }

private:
    std::uint64_t m_listVersion = 0;
    int m_unitIndex = -1;
    int m_treeIndex = 0;

    static inline std::atomic<std::uint64_t> s_latestListVersion{0};
};
