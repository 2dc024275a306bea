/*
 * Answers from a hash set built once by scanning each unit's trees, and kept current afterwards
 * through add().
 */
#include "model/tree/taken_tree_ids.h"

#include "model/model.h"
#include "model/tree/tree.h"
#include "model/unit/resource_unit.h"

#include <algorithm>

bool TakenTreeIds::isTaken(int id)
{
    if (Tree::isUnusedId(id))
        return false;
    if (!m_ids)
        gather();
    return m_ids->count(id) > 0;
}

void TakenTreeIds::add(int id)
{
    // Before gather() has run there is nothing to update: its scan will find the tree in the
    // model.
    if (m_ids)
        m_ids->insert(id);
}

void TakenTreeIds::gather()
{
    m_ids.emplace();
    for (const ResourceUnit* unit : m_model.units())
        for (const Tree& tree : unit->trees())
            if (!tree.isDead() && (!m_askedIds || std::binary_search(m_askedIds->begin(), m_askedIds->end(), tree.id)))
                m_ids->insert(tree.id);
}
