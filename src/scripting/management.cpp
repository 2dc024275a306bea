#include "scripting/management.h"

#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/tree/tree.h"
#include "model/variables/tree_wrapper.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_global.h"

#include <QDebug>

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
    m_trees.clear();
    qDebug() << "Management::run() called";
    const QJSValue manage = ScriptRunner::global("manage");
    if (!manage.isCallable())
        return;
    const ScriptResult result = ScriptRunner::call(manage, {GlobalSettings::instance().currentYear()});
    if (result.failed) // the year goes on without the rest of this year's management
        reportScriptError("manage", result);
}

void Management::throwError(const QString& message)
{
    qDebug() << "Management-script error:" << message;
}

int Management::load(const QString& filter)
{
    guarded([&] { m_trees.loadLandscape(filter); });
    return count();
}

int Management::loadResourceUnit(int ruindex)
{
    m_trees.clear();
    const ResourceUnit* unit = GlobalSettings::instance().model()->ru(ruindex);
    if (!unit)
        return -1;
    m_trees.addLivingTrees(*unit);
    return count();
}

void Management::loadFromTreeList(const QList<Tree*>& tree_list)
{
    m_trees.clear();
    for (const Tree* tree : tree_list)
        m_trees.add(*tree);
}

void Management::loadFromMap(const MapGrid* map_grid, int key)
{
    m_trees.clear();
    if (!map_grid)
        qDebug() << "invalid parameter for Management::loadFromMap: Map expected!";
    else if (!map_grid->isValid())
        qDebug() << "Management::loadFromMap: grid is not valid - no trees loaded";
    else
        for (const Tree* tree : map_grid->trees(key))
            m_trees.add(*tree);
}

int Management::loadFromMap(MapGridWrapper* wrap, int key)
{
    if (wrap) {
        loadFromMap(wrap->shownMap(), key);
    } else {
        m_trees.clear();
        throwError("loadFromMap called with invalid map object!");
    }
    return count();
}

Aggregate Management::aggregate(const QString& expression, const QString& filter)
{
    Aggregate result = m_trees.aggregate(expression, filter);
    if (result.error())
        throwError(*result.error());
    return result;
}

void Management::sort(const QString& statement)
{
    guarded([&] { m_trees.sort(statement); });
}

int Management::filter(const QString& filter)
{
    const int before = count();
    ListFormula formula = m_trees.formula(filter);
    m_trees.takeOut([&](Tree& tree) {
        const double probability = formula.valueOrZero(TreeWrapper(&tree));
        const bool stays = formula.error() || probability == 1.0 || (probability > 0.0 && probability > drandom());
        return !stays;
    });
    if (formula.error())
        throwError(*formula.error());
    qDebug() << "filtering with" << filter << "N=" << before << "/" << count() << "trees (before/after filtering).";
    return count();
}

int Management::filterIdList(const QVariantList& idList)
{
    std::unordered_set<int> ids;
    for (const QVariant& id : idList)
        if (!id.isNull())
            ids.insert(id.toInt());
    m_trees.takeOut([&](Tree& tree) { return ids.count(tree.id) == 0; });
    qDebug() << "Management::filter by id-list:" << count();
    return count();
}
