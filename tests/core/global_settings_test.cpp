/*
 * Tests the one shared settings object and helpers around it: paths from a project file, database
 * connections and transactions, the script engine, log levels and the debug tables. Debug rows are
 * filed under an id, a type flag and the current year, and are read back for one id or as a table.
 * As the object outlives each test, the fixture clears connections, debug rows, flags and year at
 * the end.
 */
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/parallel_runner.h"
#include "core/sql.h"
#include "support/log_capture.h"
#include "support/raised_message.h"

#include <QDir>
#include <QJSEngine>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using testing::HasSubstr;

namespace {

struct Hub : testing::Test
{
    ~Hub() override
    {
        // This body runs before the members are destroyed, so the databases are closed before
        // their folder is removed.
        hub.clearDatabaseConnections();
        hub.clearDebugLists();
        hub.setDebugFlags(0);
        hub.setCurrentYear(0);
    }

    void loadPaths(const QString& paths)
    {
        Helper::saveToTextFile(file("p.xml"), "<project><system><path>" + paths + "</path></system></project>");
        hub.loadProjectFile(file("p.xml"));
    }

    QString file(const QString& name) const { return directory.filePath(name); }

    LogCapture log;
    QTemporaryDir directory;
    GlobalSettings& hub = GlobalSettings::instance();
};

} // namespace

TEST_F(Hub, ResolvesFileNamesAgainstTheDirectories)
{
    loadPaths("<temp>a/../scratch</temp><log>/var//log</log><database/>");
    EXPECT_EQ(hub.path(""), directory.path());
    // Relative entries are joined to the home directory, which without an entry is the project
    // file's folder; absolute ones are kept, and both are tidied. An empty entry falls back to a
    // default name, and an unknown kind to the current directory.
    EXPECT_EQ(hub.path("x", "temp"), file("scratch/x"));
    EXPECT_EQ(hub.path("x", "log"), "/var/log/x");
    EXPECT_EQ(hub.path("x", "database"), file("database/x"));
    EXPECT_EQ(hub.path("x", "init"), file("x"));
    EXPECT_EQ(hub.path("/a/./x", "nosuch"), "/a/x");
    EXPECT_EQ(hub.path("x", "nosuch"), QDir::current().filePath("x"));
    EXPECT_THAT(log.text().toStdString(), HasSubstr("\"system.path.lip\" is not present."));

    EXPECT_EQ(raisedMessage([&] { hub.loadProjectFile(file("none.xml")); }),
              QString("'%1' does not exist.").arg(file("none.xml")).toStdString());
    // The failed load has left the earlier directories in place.
    EXPECT_EQ(hub.path("", "output"), file("output"));

    loadPaths("<home>relative</home>");
    // An absolute name passes through unchanged, so resolving twice gives the same as resolving
    // once.
    EXPECT_EQ(hub.path(hub.path("x")), QDir::current().filePath("relative/x"));
}

TEST_F(Hub, OpensDatabasesForWritingOrReadingOnly)
{
    EXPECT_THAT(raisedMessage([&] { hub.setupDatabaseConnection("in", file("a.db"), true); }),
                HasSubstr("a.db does not exist!"));
    EXPECT_THAT(raisedMessage([&] { hub.setupDatabaseConnection("out", file("no/a.db"), false); }),
                HasSubstr("<out> connection to file"));

    // The file must be created through the writing connection first, because the reading one
    // demands that it exists.
    hub.setupDatabaseConnection("out", file("a.db"), false);
    EXPECT_TRUE(runSqlStatement("create table t (x)", hub.outputDatabase()));
    hub.setupDatabaseConnection("in", file("a.db"), true);
    EXPECT_FALSE(runSqlStatement("insert into t values (1)", hub.inputDatabase()));
    EXPECT_TRUE(log.text().contains("raised SQL-Error:"));
}

TEST_F(Hub, AnyNameSurvivesAsAnSqlIdentifier)
{
    hub.setupDatabaseConnection("out", ":memory:", false);
    // Each name serves as table and as column: among them a keyword, a leading digit, a blank, a
    // quote that could end the identifier early, and a line break.
    const QStringList names{"plain_1", "Order", "1st", "a b", "x\" (y); --", "line\n"};
    for (const QString& name : names)
        runSqlStatement(QString("create table %1 (%1)").arg(quoteIdentifier(name)), hub.outputDatabase());
    EXPECT_EQ(hub.outputDatabase().tables(), names);
    EXPECT_EQ(quoteIdentifier("plain_1"), "plain_1");
}

TEST_F(Hub, OnlyACommittedTransactionLeavesItsChanges)
{
    hub.setupDatabaseConnection("out", ":memory:", false);
    const QSqlDatabase database = hub.outputDatabase();
    {
        // Destroyed last and without a commit, it undoes the table too, although the inner
        // transaction has committed.
        const SqlTransaction abandoned(database);
        SqlTransaction inner(database);
        runSqlStatement("create table lost (x)", database);
        inner.commit();
    }
    {
        SqlTransaction transaction(database);
        runSqlStatement("create table kept (x)", database);
        transaction.commit();
    }
    EXPECT_EQ(database.tables(), QStringList{"kept"});
}

TEST_F(Hub, ANewScriptEngineStartsAfresh)
{
    hub.resetScriptEngine();
    EXPECT_EQ(hub.executeJavascript("var leftover = 1"), "");
    hub.resetScriptEngine();
    // The variable is gone, while Globals and console have been set up again.
    EXPECT_EQ(hub.scriptEngine()->evaluate("[typeof leftover, typeof Globals, typeof console].join()").toString(),
              "undefined,object,object");
}

TEST_F(Hub, AnUnknownLogLevelIsKeptAndSilencesVerboseMessages)
{
    GlobalSettings::setLogLevel(1);
    EXPECT_TRUE(log.text().contains("Loglevel set to Info."));
    EXPECT_FALSE(GlobalSettings::logLevelDebug());
    EXPECT_TRUE(GlobalSettings::logLevelInfo());

    GlobalSettings::setLogLevel(5);
    EXPECT_TRUE(log.text().contains("invalid log level 5"));
    EXPECT_EQ(GlobalSettings::logLevel(), 5);
    EXPECT_FALSE(GlobalSettings::logLevelInfo());
    // The level is static and the fixture does not reset it.
    GlobalSettings::setLogLevel(0);
}

TEST_F(Hub, ScriptsNameEightOfTheTenDebugOutputs)
{
    // The flags are single bits; 8 and 128 have no name here, and an unknown name, also one in
    // another case, gives 0.
    const std::pair<const char*, int> flags[] = {
        {"treeNPP", 1},        {"treePartition", 2}, {"treeGrowth", 4},    {"waterCycle", 16},   {"dailyResponse", 32},
        {"establishment", 64}, {"carbonCycle", 256}, {"performance", 512}, {"saplingGrowth", 0}, {"", 0},
        {"TreeNPP", 0}};
    QStringList names;
    for (const auto& [name, flag] : flags) {
        EXPECT_EQ(GlobalSettings::debugOutputId(name), flag) << name;
        if (flag != 0)
            names << name;
    }
    EXPECT_EQ(GlobalSettings::debugOutputNames(), names);

    hub.setDebugOutput(DebugWaterCycle | DebugCarbonCycle, true);
    hub.setDebugOutput(DebugCarbonCycle, false);
    EXPECT_EQ(hub.debugFlags(), DebugWaterCycle);
    // 3 combines two flags and so stands for no single table.
    EXPECT_EQ(GlobalSettings::debugListCaptions(3), QStringList{"invalid debug output!"});
    EXPECT_EQ(GlobalSettings::debugListCaptions(0).size(), 12);
}

TEST_F(Hub, DebugRowsOfUnitsAndTreesStayApart)
{
    hub.debugList(17, DebugSaplingGrowth) << "piab";
    hub.debugList(17, DebugTreeGrowth) << 17 << "fasy";
    using Data = std::vector<std::pair<QString, QVariant>>;
    // A negative id asks for units and a positive one for trees, so the two rows filed under 17
    // are told apart by their type.
    EXPECT_EQ(hub.debugDataForId(-17), (Data{{"Debug data", "Debug data"}, {"species", "piab"}}));
    EXPECT_EQ(hub.debugDataForId(17), (Data{{"Debug data", "Debug data"}, {"Id", 17}, {"Species", "fasy"}}));

    hub.debugList(2, DebugCarbonCycle);
    EXPECT_TRUE(hub.debugDataForId(-1).empty()); // unit 1, not "all"
    // Here -1 does mean all: the two rows of 17 and the one of unit 2.
    EXPECT_EQ(hub.debugLists(-1, -1).size(), 3u);
}

TEST_F(Hub, DebugTablesListRowsByDescendingIdAndThenByAge)
{
    for (const int year : {1, 2}) {
        hub.setCurrentYear(year);
        hub.debugList(3, DebugStandGpp) << 0.5;
        hub.debugList(4, DebugStandGpp) << "x";
        hub.debugList(5, DebugWaterCycle);
    }
    const QString captions = "id;type;year;species;RU_index;rid;lai;gpp_kg_m2;gpp_kg;avg_aging;f_env_yr\n";
    const QString rows = "4;8;1;x\n4;8;2;x\n3;8;1;0.5\n3;8;2;0.5\n";
    EXPECT_TRUE(hub.debugDataTable(DebugStandGpp, ";", file("gpp.csv")).isEmpty());
    // The last argument appends, and the captions are not written a second time.
    hub.debugDataTable(DebugStandGpp, ";", file("gpp.csv"), true);
    EXPECT_EQ(Helper::loadTextFile(file("gpp.csv")), captions + rows + rows);

    EXPECT_EQ(raisedMessage([&] { hub.debugDataTable(DebugStandGpp, ";", file("no/gpp.csv"), true); }),
              "The debug file '" + file("no/gpp.csv").toStdString() +
                  "' could not be written: No such file or directory");
}

TEST_F(Hub, DebugRowsThatParallelTasksFileUnderOneIdKeepTheOrderOfTheTasks)
{
    // The later tasks file their rows first, as many units do with the rows of one day.
    constexpr int tasks = 16;
    const bool wasMultithreaded = ParallelRunner::isMultithreaded();
    const auto table = [&](bool multithreaded) {
        ParallelRunner::setMultithreading(multithreaded);
        ParallelRunner::setThreadCount(8);
        ParallelRunner::forEach(tasks, [&](std::size_t task) {
            // Task 0 waits 32 ms and task 15 only 2, so with 8 threads the rows arrive out of
            // order, and the table has to restore the order of the tasks.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * (tasks - int(task))));
            hub.debugList(19910101, DebugWaterCycle) << int(task);
        });
        QStringList rows = hub.debugDataTable(DebugWaterCycle, ";", "");
        // The next run must start without these rows.
        hub.clearDebugLists();
        rows.removeFirst(); // the captions
        return rows.join('\n').toStdString();
    };
    QStringList inTaskOrder;
    for (int task = 0; task < tasks; ++task)
        inTaskOrder << QString("19910101;16;0;%1").arg(task);
    EXPECT_EQ(table(false), inTaskOrder.join('\n').toStdString());
    EXPECT_EQ(table(true), inTaskOrder.join('\n').toStdString());
    ParallelRunner::setMultithreading(wasMultithreaded);
    ParallelRunner::setThreadCount(-1);
}

TEST_F(Hub, ThePerformanceRowMatchesItsCaptions)
{
    RunStatistics& statistics = hub.runStatistics();
    statistics.reset();
    statistics.establishment = 5;
    statistics.totalYear = 9;
    statistics.writeOutput();
    // While its flag is off, the row is not filed.
    EXPECT_TRUE(hub.debugDataForId(0).empty());

    hub.setDebugOutput(GlobalSettings::debugOutputId("performance"), true);
    statistics.writeOutput();
    const auto data = hub.debugDataForId(0);
    // Looking values up by caption reveals a column that has slipped out of step.
    const std::map<QString, QVariant> values(data.begin(), data.end());
    EXPECT_EQ(values.at("establishment"), 5);
    EXPECT_EQ(values.at("totalYear"), 9);
}
