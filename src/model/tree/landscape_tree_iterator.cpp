/*
 * Steps through the units by index, and through the trees of each.
 */
#include "model/tree/landscape_tree_iterator.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"

Tree* LandscapeTreeIterator::next()
{
    // The loop passes over units without trees. At the end m_unitIndex stays put, so another call
    // finds no unit either.
    while (ResourceUnit* unit = currentUnit()) {
        if (m_nextTreeIndex < unit->trees().size())
            return m_current = &unit->trees()[m_nextTreeIndex++];
        ++m_unitIndex;
        m_nextTreeIndex = 0;
    }
    return m_current = nullptr;
}

Tree* LandscapeTreeIterator::nextLiving()
{
    Tree* tree = next();
    while (tree && tree->isDead())
        tree = next();
    return tree;
}

ResourceUnit* LandscapeTreeIterator::currentUnit() const
{
    return m_model.ru(m_unitIndex);
}
