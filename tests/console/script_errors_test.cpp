// A user's script that fails during a run, in each place where the program calls one: what the console shows, the exit
// code, and that a year that goes on goes on as it would have without the error.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

using testing::HasSubstr;
using testing::Not;

namespace {

/// An example run for 5 years with a statement FAIL in one of its scripts or settings. In the faulty run FAIL calls a
/// function that does not exist; in the sound one it is a harmless 0.
struct Case
{
    const char* where;      ///< the place, for the messages of the test
    const char* example;    ///< a folder of examples/
    QString key;            ///< the setting that names the changed script, or that holds the code itself
    QString original;       ///< the example's script that the code goes into; empty: the code is a script of its own
    QString anchor;         ///< the code goes after this text of the original; empty: before its first line
    QString code;           ///< the code, with FAIL
    std::string shown;      ///< what the console shows; {file} and {line} stand for the place of FAIL
    bool goesOn = true;     ///< whether the years go on
    bool sameTables = true; ///< whether every table is that of the sound run (only where the year goes on)
};

struct CaseRun
{
    Outcome outcome;
    QString file; ///< the changed script
    int line = 1; ///< of FAIL in it
};

CaseRun runCase(const Case& c, const QString& fail, const TestProject& results)
{
    CaseRun run;
    const QString code = QString(c.code).replace("FAIL", fail);
    QStringList overrides;
    // After-event code and the console's triggers are code in a setting; the others are files.
    if (c.key.contains(".onAfter") || c.key == "onCreate" || c.key == "onFinish") {
        overrides << c.key + "=" + code;
    } else {
        QString source;
        if (!c.original.isEmpty()) {
            const QString folder = QString(ZARVO_BUILD_PATH "/examples/") + c.example + "/";
            source = QString::fromUtf8(results.read(folder + c.original));
        }
        int at = 0;
        if (!c.anchor.isEmpty()) {
            at = source.indexOf(c.anchor);
            EXPECT_GE(at, 0) << c.anchor.toStdString();
            at += c.anchor.size();
        }
        run.line = source.left(at).count('\n') + 1;
        source.insert(at, c.anchor.isEmpty() ? code + "\n" : code);
        run.file = results.write(c.key == "model.world.timeEventsFile" ? "events.csv" : "changed.js", source.toUtf8());
        overrides << c.key + "=" + run.file;
        if (c.key == "model.world.timeEventsFile")
            overrides << "model.world.timeEventsEnabled=true";
    }
    run.outcome = zarvoc(projectArguments(QString("examples/") + c.example, 5, results, overrides));
    return run;
}

std::string replaced(std::string text, const std::string& name, const std::string& value)
{
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
        text.replace(at, name.size(), value);
    return text;
}

const std::string notDefined = "ReferenceError: nosuch is not defined";

// The year of each after-event code is that of the example's first event of its kind: a fire in year 1, the storm of
// storms.csv in year 3, and the bark beetle, which runs every year, in year 1.
const Case cases[] = {
    // The project script's functions.
    {"onYearBegin", "stand", "system.javascript.fileName", "", "",
     "function onYearBegin() { if (Globals.year == 3) FAIL; }",
     "Script error in onYearBegin (year 3): " + notDefined + " ({file}:{line})"},
    {"onYearEnd", "stand", "system.javascript.fileName", "", "",
     "function onYearEnd() { if (Globals.year == 3) FAIL; }",
     "Script error in onYearEnd (year 3): " + notDefined + " ({file}:{line})"},
    {"onBeforeCreate", "stand", "system.javascript.fileName", "", "", "function onBeforeCreate() { FAIL; }",
     "Script error in onBeforeCreate (set-up): " + notDefined + " ({file}:{line})"},
    {"onAfterCreate", "stand", "system.javascript.fileName", "", "", "function onAfterCreate() { FAIL; }",
     "Script error in onAfterCreate (set-up): " + notDefined + " ({file}:{line})"},
    {"onBeforeDestroy", "stand", "system.javascript.fileName", "", "", "function onBeforeDestroy() { FAIL; }",
     "Script error in onBeforeDestroy (end of the run): " + notDefined + " ({file}:{line})"},
    // The scripted management, after its removals of the year.
    {"manage", "scripted", "model.management.file", "management.js", "",
     "var exampleManage = manage; manage = function (year) { exampleManage(year); if (year == 3) FAIL; };",
     "Script error in manage (year 3): " + notDefined + " ({file}:{line})"},
    // A time event.
    {"time event", "stand", "model.world.timeEventsFile", "", "", "year,script\n3,FAIL",
     "Script error in the column 'script' of the time events '{file}' (year 3): " + notDefined + " (line 1)"},
    // After-event code.
    {"onAfterFire", "disturbances", "modules.fire.onAfterFire", "", "", "FAIL",
     "Script error in onAfterFire (year 1): " + notDefined + " (line 1)"},
    {"onAfterWind", "disturbances", "modules.wind.onAfterWind", "", "", "FAIL",
     "Script error in onAfterWind (year 3): " + notDefined + " (line 1)"},
    {"onAfterBarkbeetle", "disturbances", "modules.barkbeetle.onAfterBarkbeetle", "", "", "FAIL",
     "Script error in onAfterBarkbeetle (year 1): " + notDefined + " (line 1)"},
    // The management engine's hooks.
    {"onInit", "managed", "model.management.umo.file", "management.js", "", "function onInit() { FAIL; }",
     "Script error in onInit (set-up): " + notDefined + " ({file}:{line})"},
    {"onAfterInit", "managed", "model.management.umo.file", "management.js", "", "function onAfterInit() { FAIL; }",
     "Script error in onAfterInit (set-up): " + notDefined + " ({file}:{line})"},
    {"run", "managed", "model.management.umo.file", "management.js", "", "function run(year) { if (year == 3) FAIL; }",
     "Script error in run (year 3): " + notDefined + " ({file}:{line})"},
    {"runStand", "managed", "model.management.umo.file", "management.js", "",
     "function runStand(year) { if (year == 3 && stand.id == 14) FAIL; }",
     "Script error in runStand of the stand 14 (year 3): " + notDefined + " ({file}:{line})"},
    {"runFinalize", "managed", "model.management.umo.file", "management.js", "",
     "function runFinalize(year) { if (year == 3) FAIL; }",
     "Script error in runFinalize (year 3): " + notDefined + " ({file}:{line})"},
    // The fire rests in a year whose onIgnition fails, as it always has, so its draws are not those of the sound run.
    {"Fire.onIgnition", "disturbances", "system.javascript.fileName", "", "",
     "function onAfterCreate() { Fire.onIgnition = function () { if (Globals.year == 3) FAIL; }; }",
     "Script error in Fire.onIgnition (year 3): " + notDefined + " ({file}:{line})", true, false},
    // The fire's handlers of a value: the fire rests for the rest of the year, reported only as a script error.
    {"Fire.onIgnitionRU", "disturbances", "system.javascript.fileName", "", "",
     "function onAfterCreate() { Fire.onIgnitionRU = function (k, s) { if (Globals.year == 3) FAIL; return s; }; }",
     "Script error in Fire.onIgnitionRU (year 3): " + notDefined + " ({file}:{line})", true, false},
    {"Fire.onCalculateFireSize", "disturbances", "system.javascript.fileName", "", "",
     "function onAfterCreate() { Fire.onCalculateFireSize = function (d, s) { if (Globals.year == 1) FAIL; return s; "
     "}; }",
     "Script error in Fire.onCalculateFireSize (year 1): " + notDefined + " ({file}:{line})", true, false},
    {"onCreate", "stand", "onCreate", "", "", "FAIL", "Script error in onCreate (set-up): " + notDefined + " (line 1)"},
    {"onFinish", "stand", "onFinish", "", "", "FAIL",
     "Script error in onFinish (end of the run): " + notDefined + " (line 1)"},
    // Errors that end the year, and with it the run.
    {"an agent's event", "pests", "modules.dryx.file", "agents.js", "onYearEnd(agent) {",
     " if (Globals.year == 3) FAIL;",
     "Error in year 3: Error in execution of the Dryx agent 'moth': -1 Javascript error in event onYearEnd: " +
         notDefined + " ({file}:{line})",
     false},
    {"an agent's cell function", "pests", "modules.dryx.file", "agents.js", "mortality: \"yearsLiving >= 12\",",
     " mortality: function () { if (Globals.year == 3) FAIL; return 0; },",
     "Error in year 3: Error in execution of the Dryx agent 'rootRot': Error in evaluating the value (or no return "
     "value) (JS) for cell ",
     false},
    {"an agent's item function", "pests", "modules.dryx.file", "agents.js", "fractionPerTree: 0.02,",
     " fractionPerTree: function () { if (Globals.year == 3) FAIL; return 0.02; },",
     "Error in year 3: DRYX-Error: \nError in execution of the Dryx agent 'rootRot': the item 'decay': Error in "
     "evaluating the value (or no return value) (JS) for cell ",
     false},
    {"an activity's event", "managed", "model.management.umo.file", "management.js", "trees.load(\"markcompetitor\");",
     " if (Globals.year == 3) FAIL;",
     "Error in year 3: S14Y3: Javascript error in event onExecute: " + notDefined +
         " ({file}:{line})\nin the activity 'selection' of the stand 14",
     false},
    {"the development-stage handler", "scripted", "model.management.file", "management.js", "run: function (cell) {",
     " if (Globals.year == 3) FAIL;",
     "Error in year 3: DevStageOut: error in the handler's function 'run': " + notDefined + " ({file}:{line})", false},
};

} // namespace

class ScriptErrorIn : public testing::TestWithParam<Case>
{
};

TEST_P(ScriptErrorIn, IsShownWithItsPlaceAndYearAndEndsTheRunWithExitCode1)
{
    const Case& c = GetParam();
    const TestProject faultyResults;
    const CaseRun faulty = runCase(c, "nosuch()", faultyResults);
    const std::string shown =
        replaced(replaced(c.shown, "{file}", faulty.file.toStdString()), "{line}", std::to_string(faulty.line));

    EXPECT_EQ(faulty.outcome.exitCode, 1);
    EXPECT_THAT(faulty.outcome.output, HasSubstr("Critical: " + shown)) << faulty.outcome.output;
    EXPECT_THAT(faulty.outcome.output, Not(HasSubstr("Error in setup of DRYX engine")));
    if (!c.goesOn) {
        EXPECT_THAT(faulty.outcome.output, Not(HasSubstr("model run finished")));
        return;
    }
    EXPECT_THAT(faulty.outcome.output, HasSubstr("model run finished"));
    EXPECT_THAT(faulty.outcome.output, Not(HasSubstr("ERROR"))); // no second report of the same error
    EXPECT_THAT(faulty.outcome.output, testing::ContainsRegex("\nCritical: The run met [0-9]+ script errors?.\n"));

    const TestProject soundResults;
    const CaseRun sound = runCase(c, "0", soundResults);
    EXPECT_EQ(sound.outcome.exitCode, 0);
    EXPECT_THAT(sound.outcome.output, Not(HasSubstr("Script error")));
    if (c.sameTables) {
        const std::vector<std::string> soundRows = allRows(soundResults.path("output/output.sqlite"));
        EXPECT_FALSE(soundRows.empty());
        EXPECT_EQ(allRows(faultyResults.path("output/output.sqlite")), soundRows);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPlace, ScriptErrorIn, testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.where;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The same error every year is shown its first three times and then counted, also where the same code runs for each
// stand: one fault in it is one error, however many stands it fails in.
TEST(ScriptErrors, FromTheSamePlaceAreShownThreeTimesAndThenCounted)
{
    struct Repeated
    {
        Case faulty;
        std::vector<std::string> shown; ///< with % for the year of each, the first three
        int total;                      ///< of errors in the 4 years from year 2 on
    };
    const Repeated cases[] = {
        {{"onYearEnd", "stand", "system.javascript.fileName", "", "",
          "function onYearEnd() { if (Globals.year > 1) FAIL; }", ""},
         {"onYearEnd (year 2)", "onYearEnd (year 3)", "onYearEnd (year 4)"},
         4},
        // Each of the example's 23 stands, in the order of their ids, fails every year.
        {{"runStand", "managed", "model.management.umo.file", "management.js", "",
          "function runStand(year) { if (year > 1) FAIL; }", ""},
         {"runStand of the stand 1 (year 2)", "runStand of the stand 2 (year 2)", "runStand of the stand 3 (year 2)"},
         23 * 4},
    };
    for (const auto& [faulty, shown, total] : cases) {
        SCOPED_TRACE(faulty.where);
        const TestProject results;
        const CaseRun run = runCase(faulty, "nosuch()", results);
        const std::string message = notDefined + " (" + run.file.toStdString() + ":" + std::to_string(run.line) + ")";
        const std::string& output = run.outcome.output;

        EXPECT_EQ(run.outcome.exitCode, 1);
        const std::string first = "Critical: Script error in ";
        // Each on a line of its own, also when the progress of the run is on the line before.
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_THAT(output, HasSubstr("\n" + first + shown[i] + ": " + message +
                                          (i == 2 ? " (3rd occurrence, suppressed in the future)\n" : "\n")));
        std::size_t reports = 0;
        for (auto at = output.find(first); at != std::string::npos; at = output.find(first, at + 1))
            ++reports;
        EXPECT_EQ(reports, 3u);
        EXPECT_THAT(output, testing::EndsWith("\nCritical: The run met " + std::to_string(total) +
                                              " script errors.\nCritical: " + std::to_string(total) +
                                              " times in all: " + faulty.where + ": " + message + "\n"));
        EXPECT_THAT(results.read("log.txt").toStdString(), HasSubstr(shown[2] + ": " + message));
    }
}

// A call of the scripted management whose formula fails or whose argument makes no sense throws into the script: the
// rest of the year's management is not done, and a script that catches the error goes on.
namespace {

struct ChangedManagement
{
    Outcome outcome;
    QString file;    ///< the changed script
    int line = 1;    ///< of the change in it
    int removed = 0; ///< trees taken out of the forest by any cause but a natural death
};

/// The scripted example for 5 years, with its management script's first `from` replaced by `to`.
ChangedManagement runChangedManagement(const QString& from, const QString& to, const TestProject& results)
{
    ChangedManagement run;
    QString source = QString::fromUtf8(results.read(ZARVO_BUILD_PATH "/examples/scripted/management.js"));
    const int at = source.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    run.line = source.left(at).count('\n') + 1;
    run.file = results.write("changed.js", source.replace(at, from.size(), to).toUtf8());
    run.outcome = zarvoc(projectArguments("examples/scripted", 5, results, {"model.management.file=" + run.file}));
    run.removed =
        querySqlite(results.path("output/output.sqlite"), "select count(*) from treeremoved where reason != 0")
            .at(0)
            .at(0)
            .toInt();
    return run;
}

/// The number of trees that the unchanged example removes.
int removedBySoundRun()
{
    static const int removed = [] {
        const TestProject results;
        const ChangedManagement sound = runChangedManagement("function manage", "function manage", results);
        EXPECT_EQ(sound.outcome.exitCode, 0);
        return sound.removed;
    }();
    return removed;
}

const QString misspeltFilter = "management.filter(\"speciez = \" + species);";
const std::string misspeltFilterMessage =
    "management.filter: the formula 'speciez = potr' fails: Expression::parse: Error in: speciez = potr : Variable "
    "'speciez' in (strict) expression 'speciez = potr' not available!";

} // namespace

TEST(FailingManagementCall, IsAnErrorOfTheScriptWithItsCallFormulaPlaceAndYear)
{
    const TestProject results;
    const ChangedManagement run =
        runChangedManagement("management.filter(\"species = \" + species);", misspeltFilter, results);

    EXPECT_EQ(run.outcome.exitCode, 1);
    EXPECT_THAT(run.outcome.output,
                HasSubstr("\nCritical: Script error in manage (year 3): Error: " + misspeltFilterMessage + " (" +
                          run.file.toStdString() + ":" + std::to_string(run.line) + ")\n"));
    EXPECT_THAT(run.outcome.output, HasSubstr("model run finished"));
    EXPECT_THAT(run.outcome.output, HasSubstr("\nCritical: The run met 1 script error.\n"));
    EXPECT_LE(run.removed, removedBySoundRun());
}

TEST(FailingManagementCall, ThatTheScriptCatchesLetsItGoOn)
{
    const TestProject results;
    const ChangedManagement run =
        runChangedManagement("management.filter(\"species = \" + species);",
                             "try { " + misspeltFilter + " } catch (e) { print(\"caught: \" + e.message); }", results);

    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.output;
    EXPECT_THAT(run.outcome.output, Not(HasSubstr("Script error")));
    EXPECT_THAT(results.read("log.txt").toStdString(), HasSubstr("\"caught: " + misspeltFilterMessage + "\"\n"));
}

TEST(FailingManagementCall, OfEachKindEndsTheYearsManagementAndTheRunWithExitCode1)
{
    struct Failing
    {
        QString call;
        std::string message; ///< how it begins
    };
    const Failing calls[] = {
        // Formulas.
        {"management.kill('dbh >> 3', 1)", "management.kill: the formula 'dbh >> 3' fails: "},
        {"management.manage('hieght > 3', 1)", "management.manage: the formula 'hieght > 3' fails: "},
        {"management.sum('volumen')", "management.sum: the formula 'volumen' fails: "},
        {"management.mean('dbh', 'speciez = piab')", "management.mean: the formula 'speciez = piab' fails: "},
        {"management.load('dbh >')", "management.load: the formula 'dbh >' fails: "},
        {"management.sort('-dbhh')", "management.sort: the formula '-dbhh' fails: "},
        {"management.killSaplings(Map, 1, 'heigth > 1')", "management.killSaplings: the formula 'heigth > 1' fails: "},
        {"Globals.resourceUnitGrid('volumen')", "Globals.resourceUnitGrid: the formula 'volumen' fails: "},
        {"Globals.grid('height').sum('x +')", "Grid.sum: the formula 'x +' fails: "},
        {"Map.createStand(9, 'x <', false)", "Map.createStand: the formula 'x <' fails: "},
        // Maps and stands.
        {"management.loadFromMap(Map, 9)", "management.loadFromMap: the map '"},
        {"management.slashSnags(Globals, 1, 1)", "management.slashSnags: the first argument is no map"},
        {"Globals.addSaplingsOnMap(null, 1, 'fasy', 600, 0.5, 3)",
         "Globals.addSaplingsOnMap: the first argument is not a valid map"},
        // Numbers.
        {"management.remain(0 / 0)",
         "management.remain: the number of trees to keep is NaN; give a whole number of 0 or more"},
        {"management.manage('1', 0 / 0)",
         "management.manage: the probability of removal is NaN; give a number from 0 to 1"},
        {"management.removeStem = 0 / 0",
         "management.removeStem: the share of the biomass that leaves the site is NaN; give a number from 0 to 1"},
    };
    for (const auto& [call, message] : calls) {
        SCOPED_TRACE(call.toStdString());
        const TestProject results;
        const ChangedManagement run = runChangedManagement(
            "function manage(year) {", "function manage(year) { if (year == 3) " + call + ";", results);
        EXPECT_EQ(run.outcome.exitCode, 1);
        EXPECT_THAT(run.outcome.output, HasSubstr("\nCritical: Script error in manage (year 3): Error: " + message));
        EXPECT_THAT(run.outcome.output,
                    HasSubstr(" (" + run.file.toStdString() + ":" + std::to_string(run.line) + ")\n"));
        EXPECT_THAT(run.outcome.output, HasSubstr("model run finished"));
        EXPECT_LE(run.removed, removedBySoundRun());
    }
}
