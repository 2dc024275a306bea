/*
 * Runs zarvoc on small projects and on an example with something changed in the settings or
 * tables, and checks the exit code, the printed text and, in many tests, the output database. A
 * number that cannot be read, or that the rule of its key refuses, must give exit code 1 and leave
 * the database as a good run before it wrote it. A slip that the run can go on with must give exit
 * code 0, one message where one is due, and the same table rows as a run without it. A project
 * must be saved before its run; arguments after the file and the years then override its keys.
 */
#include "core/helper.h"
#include "support/run_example.h"
#include "support/table_checks.h"
#include "support/test_project.h"

#include <QRectF>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Settings, time events and environment tables with text, NaN or infinity where a number is wanted.
class BadSettings : public testing::Test
{
protected:
    // Gives a small project that runs as it is, so that a refusal comes from what a test changes.
    BadSettings()
    {
        project.setStand({{"piab", 50, 20, 30}});
        project.enableOutputs({"stand"});
        // The tests read output/result.sqlite, so the name of the database is fixed here.
        project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
        project.set("model.site.deltaAvailableNitrogen", ""); // left empty, as a project may, for a time event
        // The wind and fire keys start from values that their rules accept, such as 10 for
        // durationPerIteration, which must be above 0. When a case changes one of them, the
        // message is about that one. The modules themselves are not switched on here.
        project.set({{"modules.wind.speed", 0},
                     {"modules.wind.direction", 0},
                     {"modules.wind.duration", 0},
                     {"modules.wind.dayOfYear", 0},
                     {"modules.wind.durationPerIteration", 10},
                     {"modules.wind.gustModifier", 1},
                     {"modules.fire.wind.speedMin", 5}});
    }

    /// The keys that load `file` as the time events.
    QStringList events(const QString& name, const QByteArray& content) const
    {
        // The file is written as soon as this is called, not when the run starts. A list of cases
        // therefore writes all of its files before the first run, and each needs a name of its
        // own.
        project.write(name, content);
        return {"model.world.timeEventsEnabled=true", "model.world.timeEventsFile=" + name};
    }

    /// The keys that load `file` as the environment table of the one unit, found by its indices.
    QStringList environment(const QString& name, const QByteArray& content) const
    {
        project.write(name, content);
        // In matrix mode, the columns x and y hold the indices of a unit, not metres: 0,0 is the
        // first one. A row for a unit that the world lacks is still checked, as place.csv shows
        // with x = 1.
        return {"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                "model.world.environmentFile=" + name};
    }

    TestProject project;
};

// What to add to a run and what it must print in return. The settings are key=value arguments,
// which come after the project file and the number of years.
struct BadCase
{
    QStringList settings;
    std::vector<std::string> message; ///< parts of the message, each of which it must hold
};

} // namespace

// One good run of two years gives the database to compare with; then each case runs the same saved
// project with its settings as extra arguments. The project file itself stays unchanged, so the
// cases do not depend on their order.
TEST_F(BadSettings, StopTheRunBeforeItsFirstYearAndNameTheFileThePlaceAndTheText)
{
    const QString file = project.save();
    ASSERT_EQ(zarvoc({file, "2"}).exitCode, 0);
    const QByteArray before = project.read("output/result.sqlite");
    ASSERT_FALSE(before.isEmpty());

    // A value given as an argument is reported as from the command line, while a value from a
    // table is named by file, line and column.
    const std::string commandLine = "The command line, key ";
    const BadCase cases[] = {
        // Keys of the project file, here set on the command line.
        {{"model.world.width=abc"}, {commandLine + "'model.world.width': 'abc' is not a number."}},
        {{"model.world.buffer=12x"}, {commandLine + "'model.world.buffer': '12x' is not a number."}},
        {{"model.climate.co2concentration=nan"}, {commandLine + "'model.climate.co2concentration': 'nan' is not"}},
        {{"model.climate.co2concentration=0"},
         {commandLine + "'model.climate.co2concentration': 0 ppm is no CO2 concentration of the air; it must be"}},
        {{"model.parameter.gpp_per_year=inf"}, {commandLine + "'model.parameter.gpp_per_year': 'inf' is not"}},
        {{"model.initialization.randomFunction=1+*x"},
         {commandLine + "'model.initialization.randomFunction': Expression::parse: Error in: 1+*x"}},
        {{"model.settings.regenerationEnabled=true", "model.settings.seedDispersal.seedBelt.enabled=true"},
         {file.toStdString() +
          "', key 'model.settings.seedDispersal.seedBelt.sizeX': setup of external seed dispersal: "
          "invalid"}},
        {{"system.settings.randomSeed=seven"}, {commandLine + "'system.settings.randomSeed': 'seven' is not a"}},
        {{"model.world.width=" + QString(100000, '9') + "x"}, {commandLine + "'model.world.width': '9999"}},
        // Numbers in lists of the project file.
        {{"model.settings.regenerationEnabled=true", "model.species.sprouting.adultSproutProbability=piab half"},
         {commandLine + "'model.species.sprouting.adultSproutProbability': 'half' is not a number."}},
        {{"output.landscape_removed.enabled=true", "output.landscape_removed.dbhClasses=10,2O,30"},
         {commandLine + "'output.landscape_removed.dbhClasses': '2O' is not a number."}},
        {{"model.climate.randomSamplingEnabled=true", "model.climate.randomSamplingList=0 nine"},
         {commandLine + "'model.climate.randomSamplingList': 'nine' is not a whole number."}},
        // Time events: the value of a key that holds a number, and the year.
        {events("co2.csv", "year,model.climate.co2concentration\n3,abc\n"),
         {"co2.csv', line 2, column 'model.climate.co2concentration': 'abc' is not a number."}},
        {events("noted.csv", "# ppm\nyear,model.climate.co2concentration\n3,400\n5,inf\n"),
         {"noted.csv', line 4, column 'model.climate.co2concentration': 'inf' is not a number."}},
        {events("word.csv", "year,model.climate.co2concentration\nabc,400\n"),
         {"word.csv', line 2, column 'year': 'abc' is not a whole number."}},
        {events("half.csv", "year,model.climate.co2concentration\n2.5,400\n"),
         {"half.csv', line 2, column 'year': '2.5' is not a whole number."}},
        {events("zero.csv", "year,model.climate.temperatureShift,model.climate.co2concentration\n2,0,400\n0,1,400\n"),
         {"zero.csv', line 3, column 'model.climate.co2concentration': the event of year 0 never happens"}},
        {events("blank.csv", "year,model.climate.co2concentration\n3,400\n,380\n"),
         {"blank.csv', line 3, column 'year': the field is empty, but an event needs a year"}},
        // A key that is read as a number, also where the project file leaves it empty.
        {QStringList{"model.climate.temperatureShift="} +
             events("shift.csv", "year,model.climate.temperatureShift\n2,warm\n"),
         {"shift.csv', line 2, column 'model.climate.temperatureShift': 'warm' is not a number."}},
        {events("nitrogen.csv", "year,model.site.deltaAvailableNitrogen\n2,more\n"),
         {"nitrogen.csv', line 2, column 'model.site.deltaAvailableNitrogen': 'more' is not a number."}},
        // A value that the key's own rule refuses, in a later year.
        {events("ppm.csv", "year,model.climate.co2concentration\n1,400\n7,0\n"),
         {"ppm.csv', line 3, column 'model.climate.co2concentration': 0 ppm is no CO2 concentration of the air; it "
          "must be above 0."}},
        {events("minus.csv", "year,model.climate.co2concentration\n-1,400\n"),
         {"minus.csv', line 2", "'-1' is no year"}},
        {events("wide.csv", "year,model.climate.co2concentration\n3,400,1\n"),
         {"number of data columns different than head columns", "wide.csv', line 2"}},
        // Environment tables: the columns of keys that hold a number, and those that find the row.
        {environment("text.csv", "x,y,model.site.soilDepth\n0,0,abc\n"),
         {"text.csv', line 2, column 'model.site.soilDepth': 'abc' is not a number."}},
        {environment("nan.csv", "x,y,model.site.pctSand,model.site.soilDepth\n0,0,nan,100\n"),
         {"nan.csv', line 2, column 'model.site.pctSand': 'nan' is not a number."}},
        {environment("place.csv", "x,y,model.site.soilDepth\n0,0,100\n1,zero,100\n"),
         {"place.csv', line 3, column 'y': 'zero' is not a whole number."}},
        // A key that the project file leaves empty takes its number from the table: a fault there names the field.
        {QStringList{"model.site.availableNitrogen="} +
             environment("open.csv", "x,y,model.site.availableNitrogen\n0,0,8O\n"),
         {"open.csv', line 2, column 'model.site.availableNitrogen': '8O' is not a number."}},
        // Refusals of what a row of the table sets name its field too.
        {environment("soil.csv", "x,y,model.site.pctSand,model.site.pctSilt,model.site.pctClay\n0,0,25,50,20\n"),
         {"soil.csv', line 2, column 'model.site.pctSand': Setup Watercycle: soil composition percentages do not sum "
          "up to 100. Sand: 25, Silt: 50 Clay: 20"}},
        {environment("climate.csv", "x,y,model.climate.tableName\n0,0,alpine\n"),
         {"climate.csv', line 2, column 'model.climate.tableName': the climate database '",
          "climate.sqlite' has no table 'alpine'."}},
        {environment("long.csv", "x,y,model.site.soilDepth\n0,0," + QByteArray(5000, '7') + "x\n"),
         {"long.csv', line 2, column 'model.site.soilDepth': '7777", "...' (5001 characters) is not a number."}},
        // A share of the soil that a row leaves out is named, not the first of the three.
        {environment("clay.csv", "x,y,model.site.pctSand,model.site.pctSilt,model.site.pctClay\n0,0,40,40,\n"),
         {"clay.csv', line 2, column 'model.site.pctClay': Setup Watercycle: soil composition percentages do not sum "
          "up to 100. Sand: 40, Silt: 40 Clay: 0"}},
        // Storms, shifts and amounts that no weather has, in a time event and on the command line alike.
        {events("storm.csv", "year,modules.wind.speed\n3,-18\n"),
         {"storm.csv', line 2, column 'modules.wind.speed': -18 m/s is no wind speed; it must be 0 or more."}},
        {events("calm.csv", "year,modules.wind.speed,modules.wind.duration\n3,18,-60\n"),
         {"calm.csv', line 2, column 'modules.wind.duration': -60 is no duration of a storm; it must be 0 or more."}},
        {events("day.csv", "year,modules.wind.dayOfYear\n3,300\n5,400\n"),
         {"day.csv', line 3, column 'modules.wind.dayOfYear': 400 is no day of the year, which counts the days from 0 "
          "(1 January) to 365"}},
        {events("dry.csv", "year,model.climate.precipitationShift\n0,-0.5\n"),
         {"dry.csv', line 2, column 'model.climate.precipitationShift': -0.5 is no factor on precipitation; it must "
          "be 0 or more."}},
        {{"model.climate.precipitationShift=-1"},
         {commandLine + "'model.climate.precipitationShift': -1 is no factor on precipitation; it must be 0 or more."}},
        {{"modules.wind.enabled=true", "modules.wind.speed=-18"},
         {commandLine + "'modules.wind.speed': -18 m/s is no wind speed; it must be 0 or more."}},
        {{"modules.wind.enabled=true", "modules.wind.durationPerIteration=0"},
         {commandLine + "'modules.wind.durationPerIteration': 0 is no duration of an iteration; it must be above 0."}},
        {{"modules.wind.enabled=true", "modules.wind.gustModifier=-0.2"},
         {commandLine + "'modules.wind.gustModifier': -0.2 is no share by which gusts change the wind speed; it must "
                        "be 0 or more."}},
        {{"modules.wind.enabled=true", "modules.wind.dayOfYear=366"},
         {commandLine + "'modules.wind.dayOfYear': 366 is no day of the year"}},
        {{"modules.fire.enabled=true", "modules.fire.wind.speedMin=-4"},
         {commandLine + "'modules.fire.wind.speedMin': -4 m/s is no wind speed; it must be 0 or more."}},
        {{"model.parameter.gpp_per_year=-2"},
         {commandLine + "'model.parameter.gpp_per_year': -2 is no production of a year; it must be 0 or more."}},
        {{"model.settings.regenerationEnabled=true", "model.settings.browsing.enabled=true",
          "model.settings.browsing.browsingPressure=-1"},
         {commandLine + "'model.settings.browsing.browsingPressure': -1 is no factor on the odds of browsing"}},
        // The same rules hold where the switch of what reads the key is off, as they do for a time event.
        {{"model.settings.regenerationEnabled=true", "model.settings.browsing.enabled=false",
          "model.settings.browsing.browsingPressure=-1"},
         {commandLine + "'model.settings.browsing.browsingPressure': -1 is no factor on the odds of browsing"}},
        {{"model.settings.regenerationEnabled=false", "model.settings.browsing.browsingPressure=-1"},
         {commandLine + "'model.settings.browsing.browsingPressure': -1 is no factor on the odds of browsing"}},
        {{"model.settings.browsing.browsingPressure=some"},
         {commandLine + "'model.settings.browsing.browsingPressure': 'some' is not a number."}},
        {{"modules.wind.enabled=false", "modules.wind.speed=-18"},
         {commandLine + "'modules.wind.speed': -18 m/s is no wind speed; it must be 0 or more."}},
        {{"modules.wind.enabled=false", "modules.wind.duration=-60"},
         {commandLine + "'modules.wind.duration': -60 is no duration of a storm; it must be 0 or more."}},
        {{"modules.wind.enabled=false", "modules.wind.dayOfYear=400"},
         {commandLine + "'modules.wind.dayOfYear': 400 is no day of the year"}},
        // A key of the years without limits must still hold a number, as its time events must.
        {{"modules.wind.enabled=false", "modules.wind.direction=west"},
         {commandLine + "'modules.wind.direction': 'west' is not a number."}},
        {{"model.site.deltaAvailableNitrogen=more"},
         {commandLine + "'model.site.deltaAvailableNitrogen': 'more' is not a number."}},
        {environment("browse.csv", "x,y,model.settings.browsing.browsingPressure\n0,0,-1\n"),
         {"browse.csv', line 2, column 'model.settings.browsing.browsingPressure': -1 is no factor on the odds of "
          "browsing"}},
        {environment("rain.csv", "x,y,model.climate.precipitationShift\n0,0,-0.5\n"),
         {"rain.csv', line 2, column 'model.climate.precipitationShift': -0.5 is no factor on precipitation"}},
        // The key that chooses how the first trees are made.
        {{"model.initialization.mode="},
         {commandLine + "'model.initialization.mode': StandLoader::processInit: invalid initalization.mode! The key is "
                        "empty, but it chooses how the first trees are made: give one of single, unit, map, standgrid "
                        "and snapshot."}},
        // A species table of the environment that the database lacks is named by the first field that names it.
        {environment("species.csv", "x,y,model.species.source\n0,0,nosuch\n"),
         {"species.csv', line 2, column 'model.species.source': ", "table 'nosuch'"}},
        // A file that the run needs, named by a key that is empty.
        {{"system.database.climate="},
         {commandLine + "'system.database.climate': the key is empty, but it names the climate database, which the "
                        "run needs: give the file's name."}},
        {{"model.world.timeEventsEnabled=true", "model.world.timeEventsFile="},
         {commandLine + "'model.world.timeEventsFile': the key is empty, but it names the table of time events"}},
        {{"model.initialization.mode=snapshot", "model.initialization.file=" + project.path("treeless.sqlite")},
         {commandLine + "'model.initialization.file': '", "treeless.sqlite' is no model snapshot: it is no SQLite "
                                                          "database, or it has no table 'trees'."}},
        // Formulas of the outputs, which are parsed before the first year.
        {{"output.stand.condition=year>>3"},
         {commandLine + "'output.stand.condition': Expression::parse: Error in: year>>3 :"}},
        {{"output.tree.enabled=true", "output.tree.filter=dbh>>30"},
         {commandLine + "'output.tree.filter': Expression::parse: Error in: dbh>>30 :"}},
        // An argument without "=" would set the key to its own name.
        {{"output.tree.enabled"}, {"The command line: 'output.tree.enabled' has no '='; write it as key=value."}},
    };
    // The case that names this file needed just its path, so the database can be made here, before
    // the loop. It is a valid SQLite file without a table 'trees', one of the two reasons that the
    // message gives.
    querySqlite(project.path("treeless.sqlite"), "create table soil (id integer)");
    for (const auto& [settings, message] : cases) {
        const Outcome run = zarvoc(QStringList{file, "2"} + settings);
        // Both streams are joined, since the checks below ask what was said and how often, not
        // where.
        const std::string printed = run.output + run.errors;
        EXPECT_EQ(run.exitCode, 1) << message.front();
        // The parts are looked for one by one, because between them there can be a path that
        // depends on the test's directory or a text that is cut short.
        for (const std::string& part : message)
            EXPECT_THAT(printed, HasSubstr(part));
        // Searching both streams together also finds a message that was printed on each of them.
        EXPECT_EQ(occurrences(printed, message.front()), 1) << printed;
        // Neither a year that has begun nor the closing words of a run may appear: the refusal
        // must come before the simulation.
        EXPECT_THAT(printed, Not(ContainsRegex("simulating year|model run finished")));
        // The refusal names its place: it stands alone, without words on what the environment had done before.
        EXPECT_THAT(printed, Not(ContainsRegex("An error occured during the setup|last Climate:|last Speciesset")));
        // One case gives a width of 100001 characters, so this holds only if the message quotes a
        // shortened text.
        EXPECT_LT(printed.size(), 10000u) << "a long text is cut";
        EXPECT_TRUE(project.read("output/result.sqlite") == before) << message.front();
    }
}

// The three cases leave a value empty in three places: on the command line, in a time event and in
// an environment table. The run must finish in each.
TEST_F(BadSettings, AnEmptyValueKeepsItsDefault)
{
    const QString file = project.save();
    for (const QStringList& settings : {QStringList{"model.world.width=", "model.world.buffer="},
                                        events("empty.csv", "year,model.climate.co2concentration\n1,\n"),
                                        environment("blank.csv", "x,y,model.site.soilDepth\n0,0,\n")}) {
        const Outcome run = zarvoc(QStringList{file, "1"} + settings);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    }
}

// An event that is due in year 2 must be refused before year 1, although the event of year 1 is
// valid and the key has no value of its own. The check can thus not wait until the event is
// applied.
TEST_F(BadSettings, ATimeEventForAKeyThatTheProjectLeavesEmptyIsCheckedAtTheStartByTheRuleOfTheKey)
{
    // The project file gives the key no value, but its reader wants a number above 0.
    const QStringList settings = QStringList{"model.climate.co2concentration="} +
                                 events("late.csv", "year,model.climate.co2concentration\n1,400\n2,8O\n");
    const Outcome run = zarvoc(QStringList{project.save(), "3"} + settings);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output + run.errors,
                HasSubstr("late.csv', line 3, column 'model.climate.co2concentration': '8O' is not a number."));
    EXPECT_THAT(run.output, Not(HasSubstr("simulating year")));
}

// Uses the example project with its stand file replaced by a copy in the test's directory. The
// good copy runs first, then the copy is rewritten at the same path for each fault, so the
// arguments stay the same for each run.
TEST(BadStandFile, TheManagementEngineStopsAtAFieldThatIsNoNumber)
{
    // Serves as a directory for the copy and the results; the project that runs is the example.
    const TestProject results;
    const QByteArray sound = Helper::loadFile(ZARVO_BUILD_PATH "/examples/managed/stands.csv");
    const QString file = results.write("stands.csv", sound);
    const QStringList settings{"model.management.umo.agentDataFile=" + file};
    const Outcome soundRun = zarvoc(projectArguments("examples/managed", 1, results, settings));
    ASSERT_EQ(soundRun.exitCode, 0) << soundRun.output;
    const QByteArray before = results.read("output/output.sqlite");

    // Line 3, below a comment and the column names, is the first stand's: "1,estate,company,95".
    const std::pair<QByteArray, std::string> faults[] = {
        {"1x,estate,company,95", "line 3, column 'id': '1x' is not a whole number."},
        {"1,estate,company,9x", "line 3, column 'age': '9x' is not a number."},
        {"1,estate,company,nan", "line 3, column 'age': 'nan' is not a number."},
    };
    for (const auto& [row, message] : faults) {
        QList<QByteArray> lines = sound.split('\n');
        lines[2] = row;
        results.write("stands.csv", lines.join('\n'));
        const Outcome run = zarvoc(projectArguments("examples/managed", 1, results, settings));
        EXPECT_EQ(run.exitCode, 1) << message;
        EXPECT_THAT(run.output, HasSubstr("'" + file.toStdString() + "', " + message));
        EXPECT_THAT(run.output, Not(HasSubstr("simulating year")));
        EXPECT_TRUE(results.read("output/output.sqlite") == before) << message;
    }

    // An empty age is no age, as it always was.
    QList<QByteArray> lines = sound.split('\n');
    // The comma at the end keeps the fourth field, empty; without it the row would have a column
    // too few.
    lines[2] = "1,estate,company,";
    // Replaces the last fault, an age of nan, which would still stop the run.
    results.write("stands.csv", lines.join('\n'));
    EXPECT_EQ(zarvoc(projectArguments("examples/managed", 1, results, settings)).exitCode, 0);
}

// Three units of 100 m stand side by side, and the grid is one cell of 100 m with the id 1. The
// first unit finds its row in sites.csv, the other two have no id, and the run goes on with 2 of 3
// in the warning.
TEST(EnvironmentGrid, UnitsOutsideItAreCountedOnTheConsole)
{
    TestProject project;
    project.setWorld(300, 100).setStand({{"piab", 50, 20, 30}});
    // The grid covers the first of the three units only.
    const QString grid = project.writeRaster("ids.asc", QRectF(0, 0, 100, 100), 100, [](double, double) { return 1; });
    project.write("sites.csv", "id,model.site.soilDepth\n1,90\n");
    project.set({{"model.world.environmentEnabled", true},
                 {"model.world.environmentMode", "grid"},
                 {"model.world.environmentGrid", grid},
                 {"model.world.environmentFile", "sites.csv"}});
    const Outcome run = zarvoc({project.save(), "1"});
    const std::string printed = run.output + run.errors;
    EXPECT_EQ(run.exitCode, 0) << printed;
    const std::string warning = "Warning: 2 of 3 resource units lie outside the environment grid '" +
                                grid.toStdString() + "' or on its cells without an id.";
    EXPECT_THAT(printed, HasSubstr(warning));
    // Equal first and last positions mean one match, but also none, when both are npos; the check
    // above rules that out.
    EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << "once";
}

namespace {

/// A slip that the run goes on with. `prepare` writes the project with the slip or, for `slipped` false, without
/// it, and gives the key=value settings of the run.
struct SlipCase
{
    const char* name;
    // Called once for each of the two runs, each time with a new project that is saved afterwards,
    // so changes to it reach the project file.
    std::function<QStringList(TestProject& project, bool slipped)> prepare;
    const char* line; ///< what the console says once of the slip; empty where nothing may be said
};

/// The line of the file that holds `text`, counted from 1.
int lineOf(const QString& file, const QString& text)
{
    // A text that is not found gives one more than the number of lines, so a comparison with a
    // message fails rather than matching by chance.
    const QStringList lines = QString::fromUtf8(Helper::loadFile(file)).split('\n');
    return int(std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }) -
               lines.begin()) +
           1;
}

} // namespace

// Yes/no values that are none of "true", "True", "1", "false", "False", "0" or empty are read as false, time events
// of keys that the model reads only when it is created change nothing, and a separator at the end of every line of a
// table names no column: each is said once, if at all, and the tables are those of the run without the slip.
TEST(SlipsInSettings, AreSaidOnceAndTheTablesAreThoseOfTheRunWithoutThem)
{
    // Makes the `prepare` of a case that changes one key in the project file. The inner lambda
    // outlives this call: it copies the key and keeps the two pointers, which must point to string
    // literals or other text that lives as long as the cases.
    const auto set = [](const QString& key, const char* slip, const char* sound) {
        return [=](TestProject& project, bool slipped) {
            project.set(key, slipped ? slip : sound);
            return QStringList();
        };
    };
    // Time events are switched on in both runs, so that the text of the table is the one
    // difference between them.
    const auto events = [](const QByteArray& slip, const QByteArray& sound) {
        return [=](TestProject& project, bool slipped) {
            project.write("events.csv", slipped ? slip : sound);
            return QStringList{"model.world.timeEventsEnabled=true", "model.world.timeEventsFile=events.csv"};
        };
    };
    // The slip: a column for a key that the model reads before it sets up the units, with a value other than that of
    // the project file. Without it, the table gives the units the project file's nitrogen.
    const auto landscapeColumn = [](const QString& key, const char* value) {
        return [=](TestProject& project, bool slipped) {
            project.setWorld(200, 100);
            // With growthEnabled and false, the table reads x,y,model.settings.growthEnabled, then
            // 0,0,false and 1,0,false; %2 is filled in twice. Both tables have a row for each of
            // the two units, and the environment is on in both runs.
            project.write("sites.csv", slipped
                                           ? QString("x,y,model.settings.%1\n0,0,%2\n1,0,%2\n").arg(key, value).toUtf8()
                                           : QByteArray("x,y,model.site.availableNitrogen\n0,0,65\n1,0,65\n"));
            return QStringList{"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                               "model.world.environmentFile=sites.csv"};
        };
    };
    // The good value has to be what the slip is read as, or the tables would differ: 'treu' goes
    // with false, and yeer>1 with year>1. An empty text means that the run may say nothing, as for
    // a separator at the end of a line, even if only the captions have it. The texts leave out the
    // start of a message where it holds a path.
    const SlipCase cases[] = {
        {"a word", set("model.settings.regenerationEnabled", "treu", "false"),
         "key 'model.settings.regenerationEnabled': 'treu' is read as false; write true or false."},
        {"a blank in front", set("system.settings.multithreading", " true", "false"),
         "key 'system.settings.multithreading': ' true' is read as false; write true or false."},
        {"capitals", set("output.tree.enabled", "TRUE", "false"),
         "key 'output.tree.enabled': 'TRUE' is read as false; write true or false."},
        {"a free parameter, which takes only true and 1", set("model.parameter.torus", "True", "false"),
         "key 'model.parameter.torus': 'True' is read as false; write true or false."},
        {"on the command line",
         [](TestProject&, bool slipped) {
             return QStringList{slipped ? "output.tree.enabled=yes" : "output.tree.enabled=false"};
         },
         "The command line, key 'output.tree.enabled': 'yes' is read as false; write true or false."},
        {"in a time event, said before the first year",
         events("year,model.settings.browsing.enabled\n2,yes\n", "year,model.settings.browsing.enabled\n2,false\n"),
         "events.csv', line 2, column 'model.settings.browsing.enabled': 'yes' is read as false; write true or false."},
        {"in a yes/no column of the species table",
         [](TestProject& project, bool slipped) {
             // The species database changes in both runs: 0 is what 'yes' is read as, so piab has
             // the same value in either.
             project.changeSpecies(slipped ? "update species set isConiferous = 'yes' where shortName = 'piab'"
                                           : "update species set isConiferous = 0 where shortName = 'piab'");
             return QStringList();
         },
         "species table 'species', species 'piab', column 'isConiferous': 'yes' is read as false; write true or "
         "false."},
        {"in rows of the environment, said once for the column, at the first row that holds it",
         [](TestProject& project, bool slipped) {
             project.setWorld(400, 100);
             const char* value = slipped ? "yes" : "false";
             project.write("sites.csv", QString("x,y,model.settings.waterUseSoilSaturation\n0,0,false\n1,0,%1\n2,0,"
                                                "%1\n3,0,%1\n")
                                            .arg(value)
                                            .toUtf8());
             return QStringList{"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                                "model.world.environmentFile=sites.csv"};
         },
         "sites.csv', line 3, column 'model.settings.waterUseSoilSaturation': 'yes' is read as false; write true or "
         "false."},
        {"in rows of the environment, for a switch of the years that the project file writes as 1",
         [](TestProject& project, bool slipped) {
             project.setWorld(300, 100);
             project.set("model.settings.browsing.enabled", "1");
             // The project file switches browsing on with 1, and the table leaves it on for the
             // first unit and off for the other two, so a switch that differs between units is
             // tried as well.
             project.write("sites.csv", QString("x,y,model.settings.browsing.enabled\n0,0,1\n1,0,%1\n2,0,%1\n")
                                            .arg(slipped ? "yes" : "false")
                                            .toUtf8());
             return QStringList{"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                                "model.world.environmentFile=sites.csv"};
         },
         "sites.csv', line 3, column 'model.settings.browsing.enabled': 'yes' is read as false; write true or false."},
        {"a column of the environment whose key is read once for the landscape",
         landscapeColumn("growthEnabled", "false"),
         "sites.csv', column 'model.settings.growthEnabled': the model reads this key once for the whole landscape, "
         "before it sets up the units, so the column changes nothing but what a script reads of it."},
        {"another such column", landscapeColumn("usePARFractionBelowGroundAllocation", "true"),
         "sites.csv', column 'model.settings.usePARFractionBelowGroundAllocation': the model reads this key once"},
        {"and a third", landscapeColumn("soil.useDynamicAvailableNitrogen", "true"),
         "sites.csv', column 'model.settings.soil.useDynamicAvailableNitrogen': the model reads this key once"},
        {"a condition whose name for the year is not year", set("output.stand.condition", "yeer>1", "year>1"),
         "key 'output.stand.condition': the condition takes 'yeer' for the year, as it takes its first name for the "
         "year whatever it is; write year."},
        {"a condition of one year by another name", set("output.landscape.condition", "foo=2", "year=2"),
         "key 'output.landscape.condition': the condition takes 'foo' for the year"},
        {"a time event of a key that is read only at the start",
         [](TestProject& project, bool slipped) {
             // The table is on disk in both runs, but just the run with the slip loads it. The
             // comparison is thus between a run with the event of year 2 and one without any
             // events.
             project.write("events.csv", "year,model.settings.epsilon\n2,1.8\n");
             return slipped ? QStringList{"model.world.timeEventsEnabled=true", "model.world.timeEventsFile=events.csv"}
                            : QStringList();
         },
         "events.csv', column 'model.settings.epsilon': the model reads this key only when it is created, so its "
         "time events change nothing but what a script reads of it."},
        {"a separator at the end of every line of the time events",
         events("year,model.climate.co2concentration,\n2,450,\n", "year,model.climate.co2concentration\n2,450\n"), ""},
        {"a separator at the end of the captions of the time events only",
         events("year,model.climate.co2concentration,\n2,450\n", "year,model.climate.co2concentration\n2,450\n"), ""},
        {"a separator at the end of every line of the environment",
         [](TestProject& project, bool slipped) {
             // Without the slip, the separators are gone but the depth of 80 stays, so an extra
             // column without a name must be ignored and not shift the others.
             project.write("sites.csv",
                           slipped ? "x,y,model.site.soilDepth,\n0,0,80,\n" : "x,y,model.site.soilDepth\n0,0,80\n");
             return QStringList{"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                                "model.world.environmentFile=sites.csv"};
         },
         ""},
    };
    // Each case is run twice, without and with the slip. The first run must print no such warning,
    // the second the expected one if there is one, and the rows read from the two databases must
    // be equal.
    for (const auto& [name, prepare, line] : cases) {
        SCOPED_TRACE(name);
        // Indexed by `slipped`: false is 0, the run without the slip, and true is 1.
        std::vector<std::string> tables[2];
        for (const bool slipped : {false, true}) {
            TestProject project;
            project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand", "landscape"});
            project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
            // Before save(), which writes what `prepare` has set.
            const QStringList settings = prepare(project, slipped);
            const Outcome run = zarvoc(QStringList{project.save(), "3"} + settings);
            const std::string printed = run.output + run.errors;
            ASSERT_EQ(run.exitCode, 0) << printed;
            if (slipped && *line) {
                // Counted in both streams and then in run.output alone: two counts of 1 mean that
                // the line is in the output and is not repeated among the errors.
                EXPECT_EQ(occurrences(printed, line), 1) << printed;
                EXPECT_EQ(occurrences(run.output, line), 1) << "on the console";
            }
            // Counts the phrases that the warnings on slips share, so that a warning on something
            // other than the expected line shows up too. For 'treu' this is 1 + 0 + 0 = 1; without
            // the slip, or with an empty line, it must be 0.
            EXPECT_EQ(occurrences(printed, "read as false") + occurrences(printed, "reads this key") +
                          occurrences(printed, "for the year whatever it is"),
                      slipped && *line ? 1 : 0)
                << printed;
            tables[slipped] = allRows(project.path("output/result.sqlite"));
        }
        // Two empty results would be equal too, so the good run must have written rows.
        EXPECT_FALSE(tables[0].empty());
        EXPECT_EQ(tables[1], tables[0]);
    }
}

// A value of the project file is named by its line and column, as an editor shows them.
TEST(SlipsInSettings, InTheProjectFileAreNamedByTheirLineAndColumn)
{
    // The project is changed and saved three times, each time with one value to report: a slip,
    // then a filter that cannot be parsed, then a factor below 0. What the step before set is
    // undone first, or its message could get in the way.
    TestProject project;
    project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand", "tree"});
    project.set({{"system.database.out", "result.sqlite"}, {"model.settings.mortalityEnabled", "yes"}});
    const QString file = project.save();
    const int line = lineOf(file, "<mortalityEnabled>");
    // indexOf counts from 0, so index plus length is the column, counted from 1, of the tag's
    // closing bracket. The tag has 18 characters: indented by 4 blanks, it ends in column 22.
    // Bytes are counted, which equals characters as long as what stands before is ASCII.
    const int column = int(Helper::loadFile(file).split('\n').at(line - 1).indexOf("<mortalityEnabled>")) +
                       int(strlen("<mortalityEnabled>")); // the end of the start tag
    const Outcome run = zarvoc({file, "1"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr(QString("'%1', line %2, column %3, key 'model.settings.mortalityEnabled': 'yes' "
                                              "is read as false; write true or false.")
                                          .arg(file)
                                          .arg(line)
                                          .arg(column)
                                          .toStdString()));

    // Back to false, so that the filter is the one thing left to report.
    project.set({{"model.settings.mortalityEnabled", "false"}, {"output.tree.filter", "dbh>>30"}});
    const QString broken = project.save();
    const Outcome refused = zarvoc({broken, "1"});
    EXPECT_EQ(refused.exitCode, 1);
    // The text >dbh joins the end of the start tag to the first letters of the filter, so the
    // search does not depend on how the rest of the formula is written in XML. The number of the
    // column is left open here.
    EXPECT_THAT(refused.output,
                HasSubstr(QString("'%1', line %2, column ").arg(broken).arg(lineOf(broken, ">dbh")).toStdString()));
    EXPECT_THAT(refused.output, HasSubstr(", key 'output.tree.filter': Expression::parse: Error in: dbh>>30 :"));

    // The filter is emptied, as its fault would stop this run too.
    project.set({{"output.tree.filter", ""}, {"model.climate.precipitationShift", -0.5}});
    const QString dry = project.save();
    const Outcome shifted = zarvoc({dry, "1"});
    EXPECT_EQ(shifted.exitCode, 1);
    EXPECT_THAT(
        shifted.output,
        HasSubstr(QString("'%1', line %2, column ").arg(dry).arg(lineOf(dry, "<precipitationShift>")).toStdString()));
    EXPECT_THAT(shifted.output, HasSubstr(", key 'model.climate.precipitationShift': -0.5 is no factor on "
                                          "precipitation; it must be 0 or more."));
}

// A yes/no text that is none of the six words is said also in a column that changes nothing, at its first row.
TEST(SlipsInSettings, AYesNoTextInAColumnThatChangesNothingIsSaidToo)
{
    TestProject project;
    project.setWorld(300, 100).setStand({{"piab", 50, 20, 30}});
    project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
    project.write("sites.csv", "x,y,model.settings.growthEnabled\n0,0,true\n1,0,yes\n2,0,yes\n");
    const Outcome run = zarvoc({project.save(), "1", "model.world.environmentEnabled=true",
                                "model.world.environmentMode=matrix", "model.world.environmentFile=sites.csv"});
    const std::string printed = run.output + run.errors;
    EXPECT_EQ(run.exitCode, 0) << printed;
    EXPECT_EQ(occurrences(run.output, "sites.csv', column 'model.settings.growthEnabled': the model reads this key "
                                      "once for the whole landscape"),
              1)
        << printed;
    EXPECT_EQ(occurrences(run.output, "sites.csv', line 3, column 'model.settings.growthEnabled': 'yes' is read as "
                                      "false; write true or false."),
              1)
        << printed;
    EXPECT_EQ(occurrences(printed, "read as false"), 1) << printed;
}
