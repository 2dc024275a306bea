// Runs that end before their last year, by a signal or a failed write, keep every year that they have finished.

#include "support/paths.h"
#include "support/run_example.h"
#include "support/test_project.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gmock/gmock.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using testing::HasSubstr;

namespace {

/// More years than any of these runs gets through before it is stopped.
constexpr char manyYears[] = "100000";

/// The console program, which a test can stop in the middle of its run, optionally with a limit on the size of the
/// files that it writes.
class ConsoleProcess : public QProcess
{
public:
    explicit ConsoleProcess(rlim_t fileSizeLimit = RLIM_INFINITY) : m_fileSizeLimit(fileSizeLimit)
    {
        setProcessChannelMode(QProcess::MergedChannels);
    }

    /// Waits until the console has shown `text`; false if the program ended first.
    bool waitFor(const std::string& text)
    {
        while (m_output.find(text) == std::string::npos) {
            const bool more = waitForReadyRead(60000);
            m_output += readAll().toStdString();
            if (!more)
                return m_output.find(text) != std::string::npos;
        }
        return true;
    }

    void send(int signal) const { ::kill(pid_t(processId()), signal); }

    /// The exit code, or -1 when a signal ended the program.
    int finish()
    {
        waitForFinished(-1);
        m_output += readAll().toStdString();
        return exitStatus() == QProcess::NormalExit ? exitCode() : -1;
    }

    const std::string& output() const { return m_output; }

protected:
    void setupChildProcess() override
    {
        if (m_fileSizeLimit == RLIM_INFINITY)
            return;
        std::signal(SIGXFSZ, SIG_IGN); // so that a write beyond the limit fails instead of ending the program
        const rlimit limit{m_fileSizeLimit, m_fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlim_t m_fileSizeLimit;
    std::string m_output;
};

class StoppedRun : public testing::Test
{
protected:
    StoppedRun()
    {
        project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand", "tree"});
        project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
    }

    void start(ConsoleProcess& zarvoc, const QString& years = manyYears, const QStringList& settings = {}) const
    {
        zarvoc.start(ZARVOC_PATH, QStringList{project.save(), years} + settings);
    }

    /// The rows of every table up to `lastYear`, in `database` of the output folder.
    QList<Rows> rows(const QString& database, int lastYear) const
    {
        const QString file = project.path("output/" + database);
        QList<Rows> tables;
        for (const char* table : {"stand", "tree"})
            tables << querySqlite(
                file, QString("select * from %1 where year <= %2 order by year, rowid").arg(table).arg(lastYear));
        return tables;
    }

    /// The last year in the tables, after checking that they hold every year from 0 to that one, each equal to the
    /// same year of a run that ran just so many years.
    int expectWholeYears() const
    {
        const QString file = project.path("output/result.sqlite");
        EXPECT_EQ(querySqlite(file, "pragma integrity_check"), Rows({{"ok"}}));
        const Rows years = querySqlite(file, "select count(distinct year), min(year), max(year) from stand");
        const int lastYear = years.at(0).at(2).toInt();
        EXPECT_EQ(years.at(0), QVariantList({lastYear + 1, 0, lastYear}));

        const Outcome alone = tryZarvoc(project, lastYear, {"system.database.out=alone.sqlite"});
        EXPECT_EQ(alone.exitCode, 0) << alone.output;
        EXPECT_TRUE(rows("result.sqlite", lastYear) == rows("alone.sqlite", lastYear));
        return lastYear;
    }

    TestProject project;
};

/// The year after which the console says that the run stopped, after checking that the tables hold it and those
/// before.
int stoppedAfterYear(const std::string& output, const std::string& signal)
{
    std::smatch match;
    const std::regex line("Stopped by " + signal + " after year ([0-9]+): the tables hold years 0 to ([0-9]+)\\.\n");
    if (!std::regex_search(output, match, line)) {
        ADD_FAILURE() << output;
        return -1;
    }
    EXPECT_EQ(match[2], match[1]);
    return std::stoi(match[1]);
}

} // namespace

TEST_F(StoppedRun, SigintAndSigtermStopAtTheEndOfAYear)
{
    project.setScript(
        "function onBeforeDestroy() {\n"
        "    Globals.saveTextFile(Globals.defaultDirectory('temp') + 'destroyed.txt', 'y' + Globals.year);\n"
        "}");
    const std::tuple<int, const char*, int> cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
    for (const auto& [signal, name, exitCode] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(project.path("temp/destroyed.txt"));
        ConsoleProcess zarvoc;
        start(zarvoc);
        ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
        zarvoc.send(signal);
        EXPECT_EQ(zarvoc.finish(), exitCode);

        const int lastYear = stoppedAfterYear(zarvoc.output(), name);
        EXPECT_GE(lastYear, 2);
        EXPECT_THAT(zarvoc.output(), HasSubstr("Sum:")); // the timers, as at any end of a run
        EXPECT_THAT(zarvoc.output(), testing::Not(HasSubstr("model run finished")));
        EXPECT_EQ(project.read("temp/destroyed.txt"), "y" + QByteArray::number(lastYear + 1));
        EXPECT_EQ(expectWholeYears(), lastYear);
    }
}

TEST_F(StoppedRun, ASecondSigintEndsTheProgramAtOnce)
{
    // The program is kept from ending by itself after the first. The loop waits in a system call, where the thread
    // sanitizer hands over the signals that it holds back.
    project.setScript("function onBeforeDestroy() { while (true) Globals.wait(10); }");
    ConsoleProcess zarvoc;
    start(zarvoc);
    ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
    zarvoc.send(SIGINT);
    ASSERT_TRUE(zarvoc.waitFor("the tables hold years 0 to ")) << zarvoc.output();
    zarvoc.send(SIGINT);
    EXPECT_EQ(zarvoc.finish(), 130);
    project.setScript("function onBeforeDestroy() {}");
    const int lastYear = stoppedAfterYear(zarvoc.output(), "SIGINT");
    const std::string ended =
        "\nEnded at once by a second signal: the tables hold years 0 to " + std::to_string(lastYear) + ".\n";
    EXPECT_THAT(zarvoc.output(), HasSubstr(ended));
    EXPECT_THAT(project.read("log/log.txt").toStdString(), HasSubstr(ended));
    EXPECT_EQ(expectWholeYears(), lastYear);
}

// A snapshot and its raster are written beside their files, which the second signal may find half written: it removes
// them, and the snapshot saved before stays whole.
TEST_F(StoppedRun, ASecondSignalLeavesNoHalfWrittenFileBehind)
{
    project.setScript(
        "function onYearBegin() {\n"
        "    if (Globals.year == 2)\n"
        "        while (true) Globals.saveModelSnapshot(Globals.defaultDirectory('output') + 'snap.sqlite');\n"
        "}");
    ConsoleProcess zarvoc;
    start(zarvoc);
    ASSERT_TRUE(zarvoc.waitForStarted());
    while (!QFile::exists(project.path("output/snap.asc")) && zarvoc.state() == QProcess::Running)
        QThread::msleep(5);
    zarvoc.send(SIGTERM);
    ASSERT_TRUE(zarvoc.waitFor("Stopping after year 2 ")) << zarvoc.output();
    zarvoc.send(SIGTERM);
    EXPECT_EQ(zarvoc.finish(), 143);
    EXPECT_THAT(zarvoc.output(), HasSubstr("Ended at once by a second signal: the tables hold years 0 to 1.\n"));

    EXPECT_EQ(QDir(project.path("output")).entryList({"snap*"}, QDir::Files).join(" ").toStdString(),
              "snap.asc snap.sqlite");
    const QString snapshot = project.path("output/snap.sqlite");
    EXPECT_EQ(querySqlite(snapshot, "pragma integrity_check"), Rows({{"ok"}}));
    EXPECT_GT(querySqlite(snapshot, "select count(*) from trees").at(0).at(0).toInt(), 0);
}

TEST_F(StoppedRun, TheFirstSignalIsAnsweredAtOnceWithTheYearAfterWhichTheRunStops)
{
    project.setScript("function onYearBegin() { if (Globals.year == 3) Globals.wait(3000); }");
    ConsoleProcess zarvoc;
    start(zarvoc);
    ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
    zarvoc.send(SIGINT);
    const std::string stopping = "\nStopping after year 3 (a second Ctrl-C ends the run at once) ...\n";
    ASSERT_TRUE(zarvoc.waitFor(stopping)) << zarvoc.output();
    EXPECT_FALSE(zarvoc.waitForFinished(500)); // still in the year

    EXPECT_EQ(zarvoc.finish(), 130);
    const std::string stopped = "Stopped by SIGINT after year 3: the tables hold years 0 to 3.\n";
    EXPECT_THAT(zarvoc.output(), HasSubstr(stopped));
    const std::string log = project.read("log/log.txt").toStdString();
    EXPECT_THAT(log, HasSubstr(stopping));
    EXPECT_THAT(log, HasSubstr(stopped));
    EXPECT_EQ(expectWholeYears(), 3);
}

TEST_F(StoppedRun, AKilledRunLeavesEveryYearThatItHasFinished)
{
    project.enableOutputs({"landscape"}).set("output.landscape.mode", "file");
    ConsoleProcess zarvoc;
    start(zarvoc);
    ASSERT_TRUE(zarvoc.waitFor("simulating year 3 ")) << zarvoc.output();
    zarvoc.send(SIGKILL);
    EXPECT_EQ(zarvoc.finish(), -1);
    const QByteArray csvFile = project.read("output/landscape.csv");
    const int lastYear = expectWholeYears();
    EXPECT_GE(lastYear, 3); // the progress line follows the commit of its year

    // The CSV file is written out with each commit.
    std::set<QByteArray> years;
    for (const QByteArray& line : csvFile.trimmed().split('\n').mid(1))
        years.insert(line.split(';').at(0));
    EXPECT_EQ(years.size(), std::size_t(lastYear + 1));
    EXPECT_EQ(years.count(QByteArray::number(lastYear)), 1U);
}

TEST_F(StoppedRun, AFileThatMayGrowNoMoreStopsTheRunAndKeepsTheYearsBefore)
{
    // 3000 trees, in two classes as one holds no more than 2500: each year's rows take some 420 kB.
    project.setStand({{"piab", 1500, 5, 10}, {"piab", 1500, 5, 10}});
    ConsoleProcess zarvoc(2'000'000);
    start(zarvoc, "20");
    EXPECT_EQ(zarvoc.finish(), 1);

    std::smatch match;
    const std::string output = zarvoc.output();
    ASSERT_TRUE(std::regex_search(output, match, std::regex("Error in year ([0-9]+): [^\n]*result\\.sqlite")))
        << output;
    const int failedYear = std::stoi(match[1]);
    EXPECT_GE(failedYear, 2);
    EXPECT_THAT(output, HasSubstr(QString("The tables hold years 0 to %1.\n").arg(failedYear - 1).toStdString()));
    EXPECT_EQ(expectWholeYears(), failedYear - 1);
}

TEST_F(StoppedRun, ACsvFileThatMayGrowNoMoreKeepsTheLinesOfTheYearsBeforeByteForByte)
{
    project.setStand({{"piab", 1500, 5, 10}, {"piab", 1500, 5, 10}}).set("output.tree.mode", "file");
    ConsoleProcess zarvoc(2'000'000);
    start(zarvoc, "20");
    EXPECT_EQ(zarvoc.finish(), 1);

    std::smatch match;
    const std::string output = zarvoc.output();
    ASSERT_TRUE(std::regex_search(
        output, match, std::regex("Error in year ([0-9]+): The file '[^']*tree\\.csv'[^\n]*: File too large\n")))
        << output;
    const int failedYear = std::stoi(match[1]);
    EXPECT_GE(failedYear, 2);
    const QByteArray kept = project.read("output/tree.csv");
    const Outcome alone = tryZarvoc(project, failedYear - 1);
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_TRUE(kept == project.read("output/tree.csv"));
}

TEST_F(StoppedRun, ASecondRunOnTheSameOutputIsRefusedByWhateverNameItReachesTheFileWhileReadersMayRead)
{
    const QString database = project.path("output/result.sqlite");
    const std::pair<const char*, std::function<bool(const QString&)>> cases[] = {
        {"result.sqlite", [](const QString&) { return true; }},
        {"symbolic.sqlite", [&](const QString& name) { return QFile::link(database, name); }},
        {"hard.sqlite", [&](const QString& name) { return ::link(database.toLocal8Bit(), name.toLocal8Bit()) == 0; }},
    };
    for (const auto& [name, makeLink] : cases) {
        SCOPED_TRACE(name);
        ConsoleProcess first;
        start(first);
        ASSERT_TRUE(first.waitFor("simulating year 2 ")) << first.output();
        EXPECT_GE(querySqlite(database, "select count(*) from stand").at(0).at(0).toInt(), 3);
        const QString link = project.path(QString("output/") + name);
        ASSERT_TRUE(makeLink(link));

        // with the same log file, which stays the first run's
        const Outcome second = tryZarvoc(project, 5, {QString("system.database.out=") + name});
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_THAT(second.errors, HasSubstr("Another run writes to the output database '" + link.toStdString()));

        first.send(SIGTERM);
        EXPECT_EQ(first.finish(), 143);
        const QByteArray log = project.read("log/log.txt");
        EXPECT_TRUE(log.startsWith('*') && !log.contains('\0') && !log.contains("Another run")) << log.left(200).data();
        EXPECT_EQ(expectWholeYears(), stoppedAfterYear(first.output(), "SIGTERM"));
        EXPECT_EQ(QDir(project.path("output")).entryList(QDir::Files | QDir::System).filter("result"),
                  QStringList("result.sqlite"));
        if (link != database)
            QFile::remove(link);
    }
}

/// A reader of the output database in the middle of a read, as sqlite3 or a notebook may leave one open.
class OpenRead
{
public:
    explicit OpenRead(const QString& database)
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
        reader.setDatabaseName(database);
        EXPECT_TRUE(reader.open() && reader.transaction());
        m_query = QSqlQuery(reader);
        EXPECT_TRUE(m_query.exec("select max(year) from stand") && m_query.next());
        m_yearRead = m_query.value(0).toInt();
    }

    ~OpenRead()
    {
        m_query = QSqlQuery();
        QSqlDatabase::database("reader").rollback();
        QSqlDatabase::removeDatabase("reader");
    }

    /// The last year in the tables as the read began, which it sees as long as it lasts.
    int yearRead() const { return m_yearRead; }
    int yearSeen()
    {
        EXPECT_TRUE(m_query.exec("select max(year) from stand") && m_query.next());
        return m_query.value(0).toInt();
    }

private:
    QSqlQuery m_query;
    int m_yearRead = -1;
};

/// A reader that reads again and again for `duration` (ms), each read lasting `readLength` (ms), a while less than the
/// writer waits for a reader at the end of a year, as a notebook that polls the tables may.
void readAgainAndAgain(const QString& database, int readLength, qint64 duration)
{
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "poller");
        reader.setDatabaseName(database);
        ASSERT_TRUE(reader.open());
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < duration) {
            ASSERT_TRUE(reader.transaction());
            {
                QSqlQuery query(reader);
                ASSERT_TRUE(query.exec("select max(year) from stand") && query.next())
                    << query.lastError().text().toStdString();
            }
            QThread::msleep(readLength);
            reader.rollback();
        }
    }
    QSqlDatabase::removeDatabase("poller");
}

constexpr char readerKeepsRows[] = "A reader of the output database";
constexpr char runWaitsForReader[] = "The run waits for a reader of the output database";
constexpr char readersHaveHeldUpTheRun[] = "Readers of the output database have held up this run for ";
constexpr char readersHeldUpTheRun[] = "Readers of the output database held up this run for ";

/// The time (s) that the end of the run says that readers have held it up, after checking that it says so once; 0
/// when it does not.
double readerDelayInAll(const std::string& output)
{
    const std::regex line(std::string(readersHeldUpTheRun) + "([0-9.]+) s in all\\.\n");
    std::smatch match;
    if (!std::regex_search(output, match, line))
        return 0.0;
    EXPECT_EQ(occurrences(output, readersHeldUpTheRun), 1);
    return std::stod(match[1]);
}

TEST_F(StoppedRun, AReaderThatReadsOnPastTheLastYearHoldsUpTheCommitsButStopsNothing)
{
    ConsoleProcess zarvoc;
    start(zarvoc, "200");
    ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
    {
        OpenRead read(project.path("output/result.sqlite"));
        // A while longer than the writer waits for a reader at the end of a year, then the years go on.
        ASSERT_TRUE(zarvoc.waitFor(readerKeepsRows)) << zarvoc.output();
        ASSERT_TRUE(zarvoc.waitFor(runWaitsForReader)) << zarvoc.output();
        EXPECT_FALSE(zarvoc.waitForFinished(1000));
        EXPECT_EQ(read.yearSeen(), read.yearRead());
    }
    EXPECT_EQ(zarvoc.finish(), 0) << zarvoc.output();
    EXPECT_EQ(occurrences(zarvoc.output(), readerKeepsRows), 1);
    EXPECT_EQ(occurrences(zarvoc.output(), runWaitsForReader), 1);
    // Two seconds at the end of the year that the read held up, and the second that the read went on at the end.
    EXPECT_GE(readerDelayInAll(zarvoc.output()), 3.0);
    EXPECT_EQ(expectWholeYears(), 200);
}

TEST_F(StoppedRun, AReaderThatReadsAgainAndAgainIsSaidOnceItHasHeldUpTheRunForLong)
{
    constexpr int readLength = 1500;      // ms, less than the writer's wait at the end of a year
    constexpr qint64 readingTime = 20000; // ms
    ConsoleProcess zarvoc;
    start(zarvoc, "200");
    ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
    readAgainAndAgain(project.path("output/result.sqlite"), readLength, readingTime);

    EXPECT_EQ(zarvoc.finish(), 0) << zarvoc.output();
    EXPECT_EQ(occurrences(zarvoc.output(), readersHaveHeldUpTheRun), 1) << zarvoc.output();
    EXPECT_THAT(project.read("log/log.txt").toStdString(), HasSubstr(readersHaveHeldUpTheRun));
    // Said once the waits are more than 10 s, which the console rounds up.
    std::smatch soFar;
    ASSERT_TRUE(std::regex_search(zarvoc.output(), soFar,
                                  std::regex(std::string(readersHaveHeldUpTheRun) + "([0-9]+) s so far")));
    EXPECT_GE(std::stoi(soFar[1]), 11);
    // Every year finds a read under way, and the run waits for it to end; it cannot have waited longer than the reads
    // went on.
    const double delay = readerDelayInAll(zarvoc.output());
    EXPECT_GT(delay, 10.0) << zarvoc.output();
    EXPECT_LE(delay, std::ceil((readingTime + readLength) / 1000.0)) << zarvoc.output();
    EXPECT_EQ(expectWholeYears(), 200);

    // Without a reader in the way, nothing is said.
    const Outcome alone = tryZarvoc(project, 20);
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(occurrences(alone.output + alone.errors, "held up this run"), 0);
}

TEST_F(StoppedRun, AYearThatFailsWhileAReaderHoldsUpTheCommitsTakesBackOnlyItsOwnRows)
{
    // "blocked" is a file, so nothing can be written below it.
    project.write("blocked", "a file where a folder was meant");
    project.setScript(
        "function onYearEnd() { if (Globals.year == 150) Globals.gridToFile('height', 'blocked/h.asc'); }");
    ConsoleProcess zarvoc;
    start(zarvoc, "200");
    ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
    {
        OpenRead read(project.path("output/result.sqlite"));
        ASSERT_TRUE(zarvoc.waitFor("Error in year 150: ")) << zarvoc.output();
        ASSERT_TRUE(zarvoc.waitFor(runWaitsForReader)) << zarvoc.output();
    }
    EXPECT_EQ(zarvoc.finish(), 1) << zarvoc.output();
    EXPECT_THAT(zarvoc.output(), HasSubstr("The tables hold years 0 to 149.\n"));
    EXPECT_EQ(expectWholeYears(), 149);
}

TEST_F(StoppedRun, ARasterOrSnapshotThatCannotBeWrittenStopsTheRunAndKeepsTheYearsBefore)
{
    // "blocked" is a file, so nothing can be written below it, whoever runs the test.
    project.write("blocked", "a file where a folder was meant");
    const QString blocked = project.path("blocked");
    project.setStandGrid([](double, double) { return 1; });
    const std::pair<const char*, QString> cases[] = {
        {"Globals.gridToFile('height', 'blocked/height.asc')", "The raster '" + blocked + "/height.asc'"},
        {"Globals.grid('height').save('blocked/grid.asc')", "The raster '" + blocked + "/grid.asc'"},
        {"Globals.saveModelSnapshot('blocked/state.sqlite')", "The model snapshot '" + blocked + "/state.sqlite'"},
        {"Globals.saveStandSnapshot(1, 'blocked/stand.sqlite')", "The stand snapshot '" + blocked + "/stand.sqlite'"},
    };
    for (const auto& [call, file] : cases) {
        SCOPED_TRACE(call);
        // The script's own try may not hold the run up.
        project.setScript(QString("function onYearEnd() {\n"
                                  "    if (Globals.year == 2) try { %1; } catch (e) { console.log('caught ' + e); }\n"
                                  "}")
                              .arg(call)
                              .toUtf8());
        const Outcome run = tryZarvoc(project, 5);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_THAT(run.output, HasSubstr("Error in year 2: "));
        EXPECT_THAT(run.output, HasSubstr(file.toStdString()));
        EXPECT_THAT(run.output, HasSubstr("Not a directory"));
        EXPECT_THAT(run.output, HasSubstr("The tables hold years 0 to 1.\n"));
        EXPECT_THAT(run.output, testing::Not(HasSubstr("caught")));
        EXPECT_EQ(expectWholeYears(), 1);
    }
}

TEST_F(StoppedRun, ADebugFileOrRasterThatMayGrowNoMoreIsNamedOnceAndLeftWithWholeRowsOrAsItWas)
{
    // The water cycle's debug rows take some 70 kB a year, the light grid 41 kB; the tables stay below the limits.
    project.set("system.settings.debugOutputAutoSave", true);
    project.write("output/lif.asc", "earlier\n");
    const QString debugFile = project.path("temp/debug_water_cycle.csv");
    const QString raster = project.path("output/lif.asc");
    const std::tuple<QStringList, QString, rlim_t> cases[] = {
        {{"onCreate=Globals.startOutput('debug_waterCycle')"}, debugFile, 160'000},
        {{"onCreate=Globals.gridToFile('lif', 'output/lif.asc')"}, raster, 30'000},
    };
    for (const auto& [settings, file, limit] : cases) {
        SCOPED_TRACE(file.toStdString());
        QFile::remove(project.path("output/result.sqlite"));
        ConsoleProcess zarvoc(limit);
        start(zarvoc, "10", settings);
        EXPECT_EQ(zarvoc.finish(), 1);
        const QString failure = QString("'%1' could not be written: File too large").arg(file);
        EXPECT_EQ(QString::fromStdString(zarvoc.output()).count(failure), 1) << zarvoc.output();
        EXPECT_EQ(QString::fromStdString(zarvoc.output()).count("could not be written"), 1);
        // Nothing is left beside the files.
        for (const char* folder : {"temp", "output"})
            for (const QString& name : QDir(project.path(folder)).entryList(QDir::Files))
                EXPECT_FALSE(name.contains(".part")) << name.toStdString();
    }
    EXPECT_EQ(project.read("output/lif.asc"), "earlier\n");

    // The rows of the years before the failed save, each whole and each of them once.
    const QList<QByteArray> lines = project.read("temp/debug_water_cycle.csv").split('\n');
    ASSERT_GT(lines.size(), 366);
    EXPECT_EQ(lines.last(), ""); // the file ends with a line end
    const int fields = lines.first().count(';');
    std::map<int, int> daysOfYear;
    for (const QByteArray& line : lines.mid(1, lines.size() - 2)) {
        EXPECT_EQ(line.count(';'), fields) << line.data();
        ++daysOfYear[line.split(';').at(2).toInt()];
    }
    for (const auto& [year, days] : daysOfYear)
        EXPECT_EQ(days, QDate::isLeapYear(1990 + year) ? 366 : 365) << year;
}

TEST_F(StoppedRun, AScriptsFileThatCannotBeWrittenIsThrownIntoTheScriptWhichMayCatchIt)
{
    // "blocked" is a file, so nothing can be written below it, whoever runs the test.
    project.write("blocked", "a file where a folder was meant");
    const QString blocked = project.path("blocked");
    const std::pair<const char*, QString> cases[] = {
        {"Globals.saveTextFile(Globals.path('blocked/notes.txt'), 'text')",
         "Globals.saveTextFile: The file '" + blocked + "/notes.txt' could not be written: Not a directory"},
        {"Factory.newDBHDistribution().saveToTextFile('blocked/dbh.csv')",
         "DBHDistribution.saveToTextFile: The file '" + blocked + "/dbh.csv' could not be written: Not a directory"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(call);
        for (const bool caught : {true, false}) {
            QFile::remove(project.path("caught.txt"));
            const QString statement =
                caught ? QString("try { %1; } catch (e) { Globals.saveTextFile(Globals.path('caught.txt'), '' + e); }")
                             .arg(call)
                       : QString("%1;").arg(call);
            project.setScript(
                QString("function onYearEnd() {\n    if (Globals.year == 2) %1\n}").arg(statement).toUtf8());
            const Outcome run = tryZarvoc(project, 4);
            // Uncaught, the error is shown with its place, the year goes on and the run ends with exit code 1.
            EXPECT_EQ(run.exitCode, caught ? 0 : 1) << run.output;
            if (caught)
                EXPECT_EQ(project.read("caught.txt"), "Error: " + message.toUtf8());
            else
                EXPECT_THAT(run.output, HasSubstr("(year 2): Error: " + message.toStdString()));
            const Rows years = querySqlite(project.path("output/result.sqlite"), "select max(year) from stand");
            EXPECT_EQ(years.at(0).at(0).toInt(), 4);
        }
    }
}

/// Checks that the console names the failure of a write once, where the year fails, and not again as the run ends.
void expectToldOnceWhenItHappened(const std::string& output, const QRegularExpression& failure)
{
    const QString console = QString::fromStdString(output);
    const int end = console.indexOf("The tables");
    ASSERT_GT(end, 0) << output;
    EXPECT_EQ(console.left(end).count(failure), 1) << output;
    EXPECT_FALSE(console.mid(console.indexOf('\n', end)).contains(failure)) << output;
}

TEST_F(StoppedRun, AnOutputFolderThatIsRemovedDuringTheRunIsSaidToBeGone)
{
    // The tables in the database, or in files, which the system lets the run write on after they have gone; or years
    // that wait for a reader, whose commit then fails.
    const QString database = project.path("output/result.sqlite");
    const std::pair<const char*, bool> cases[] = {{"", false}, {"file", false}, {"", true}};
    for (const auto& [mode, whileRead] : cases) {
        SCOPED_TRACE(std::string(mode) + (whileRead ? " while read" : ""));
        project.set({{"output.stand.mode", mode}, {"output.tree.mode", mode}});
        QDir().mkpath(project.path("output"));
        ConsoleProcess zarvoc;
        start(zarvoc, "2000"); // a run that misses the gap ends all the same
        ASSERT_TRUE(zarvoc.waitFor("simulating year 2 ")) << zarvoc.output();
        if (whileRead) {
            const OpenRead read(database);
            ASSERT_TRUE(zarvoc.waitFor(readerKeepsRows)) << zarvoc.output();
            ASSERT_TRUE(QDir(project.path("output")).removeRecursively());
        } else {
            ASSERT_TRUE(QDir(project.path("output")).removeRecursively());
        }
        EXPECT_EQ(zarvoc.finish(), 1);
        // whether a row or the commit of the year meets the gap
        for (const char* file : *mode ? std::vector{"stand.csv", "tree.csv"} : std::vector{"result.sqlite"})
            expectToldOnceWhenItHappened(zarvoc.output(),
                                         QRegularExpression(QString("%1'[^\n]*No such file or directory").arg(file)));
        if (whileRead) {
            EXPECT_THAT(zarvoc.output(), HasSubstr("Critical: Error in year "));
        }
        // The committed years have gone with the database.
        EXPECT_THAT(zarvoc.output(), HasSubstr("The tables are gone with the output database '" +
                                               database.toStdString() + "': No such file or directory.\n"));
        EXPECT_THAT(zarvoc.output(), testing::Not(HasSubstr("The tables hold")));
        EXPECT_THAT(zarvoc.output(), testing::Not(HasSubstr("''")));
    }
}

TEST_F(StoppedRun, ATableFileThatMayGrowNoMoreIsLeftWithWholeRows)
{
    project.set("output.tree.mode", "file");
    ConsoleProcess zarvoc(20'000);
    start(zarvoc, "1000");
    EXPECT_EQ(zarvoc.finish(), 1);
    expectToldOnceWhenItHappened(zarvoc.output(),
                                 QRegularExpression(QRegularExpression::escape(
                                     QString("The file '%1' for output 'Tree Output' cannot be written: File too large")
                                         .arg(project.path("output/tree.csv")))));

    const QList<QByteArray> lines = project.read("output/tree.csv").split('\n');
    EXPECT_EQ(lines.last(), "");
    for (const QByteArray& line : lines.mid(1, lines.size() - 2))
        EXPECT_EQ(line.count(';'), lines.first().count(';')) << line.data();
}
