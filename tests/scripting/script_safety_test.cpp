// No script may crash the program.

#include "core/global_settings.h"
#include "dryx/agent_project.h"
#include "scripting/script_tree.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gmock/gmock.h>

namespace {

/// Defines abuse(), which makes one call of a slot or one write of a property with arguments drawn at random.
const char abuseScript[] = R"(
    var seed = 1, values = [], members = [];
    function pick(list) { seed = seed * 16807 % 2147483647; return list[seed % list.length]; }
    function collect(objects) {
        values = [undefined, null, true, -1, 0, 0, 1, 1, 2, 25, NaN, Infinity, -1e300, '', 'piab', 'height', 'lifc', 'x',
                  'x*(', 'tree', [], [0, 'a'], {}, {x: objects[1]}, Math.max].concat(objects);
        members = [];
        for (const object of objects)
            for (const name in object)
                if (!/^(systemCmd|wait|set|objectNameChanged)$/.test(name))
                    members.push([object, name]);
    }
    function abuse() {
        const [object, name] = pick(members);
        if (typeof object[name] == 'function')
            object[name](...Array.from({length: pick([0, 1, 2, 9, 9, 9, 9])}, () => pick(values)));
        else
            object[name] = pick(values);
    })";

// Calls the script function of that name again and again. Its generator starts at seed 1 whenever
// abuseScript is evaluated, so a failing sequence can be repeated; the products stay below 2^53
// and are therefore exact. An IException is an accepted answer, while another exception fails the
// test and a crash ends the program.
void abuse(int calls)
{
    const QJSValue function = ScriptRunner::global("abuse");
    for (int call = 0; call < calls; ++call) {
        try {
            ScriptRunner::call(function);
        } catch (const IException&) {
            // Many slots answer nonsense with a message.
        }
    }
    // Guards against a test of nothing: with an empty member list each call would end in a
    // swallowed error and the loop would still pass.
    EXPECT_EQ(scriptOutcome("members.length > 40"), "true");
}

// The same abuse runs in three states: project loaded without a model, model alive, and model
// destroyed while the script still holds its objects.
TEST(ScriptSafetyTest, WrongAndMissingArgumentsDoNoHarmWithOrWithoutAModel)
{
    TestProject project;
    // The old folder is captured before the change below. The guard is declared after the project
    // and so leaves the project folder before the project is taken down.
    const auto goBack = qScopeGuard([directory = QDir::currentPath()] { QDir::setCurrent(directory); });
    // Random calls may write files under names such as 'x' or 'tree'; relative ones then land in
    // the project folder.
    QDir::setCurrent(project.path());

    // load() without create() gives settings but no landscape, so just the two objects that exist
    // by then are collected.
    project.load();
    GlobalSettings::instance().resetScriptEngine();
    ScriptRunner::evaluate(QString(abuseScript) + "collect([Globals, Globals.resourceUnit(0)])");
    abuse(1000);

    project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; }).setStand({{"piab", 20, 20, 30}});
    project.set("model.settings.regenerationEnabled", true).set("model.settings.carbonCycleEnabled", true);
    project.script(abuseScript);
    // A ScriptTree that never got a tree. Giving it away leaves its deletion to the script engine.
    ScriptRunner::setGlobal("tree", ScriptRunner::give(new ScriptTree));
    project.script("collect([Globals, Globals.grid('height'), Globals.resourceUnit(0), Map, Factory.newMap(), Factory,"
                   "         ClimateConverter, new Grid(), new TreeExpr('dbh'), tree])");
    abuse(6000);
    // The result is ignored on purpose: after such calls the model may well stop with an error, as
    // long as it does not crash.
    project.tryRun(2);

    project.destroy();
    abuse(3000);
}

// Lists of trees are changed from within a handler that is called while those same lists are being
// worked on, which is where a stale pointer or index would show.
TEST(ScriptSafetyTest, AHandlerMayDoAnythingToTheListsWhileTheyRemoveTrees)
{
    AgentProject project(200, 100);
    const auto goBack = qScopeGuard([directory = QDir::currentPath()] { QDir::setCurrent(directory); });
    QDir::setCurrent(project.path());
    project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; }).setStand({{"piab", 20, 20, 30}});
    project.set({{"model.settings.regenerationEnabled", true},
                 {"model.settings.carbonCycleEnabled", true},
                 {"model.settings.mortalityEnabled", true},
                 {"model.management.enabled", true}});
    // The handler puts the removed tree among the possible arguments for the length of one random
    // call. The filter 63 is 1 + 2 + 4 + 8 + 16 + 32 and so covers all reasons for removal. forest
    // bundles calls that random arguments would hardly ever get right, and is listed twice to be
    // drawn more often.
    project.define(abuseScript + QByteArray(R"(
        var bug = makeAgent(100, {onTreeRemoved(cell, tree) { values.push(tree); abuse(); values.pop(); }});
        bug.onTreeRemovedFilter = 63;
        var forest = {
            save() { Globals.saveModelSnapshot('all.db'); Globals.saveStandSnapshot(2, 'stand.db'); },
            restore() { Globals.loadModelSnapshot('all.db'); },
            restoreStand() { Globals.loadStandSnapshot(2, 'stand.db'); },
            plant() { Globals.addTrees(0, 'count;species;dbh_from;dbh_to;hd;age\n30;fasy;5;9;90;20'); },
            thin() { management.loadAll(); management.managePct(0, 100, 3); management.manage('1', 0.1); },
            reload() { bug.cell(0, 0).reloadTrees(); bug.cell(0, 0).reloadSaplings(); },
            harvest() { bug.cell(0, 0).trees.harvest('1', 0.2); },
        };
        collect([management, Map, Globals.grid('height'), SpatialAnalysis, Factory.newDBHDistribution(),
                 Factory.newCSVFile(''), bug.cell(0, 0).trees, bug.cell(0, 0).saplings, forest, forest]);)"));
    project.setSpeciesParameter("", "maximumAge", 30); // so that many trees die while they grow
    // The snapshots must exist before the first random call, which may already be a restore.
    project.script("forest.save()");
    for (int year = 0; year < 2; ++year) {
        abuse(1000);
        // Random calls can leave the landscape nearly empty; the snapshot brings trees back, so
        // that the following year has some to remove.
        project.script("forest.restore()");
        project.tryRun();
    }
    project.destroy();
    abuse(300);
}

TEST(ScriptSafetyTest, BeforeAndAfterTheLandscapeThereAreOnlyNeutralValues)
{
    TestProject project;
    project.setStandGrid([](double, double) { return 1; });
    // onBeforeCreate() runs before the landscape is built, so early records what a script sees at
    // that time.
    project.setScript(R"(
        function probe() {
            return [Globals.worldX, Globals.resourceUnitCount, Globals.resourceUnit(0).valid, Globals.grid('height'),
                    Globals.resourceUnitGrid('1'), Globals.speciesShareGrid('piab'), Globals.gridToFile('lif', 'a'),
                    Globals.addTrees(0, ''), Globals.addSaplings(0, 0, 0, 9, 9, 'piab', 1, 1),
                    Globals.saveModelSnapshot('a'), Globals.startOutput('tree')];
        }
        var early;
        function onBeforeCreate() { early = probe(); })");
    // In the order of probe(): no width, no units, an invalid unit, three undefined grids that
    // print as nothing, then false or 0 for what could not be written, planted or started.
    const std::string neutral = "0,0,false,,,,false,0,0,false,false";
    // These objects are taken while the model lives and are used again after its end.
    project.script(
        "var unit = Globals.resourceUnit(0), own = Factory.newMap(), copy = Globals.grid('valid'); own.clear()");
    project.run(2);
    expectOutcomes({{"early", neutral}, {"[unit.valid, Map.valid, own.valid]", "true,1,1"}});
    project.destroy();
    // The unit and the maps notice that the model is gone, while the copied grid has cells of its
    // own and still adds up to 100. The functions answer as they did before the landscape.
    expectOutcomes({{"[unit.valid, Map.valid, own.valid, Map.name, copy.sum('valid')]", "false,0,0,invalid,100"},
                    {"probe()", neutral}});
}

TEST(ScriptSafetyTest, ConstructorsTakeAnyNumberOfArguments)
{
    TestProject project;
    project.create();
    // A TreeExpr ignores surplus arguments, and without an expression or a tree its value is -1.
    // Tree offers its enumerations but cannot be constructed.
    expectOutcomes({
        {"[new TreeExpr().expression, new TreeExpr().value(null), new TreeExpr('dbh', 1).expression]", ",-1,dbh"},
        {"[new Grid().isValid, new Grid('nosuch.asc', 2, 3).isValid]", "false,false"},
        // Any argument but a file name is refused, extra ones included, where the engine would read it as no parent.
        {"new Grid(1, 2, 3)",
         "error: Error: new Grid: the argument is 1; give the name of a raster file, or nothing for a grid without "
         "cells"},
        {"new Tree()", "error: TypeError: ScriptTree has no invokable constructor"},
    });
}

TEST(ScriptSafetyTest, AnErrorInAHotFunctionEndsOnlyThatScript)
{
    TestProject project;
    // Without a stand grid, planting on a stand fails in a way that no script can catch.
    project.script("var calls; function plant(i) { ++calls; var table = 'species;count;dbh_from;dbh_to;hd;age\\n"
                   "piab;0;20;22;80;40'; return i < 10000 ? Globals.addTrees(0, table) : Globals.addTreesOnMap(1, "
                   "table); }");
    for (int round = 0; round < 2; ++round) {
        // plant() succeeds 9999 times, which makes it hot, and fails at i = 10000. The catch
        // inside the loop does not hold that error, so calls stops at 10000 instead of 19999. The
        // second round shows that the engine is usable again.
        expectOutcomes({{"calls = 0; for (var i = 1; i < 20000; ++i) try { plant(i); } catch (e) {}",
                         "error: addTreesOnMap: no stand grid or invalid stand id (1)"},
                        {"calls", "10000"}});
    }
}

TEST(ScriptSafetyTest, GridsTakenEveryYearDoNotPileUp)
{
    TestProject project;
    project.set("model.climate.batchYears", 30).set("model.climate.randomSamplingEnabled", true);
    // Each year end makes two grids, the height grid and its copy, and keeps neither.
    project.setScript("function onYearEnd() { Globals.grid('height').copy(); }");
    project.run(1);
    // Reads the last pair of counters in the log: 'created: 10 deleted: 7' would mean 3 grids
    // alive.
    const auto gridsAlive = [&project] {
        const QString log = project.log();
        const auto counts =
            QRegularExpression(R"(created: (\d+) deleted: (\d+))").match(log, log.lastIndexOf("created:"));
        EXPECT_TRUE(counts.hasMatch());
        return counts.captured(1).toInt() - counts.captured(2).toInt();
    };
    project.run(2);
    const int early = gridsAlive();
    // Removes the old counters, so that the next reading must come from the long run.
    project.clearLog();
    project.run(197);
    // Without collection the 197 years would add 394 grids; the number alive may not exceed that
    // after the first three years.
    EXPECT_LE(gridsAlive(), early);
}

} // namespace
