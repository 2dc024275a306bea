/*
 * Loads living trees into a list, narrows and evaluates it by script formulas, and removes or
 * marks its trees. What a load covers depends on the bound stand: its trees on the stand map, or
 * the whole landscape when there is none. Formulas are parsed before a call changes anything, so a
 * malformed one is refused with the list intact. Removals run in two modes: directly, or
 * simulated, where trees are only marked and their volume is booked with the stand. Marked trees
 * leave the list and are felled later by a pass that loads the stand again.
 */
#include "umo/lists/fm_tree_list.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/sapling_wrapper.h"
#include "model/variables/tree_wrapper.h"
#include "processes/regeneration/sapling_cell.h"
#include "scripting/lists/stand_saplings.h"
#include "scripting/script_grid.h"
#include "umo/lists/formula_call.h"
#include "umo/lists/listed_stand.h"
#include "umo/logging.h"

#include <QDebug>

#include <cmath>

namespace UMO {

void clearMark(Tree& tree, TreeFlags mark)
{
    tree.setFlag(mark, false);
    // remove_trees() sets MarkForCut and TreeDeadKillAndDrop together, so they also go together. A
    // dead tree keeps the second flag.
    if (mark == MarkForCut && !tree.isDead())
        tree.setFlag(TreeDeadKillAndDrop, false);
}

void clearTreeMarks(const FMTreeList& trees)
{
    for (const TreeEntry& entry : trees.entries())
        for (const TreeFlags mark : {MarkForCut, MarkForHarvest})
            clearMark(*entry.tree.get(), mark);
}

void FMTreeList::bindStand(ListedStand* stand)
{
    m_stand = stand;
    // The mode is copied once. If the stand's activity changes later, the list follows only when
    // it is bound again or setSimulate() is called; unbinding switches simulation off.
    m_simulate = stand && stand->simulatesRemovals();
    // prepareGrids() compares bounding boxes only. Without this reset, a new stand with the same
    // box as the last one would keep the other stand's mask.
    if (stand)
        m_standRect = {};
}

int FMTreeList::standId() const
{
    return m_stand ? m_stand->id() : -1;
}

const MapGrid* FMTreeList::standMap() const
{
    const Model* model = GlobalSettings::instance().model();
    const MapGrid* map = m_stand && model ? model->standGrid() : nullptr;
    // Callers need to test only for null, which covers a missing stand, model or map as well as an
    // invalid map.
    return map && map->isValid() ? map : nullptr;
}

int FMTreeList::loadFromResourceUnit(const ResourceUnit* unit, bool append)
{
    if (!append)
        clear();
    m_trees.addLivingTrees(*unit);
    return count();
}

int FMTreeList::loadFromRect(const ResourceUnit* unit, const QRectF& rect)
{
    clear();
    for (const Tree& tree : unit->trees())
        if (!tree.isDead() && rect.contains(tree.position()))
            m_trees.add(tree);
    return count();
}

int FMTreeList::loadFromTrees(const std::vector<Tree*>& trees)
{
    clear();
    // The pointers must not be null, as they are dereferenced unchecked; loadFromHandles() does
    // allow for trees that are gone.
    for (const Tree* tree : trees)
        if (!tree->isDead())
            m_trees.add(*tree);
    return count();
}

int FMTreeList::loadFromHandles(const std::vector<TreeHandle>& handles)
{
    clear();
    for (const TreeHandle& handle : handles)
        if (const Tree* tree = handle.get(); tree && !tree->isDead())
            m_trees.add(*tree);
    return count();
}

int FMTreeList::load(const QString& filter)
{
    return formulaCall("trees.load", filter, [&] {
        // The parsed formula is dropped, since the loaders below take the filter as text. Parsing
        // it here refuses a bad filter before the list is cleared.
        if (!filter.isEmpty())
            parsedFormula("trees.load", filter, m_trees.formula(filter));
        if (standId() < 0) {
            qCDebug(umoLog) << "FMTreeList::load: loading *all* trees, because stand id is -1";
            m_trees.loadLandscape(filter);
        } else if (const MapGrid* map = standMap()) {
            // The map fills a separate vector first, and the list is cleared only once that has
            // succeeded. The number paired with each tree is not used.
            std::vector<std::pair<Tree*, double>> trees;
            map->loadTrees(standId(), trees, filter, m_stand->treeCountEstimate());
            clear();
            for (const auto& [tree, value] : trees)
                m_trees.add(*tree);
        } else {
            qCDebug(umoLog) << "FMTreeList::load: grid is not valid - no trees loaded";
        }
        return count();
    });
}

int FMTreeList::filter(const QString& filter)
{
    if (filter.isEmpty())
        return count();
    return formulaCall("trees.filter", filter, [&] {
        const ListFormula condition = parsedFormula("trees.filter", filter, m_trees.formula(filter));
        // Dead trees are taken out whatever the formula says, and the test for them comes first so
        // that it is not evaluated for them.
        const int removed =
            m_trees.takeOut([&](Tree& tree) { return tree.isDead() || condition.value(TreeWrapper(&tree)) == 0.0; });
        if (GlobalSettings::logLevelDebug())
            qDebug() << "apply filter" << filter << ", removed" << removed;
        return count();
    });
}

int FMTreeList::spatialFilter(const QJSValue& grid, const QString& filter)
{
    const ScriptGrid* scriptGrid = ScriptGrid::from(grid);
    if (!scriptGrid || !scriptGrid->isValid()) {
        qDebug() << "ERROR: Invalid grid in call to treelist::spatialFilter()!";
        ScriptCall("trees.spatialFilter").warn("the grid is " + ScriptCall::describe(grid) + ", not a grid with cells");
        // The value -1 tells a script that the grid was unusable, whereas 0 means that no tree
        // passed.
        return -1;
    }
    return formulaCall("trees.spatialFilter", filter, [&] {
        Expression condition(filter);
        // The variable carries the grid's own name and must be added before parsing, or the
        // formula could not refer to it. It receives the cell's value in execute() below.
        condition.addVar(scriptGrid->name());
        condition.parse();
        const int removed = m_trees.takeOut([&](Tree& tree) {
            const double* cell = scriptGrid->grid()->cellAt(tree.position());
            // A tree outside the grid has no cell and is taken out; testing this first also
            // protects the dereference of the cell.
            return !cell || tree.isDead() || condition.execute({*cell}) == 0.0;
        });
        if (GlobalSettings::logLevelDebug())
            qDebug() << "apply spatial filter" << filter << ", removed" << removed;
        return count();
    });
}

QJSValue FMTreeList::tree(const QJSValue& index)
{
    return guarded([&] { return m_trees.sharedTreeObject(entryIndex("trees.tree", index)); });
}

QJSValue FMTreeList::treeObject(const QJSValue& index) const
{
    return guarded([&] { return m_trees.newTreeObject(entryIndex("trees.treeObject", index)); });
}

int FMTreeList::entryIndex(const char* call, const QJSValue& index) const
{
    // A whole number within the list returns at once. With 3 trees, 2 takes this path, while 3,
    // 2.5 or NaN goes on to the full check below.
    if (index.isNumber()) { // scripts walk long lists by index
        const double number = index.toNumber();
        if (number >= 0.0 && number < count() && number == std::floor(number))
            return int(number);
    }
    const int entry = ScriptCall(call).wholeNumberAsRead(index, "the index");
    // An index outside the list only draws a warning and is still returned, so the callers must
    // cope with it.
    if (entry < 0 || entry >= count())
        ScriptCall(call).warn(
            QString("the index %1 names no tree of the %2 listed; the tree is none").arg(entry).arg(count()));
    return entry;
}

double FMTreeList::percentile(const QJSValue& pct) const
{
    return guarded([&] {
        // A percentile that is not whole counts as its whole part, as it always has.
        const double percent = std::trunc(ScriptCall("trees.percentile").number(pct, "the percentile"));
        if (percent < 0.0 || percent > 100.0)
            ScriptCall("trees.percentile")
                .warn(QString("the percentile %1 lies outside 0 to 100; it is -1").arg(ScriptCall::describe(percent)));
        // The percentage becomes a rank among the entries: with 40 trees, 25.9 is first cut to 25
        // and gives rank 10. A percentile out of range has been warned about but is passed on as
        // well.
        return m_trees.valueAtRank(percent / 100.0 * count());
    });
}

void FMTreeList::sort(const QString& statement)
{
    formulaCall("trees.sort", statement, [&] {
        parsedFormula("trees.sort", statement, m_trees.formula(statement));
        m_trees.sort(statement);
    });
}

double FMTreeList::mean(const QString& expression, const QString& filter)
{
    return guarded([&] { return aggregate("trees.mean", expression, filter).mean(); });
}

double FMTreeList::sum(const QString& expression, const QString& filter)
{
    return guarded([&] { return aggregate("trees.sum", expression, filter).sum(); });
}

Aggregate FMTreeList::aggregate(const char* call, const QString& expression, const QString& filter)
{
    // Both texts are parsed up front so that a refusal names the faulty one. Errors that arise
    // only during the walk are raised by aggregated().
    parsedFormula(call, expression, m_trees.formula(expression));
    parsedFormula(call, filter, m_trees.formula(orEverything(filter)));
    return aggregated(call, expression, filter, m_trees.aggregate(expression, filter));
}

void FMTreeList::removeOrSchedule(Tree& tree, Removal removal, bool simulate)
{
    // The last argument alone separates harvest (1.0) from cutting (0.0). A simulated removal
    // leaves the tree standing and books its volume, or books nothing when no stand is bound.
    if (!simulate)
        tree.remove(0.0, 0.0, removal == Removal::Harvest ? 1.0 : 0.0);
    else if (m_stand)
        m_stand->addScheduledHarvest(tree.volume());
}

int FMTreeList::harvest(const QString& filter, const QJSValue& fraction)
{
    return guarded([&] {
        const double share = ScriptCall("trees.harvest").share(fraction, "the fraction of the trees to harvest");
        return remove_trees("trees.harvest", filter, share, Removal::Harvest);
    });
}

int FMTreeList::remove_trees(const char* call, const QString& expression, double fraction, Removal removal)
{
    return guarded([&] {
        ListFormula selection = parsedFormula(call, expression, m_trees.formula(orEverything(expression)));
        const bool simulate = m_simulate; // a script that hears of a removal may bind the list anew
        // The predicate does the removal itself, and its result decides whether the entry leaves
        // the list. Dead trees and those not drawn return false and stay listed.
        const int handled = m_trees.takeOut([&](Tree& tree) {
            if (tree.isDead() || !isDrawnForRemoval(tree, selection, fraction))
                return false;
            // The flags are set in both modes and before the removal, so a simulated tree can be
            // found again by removeMarkedTrees().
            tree.flags |= removal == Removal::Harvest ? MarkForHarvest : MarkForCut | TreeDeadKillAndDrop;
            removeOrSchedule(tree, removal, simulate);
            return true;
        });
        // An error during evaluation is raised only after the walk, when trees handled before it
        // have already been removed or marked.
        if (selection.error())
            ScriptCall(call).failFormula(expression, *selection.error());
        return handled;
    });
}

bool FMTreeList::removeTreeAt(int index, bool harvest)
{
    Tree* tree = treeAt(index);
    if (!m_stand || !tree || tree->isDead())
        return false;
    // The mark is set only in simulation; otherwise the tree is removed right away.
    if (m_simulate)
        tree->setFlag(harvest ? MarkForHarvest : MarkForCut);
    removeOrSchedule(*tree, harvest ? Removal::Harvest : Removal::Cut, m_simulate);
    return true;
}

int FMTreeList::removeMarkedTrees()
{
    return guarded([&] {
        // Simulated removals took their trees out of the list, so it must be loaded afresh to find
        // them. This replaces whatever the script had selected.
        loadAll();
        int removed = 0;
        for (const TreeEntry& entry : trees()) {
            Tree* tree = entry.tree.get();
            if (!tree || tree->isDead() || !(tree->hasFlag(MarkForCut) || tree->hasFlag(MarkForHarvest)))
                continue;
            // Passing false fells the trees even while the list simulates. A tree with both marks
            // is cut, not harvested.
            removeOrSchedule(*tree, tree->hasFlag(MarkForCut) ? Removal::Cut : Removal::Harvest, false);
            ++removed;
        }
        if (m_stand && m_stand->trace())
            qCDebug(umoLog) << m_stand->context() << "removeMarkedTrees: n=" << removed;
        return removed;
    });
}

int FMTreeList::resetMarks()
{
    // Only listed trees are reset, but unlike in clearTreeMarks() crop trees and competitors lose
    // their marks too.
    for (const TreeEntry& entry : entries())
        for (const TreeFlags mark : {MarkForCut, MarkForHarvest, MarkCropTree, MarkCropCompetitor})
            clearMark(*entry.tree.get(), mark);
    return count();
}

ListFormula FMTreeList::saplingFormula(const QString& text)
{
    return m_saplingFormulas.formula(text, SaplingWrapper());
}

double FMTreeList::meanSaplings(const QString& expression, const QString& filter)
{
    return guarded([&] { return aggregateSaplings("trees.meanSaplings", expression, filter).mean(); });
}

double FMTreeList::sumSaplings(const QString& expression, const QString& filter)
{
    return guarded([&] { return aggregateSaplings("trees.sumSaplings", expression, filter).sum(); });
}

Aggregate FMTreeList::aggregateSaplings(const char* call, const QString& expression, const QString& filter)
{
    Aggregate result(parsedFormula(call, expression, saplingFormula(expression)),
                     parsedFormula(call, filter, saplingFormula(orEverything(filter))));
    // Without a usable map nothing is added, yet both formulas have been parsed, so a bad one is
    // refused even then.
    if (const MapGrid* map = standMap()) {
        forEachSaplingCell(*map, standId(), [&](const SaplingCell& cell) {
            for (const SaplingCohort& cohort : cell.saplings)
                if (cohort.isOccupied())
                    result.add(SaplingWrapper(&cohort, cell.ru));
        });
    }
    return aggregated(call, expression, filter, result);
}

int FMTreeList::killSaplings(const QString& expression)
{
    return formulaCall("trees.killSaplings", expression, [&] {
        const ListFormula filter =
            parsedFormula("trees.killSaplings", expression, saplingFormula(orEverything(expression)));
        const MapGrid* map = standMap();
        // The filter is parsed before this point, so a script learns of a bad formula even when
        // there is no map and the result would be 0.
        return map ? emptyCohorts(*map, standId(), filter) : 0;
    });
}

} // namespace UMO
