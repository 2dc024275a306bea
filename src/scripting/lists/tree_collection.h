#pragma once

#include "model/tree/tree_handle.h"
#include "scripting/lists/list_formula.h"

#include <QJSValue>
#include <QPointer>

#include <functional>
#include <vector>

class ResourceUnit;
class ScriptTree;

/// A listed tree and the number by which it was sorted.
struct TreeEntry
{
    TreeHandle tree;
    double value = 0.0;
};

/// The trees that a script works on: what scripted management and the tree lists of the engines have in common. It
/// holds living and dead trees, and forgets those that have left their resource unit's list.
///
/// Formulas are evaluated and random numbers drawn in list order. One collection serves one thread at a time.
class TreeCollection
{
public:
    /// What the collection forgets when the unit of some of its trees compacts or replaces its list.
    enum class Forgets { TheseTrees, AllTrees };

    explicit TreeCollection(Forgets forgets) : m_forgets(forgets) {}

    /// Every entry refers to a tree.
    const std::vector<TreeEntry>& entries() const { return currentEntries(); }
    int count() const { return static_cast<int>(entries().size()); }
    /// Null for an index outside the list.
    Tree* treeAt(int index) const;
    /// The value at a rank from 0 to count(), of which the last two mean the same entry; -1 for any other.
    double valueAtRank(double rank) const;

    // Filling. The operations that load replace the entries.
    void clear() { m_entries.clear(); }
    void add(const Tree& tree) { currentEntries().push_back({TreeHandle(tree)}); }
    void addLivingTrees(const ResourceUnit& unit);
    /// The living trees of the landscape for which `filter`, if there is one, is not 0.
    void loadLandscape(const QString& filter);

    ListFormula formula(const QString& text);
    /// An empty filter lets every entry count, dead trees included.
    Aggregate aggregate(const QString& expression, const QString& filter);

    /// Gives every entry the value of a formula and sorts by it: ascending, not-a-number last, ties in their order.
    void sort(const QString& statement);
    /// Likewise with random values.
    void randomize();

    /// For work that removes trees from the forest, whose result it returns. Scripts that hear of a removal may reload
    /// this very collection, so the entries are held aside for `work` and put back afterwards.
    int walk(const std::function<int(std::vector<TreeEntry>&)>& work);
    /// Walks the trees in order and takes out those for which `leaves` is true; returns their number.
    int takeOut(const std::function<bool(Tree&)>& leaves);

    /// One script object for all calls, pointed at an entry. It is made at the first call for each script engine.
    QJSValue sharedTreeObject(int index);
    QJSValue newTreeObject(int index) const;

private:
    std::vector<TreeEntry>& currentEntries() const;
    void sortByValue();

    Forgets m_forgets;
    mutable std::vector<TreeEntry> m_entries;
    mutable std::uint64_t m_checkedVersion = 0; ///< the latest tree list version for which the entries were checked
    FormulaCache m_formulas;
    QPointer<ScriptTree> m_sharedTree; ///< owned by the script engine
    QJSValue m_sharedTreeValue;        ///< keeps it from the garbage collector
};

/// Whether a removal of `fraction` of the trees that pass `filter` takes this one. Each tree that passes costs a draw.
bool isDrawnForRemoval(const Tree& tree, ListFormula& filter, double fraction);
