/*
 * Holds a set of filters and tests a cell, its trees or its saplings against them. A cell has to
 * pass all filters, while for trees and saplings one match of one filter is enough.
 */
#include "dryx/script/dryx_constraints.h"

#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_cell.h"
#include "processes/regeneration/sapling_cell.h"
#include "scripting/script_support.h"

#include <algorithm>

namespace DRYX {

DryxConstraints::DryxConstraints(const QJSValue& value)
{
    // A function counts as an object in QJSValue, so without the second test it would be searched
    // for members instead of being used as a filter.
    if (!value.isObject() || value.isCallable()) {
        m_filters.emplace_back(value);
        return;
    }
    for (const auto& [key, member] : elementsOf(value))
        m_filters.emplace_back(member);
}

bool DryxConstraints::isConst() const
{
    // An empty list counts as constant.
    return std::all_of(m_filters.begin(), m_filters.end(), [](const DryxDynamicExpression& filter) {
        return filter.kind() == DryxDynamicExpression::Kind::Constant;
    });
}

bool DryxConstraints::needsModelThread() const
{
    return std::any_of(m_filters.begin(), m_filters.end(), std::mem_fn(&DryxDynamicExpression::needsModelThread));
}

bool DryxConstraints::acceptsCell(DryxCell& cell) const
{
    // Evaluation stops at the first filter that fails, so later ones may not run. Not-a-number
    // fails.
    return std::all_of(m_filters.begin(), m_filters.end(),
                       [&](const DryxDynamicExpression& filter) { return filter.evaluate(cell) > 0.0; });
}

// A filter function may change the list that is being walked, so the next two go by position.

bool DryxConstraints::findsTree(DryxCell& cell) const
{
    const auto& entries = cell.checkTreesLoaded().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TreeHandle handle = entries[i].tree;
        for (const DryxDynamicExpression& filter : m_filters)
            if (const Tree* tree = handle.get(); tree && filter.evaluate(*tree, cell) > 0.0)
                return true;
    }
    // Without filters even a cell without trees passes; with filters, such a cell fails.
    return m_filters.empty();
}

bool DryxConstraints::findsSapling(DryxCell& cell) const
{
    const auto& entries = cell.checkSaplingsLoaded().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entry is copied, so it stays usable if a filter changes the list.
        const auto entry = entries[i];
        for (const DryxDynamicExpression& filter : m_filters)
            if (entry.cohort->isOccupied() && filter.evaluate(*entry.cohort, *entry.cell->ru, cell) > 0.0)
                return true;
    }
    return m_filters.empty();
}

} // namespace DRYX
