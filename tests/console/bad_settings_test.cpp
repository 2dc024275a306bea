#include "core/helper.h"
#include "support/run_example.h"
#include "support/test_project.h"

#include <QRectF>
#include <gmock/gmock.h>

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
    BadSettings()
    {
        project.setStand({{"piab", 50, 20, 30}});
        project.enableOutputs({"stand"});
        project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
        project.set("model.site.deltaAvailableNitrogen", ""); // left empty, as a project may, for a time event
    }

    /// The keys that load `file` as the time events.
    QStringList events(const QString& name, const QByteArray& content) const
    {
        project.write(name, content);
        return {"model.world.timeEventsEnabled=true", "model.world.timeEventsFile=" + name};
    }

    /// The keys that load `file` as the environment table of the one unit, found by its indices.
    QStringList environment(const QString& name, const QByteArray& content) const
    {
        project.write(name, content);
        return {"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
                "model.world.environmentFile=" + name};
    }

    TestProject project;
};

struct BadCase
{
    QStringList settings;
    std::vector<std::string> message; ///< parts of the message, each of which it must hold
};

} // namespace

TEST_F(BadSettings, StopTheRunBeforeItsFirstYearAndNameTheFileThePlaceAndTheText)
{
    const QString file = project.save();
    ASSERT_EQ(zarvoc({file, "2"}).exitCode, 0);
    const QByteArray before = project.read("output/result.sqlite");
    ASSERT_FALSE(before.isEmpty());

    const std::string settingsFile = file.toStdString() + "', key ";
    const BadCase cases[] = {
        // Keys of the project file, here set on the command line.
        {{"model.world.width=abc"}, {settingsFile + "'model.world.width': 'abc' is not a number."}},
        {{"model.world.buffer=12x"}, {settingsFile + "'model.world.buffer': '12x' is not a number."}},
        {{"model.climate.co2concentration=nan"}, {settingsFile + "'model.climate.co2concentration': 'nan' is not"}},
        {{"model.climate.co2concentration=0"},
         {settingsFile + "'model.climate.co2concentration': 0 ppm is no CO2 concentration of the air; it must be"}},
        {{"model.parameter.gpp_per_year=inf"}, {settingsFile + "'model.parameter.gpp_per_year': 'inf' is not"}},
        {{"model.initialization.randomFunction=1+*x"},
         {settingsFile + "'model.initialization.randomFunction': Expression::parse: Error in: 1+*x"}},
        {{"model.settings.regenerationEnabled=true", "model.settings.seedDispersal.seedBelt.enabled=true"},
         {settingsFile + "'model.settings.seedDispersal.seedBelt.sizeX': setup of external seed dispersal: invalid"}},
        {{"system.settings.randomSeed=seven"}, {settingsFile + "'system.settings.randomSeed': 'seven' is not a"}},
        {{"model.world.width=" + QString(100000, '9') + "x"}, {settingsFile + "'model.world.width': '9999"}},
        // Numbers in lists of the project file.
        {{"model.settings.regenerationEnabled=true", "model.species.sprouting.adultSproutProbability=piab half"},
         {settingsFile + "'model.species.sprouting.adultSproutProbability': 'half' is not a number."}},
        {{"output.landscape_removed.enabled=true", "output.landscape_removed.dbhClasses=10,2O,30"},
         {settingsFile + "'output.landscape_removed.dbhClasses': '2O' is not a number."}},
        {{"model.climate.randomSamplingEnabled=true", "model.climate.randomSamplingList=0 nine"},
         {settingsFile + "'model.climate.randomSamplingList': 'nine' is not a whole number."}},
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
    };
    for (const auto& [settings, message] : cases) {
        const Outcome run = zarvoc(QStringList{file, "2"} + settings);
        const std::string printed = run.output + run.errors;
        EXPECT_EQ(run.exitCode, 1) << message.front();
        for (const std::string& part : message)
            EXPECT_THAT(printed, HasSubstr(part));
        EXPECT_THAT(printed, Not(ContainsRegex("simulating year|model run finished")));
        EXPECT_LT(printed.size(), 10000u) << "a long text is cut";
        EXPECT_TRUE(project.read("output/result.sqlite") == before) << message.front();
    }
}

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

TEST(BadStandFile, TheManagementEngineStopsAtAFieldThatIsNoNumber)
{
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
    lines[2] = "1,estate,company,";
    results.write("stands.csv", lines.join('\n'));
    EXPECT_EQ(zarvoc(projectArguments("examples/managed", 1, results, settings)).exitCode, 0);
}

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
    EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << "once";
}
