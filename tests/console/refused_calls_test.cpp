// Script calls that make no sense, in the examples, through the console program: each is said once, with the call, the
// argument and its value, and where a script error reports it with the file and line of the call. A run that goes on
// writes the tables of the run without the slip.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

#include <map>

using testing::HasSubstr;
using testing::Not;

namespace {

/// A script of an example, named by a setting; without a file, the setting holds the code itself.
struct Script
{
    const char* example; ///< a folder of examples/
    const char* key;
    const char* file = nullptr; ///< in the example's folder
};

const Script scripted{"scripted", "model.management.file", "management.js"};
const Script managed{"managed", "model.management.umo.file", "management.js"};
const Script agents{"pests", "modules.dryx.file", "agents.js"};
const Script onCreate{"disturbances", "onCreate"};
const Script onCreateWithStands{"scripted", "onCreate"};

struct ChangedRun
{
    Outcome outcome;
    std::string place; ///< of the change, as a script error names it
};

/// The text with `{results}` standing for the folder of `results`.
QString inResults(QString text, const TestProject& results)
{
    return text.replace("{results}", results.path());
}

/// The example for 5 years, its script's first `original` replaced by `changed`; code in a setting is all `changed`.
ChangedRun runChanged(const TestProject& results, const Script& script, const QString& original, const QString& changed)
{
    ChangedRun run{{}, "line 1"};
    QString value = inResults(changed, results);
    if (script.file) {
        QString source = QString::fromUtf8(
            results.read(QString(ZARVO_BUILD_PATH "/examples/%1/%2").arg(script.example, script.file)));
        const int at = source.indexOf(original);
        EXPECT_GE(at, 0) << original.toStdString();
        const int line = source.left(at).count('\n') + 1;
        value = results.write(script.file, source.replace(at, original.size(), value).toUtf8());
        run.place = QString("%1:%2").arg(value).arg(line).toStdString();
    }
    run.outcome = zarvoc(
        projectArguments(QString("examples/") + script.example, 5, results, {QString(script.key) + "=" + value}));
    return run;
}

QString outputOf(const TestProject& results)
{
    return results.path("output/output.sqlite");
}

enum class Run {
    goesOn,     ///< to its last year, and writes the tables of the run without the slip
    stops,      ///< in the year of the slip
    isNotSetUp, ///< and leaves the tables of an earlier run as they were
};

struct Slip
{
    const Script* script;
    QString original; ///< the text of the script that the slip replaces
    QString slip;
    /// What replaces `original` in the run without the slip; null: that run is the example as it is.
    QString withoutSlip;
    std::string said; ///< exactly once on the console
    std::string line; ///< as the console shows it, with {said} and the {place} of the slip
    int exitCode = 1;
    Run run = Run::goesOn;
    bool printed = false; ///< `said` is the script's own print, which goes to the log
};

/// The tables of the run without the slip, run once in a process for all slips that share it.
const std::vector<std::string>& rowsWithoutSlip(const Slip& slip)
{
    static std::map<QStringList, std::vector<std::string>> rows;
    const auto [at, isNew] = rows.try_emplace(slip.withoutSlip.isNull()
                                                  ? QStringList{slip.script->example}
                                                  : QStringList{slip.script->example, slip.original, slip.withoutSlip});
    if (isNew) {
        const TestProject results;
        const int exitCode =
            slip.withoutSlip.isNull()
                ? zarvoc(projectArguments(QString("examples/") + slip.script->example, 5, results, {})).exitCode
                : runChanged(results, *slip.script, slip.original, slip.withoutSlip).outcome.exitCode;
        EXPECT_EQ(exitCode, 0);
        at->second = allRows(outputOf(results));
        EXPECT_FALSE(at->second.empty());
    }
    return at->second;
}

const QString manage = "function manage(year) {";
const QString selection = "trees.load(\"markcompetitor\");";
const QString definitions = "// The farmer treats each stand when it is due.";
const std::string scriptError = "\nCritical: Script error in manage (year 3): Error: {said} ({place})\n";
const std::string warning = ": {said}\n"; // after the time of day
const std::string onCreateError = "\nCritical: Script error in onCreate (set-up): Error: {said} ({place})\n";
const QString newGridTakes = "; give the name of a raster file, or nothing for a grid without cells";
/// A raster whose header gives a cell size below 0, written by the script before it loads it.
const QString badRaster = "Globals.saveTextFile('{results}/bad.asc', 'ncols 2\\nnrows 2\\nxllcorner 0\\nyllcorner "
                          "0\\ncellsize -10\\nNODATA_value -9999\\n1 2\\n3 4\\n'); ";
const std::string badHeader =
    "'{results}/bad.asc', line 5, key 'cellsize': -10 is no size of a cell; it must be above 0";

const Slip slips[] = {
    // The scripted management. A refusal ends that year's manage() at the call.
    // The clear-cut stand is planted in year 4 with saplings of 0.5 m; 12 m is no height for a sapling.
    {&scripted, "Globals.addSaplingsOnMap(Map, stand, \"Psme\", 1200, 0.5, 3);",
     "Globals.addSaplingsOnMap(Map, stand, \"Psme\", 1200, 12, 3);", "return;",
     "Globals.addSaplingsOnMap: the height of the saplings (m) is 12; give a number from 0 to 4",
     "\nCritical: Script error in manage (year 4): Error: {said} ({place})\n"},
    // JavaScript reads null as 0 m, as it reads null as the first unit, and as the grid's corner.
    {&scripted, "Globals.addSaplingsOnMap(Map, stand, \"Psme\", 1200, 0.5, 3);",
     "Globals.addSaplingsOnMap(Map, stand, \"Psme\", 1200, null, 3);", "return;",
     "Globals.addSaplingsOnMap: the height of the saplings (m) is null; give a number from 0 to 4",
     "\nCritical: Script error in manage (year 4): Error: {said} ({place})\n"},
    {&scripted, manage, manage + " if (year == 3) management.loadResourceUnit(null);",
     manage + " if (year == 3) return;",
     "management.loadResourceUnit: the index of the resource unit is null; give a whole number", scriptError},
    {&scripted, manage, manage + " if (year == 3) Globals.grid('height').setValue(null, null, null);",
     manage + " if (year == 3) return;", "Grid.setValue: the column is null; give a whole number", scriptError},
    // A text where a map is wanted: the call's own refusal, and nothing of the engine's conversion.
    {&scripted, "management.loadFromMap(Map, stand);", "management.loadFromMap('Map', stand);", "return;",
     "management.loadFromMap: the first argument is no map; give Map or a map of Factory.newMap()",
     "\nCritical: Script error in manage (year 1): Error: {said} ({place})\n"},
    // A list that no sort has ordered has the value 0 at every percentile.
    {&scripted,
     manage,
     manage + " if (year == 3) { management.loadAll(); print('median ' + management.percentile(50)); }",
     {},
     "\"median 0\"",
     "{said}\n",
     0,
     Run::goesOn,
     true},
    // JavaScript reads null as no tree, which would empty the list.
    {&scripted, manage, manage + " if (year == 3) { management.loadAll(); management.filterIdList([null]); }",
     manage + " if (year == 3) { management.loadAll(); return; }",
     "management.filterIdList: a tree id is null; give a whole number", scriptError},
    {&scripted,
     manage,
     manage + " if (year == 3) Globals.saveStandSnapshot(-1, '{results}/stands.sqlite');",
     {},
     "Globals.saveStandSnapshot: the stand id -1 names no stand; no stand is saved, only the database "
     "'{results}/stands.sqlite' is opened",
     warning,
     0},

    // The management engine: the selective thinning of stand 14 in year 3, and the definitions.
    {&managed,
     selection,
     selection + " if (Globals.year == 3) fmengine.runAgent(1, 'nosuch');",
     {},
     "fmengine.runAgent: the agent type 'company' has no function 'nosuch'; nothing is run",
     warning,
     0},
    {&managed,
     selection,
     selection + " if (Globals.year == 3) fmengine.runAgent(1, null);",
     {},
     "fmengine.runAgent: the agent type 'company' has no function null; nothing is run",
     warning,
     0},
    {&managed,
     selection,
     selection + " if (Globals.year == 3) unit.agentUpdate('U', NaN, -1);",
     {},
     "unit.agentUpdate: how is 'NaN'; give a rotation length of 1 year or more; nothing is updated",
     warning,
     0},
    {&managed,
     definitions,
     "fmengine.addManagement({}, 'x');\n" + definitions,
     {},
     "fmengine.addManagement: the programme 'x' has no activity; the stands that follow it are not treated",
     warning,
     0},
    {&managed,
     definitions,
     "fmengine.addAgentType({stp: {}}, 't3');\n" + definitions,
     {},
     "fmengine.addAgentType: the agent type 't3' is not defined: UMO:AgentType:setup: the section 'stp' of agent "
     "'t3' links no mixture type to a programme; give at least {default: 'name of a programme'}.",
     warning,
     1,
     Run::isNotSetUp},
    // Several definitions that fail: each is said at its call, with its own reason.
    {&managed,
     definitions,
     "fmengine.addAgentType({}, 'a1'); fmengine.addAgent({stp: {}}, 'a2');\n" + definitions,
     {},
     "fmengine.addAgentType: the agent type 'a1' is not defined: UMO:AgentType:setup: the javascript definition of "
     "agent 'a1' does not have a section for 'stp'.",
     warning,
     1,
     Run::isNotSetUp},
    {&managed,
     definitions,
     "fmengine.addAgentType({}, 'a1'); fmengine.addAgent({stp: {}}, 'a2');\n" + definitions,
     {},
     "fmengine.addAgent: the agent type 'a2' is not defined: UMO:AgentType:setup: the section 'stp' of agent 'a2' "
     "links no mixture type to a programme; give at least {default: 'name of a programme'}.",
     warning,
     1,
     Run::isNotSetUp},

    // The same in a year, which then fails.
    {&managed,
     selection,
     selection + " if (Globals.year == 3) { fmengine.addAgentType({}, 'y1'); fmengine.addAgent(5, 'y2'); }",
     {},
     "fmengine.addAgentType: the agent type 'y1' is not defined: UMO:AgentType:setup: the javascript definition of "
     "agent 'y1' does not have a section for 'stp'.",
     warning,
     1,
     Run::stops},
    {&managed,
     selection,
     selection + " if (Globals.year == 3) { fmengine.addAgentType({}, 'y1'); fmengine.addAgent(5, 'y2'); }",
     {},
     "fmengine.addAgent: the agent type 'y2' is not defined: UMO:AgentType:setup: the javascript object for agent "
     "'y2' could not be found.",
     warning + "Critical: Error in year 3: UMO-Error: Error in adding agent type definition.\n",
     1,
     Run::stops},

    // Code run before the first year.
    {&onCreate,
     {},
     "Fire.ignite(null, null)",
     {},
     "Fire.ignite: the coordinate x is null; give a number",
     "\nCritical: Script error in onCreate (set-up): Error: {said} ({place})\n"},
    // A grid is made from a file name or from nothing; the engine would take anything else for no parent.
    {&onCreate,
     {},
     "new Grid({})",
     {},
     ("new Grid: the argument is an object" + newGridTakes).toStdString(),
     onCreateError},
    {&onCreate,
     {},
     "new Grid([])",
     {},
     ("new Grid: the argument is an array" + newGridTakes).toStdString(),
     onCreateError},
    {&onCreate,
     {},
     "new Grid(true)",
     {},
     ("new Grid: the argument is true" + newGridTakes).toStdString(),
     onCreateError},
    {&onCreate, {}, "new Grid(42)", {}, ("new Grid: the argument is 42" + newGridTakes).toStdString(), onCreateError},
    // A file that is no raster is loaded as one that is not there: the call throws nothing, which would end the run.
    {&onCreate,
     {},
     badRaster + "new Grid().load('{results}/bad.asc')",
     {},
     "Grid.load: " + badHeader + "; the grid has no cells and the result is false",
     warning,
     0},
    {&onCreate,
     {},
     badRaster + "Map.load('{results}/bad.asc')",
     {},
     "Map.load: " + badHeader + "; the map has no cells",
     warning,
     0},
    // Both would copy nothing, without a word.
    {&onCreateWithStands,
     {},
     "Map.copyPolygonFromRect(Map, 999, 50, 0, 0, 0, 0, 100, 100)",
     {},
     "Map.copyPolygonFromRect: no cell of the source holds the stand id 999",
     onCreateError},
    {&onCreateWithStands,
     {},
     "Map.copyPolygonFromRect(Map, 1, 50, 1000000, 0, 0, 0, 100, 100)",
     {},
     "Map.copyPolygonFromRect: the rectangle from (1000000, 0) to (1000100, 100) m lies outside the world, which "
     "spans (0, 0) to (400, 300) m",
     onCreateError},
    // A rectangle that only touches the world's edge holds none of its cells, though the map's buffer holds some.
    {&onCreateWithStands,
     {},
     "Map.copyPolygonFromRect(Map, 1, 50, 400, 0, 0, 0, 100, 100)",
     {},
     "Map.copyPolygonFromRect: the rectangle from (400, 0) to (500, 100) m lies outside the world, which spans (0, 0) "
     "to (400, 300) m",
     onCreateError},
    {&onCreateWithStands,
     {},
     "Map.copyPolygonFromRect(Map, 1, 50, 0, -100, 0, 0, 100, 100)",
     {},
     "Map.copyPolygonFromRect: the rectangle from (0, -100) to (100, 0) m lies outside the world, which spans (0, 0) "
     "to (400, 300) m",
     onCreateError},
    {&onCreate,
     {},
     "Map.load('{results}/nosuch.asc')",
     {},
     "Map.load: the file '{results}/nosuch.asc' cannot be read (No such file or directory); the map has no cells",
     warning,
     0},
    {&onCreate,
     {},
     "new Grid().load('{results}/nosuch.asc')",
     {},
     "Grid.load: the file '{results}/nosuch.asc' cannot be read (No such file or directory); the grid has no cells "
     "and the result is false",
     warning,
     0},

    // A biotic agent's handler: the year fails, and the run ends.
    {&agents,
     "onYearEnd(agent) {",
     "onYearEnd(agent) { if (Globals.year == 3) agent.updateVariable('nosuch', 1);",
     {},
     "DryxAgent.updateVariable: the agent 'moth' has no variable 'nosuch' of its own; add it with addVariable() "
     "first",
     "\nCritical: Error in year 3: Error in execution of the Dryx agent 'moth': -1 Javascript error in event "
     "onYearEnd: Error: {said} ({place})\n",
     1,
     Run::stops},
};

} // namespace

/// Each slip is a test of its own, so that the slips run side by side.
class RefusedCall : public testing::TestWithParam<Slip>
{
};

TEST_P(RefusedCall, IsSaidOnceWithTheCallTheArgumentAndItsValue)
{
    const Slip& slip = GetParam();
    SCOPED_TRACE(slip.slip.toStdString());
    const TestProject results;
    QByteArray before;
    if (slip.run == Run::isNotSetUp) {
        const Outcome earlier = zarvoc(projectArguments(QString("examples/") + slip.script->example, 5, results, {}));
        ASSERT_EQ(earlier.exitCode, 0);
        before = results.read(outputOf(results));
        ASSERT_FALSE(before.isEmpty());
    }
    const ChangedRun run = runChanged(results, *slip.script, slip.original, slip.slip);
    const std::string& output = run.outcome.output;
    EXPECT_EQ(run.outcome.exitCode, slip.exitCode) << output;

    const QString said = inResults(QString::fromStdString(slip.said), results);
    const QString line =
        QString::fromStdString(slip.line).replace("{said}", said).replace("{place}", QString::fromStdString(run.place));
    const std::string shown = slip.printed ? results.read("log.txt").toStdString() : output;
    EXPECT_EQ(linesWith(shown, said.toStdString()), 1) << shown;
    EXPECT_THAT(shown, HasSubstr(line.toStdString()));
    EXPECT_THAT(output, Not(HasSubstr("@file:")));
    EXPECT_THAT(output, Not(HasSubstr("Could not convert")));
    EXPECT_THAT(output, Not(HasSubstr("%entry@"))); // the script engine's own lines

    switch (slip.run) {
    case Run::goesOn: {
        EXPECT_THAT(output, HasSubstr("model run finished"));
        EXPECT_EQ(allRows(outputOf(results)), rowsWithoutSlip(slip));
        break;
    }
    case Run::stops:
        EXPECT_THAT(output, Not(HasSubstr("model run finished")));
        break;
    case Run::isNotSetUp:
        EXPECT_TRUE(results.read(outputOf(results)) == before);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachSlip, RefusedCall, testing::ValuesIn(slips), [](const auto& info) {
    return std::string(info.param.script->example) + "_" + std::to_string(info.index);
});
