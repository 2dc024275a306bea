#pragma once

#include "core/constants.h"
#include "core/parallel_runner.h"
#include "model/unit/resource_unit.h"

#include <QRect>

/// Lets the parallel task of `unit` enter its living trees in a module's 10 m cells. A tree list may have put a tree on
/// the ground of another unit, whose cells belong to another task: such a tree is entered when all tasks are done.
template <class Enter>
void enterLivingTrees(const ResourceUnit& unit, const Enter& enter)
{
    const QRect ownCells(unit.cornerPointOffset(), QSize(lightCellsPerUnit, lightCellsPerUnit));
    for (const Tree& tree : unit.trees()) {
        if (tree.isDead())
            continue;
        if (ownCells.contains(tree.positionIndex))
            enter(tree);
        else
            ParallelRunner::defer([enter, &tree] { enter(tree); });
    }
}
