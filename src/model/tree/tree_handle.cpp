/*
 * Reduces a tree to its unit's index, its place in the list and the list's version, and finds it
 * again from these.
 */
#include "model/tree/tree_handle.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

TreeHandle::TreeHandle(const Tree& tree)
    : m_listVersion(tree.resourceUnit->treeListVersion()), m_unitIndex(tree.resourceUnit->index()),
      m_treeIndex(static_cast<int>(&tree - tree.resourceUnit->trees().data()))
{}

Tree* TreeHandle::get() const
{
    const Model* model = GlobalSettings::instance().model();
    ResourceUnit* unit = model ? model->ru(m_unitIndex) : nullptr;
    // The version is compared before the index is used, since a stale index could lead to another
    // tree or past the end.
    return unit && unit->treeListVersion() == m_listVersion ? &unit->trees()[m_treeIndex] : nullptr;
}
