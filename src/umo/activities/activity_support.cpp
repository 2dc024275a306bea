/*
 * Small helpers for walking script collections and resetting tree marks.
 */
#include "umo/activities/activity_support.h"

#include "umo/lists/fm_tree_list.h"

#include <QJSValueIterator>

namespace UMO {

std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection)
{
    std::vector<std::pair<QString, QJSValue>> elements;
    // The iterator also visits an array's own "length", which is no element. An object's property
    // of that name is skipped as well.
    for (QJSValueIterator it(collection); it.next();)
        if (it.name() != "length")
            elements.emplace_back(it.name(), it.value());
    return elements;
}

void clearTreeMarks(const FMTreeList& trees)
{
    for (const TreeEntry& entry : trees.entries())
        for (const TreeFlags mark : {MarkForCut, MarkForHarvest})
            clearMark(*entry.tree.get(), mark);
}

} // namespace UMO
