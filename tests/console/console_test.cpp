/*
 * Runs zarvoc on small generated projects and judges it from outside, by exit code, by the text on
 * its two streams and by the database, CSV files and logs it leaves. The fixture prepares a
 * project in memory; a test adjusts it, saves it and passes the path, the years and `key=value`
 * overrides to the program. Several tests first make a good run and then show that a failing one
 * leaves its results untouched. The order of the runs inside a test therefore matters, as they
 * share one output folder.
 */
#include "support/paths.h"
#include "support/run_example.h"
#include "support/test_project.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gmock/gmock.h>

#include <tuple>

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// Holds a project of its own for each test, since GoogleTest builds the fixture anew every time;
// files and settings do not carry over from one test to the next.
class Console : public testing::Test
{
protected:
    Console()
    {
        project.setStand({{"piab", 50, 20, 30}});
        // `query` opens the database by this very name, so a test that redirects
        // `system.database.out` cannot use `query` on the result.
        project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
    }

    // Gives the first row only, so the statement must yield at least one. The aggregates used here
    // do so even on an empty table.
    QVariantList query(const QString& sql) const
    {
        return querySqlite(project.path("output/result.sqlite"), sql).at(0);
    }

    TestProject project;
};

} // namespace

// A lone argument is answered with the usage and exit code 0, unlike an invalid number of years,
// which gives 1. The fixture's project is not even saved for this.
TEST_F(Console, WithoutAProjectAndYearsItPrintsItsUsage)
{
    const Outcome run = zarvoc({"project.xml"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, StartsWith("Zarvo console ("));
    EXPECT_THAT(run.output, HasSubstr("\n\nUsage: \nzarvoc.exe <xml-project-file> <years> <...other options>\n"));
}

TEST_F(Console, RunsTheYearsWithOverridesProgressAndALogFile)
{
    // An override can only change a key that the project file has, so the free key has to be there
    // before the command line sets it.
    project.set("user.note", "none");
    // The overrides cover the parsing: quotes around a value are dropped, and only the first `=`
    // separates, so `user.note=x=y` gives `x=y`.
    const Outcome run = zarvoc({project.save(), "3", "output.stand.enabled=\"true\"", "user.note=x=y",
                                "model.world.timeEventsFile=unused.csv", "system.logging.logFile=run_$date$.txt"});

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The confirmations of the overrides arrive on the error stream, while the progress below is
    // looked for on the standard output.
    EXPECT_THAT(run.errors, HasSubstr("set 'output.stand.enabled' to value 'true'. result: 'true'"));
    EXPECT_THAT(run.errors, HasSubstr("set 'user.note' to value 'x=y'. result: 'x=y'"));
    EXPECT_THAT(run.errors, HasSubstr("set 'model.world.timeEventsFile' to value 'unused.csv'. result: 'unused.csv'"));
    // A single pattern for both years also proves their order. The leading `\r` shows that the
    // progress line returns to the start of the line instead of adding a new one.
    EXPECT_THAT(run.output, ContainsRegex("\r..:..:..: simulating year 1 .* remaining.*simulating year 3 "));
    EXPECT_THAT(run.output, ContainsRegex("..:..:..: ... model run finished"));
    EXPECT_THAT(run.output, Not(HasSubstr("Model created.")));

    // `$date$` must become eight characters, an underscore and six more. The assertion on the size
    // guards `logs.first()`, which needs a list that is not empty.
    const QStringList logs = QDir(project.path("log")).entryList({"run_????????_??????.txt"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_THAT(project.read("log/" + logs.first()).toStdString(), ContainsRegex("Model created.*model run finished"));
    // Three simulated years give the years 0 to 3, as the state after the set-up is written as
    // year 0.
    EXPECT_EQ(query("select min(year), max(year) from stand"), QVariantList({0, 3}));
    EXPECT_EQ(query("select count(*) from runinfo"), QVariantList({1}));
}

TEST_F(Console, WarnsOnceThatItWritesNoDynamicOutput)
{
    const QString file = project.save();
    const std::string warning =
        "The dynamic output (output.dynamic) is collected only by the viewer; zarvoc writes none.";
    const Outcome run = zarvoc({file, "2", "output.dynamic.enabled=true"});
    EXPECT_EQ(run.exitCode, 0);
    // This must be an assertion: without the warning, `find` and `rfind` below would both give
    // `npos` and compare equal. With it, equal first and last positions mean exactly one
    // occurrence.
    ASSERT_THAT(run.output, HasSubstr(warning));
    EXPECT_EQ(run.output.find(warning), run.output.rfind(warning));
    // The same saved file without the override stays silent, which ties the warning to the
    // setting.
    EXPECT_THAT(zarvoc({file, "2"}).output, Not(HasSubstr(warning)));
}

TEST_F(Console, TriggersRunInOrderAndTheirErrorsDoNotStopTheRunButItsExitCode)
{
    project.enableOutputs({"stand"});
    // `onFinish` is given first but has to run last, while the `onCreate` triggers keep their
    // order: `trail` becomes 'a', the faulty call fails, then 'b' is added, so the end prints
    // `trail ab`.
    const Outcome run = zarvoc({project.save(), "0", "onFinish=console.warn('trail ' + trail)", "onCreate=trail='a'",
                                "onCreate=nonsense()", "onCreate=trail+='b'"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output,
                ContainsRegex("Critical: Script error in onCreate \\(set-up\\): ReferenceError: nonsense is "
                              "not defined \\(line 1\\)\n.*running model for 0 years.*trail ab.*\n"
                              "Critical: The run met 1 script error.\n$"));
    // Zero years still write the initial state: one row, of year 0.
    EXPECT_EQ(query("select count(*), max(year) from stand"), QVariantList({1, 0}));
}

TEST_F(Console, EveryFailureGivesExitCode1)
{
    project.set({{"model.climate.batchYears", 1}, {"model.climate.filter", ""}});
    // In SQL `and` binds tighter than `or`, so this removes the last day of 1992 and all years
    // after it. Only the last case selects the table `cold`, and its 5 years fail while the model
    // runs rather than in the set-up.
    project.changeClimate("delete from cold where year = 1992 and month = 12 and day = 31 or year > 1992");
    // The output is off in the file, so that only the case that switches it on meets the link to
    // `/dev/full` made below.
    project.set({{"output.stand.enabled", false}, {"output.stand.mode", "file"}});
    project.write("damaged.sqlite", QByteArray(200, 'x'));
    // Linux refuses each write to `/dev/full` with "No space left on device", which gives a full
    // disk without filling one.
    ASSERT_TRUE(QFile::link("/dev/full", project.path("output/stand.csv")));
    const QString file = project.save();
    // Pairs the arguments with a part of the expected message. `project.write` returns the path of
    // the file it makes, so it can stand directly among the arguments. The `onFinish=1` of some
    // cases is there to be missed: it would show up as an executed trigger if the failed run went
    // on to its end.
    const std::pair<QStringList, const char*> cases[] = {
        {{file, "abc"}, "is an invalid number of years to run!"},
        {{file, "-5"}, "is an invalid number of years to run!"},
        {{project.path("lost.xml"), "1"}, "lost.xml' does not exist.\n"},
        {{project.write("broken.xml", "<project>"), "1"}, "Error in xml-file!"},
        {{project.path("output"), "1"}, "output' is a folder, not a project file."},
        {{file, "1", "system.logging.logFile=no/such/folder.txt"}, "Error in setup of logging"},
        {{file, "1", "system.logging.logFile=no/such/folder.txt"}, "folder.txt\" - No such file or directory"},
        {{file, "1", "system.logging.logFile=/dev/full"},
         "could not be written: No space left on device. The run goes on without it"},
        {{file, "1", "model.world.width=150"}, "need to be multiple of 100"},
        {{file, "1", "system.database.out=no/such/folder.sqlite"}, "folder.sqlite"},
        {{file, "1", "output.stand.enabled=true", "onFinish=1"}, "cannot be written: No space left on device"},
        {{file, "1", "model.initialization.mode=snapshot", "model.initialization.file=damaged.sqlite"},
         "key 'model.initialization.file': '"},
        {{file, "1", "model.management.umoEnabled=true", "model.management.umo.file=lost.js"},
         "lost.js' does not exist."},
        {{file, "1", "model.management.umoEnabled=true", "model.management.umo.file="},
         "The command line, key 'model.management.umo.file': the key is empty, but it names the management script"},
        {{file, "5", "model.climate.tableName=cold", "onFinish=1"}, "An error occured while running the model."},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome run = zarvoc(arguments);
        EXPECT_EQ(run.exitCode, 1) << message;
        // The streams are joined because the messages are not all on the same one.
        EXPECT_THAT(run.output + run.errors, HasSubstr(message));
        EXPECT_THAT(run.output, Not(ContainsRegex("executing trigger|model run finished")));
    }
    // Stands outside the table because here the trigger does run and is itself what fails, so the
    // loop's check for no executed trigger would not hold.
    EXPECT_EQ(zarvoc({file, "0", "onFinish=Globals.startOutput('stand')"}).exitCode, 1);

    // A file that is no XML is said once, with its line and column.
    const QString broken = project.write("broken.xml", "<project>\n<model>\n</project>\n");
    const Outcome run = zarvoc({broken, "1"});
    EXPECT_EQ(occurrences(run.output + run.errors, "Error in xml-file"), 1) << run.output << run.errors;
    EXPECT_THAT(run.output + run.errors, AllOf(HasSubstr("Error in xml-file!\nError applying xml line 3, col 10.\n"),
                                               HasSubstr(QString("\nFile: '%1'").arg(broken).toStdString())));
}

TEST_F(Console, AKeyOrFileThatTheProjectLacksEndsTheRunBeforeItsFirstYear)
{
    // The event is due in year 3, but the runs below last 2 years. The misspelt column can thus be
    // reported only if the names are checked before the first year, not when the event comes.
    project.enableOutputs({"stand"})
        .set("modules.wind.topoGridFile", "")
        .write("storms.csv", "year,model.settings.regenerationEnabled,modules.wind.sped\n3,true,30\n");
    project.write("sites.csv", "x,y,model.site.soilDepth,model.site.pctSnd\n0,0,80,50\n");
    project.write("broken.js", "var a = 1;\nnoSuchFunction();\n");
    // For the failures of the set-up after the output database is open.
    project.write("empty.js", "");
    project.write("management.js", "var plans = 0;");
    project.write("strange.csv", "species,count,dbh_from,dbh_to,hd,age\npiabx,50,20,30,100,50\n");
    // The rectangle spans -60 to 160 on both axes, and every cell gets the value 1, so the grid
    // holds a single stand.
    const QString standGrid =
        project.writeRaster("stands.asc", QRectF(-60, -60, 220, 220), 10, [](double, double) { return 1; });
    // The switch of the engine comes first on purpose: `managed.mid(1)` below drops it and keeps
    // the stand grid alone.
    const QStringList managed = {"model.management.umoEnabled=true", "model.world.standGrid.enabled=true",
                                 "model.world.standGrid.fileName=" + standGrid};
    const QString file = project.save();
    ASSERT_EQ(zarvoc({file, "2"}).exitCode, 0);
    // Fingerprint of the good run: rows, last year and time stamp. The time stamp tells a
    // rewritten database from the old one even if the rows are the same.
    const QVariantList before = query("select count(*), max(year), (select timestamp from runinfo) from stand");
    ASSERT_EQ(before.mid(0, 2), QVariantList({3, 2}));

    const std::pair<QStringList, const char*> cases[] = {
        {{"output.stnd.enabled=true"}, "The command line names the key 'output.stnd.enabled', which the project file"},
        {{"model.settings.regenerationEnabld=true"},
         "The command line: model.settings.regenerationEnabld is not a key of the project file; did you mean "
         "model.settings.regenerationEnabled?"},
        {{"model.settings=true"}, "names the key 'model.settings', which holds other keys"},
        {{"system.path.output=elsewhere"}, "names the key 'system.path.output', a directory, which is set as the"},
        {{"system.javascript.fileName=lost.js"}, "lost.js' does not exist."},
        {{"system.javascript.fileName=broken.js"}, "broken.js:2':ReferenceError: noSuchFunction is not defined"},
        {{"model.management.enabled=true", "model.management.file=lost.js"}, "lost.js' does not exist."},
        {{"model.world.timeEventsEnabled=true", "model.world.timeEventsFile=storms.csv"},
         "storms.csv' names the key 'modules.wind.sped', which the project file does not have."},
        {{"model.world.environmentEnabled=true", "model.world.environmentMode=matrix",
          "model.world.environmentFile=sites.csv"},
         "sites.csv' names the key 'model.site.pctSnd'"},
        {{"modules.wind.enabled=true", "modules.wind.topoGridFile=lost.asc"}, "lost.asc"},
        {{"model.initialization.file=lost.csv"}, "lost.csv does not exist!"},
        {{"model.initialization.file=strange.csv"}, "'piabx'"},
        {{"model.initialization.mode=stndgrid"}, "invalid initalization.mode!"},
        {{"model.settings.regenerationEnabled=true", "model.species.sprouting.adultSproutProbability=piabx 0.5"},
         "Setup of sprouting: species 'piabx' (model.species.sprouting.adultSproutProbability) is not a valid "
         "species!"},
        {QStringList{"model.initialization.mode=map"} + managed.mid(1),
         "key 'model.initialization.mapFileName': Stand-Initialization: the map file"},
        {managed + QStringList{"model.management.umo.file=lost.js"}, "lost.js' does not exist."},
        {managed + QStringList{"model.management.umo.file=empty.js"}, "empty.js"},
        {managed +
             QStringList{"model.management.umo.file=management.js", "model.management.umo.agentDataFile=lost.csv"},
         "lost.csv is empty or missing!"},
    };
    // Makes one run that must fail in its set-up: the message appears, no year starts, no trigger
    // runs, and the database still holds the results of the good run captured in `before`.
    const auto expectNoRun = [&](const QString& projectFile, const QStringList& settings, const char* message) {
        const Outcome run = zarvoc(QStringList{projectFile, "2"} + settings + QStringList{"onFinish=1"});
        EXPECT_EQ(run.exitCode, 1) << message;
        EXPECT_THAT(run.output + run.errors, HasSubstr(message));
        EXPECT_THAT(run.output, Not(ContainsRegex("simulating year|executing trigger|model run finished")));
        EXPECT_EQ(query("select count(*), max(year), (select timestamp from runinfo) from stand"), before);
    };
    for (const auto& [settings, message] : cases)
        expectNoRun(file, settings, message);

    // Elements that the project file has, but that name nothing.
    for (const auto& [key, message] :
         {std::pair{"modules.wnd.enabled", "switches on the module 'wnd' (modules.wnd.enabled), which does not exist"},
          std::pair{"output.stnd.enabled",
                    "switches on the output 'stnd' (output.stnd.enabled), which does not exist"}}) {
        // Setting the key in the project itself gets it past the check of command-line keys, so
        // the error is about the missing module or output.
        expectNoRun(project.set(key, true).save(), {}, message);
        // Removes the whole element, for example `modules.wnd`, as otherwise the next case would
        // still fail on this one.
        project.remove(QString(key).section('.', 0, 1));
    }
    // The output of a module that is off is only idle.
    EXPECT_EQ(zarvoc({project.set("output.wind.enabled", true).save(), "1"}).exitCode, 0);
}

TEST_F(Console, AFailedSetUpLeavesTheCsvFilesAsTheyWere)
{
    project.enableOutputs({"stand"}).set("output.stand.mode", "file");
    const QString file = project.save();
    ASSERT_EQ(zarvoc({file, "2"}).exitCode, 0);
    const QByteArray before = project.read("output/stand.csv");
    ASSERT_EQ(before.count('\n'), 4); // the header and years 0 to 2

    EXPECT_EQ(zarvoc({file, "2", "model.initialization.file=lost.csv"}).exitCode, 1);
    EXPECT_EQ(project.read("output/stand.csv"), before);
    // The exact list also rules out temporary files left beside the results.
    EXPECT_EQ(QDir(project.path("output")).entryList(QDir::Files), QStringList({"result.sqlite", "stand.csv"}));

    // A set-up that succeeds replaces the file, and the years that follow go on into it.
    ASSERT_EQ(zarvoc({file, "1"}).exitCode, 0);
    // Header plus years 0 and 1 make three lines. Being a prefix of the earlier file of four
    // lines, they show that the old content was replaced, not appended to.
    const QByteArray after = project.read("output/stand.csv");
    EXPECT_EQ(after.count('\n'), 3);
    EXPECT_TRUE(before.startsWith(after));
}

TEST_F(Console, AFailedSetUpLeavesNoOutputDatabaseWhereThereWasNone)
{
    project.write("broken.js", "var a = 1;\nnoSuchFunction(;\n");
    const QString standGrid =
        project.writeRaster("stands.asc", QRectF(-60, -60, 220, 220), 10, [](double, double) { return 1; });
    // Both faults lie in the project but are switched off, so the plain file runs, and each
    // override in the loop wakes just one of them.
    project.set({{"model.management.umoEnabled", false},
                 {"model.management.umo.file", "broken.js"},
                 {"model.world.standGrid.enabled", true},
                 {"model.world.standGrid.fileName", standGrid},
                 {"output.devstage.enabled", false},
                 {"output.devstage.handler", "rules"}});
    const QString file = project.save();
    const QString database = project.path("output/result.sqlite");
    // The management engine's script, and the development stages' handler that no script defines.
    for (const char* setting : {"model.management.umoEnabled=true", "output.devstage.enabled=true"}) {
        // Each setting is tried twice: first with no database, then over one from a good run. The
        // second round would otherwise start with the database of the first.
        QFile::remove(database);
        const Outcome run = zarvoc({file, "1", setting});
        EXPECT_EQ(run.exitCode, 1) << setting;
        // Neither the database nor its journal nor its lock file.
        EXPECT_EQ(QDir(project.path("output")).entryList(QDir::Files), QStringList()) << setting;

        ASSERT_EQ(zarvoc({file, "1"}).exitCode, 0);
        // Compares bytes rather than rows, so even a change that a query would not show is
        // noticed.
        const QByteArray before = project.read("output/result.sqlite");
        EXPECT_EQ(zarvoc({file, "1", setting}).exitCode, 1) << setting;
        EXPECT_EQ(project.read("output/result.sqlite"), before) << setting;
        EXPECT_EQ(QDir(project.path("output")).entryList(QDir::Files), QStringList({"result.sqlite"})) << setting;
    }
}

TEST_F(Console, AnEmptyScriptFileIsOnlyWarnedOf)
{
    project.enableOutputs({"stand"}).write("empty.js", "");
    const Outcome run = zarvoc({project.save(), "1", "system.javascript.fileName=empty.js",
                                "model.management.enabled=true", "model.management.file=empty.js"});
    EXPECT_EQ(run.exitCode, 0);
    // The warning is expected twice, once for each key that names the file; the group between
    // allows other lines to stand in between.
    EXPECT_THAT(run.output, ContainsRegex("..:..:..: The Javascript file '[^']*/empty.js' is empty.\n"
                                          "(.*\n)*..:..:..: The Javascript file '[^']*/empty.js' is empty.\n"));
    EXPECT_EQ(query("select max(year) from stand"), QVariantList({1}));
}

TEST_F(Console, AFullDiskEndsTheRunWithAnErrorAndASoundDatabase)
{
    // 3000 trees on one hectare, in two classes as one holds no more than 2500: the rows of year 0 take some 420 kB,
    // those of each further year as much again.
    project.setStand({{"piab", 1500, 5, 10}, {"piab", 1500, 5, 10}}).enableOutputs({"tree"});
    const QString file = project.save();
    // No file can grow beyond the number of blocks of 512 bytes given.
    const auto runWithLittleSpace = [&](const char* blocks, const char* years, const char* message) {
        // Ignoring XFSZ makes a write beyond the limit fail with an error instead of killing the
        // program, and `exec` passes this on. `sh -c` puts the first argument after the script,
        // the blocks, into `$0` and the program with its arguments into `$@`.
        const QString withLittleSpace = R"(trap '' XFSZ; ulimit -f "$0"; exec "$@")";
        const Outcome run = runProgram("sh", {"-c", withLittleSpace, blocks, ZARVOC_PATH, file, years, "onFinish=1"});
        EXPECT_EQ(run.exitCode, 1) << message;
        EXPECT_EQ(occurrences(run.output, message), 1) << message << '\n' << run.output; // the reason said once
        EXPECT_THAT(run.output, Not(ContainsRegex("executing trigger|model run finished")));
        EXPECT_EQ(query("pragma integrity_check"), QVariantList({"ok"}));
    };

    // The set-up commits year 0 at its end; when it cannot, it leaves nothing, not even its notes.
    runWithLittleSpace("200", "0", "could not be committed");
    EXPECT_EQ(query("select count(*) from sqlite_master"), QVariantList({0}));

    // The rows of year 1 meet the limit when they are committed at its end, however many years were asked for.
    // Dropping the table of the run before needs room for the journal. Year 0 remains each time.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1300", "1", "could not be committed"},
        {"1300", "20", "Critical: Error in year 1: The outputs could not be committed"},
        {"1300", "20", "The tables hold year 0.\n"},
        {"200", "0", "Statement: drop table if exists tree"},
    };
    for (const auto& [blocks, years, message] : cases) {
        runWithLittleSpace(blocks, years, message);
        EXPECT_EQ(query("select count(*), max(year) from tree"), QVariantList({3000, 0})) << message;
    }
}

TEST_F(Console, DebugRowsSavedEveryYearAreAllInTheFile)
{
    // In each year the script saves the rows and clears them ('c') or keeps them ('k'); 'e' empties the file and then
    // keeps the rows, so that the file starts anew with the rows still held.
    project.setScript("function onAfterCreate() { Globals.startOutput('debug_performance'); }\n"
                      "function onYearEnd() {\n"
                      "    const step = steps[Globals.year - 1];\n"
                      "    if (step == 'e')\n"
                      "        Globals.saveTextFile(Globals.defaultDirectory('temp') + 'debug_performance.csv', '');\n"
                      "    Globals.saveDebugOutputs(step == 'c');\n"
                      "}");
    const QString file = project.save();
    // Gives the steps of the five years and the first year expected in the file. With `kkkkk` each
    // save still holds all earlier rows, yet every year may appear only once. With `cceck` year 3
    // empties the file, so years 3 to 5 remain.
    const std::pair<const char*, int> cases[] = {
        {"ccccc", 1}, {"kkkkk", 1}, {"cckkk", 1}, {"kkcck", 1}, {"cceck", 3},
    };
    for (const auto& [steps, firstYear] : cases) {
        SCOPED_TRACE(steps);
        for (int run = 0; run < 2; ++run) { // the second starts the file anew
            // The trigger assigns `steps` without declaring it, which makes it a global that the
            // script's `onYearEnd` can read.
            ASSERT_EQ(zarvoc({file, "5", QString("onCreate=steps='%1'").arg(steps)}).exitCode, 0);
            const QList<QByteArray> lines = project.read("temp/debug_performance.csv").trimmed().split('\n');
            // One header and a line per year: 1 + 6 - 3 = 4 for `cceck`. It has to be an
            // assertion, as the loop below indexes the lines by year.
            ASSERT_EQ(lines.size(), 1 + 6 - firstYear);
            EXPECT_THAT(lines[0].toStdString(), StartsWith("id;type;year;treeCount;"));
            for (int year = firstYear; year <= 5; ++year)
                EXPECT_EQ(lines[1 + year - firstYear].split(';').mid(0, 3).join(';'),
                          "0;512;" + QByteArray::number(year));
        }
    }
}
