/*
 * Times and checks work on the tree lists: summing over all trees in several ways, cleaning out
 * dead trees, and growing listed stands one by one. Sums are collected in a Tally, whose count and
 * total let two ways of walking the trees be compared. The routines other than the speed test
 * change the session's model. Dying and removal are separate steps, as die() comes first and
 * cleanTreeList() later clears the unit's list.
 */
#include "core/debug_timer.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/random/random_generator.h"
#include "model/init/stand_loader.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "model/variables/tree_wrapper.h"
#include "viewer/data/exports.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Each timed loop visits every tree this often, so the counts logged are ten times the number of
// trees.
constexpr int repetitions = 10;

// The count is a long long because the repetitions multiply it. Identifiers are summed as doubles
// too, which is exact for whole numbers up to 2^53.
struct Tally
{
    long long count = 0;
    double sum = 0.0;

    void add(double value)
    {
        ++count;
        sum += value;
    }
};

Tally sumVolumesByUnit(const Model& model)
{
    const DebugTimer timer("plain loop");
    Tally volume;
    for (int i = 0; i < repetitions; ++i)
        for (const ResourceUnit* unit : model.units())
            for (const Tree& tree : unit->trees())
                volume.add(tree.volume());
    return volume;
}

template <class Value>
Tally sumOverLandscape(const char* timerName, const Model& model, const Value& valueOf)
{
    const DebugTimer timer(timerName);
    Tally tally;
    for (int i = 0; i < repetitions; ++i) {
        // An iterator serves for a single walk, so each repetition needs a new one.
        LandscapeTreeIterator trees(model);
        while (const Tree* tree = trees.next())
            tally.add(valueOf(*tree));
    }
    return tally;
}

Tally sumIds(const Model& model, bool livingOnly)
{
    Tally ids;
    LandscapeTreeIterator trees(model);
    // The loop ends at the null pointer that either call returns after the last tree.
    while (const Tree* tree = livingOnly ? trees.nextLiving() : trees.next())
        ids.add(tree->id);
    return ids;
}

} // namespace

void testExpressionSpeed(DeveloperSession& session)
{
    const Model& model = session.model();
    const Tally volume = sumVolumesByUnit(model);
    qDebug() << "Sum of volume" << volume.sum << "count" << volume.count;

    // Sums dbh^2.1 just as the expression below does, so these two totals can be compared; the
    // first total is of the real volume.
    const Tally power =
        sumOverLandscape("plain loop (iterator)", model, [](const Tree& tree) { return std::pow(tree.dbh, 2.1); });
    qDebug() << "Sum of volume" << power.sum << "count" << power.count;

    // The expression reads its variables through this wrapper and keeps its address, so the
    // wrapper is declared first and outlives it.
    TreeWrapper wrapper;
    const Expression formula("dbh^2.1", &wrapper);
    const Tally evaluated = sumOverLandscape("Expression loop", model, [&](const Tree& tree) {
        // The tree has to be set before each evaluation, or the formula would use the previous
        // tree's dbh.
        wrapper.setTree(&tree);
        return formula.execute();
    });
    qDebug() << "Sum of volume" << evaluated.sum;
}

void testTreeListCleaning(DeveloperSession& session)
{
    ResourceUnit& unit = *session.model().firstResourceUnit();
    std::vector<Tree>& trees = unit.trees();
    require(!trees.empty(), "trees on the first resource unit");

    const std::size_t count = trees.size();
    trees[count - 1].die();
    trees[0].die();
    // Index 20 exists only from 21 trees on. The picks cover the end, the start and a run of six
    // in the middle of the list.
    if (count > 20)
        for (int i = 15; i <= 20; ++i)
            trees[i].die();
    qDebug() << "killed 8 trees";
    unit.cleanTreeList();
    // The second call meets a list that has just been cleaned.
    unit.cleanTreeList();
}

void testKillingTrees(DeveloperSession& session)
{
    constexpr double mortality = 0.2;
    const Model& model = session.model();
    int total = 0;
    int killed = 0;
    LandscapeTreeIterator trees(model);
    while (Tree* tree = trees.next()) {
        ++total;
        // On average one tree in five dies, so 1000 trees lose about 200, with a different number
        // from run to run.
        if (drandom() < mortality) {
            tree->die();
            ++killed;
        }
    }
    qDebug() << "killed" << killed << "of" << total << "left:" << total - killed;

    {
        const DebugTimer timer("count living");
        // Taken while the dead are still in the lists. Count and sum of identifiers should agree
        // with those taken after cleaning, when every remaining tree is visited.
        const Tally living = sumIds(model, true);
        qDebug() << living.count << "living trees idsum" << qint64(living.sum);
    }
    {
        const DebugTimer timer("clear trees");
        for (ResourceUnit* unit : model.units())
            unit->cleanTreeList();
    }
    const Tally left = sumIds(model, false);
    qDebug() << left.count << "trees left idsum" << qint64(left.sum);
}

void testLightOfStands(DeveloperSession& session)
{
    Model& model = session.model();
    ProjectXml control;
    control.loadFromFile(inputFile("test_stands.xml"));
    const QDir outputPath(GlobalSettings::instance().path(control.value("outputpath")));
    const QDir inputPath(GlobalSettings::instance().path(control.value("inputpath")));
    const QStringList stands = control.value("stands").split('\n', Qt::SkipEmptyParts);
    qDebug() << "standlist:" << stands << "inpath:" << inputPath.path() << "save to:" << outputPath.path();

    for (const QString& line : stands) {
        const QString stand = line.trimmed();
        // A line of blanks passes SkipEmptyParts and is empty only after trimming.
        if (stand.isEmpty())
            continue;
        qDebug() << "processing" << stand;
        ResourceUnit* unit = model.firstResourceUnit();
        // Empties the unit, so the trees of the previous stand do not shade or join the next one.
        unit->truncateTreeList(0);
        const int count = StandLoader(model).loadSingleTreeListFile(inputPath.filePath(stand), unit);
        // A true result ends the whole test; the current stand is not saved and the rest are not
        // loaded.
        if (session.controller.runYear())
            return;
        // baseName() stops at the first dot, so "plot.a.txt" gives "out_plot.csv". Names that
        // differ only after that dot share one output file.
        const QString fileName = outputPath.filePath("out_" + QFileInfo(stand).baseName() + ".csv");
        if (Helper::saveToTextFile(fileName, treeListText(model)))
            qDebug() << count << "trees loaded, saved to" << fileName;
        session.showMap();
    }
}
