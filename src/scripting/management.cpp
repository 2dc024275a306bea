/*
 * Gives scripts a list of trees to load, filter, sort and evaluate, and calls their function
 * "manage" when run() is called. Script arguments are checked through a ScriptCall, which names
 * the call in its errors, and the work on the list is then left to m_trees. Texts of formulas are
 * checked by formula() before the list is touched, so a faulty text leaves it unchanged. The list
 * lasts from call to call until a load replaces it or run() empties it.
 */
#include "scripting/management.h"

#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/random/random_generator.h"
#include "core/script/script_arguments.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/tree/tree.h"
#include "model/variables/tree_wrapper.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_global.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <cmath>

#include <unordered_set>

Management::Management()
{
    ScriptRunner::setGlobal("management", ScriptRunner::lend(this));
}

void Management::loadScript(const QString& fileName)
{
    m_scriptFile = fileName;
    ScriptGlobal::loadScriptFile(fileName);
}

void Management::run()
{
    // Comes before the lookup, so the trees of an earlier run are gone even if the script has no
    // "manage".
    m_trees.clear();
    qDebug() << "Management::run() called";
    const QJSValue manage = ScriptRunner::global("manage");
    if (!manage.isCallable())
        return;
    const ScriptResult result = ScriptRunner::call(manage, {GlobalSettings::instance().currentYear()});
    if (result.failed) // the year goes on without the rest of this year's management
        reportScriptError("manage", result);
}

namespace {

/// Keeps a share of biomass that leaves the site, unless it is none.
void setRemovedShare(double& kept, const char* property, const QJSValue& share)
{
    guarded([&] { kept = ScriptCall(property).share(share, "the share of the biomass that leaves the site"); });
}

/// An index of the list; one outside it names no tree. Scripts call this for every tree of a list, so the name of
/// the call is a literal that costs no allocation.
int entryIndex(const QString& call, const QJSValue& index)
{
    return ScriptCall(call).wholeNumberAsRead(index, QStringLiteral("the index of the tree"));
}

} // namespace

void Management::setRemoveFoliage(const QJSValue& share)
{
    setRemovedShare(m_removeFoliage, "management.removeFoliage", share);
}

void Management::setRemoveBranch(const QJSValue& share)
{
    setRemovedShare(m_removeBranch, "management.removeBranch", share);
}

void Management::setRemoveStem(const QJSValue& share)
{
    setRemovedShare(m_removeStem, "management.removeStem", share);
}

QJSValue Management::tree(const QJSValue& index)
{
    // Each call points the same object at another tree, so a script that keeps the result sees it
    // change with the next call. treeObject() makes an object of its own for each call.
    return guarded([&] { return m_trees.sharedTreeObject(entryIndex(QStringLiteral("management.tree"), index)); });
}

QJSValue Management::treeObject(const QJSValue& index) const
{
    return guarded([&] { return m_trees.newTreeObject(entryIndex(QStringLiteral("management.treeObject"), index)); });
}

double Management::percentile(const QJSValue& pct) const
{
    return guarded([&] {
        // A percentile that is not whole counts as its whole part, as it always has.
        const double percent = std::trunc(ScriptCall("management.percentile").number(pct, "the percentile"));
        // The fraction is cut off already: 100.9 passes as 100 and -0.5 as 0, while -1 and 101 are
        // refused.
        if (percent < 0.0 || percent > 100.0) {
            qWarning().noquote() << QString("management.percentile: there is no percentile %1; the result is -1.")
                                        .arg(ScriptCall::describe(pct));
            return -1.0;
        }
        // Reads the values that the last sort left in the entries, so the list must be sorted
        // first. Of 50 entries, percentile 25 gives rank 12.5 and thus entry 12; percentile 100
        // gives rank 50, which valueAtRank() takes as the last entry.
        return m_trees.valueAtRank(double(count()) * percent / 100.0);
    });
}

Management::StandOfMap Management::standOfMap(const char* call, const QJSValue& map, const QJSValue& key)
{
    const ScriptCall checked(call);
    const MapGridWrapper* wrap = MapGridWrapper::from(map);
    const int id = checked.wholeNumberAsRead(key, "the stand id");
    const MapGrid* stands = wrap ? wrap->map() : nullptr;
    // fail() must not return, because the lines below use `stands` without another check. The id
    // was read first, so a bad id is reported before a bad map.
    if (!stands)
        checked.fail(wrap ? QString("the map %1 has no cells").arg(quotedInput(wrap->name()))
                          : QStringLiteral("the first argument is no map; give Map or a map of Factory.newMap()"));
    if (!stands->hasStand(id))
        checked.fail(QString("the map %1 has no stand %2").arg(quotedInput(stands->name())).arg(id));
    return {*stands, id};
}

ListFormula Management::formula(const ScriptCall& call, const QString& text)
{
    // The parsed text stays in the cache of m_trees, so callers may use this just as a check and
    // have m_trees ask for the same formula again without a second parse.
    ListFormula formula = m_trees.formula(text);
    if (formula.error())
        call.failFormula(text, *formula.error());
    return formula;
}

int Management::loadTrees(const char* call, const QString& filter)
{
    return guarded([&] {
        const ScriptCall checked(call);
        // Has to come before loadLandscape(), which begins by clearing the list.
        formula(checked, filter);
        try {
            m_trees.loadLandscape(filter);
        } catch (const IException& error) {
            // Some faults show up when a tree is evaluated, with part of the landscape loaded by
            // then. The script gets an empty list rather than an incomplete one.
            m_trees.clear();
            checked.failFormula(filter, error.message());
        }
        return count();
    });
}

int Management::loadResourceUnit(const QJSValue& ruindex)
{
    return guarded([&] {
        const int index =
            ScriptCall("management.loadResourceUnit").wholeNumberAsRead(ruindex, "the index of the resource unit");
        // An argument that is no index has raised an error by now and left the list alone. An
        // index without a unit ends with an empty list and -1, which differs from the 0 of a unit
        // without living trees.
        m_trees.clear();
        const Model* model = landscapeFor("management.loadResourceUnit");
        const ResourceUnit* unit = model ? model->ru(index) : nullptr;
        if (!unit) {
            qWarning().noquote() << QString(
                                        "management.loadResourceUnit: there is no resource unit of the index %1; no "
                                        "trees are loaded and the result is -1.")
                                        .arg(index);
            return -1;
        }
        m_trees.addLivingTrees(*unit);
        return count();
    });
}

void Management::loadFromTreeList(const QList<Tree*>& tree_list)
{
    // The new list takes the trees in the given order, dead ones included. The pointers must not
    // be null.
    m_trees.clear();
    for (const Tree* tree : tree_list)
        m_trees.add(*tree);
}

void Management::loadFromMap(const MapGrid* map_grid, int key)
{
    // Cleared before the checks, so a missing or invalid map leaves an empty list.
    m_trees.clear();
    if (!map_grid)
        qDebug() << "invalid parameter for Management::loadFromMap: Map expected!";
    else if (!map_grid->isValid())
        qDebug() << "Management::loadFromMap: grid is not valid - no trees loaded";
    else
        for (const Tree* tree : map_grid->trees(key))
            m_trees.add(*tree);
}

int Management::loadFromMap(const QJSValue& wrap, const QJSValue& key)
{
    return guarded([&] {
        // Raises its errors before the list is cleared, so a wrong map or stand id costs the
        // script none of its loaded trees.
        const StandOfMap stand = standOfMap("management.loadFromMap", wrap, key);
        loadFromMap(&stand.map, stand.id);
        return count();
    });
}

Aggregate Management::aggregate(const char* call, const QString& expression, const QString& filter)
{
    const ScriptCall checked(call);
    // Both texts are checked here, the expression first, so an error in the result further down
    // comes from evaluating a tree.
    formula(checked, expression);
    formula(checked, orEverything(filter));
    Aggregate result = m_trees.aggregate(expression, filter);
    // The error belongs to one of two formulas, and the script is shown the text of the one that
    // failed.
    if (result.error())
        checked.failFormula(result.filterFailed() ? filter : expression, *result.error());
    return result;
}

void Management::sort(const QString& statement)
{
    guarded([&] {
        const ScriptCall call("management.sort");
        // On an empty list the sort evaluates nothing, and without this check a faulty text would
        // pass unnoticed.
        formula(call, statement);
        try {
            m_trees.sort(statement);
        } catch (const IException& error) {
            call.failFormula(statement, error.message());
        }
    });
}

int Management::filter(const QString& filter)
{
    return guarded([&] {
        const ScriptCall call("management.filter");
        const int before = count();
        ListFormula condition = formula(call, filter);
        m_trees.takeOut([&](Tree& tree) {
            const double probability = condition.valueOrZero(TreeWrapper(&tree));
            // The value is the probability of staying. At 1 the tree stays and at 0 or below it
            // leaves, both without a random draw; at 0.3 it stays if the draw is below 0.3. After
            // an error valueOrZero() gives 0, so the error is tested first, or the failing tree
            // and all behind it would be dropped.
            const bool stays =
                condition.error() || probability == 1.0 || (probability > 0.0 && probability > drandom());
            return !stays;
        });
        // Reported after the walk, when the list is whole again; trees taken out before the error
        // stay out.
        if (condition.error())
            call.failFormula(filter, *condition.error());
        qDebug() << "filtering with" << filter << "N=" << before << "/" << count() << "trees (before/after filtering).";
        return count();
    });
}

int Management::filterIdList(const QJSValue& idList)
{
    return guarded([&] {
        const ScriptCall call("management.filterIdList");
        if (!idList.isArray())
            call.refuse("the list of tree ids", ScriptCall::describe(idList), "an array of tree ids");
        // As a set it ignores repeated ids and keeps the lookup for each tree short in long lists.
        std::unordered_set<int> ids;
        const int length = idList.property("length").toInt();
        for (int index = 0; index < length; ++index) {
            // A null or a gap would otherwise take no tree silently, and so empty the list.
            ids.insert(call.wholeNumberAsRead(idList.property(quint32(index)), "a tree id"));
        }
        // The list keeps its own order, not that of the ids: trees 4, 7, 9 with the ids 9, 4 leave
        // 4, 9. Ids that match no tree have no effect, and an empty array empties the list.
        m_trees.takeOut([&](Tree& tree) { return ids.count(tree.id) == 0; });
        qDebug() << "Management::filter by id-list:" << count();
        return count();
    });
}
