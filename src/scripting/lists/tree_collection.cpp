/*
 * Keeps a list of trees by handle and cleans it lazily: readers go through currentEntries(), which
 * looks for lost trees when some tree list has changed since the last check. Sorting stores a
 * number in each entry, which valueAtRank() later reads. Walks that may remove trees from the
 * forest move the entries out of the collection first and put them back at the end, even after an
 * exception.
 */
#include "scripting/lists/tree_collection.h"

#include "core/random/random_generator.h"
#include "core/script/script_runner.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/tree_wrapper.h"
#include "scripting/script_support.h"
#include "scripting/script_tree.h"

#include <QDebug>
#include <QJSEngine>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// The garbage collector deletes an object on the object's thread, which a worker thread would never get round to.
ScriptTree* newScriptTree()
{
    auto* object = new ScriptTree;
    object->moveToThread(ScriptRunner::engine().thread());
    return object;
}

} // namespace

std::vector<TreeEntry>& TreeCollection::currentEntries() const
{
    const std::uint64_t version = TreeHandle::latestListVersion();
    // Notes the new version and compares it with the old one, so that repeated calls between two
    // changes cost no pass over the entries.
    if (std::exchange(m_checkedVersion, version) == version)
        return m_entries;

    const auto isGone = [](const TreeEntry& entry) { return !entry.tree.get(); };
    const auto gone = std::remove_if(m_entries.begin(), m_entries.end(), isGone);
    // If one of 500 trees is gone, AllTrees empties the list, while TheseTrees drops that one
    // entry and keeps the order of the others.
    if (gone != m_entries.end())
        m_entries.erase(m_forgets == Forgets::AllTrees ? m_entries.begin() : gone, m_entries.end());
    return m_entries;
}

Tree* TreeCollection::treeAt(int index) const
{
    // count() cleans the list before m_entries is indexed, so the index refers to the cleaned
    // list.
    return index >= 0 && index < count() ? m_entries[index].tree.get() : nullptr;
}

double TreeCollection::valueAtRank(double rank) const
{
    rank = std::trunc(rank);
    if (count() == 0 || rank < 0.0 || rank > count())
        return -1.0;
    // With 200 entries, rank 100 reads entry 100, and rank 200 is lowered to 199, the last one.
    return m_entries[std::min(int(rank), count() - 1)].value;
}

void TreeCollection::addLivingTrees(const ResourceUnit& unit)
{
    for (const Tree& tree : unit.trees())
        if (!tree.isDead())
            add(tree);
}

void TreeCollection::loadLandscape(const QString& filter)
{
    clear();
    const Model* model = landscapeFor("load");
    if (!model)
        return;

    if (filter.isEmpty()) {
        std::size_t trees = 0;
        for (const ResourceUnit* unit : model->units())
            trees += unit->trees().size();
        // Counts dead trees as well, so this is an upper limit that spares the list from growing
        // step by step.
        m_entries.reserve(trees);
        for (const ResourceUnit* unit : model->units())
            addLivingTrees(*unit);
        return;
    }

    qDebug() << "filtering with" << filter;
    // If the filter raises an exception, the trees added so far stay in the list;
    // Management::loadTrees() clears them.
    const ListFormula condition = formula(filter);
    for (const ResourceUnit* unit : model->units())
        for (const Tree& tree : unit->trees())
            if (!tree.isDead() && condition.value(TreeWrapper(&tree)) != 0.0)
                add(tree);
}

ListFormula TreeCollection::formula(const QString& text)
{
    return m_formulas.formula(text, TreeWrapper());
}

Aggregate TreeCollection::aggregate(const QString& expression, const QString& filter)
{
    Aggregate result(formula(expression), formula(orEverything(filter)));
    for (const TreeEntry& entry : entries())
        result.add(TreeWrapper(entry.tree.get()));
    return result;
}

void TreeCollection::sort(const QString& statement)
{
    // The entries are reordered after all values are computed, so an exception leaves the order as
    // it was, though some entries have new values.
    const ListFormula key = formula(statement);
    for (TreeEntry& entry : currentEntries())
        entry.value = key.value(TreeWrapper(entry.tree.get()));
    sortByValue();
}

void TreeCollection::randomize()
{
    for (TreeEntry& entry : currentEntries())
        entry.value = drandom();
    sortByValue();
}

void TreeCollection::sortByValue()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const TreeEntry& a, const TreeEntry& b) {
        // A plain comparison with not-a-number is false both ways, which would break the ordering
        // that the sort relies on. The values 2, NaN, 1 become 1, 2, NaN.
        return a.value < b.value || (std::isnan(b.value) && !std::isnan(a.value));
    });
}

int TreeCollection::walk(const std::function<int(std::vector<TreeEntry>&)>& work)
{
    std::vector<TreeEntry> aside = std::exchange(currentEntries(), {});
    // Restores the version of the time the entries were set aside. A script may have advanced it
    // by using the collection meanwhile, and the next access would then skip the check for trees
    // lost during the walk.
    const auto putBack = qScopeGuard([&, checkedVersion = m_checkedVersion] {
        m_entries = std::move(aside);
        m_checkedVersion = checkedVersion;
    });
    return work(aside);
}

int TreeCollection::takeOut(const std::function<bool(Tree&)>& leaves)
{
    return walk([&](std::vector<TreeEntry>& entries) {
        auto kept = entries.begin();
        auto next = entries.begin();
        // Entries between `kept` and `next` have left or been moved forward. If B leaves the list
        // A, B, C, then C moves to the second place and one entry is erased. After an exception,
        // the current tree and those behind it stay.
        const auto closeGap = qScopeGuard([&] { entries.erase(kept, next); }); // also when an exception ends the walk
        for (; next != entries.end(); ++next) {
            Tree* tree = next->tree.get();
            if (!tree || !leaves(*tree))
                *kept++ = *next;
        }
        return static_cast<int>(next - kept);
    });
}

QJSValue TreeCollection::sharedTreeObject(int index)
{
    // The pointer turns null when an engine deletes its object, so a new engine gets a new one.
    if (!m_sharedTree) {
        m_sharedTree = newScriptTree();
        m_sharedTreeValue = ScriptRunner::give(m_sharedTree);
    }
    m_sharedTree->setTree(treeAt(index));
    return m_sharedTreeValue;
}

QJSValue TreeCollection::newTreeObject(int index) const
{
    ScriptTree* object = newScriptTree();
    object->setTree(treeAt(index));
    return ScriptRunner::give(object);
}

bool isDrawnForRemoval(const Tree& tree, ListFormula& filter, double fraction)
{
    return filter.valueOrZero(TreeWrapper(&tree)) != 0.0 && !(fraction < drandom());
}
