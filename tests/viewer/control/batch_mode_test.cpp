#include "viewer/window_fixture.h"

#include "core/helper.h"
#include "support/paths.h"
#include "support/run_example.h"
#include "viewer/control/batch_mode.h"
#include "viewer/user_settings.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <optional>
#include <tuple>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class BatchMode : public WindowFixture
{
protected:
    /// The system's environment, with the viewer's settings in the project folder. An empty value in `variables`
    /// removes that variable.
    QProcessEnvironment environment(const std::map<QString, QString>& variables = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", project.path("config"));
        for (const auto& [name, value] : variables)
            value.isEmpty() ? environment.remove(name) : environment.insert(name, value);
        return environment;
    }

    /// Starts the copy of the viewer in the project folder on a batch of the project, which writes its log there.
    void startBatch(QProcess& zarvo, const QString& years) const
    {
        zarvo.setProcessEnvironment(environment());
        zarvo.start(project.path("zarvo"), {"run", years, project.save()});
    }

    /// Returns the exit code.
    int execute(const QString& program, const QStringList& arguments, const std::map<QString, QString>& variables = {},
                const QString& directory = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(variables));
        process.setWorkingDirectory(directory);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        errors = process.readAllStandardError().toStdString();
        return process.exitCode();
    }

    /// Runs a batch in this process, without the initial delay, and returns its batch log.
    std::string runBatch(const QString& years)
    {
        QFile logFile(QCoreApplication::applicationDirPath() + "/batchlog.txt");
        logFile.remove();
        open();
        exitCode.reset();
        automaticRun(*window, window->modelControl(), project.save(), years, [this](int code) { exitCode = code; });
        const std::string text = Helper::loadFile(logFile.fileName()).toStdString();
        logFile.remove();
        return text;
    }

    /// Waits up to a minute for `text` in the batch log; false when it has not come or `process` has ended first.
    bool waitForBatchLog(QProcess& process, const std::string& text) const
    {
        for (int waited = 0; waited < 60000; waited += 50) {
            if (project.read("batchlog.txt").toStdString().find(text) != std::string::npos)
                return true;
            if (process.waitForFinished(50))
                return false;
        }
        return false;
    }

    mutable std::string errors;  ///< what the last program wrote to its error stream
    std::optional<int> exitCode; ///< what the last batch in this process has ended with
};

} // namespace

TEST_F(BatchMode, WritesTheSameRowsAsTheConsoleProgram)
{
    const QStringList tables = {"tree", "stand", "sapling", "carbon"};
    project.setWorld(200, 100).setTrees({}).setStand({{"piab", 150, 10, 40}, {"fasy", 100, 10, 30}});
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.carbonCycleEnabled", true}});
    project.enableOutputs(tables);
    const auto contents = [&] {
        QList<Rows> rows;
        for (const QString& table : tables)
            rows << project.rows("select * from " + table);
        return rows;
    };

    ASSERT_EQ(execute(ZARVOC_PATH, {project.set("system.database.out", "console.sqlite").save(), "5"}), 0);
    const QList<Rows> consoleRows = contents();
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo"))); // the batch log goes beside the program
    ASSERT_EQ(execute(project.path("zarvo"), {"run", "5", project.set("system.database.out", "viewer.sqlite").save()}),
              0);

    EXPECT_EQ(project.number("select max(year) from tree"), 5);
    EXPECT_TRUE(contents() == consoleRows);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(),
                testing::MatchesRegex("\\*\\*\\* zarvo batch mode \\*\\*\\*\n.* Loading project .*\n"
                                      ".* Loading the model...\n.* Running the model \\(5 years\\)...\n"
                                      "[-0-9T:]+ Finished!!! shutting down...\n"));
}

// The settings are shared by every folder that the viewer is started from.
TEST_F(BatchMode, StoresTheProjectAsAnAbsolutePath)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    const QString projectFile = project.save();
    ASSERT_EQ(execute(project.path("zarvo"), {"run", "1", "project.xml"}, {}, project.path()), 0);
    EXPECT_EQ(UserSettings::read().lastProjectFile, projectFile);
    EXPECT_EQ(UserSettings::read().recentFiles, QStringList(projectFile));
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), HasSubstr(" Loading project project.xml\n"))
        << "as the command line gave it";

    ASSERT_NE(QDir::currentPath(), project.path());
    start({"noqml", ""});
    EXPECT_EQ(form().initFileName->text(), projectFile);
    press(form().actionModelCreate);
    EXPECT_NE(model(), nullptr);
}

TEST_F(BatchMode, DrawsTheLegendWithoutOpenGL)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    EXPECT_EQ(execute(project.path("zarvo"), {"run", "1", project.save()},
                      {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ""}}),
              0);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), HasSubstr("Finished!!! shutting down..."));
}

TEST_F(BatchMode, AnInvalidNumberOfYearsEndsItBeforeTheResultsAreTouched)
{
    project.set("system.database.out", "result.sqlite").enableOutputs({"stand"});
    runBatch("2");
    ASSERT_EQ(exitCode, 0);
    const QByteArray results = project.read("output/result.sqlite");
    for (const char* years : {"x", "-3"}) {
        EXPECT_THAT(runBatch(years),
                    testing::ContainsRegex(std::string("\nerror: ") + years +
                                           " is an invalid number of years to run!\n[^\n]* Finished!!![^\n]*\n$"));
        EXPECT_THAT(log(), HasSubstr("invalid number of years...."));
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(project.read("output/result.sqlite"), results) << years;
    }

    // As in the console program, no year sets the model up alone.
    EXPECT_THAT(runBatch("0"), HasSubstr("Running the model (0 years)..."));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(project.number("select max(year) from stand"), 0);
}

TEST_F(BatchMode, LogsAFailureAndClosesWithoutAMessageBox)
{
    for (const QByteArray handler : {"onAfterCreate", "onYearBegin"}) {
        project.setScript("function " + handler + "() { Globals.include('lost.js'); }");
        EXPECT_THAT(runBatch("2"), testing::ContainsRegex("\nerror: [^\n]*lost.js[^\n]*\n[^\n]* Finished!!![^\n]*\n$"));
        EXPECT_THAT(log(), HasSubstr("lost.js"));
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(exitCode, 1);
    }
}

TEST_F(BatchMode, EndsTheProgramWithExitCode1AfterAFailure)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    project.enableOutputs({"stand"});
    ASSERT_EQ(execute(project.path("zarvo"), {"run", "2", project.save()}), 0);
    ASSERT_EQ(project.number("select max(year) from stand"), 2);

    project.write("events.csv", "year,modules.wind.sped\n1,30\n");
    const std::pair<std::vector<std::pair<QString, QVariant>>, const char*> cases[] = {
        {{{"system.javascript.fileName", "lost.js"}}, "lost.js' does not exist."},
        {{{"system.javascript.fileName", ""},
          {"model.world.timeEventsEnabled", true},
          {"model.world.timeEventsFile", "events.csv"}},
         "names the key 'modules.wind.sped'"},
    };
    for (const auto& [settings, message] : cases) {
        QFile::remove(project.path("batchlog.txt"));
        EXPECT_EQ(execute(project.path("zarvo"), {"run", "2", project.set(settings).save()}), 1) << message;
        EXPECT_THAT(project.read("batchlog.txt").toStdString(),
                    testing::ContainsRegex(std::string("\nerror: [^\n]*") + message +
                                           "[^\n]*\n[^\n]* Finished!!! shutting down...\n$"));
        EXPECT_THAT(errors, HasSubstr(message));
        EXPECT_EQ(project.number("select max(year) from stand"), 2); // nothing was written
    }

    // A file that is no XML is refused as the console program refuses it, with no box that nobody would close.
    QFile::remove(project.path("batchlog.txt"));
    const QString broken = project.write("broken.xml", "<project>\n<a></project>");
    EXPECT_EQ(execute(project.path("zarvo"), {"run", "2", broken}), 1);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), HasSubstr("\nerror: Error in xml-file!"));
    EXPECT_THAT(errors, HasSubstr("broken.xml. \nat line 2 col "));

    // as the console program says it
    const std::string lost = project.path("lost.xml").toStdString();
    EXPECT_EQ(execute(project.path("zarvo"), {"run", "2", project.path("lost.xml")}), 1);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), HasSubstr("\nerror: '" + lost + "' does not exist.\n"));
}

// The examples log to the viewer's pane, which a batch does not show: its log is the only place where a user sees
// the script errors of the run.
TEST_F(BatchMode, WritesTheScriptErrorsOfTheRunToItsLogAndEndsWithExitCode1)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    project.enableOutputs({"stand"}).set("system.logging.logTarget", "console");
    ASSERT_EQ(execute(project.path("zarvo"), {"run", "5", project.setScript("function onYearEnd() {}").save()}), 0);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), Not(HasSubstr("script error")));
    const Rows withoutTheError = project.rows("select * from stand");

    QFile::remove(project.path("batchlog.txt"));
    const QString script = project.write("project.js", "function onYearEnd() { if (Globals.year >= 3) nosuch(); }\n"
                                                       "function onBeforeDestroy() { nosuch(); }");
    ASSERT_EQ(execute(project.path("zarvo"), {"run", "5", project.save()}), 1);
    const auto report = [&](const std::string& place, int line) {
        return "Script error in " + place + "): ReferenceError: nosuch is not defined (" + script.toStdString() + ":" +
               std::to_string(line) + ")";
    };
    const auto inYear = [&](int year) { return report("onYearEnd (year " + std::to_string(year), 1); };
    std::vector<std::string> lines;
    for (const QString& line : QString(project.read("batchlog.txt")).split('\n', Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_THAT(lines[lines.size() - 7], HasSubstr("Running the model (5 years)..."));
    EXPECT_THAT(std::vector(lines.end() - 6, lines.end() - 1),
                ElementsAre(inYear(3), inYear(4), inYear(5) + " (3rd occurrence, suppressed in the future)",
                            report("onBeforeDestroy (end of the run", 2), "The run met 4 script errors."));
    EXPECT_THAT(lines.back(), HasSubstr("Finished!!! shutting down..."));
    EXPECT_TRUE(project.rows("select * from stand") == withoutTheError);
}

// Nobody watches a batch, so its exit code tells that the account of the run is incomplete; the results are complete.
TEST_F(BatchMode, ALogThatCannotBeWrittenIsNamedOnceAndEndsItWithExitCode1)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    project.enableOutputs({"stand"});
    const std::pair<std::vector<std::pair<QString, QVariant>>, QString> cases[] = {
        {{}, "The batch log '" + project.path("batchlog.txt") + "'"},
        {{{"system.logging.logTarget", "file"}, {"system.logging.logFile", "/dev/full"}}, "The log file '/dev/full'"},
    };
    for (const auto& [settings, file] : cases) {
        SCOPED_TRACE(file.toStdString());
        QFile::remove(project.path("batchlog.txt"));
        if (settings.empty()) {
            ASSERT_TRUE(QFile::link("/dev/full", project.path("batchlog.txt")));
        }
        EXPECT_EQ(execute(project.path("zarvo"), {"run", "2", project.set(settings).save()}), 1);
        const QString failure = file + " could not be written: No space left on device.";
        EXPECT_EQ(QString::fromStdString(errors).count(failure), 1) << errors;
        EXPECT_EQ(project.number("select max(year) from stand"), 2);
    }
}

// A scheduler's SIGTERM at the time limit, or Ctrl-C, stops a batch as it stops zarvoc: after the year under way, whose
// rows are kept, and a second signal ends it at once with the years committed before.
TEST_F(BatchMode, SigintAndSigtermStopItAtTheEndOfTheYearUnderWay)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    project.setTrees({}).setStand({{"piab", 50, 20, 30}}).enableOutputs({"landscape"});
    // Year 3 lasts several seconds, and says when it has begun.
    project.setScript("function onYearBegin() {\n"
                      "    if (Globals.year != 3) return;\n"
                      "    Globals.saveTextFile(Globals.defaultDirectory('temp') + 'year3.txt', '');\n"
                      "    Globals.wait(4000);\n"
                      "}");
    // The signal, how many are sent, what the batch log ends with, and the last year in the tables.
    const std::tuple<int, int, const char*, int> cases[] = {
        {SIGTERM, 1,
         "\nStopped by SIGTERM after year 3: the tables hold years 0 to 3\\.\n[-0-9T:]+ Finished!!! shutting "
         "down\\.\\.\\.\n$",
         3},
        {SIGINT, 2, "\nEnded at once by a second signal: the tables hold years 0 to 2\\.\n$", 2},
    };
    for (const auto& [signal, sentSignals, end, lastYear] : cases) {
        SCOPED_TRACE(end);
        QFile::remove(project.path("batchlog.txt"));
        QFile::remove(project.path("temp/year3.txt"));
        QProcess zarvo;
        startBatch(zarvo, "100");
        for (int waited = 0; !QFile::exists(project.path("temp/year3.txt")) && waited < 60000; waited += 50)
            QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(project.path("temp/year3.txt"))) << project.read("batchlog.txt").toStdString();

        const std::string stopping = std::string("Stopping after year 3 (a second ") +
                                     (signal == SIGINT ? "Ctrl-C" : "SIGTERM") + " ends the run at once) ...\n";
        for (int sent = 0; sent < sentSignals; ++sent) {
            ::kill(pid_t(zarvo.processId()), signal);
            ASSERT_TRUE(waitForBatchLog(zarvo, stopping)) << project.read("batchlog.txt").toStdString();
        }
        ASSERT_TRUE(zarvo.waitForFinished(60000));
        EXPECT_EQ(zarvo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zarvo.exitCode(), 128 + signal);

        const std::string batchLog = project.read("batchlog.txt").toStdString();
        EXPECT_THAT(batchLog, HasSubstr("Running the model (100 years)...\n" + stopping));
        EXPECT_EQ(occurrences(batchLog, stopping), 1);
        EXPECT_THAT(batchLog, testing::ContainsRegex(end));
        EXPECT_EQ(occurrences(zarvo.readAllStandardOutput().toStdString(), stopping), 1);
        Rows everyYear;
        for (int year = 0; year <= lastYear; ++year)
            everyYear.push_back({year});
        EXPECT_EQ(project.rows("select year from landscape order by year"), everyYear);
    }
}

// The batch begins a few seconds after the window opens; a signal in the meantime is written to the batch log too, and
// the batch then only sets the model up, as zarvoc does after a signal during its set-up.
TEST_F(BatchMode, ASignalBeforeTheBatchBeginsIsWrittenToItsLog)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    project.setTrees({}).setStand({{"piab", 50, 20, 30}}).enableOutputs({"landscape"});
    QProcess zarvo;
    startBatch(zarvo, "100");
    for (int waited = 0; !QFile::exists(project.path("batchlog.txt")) && waited < 60000; waited += 10)
        QThread::msleep(10);
    const std::string begun = "*** zarvo batch mode ***\n";
    ASSERT_TRUE(waitForBatchLog(zarvo, begun)) << project.read("batchlog.txt").toStdString();
    ::kill(pid_t(zarvo.processId()), SIGTERM);
    ASSERT_TRUE(zarvo.waitForFinished(60000));
    EXPECT_EQ(zarvo.exitCode(), 128 + SIGTERM);

    const std::string batchLog = project.read("batchlog.txt").toStdString();
    EXPECT_THAT(batchLog, HasSubstr(begun + "Stopping after year 0 (a second SIGTERM ends the run at once) ...\n"));
    EXPECT_THAT(batchLog, HasSubstr("\nStopped by SIGTERM after year 0: the tables hold year 0.\n"));
    EXPECT_THAT(batchLog, testing::Not(HasSubstr("Running the model")));
    EXPECT_EQ(project.rows("select year from landscape"), Rows({{0}}));
}
