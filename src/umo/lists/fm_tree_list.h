#pragma once

#include "core/grid/grid.h"
#include "model/tree/tree.h"
#include "scripting/lists/tree_collection.h"

#include <QJSValue>
#include <QObject>
#include <QRectF>

#include <functional>
#include <vector>

class MapGrid;
class ResourceUnit;

namespace UMO {

class ListedStand;

/// The list of trees on which management activities, their scripts (as "trees") and biotic agents work. It may be
/// bound to a managed stand, whose trees, saplings and grids it then offers.
///
/// The list is empty once a unit of its trees has compacted its tree list. It serves one thread at a time, and uses the
/// script engine only when a script asks for a tree object.
class FMTreeList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int stand READ standId)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(bool simulate READ simulate WRITE setSimulate)

public:
    /// Takes a tree into the value and the tree count of its 10 m cell; without a tree it finishes the cell.
    using CellFunction = std::function<void(float& value, int& trees, const Tree* tree)>;

    static constexpr float outsideStand = -1.f; ///< in valueGrid() and maskGrid()

    explicit FMTreeList(QObject* parent = nullptr) : QObject(parent) {}
    explicit FMTreeList(ListedStand* stand, QObject* parent = nullptr) : QObject(parent) { bindStand(stand); }

    /// Null unbinds the list, which must happen before the stand is deleted. The entries stay.
    void bindStand(ListedStand* stand);
    int standId() const; ///< -1 without a stand

    /// While set, removals only mark trees and book their volume as the stand's scheduled harvest.
    bool simulate() const { return m_simulate; }
    void setSimulate(bool simulate) { m_simulate = simulate; }

    int count() const { return m_trees.count(); }
    const std::vector<TreeEntry>& entries() const { return m_trees.entries(); }
    /// A copy, for walks during which a script may change the list.
    std::vector<TreeEntry> trees() const { return entries(); }
    /// Null for an index outside the list.
    Tree* treeAt(int index) const { return m_trees.treeAt(index); }

    // These take living trees only, and return the new count.
    int loadFromResourceUnit(const ResourceUnit* unit, bool append = false);
    int loadFromRect(const ResourceUnit* unit, const QRectF& rect);
    int loadFromTrees(const std::vector<Tree*>& trees);
    int loadFromHandles(const std::vector<TreeHandle>& handles);
    void clear() { m_trees.clear(); }

    /// Harvests or cuts one tree, whose entry stays. False without a stand, outside the list and for a dead tree.
    bool removeTreeAt(int index, bool harvest = true);

    // Grids over the bounding box of the stand.
    void prepareGrids();
    void runGrid(const CellFunction& function);
    const FloatGrid& valueGrid() const { return m_valueGrid; } ///< 10 m cells
    const Grid<int>& countGrid() const { return m_countGrid; } ///< 10 m cells
    FloatGrid& maskGrid() { return m_maskGrid; }               ///< 2 m cells, 0 inside the stand

public slots:
    int loadAll() { return load({}); }
    /// The living trees of the stand, each with the probability `filter`; without a stand those of the landscape for
    /// which it is not 0.
    int load(const QString& filter);
    /// Keeps the living trees for which the formula is not 0.
    int filter(const QString& filter);
    /// Likewise for a formula of the value that a script grid has at the tree; -1 when the grid is unusable.
    int spatialFilter(const QJSValue& grid, const QString& filter);

    /// Loads all trees and removes those that are marked for cutting or harvest.
    int removeMarkedTrees();
    int resetMarks();

    /// The same object at every call, pointed at an entry; at no tree for an index outside the list.
    QJSValue tree(const QJSValue& index);
    QJSValue treeObject(const QJSValue& index) const;

    /// Fells trees and leaves them on site.
    int kill(const QString& filter = {}) { return remove_trees("trees.kill", filter, 1.0, Removal::Cut); }
    /// Fells trees, each with the probability `fraction`, and takes their stems away.
    int harvest(const QString& filter = {}, const QJSValue& fraction = 1.0);

    /// Of the values by which the list was sorted; -1 when there is none.
    double percentile(const QJSValue& pct) const;
    void sort(const QString& statement);
    void randomize() { m_trees.randomize(); }
    double mean(const QString& expression, const QString& filter = {});
    double sum(const QString& expression, const QString& filter = {});

    /// Fills valueGrid() by the type "height", "basalArea", "volume" or "custom".
    void prepareStandGrid(const QString& type, const QString& custom_expression = {});
    void exportStandGrid(const QString& file_name) const;
    /// Accepted, and without effect.
    void standGrid() {}

    // The saplings of the stand.
    int killSaplings(const QString& expression);
    double meanSaplings(const QString& expression, const QString& filter = {});
    double sumSaplings(const QString& expression, const QString& filter = {});

private:
    enum class Removal { Cut, Harvest };

    /// The model's stand map; null without a bound stand or a map with cells.
    const MapGrid* standMap() const;
    /// `call` is the slot as a refusal names it.
    int remove_trees(const char* call, const QString& expression, double fraction, Removal removal);
    void removeOrSchedule(Tree& tree, Removal removal, bool simulate);
    /// The entry that a script names, which it must name by a whole number.
    int entryIndex(const char* call, const QJSValue& index) const;
    // Raise ScriptCallError, naming `call`, when a formula fails.
    Aggregate aggregate(const char* call, const QString& expression, const QString& filter);
    Aggregate aggregateSaplings(const char* call, const QString& expression, const QString& filter);
    ListFormula saplingFormula(const QString& text);
    void runCustomGrid(const QString& expression);

    TreeCollection m_trees{TreeCollection::Forgets::AllTrees};
    FormulaCache m_saplingFormulas;
    ListedStand* m_stand = nullptr;
    bool m_simulate = false;

    QRectF m_standRect; ///< for which the grids were prepared; null until then
    FloatGrid m_valueGrid;
    Grid<int> m_countGrid;
    FloatGrid m_maskGrid;
};

/// Takes a mark off a tree. A living tree that is no longer to be cut will not be left on site either.
void clearMark(Tree& tree, TreeFlags mark);
/// Takes the marks for cutting and harvest off the listed trees. Crop trees and competitors stay marked.
void clearTreeMarks(const FMTreeList& trees);

} // namespace UMO
