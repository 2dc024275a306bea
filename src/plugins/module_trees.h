#pragma once

#include "core/parallel_runner.h"
#include "model/unit/resource_unit.h"

/// Lets the parallel task of `unit` enter its living trees in a module's 10 m cells. A tree list may have put a tree on
/// the ground of another unit, whose cells belong to another task: such a tree is entered when all tasks are done.
template <class Enter>
void enterLivingTrees(const ResourceUnit& unit, const Enter& enter)
{
    for (const Tree& tree : unit.trees()) {
        if (tree.isDead())
            continue;
        if (tree.standsOnOwnUnit())
            enter(tree);
        else
            ParallelRunner::defer([enter, &tree] { enter(tree); });
    }
}
