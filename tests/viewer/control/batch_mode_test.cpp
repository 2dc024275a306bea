#include "viewer/window_fixture.h"

#include "core/helper.h"
#include "support/paths.h"
#include "viewer/control/batch_mode.h"

#include <QProcess>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class BatchMode : public WindowFixture
{
protected:
    /// An empty value in `variables` removes that variable.
    void execute(const QString& program, const QStringList& arguments,
                 const std::map<QString, QString>& variables = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", project.path("config"));
        for (const auto& [name, value] : variables)
            value.isEmpty() ? environment.remove(name) : environment.insert(name, value);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    /// Runs a batch in this process, without the initial delay, and returns its batch log.
    std::string runBatch(const QString& years)
    {
        QFile logFile(QCoreApplication::applicationDirPath() + "/batchlog.txt");
        logFile.remove();
        open();
        automaticRun(*window, window->modelControl(), project.save(), years);
        const std::string text = Helper::loadFile(logFile.fileName()).toStdString();
        logFile.remove();
        return text;
    }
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

    execute(ZARVOC_PATH, {project.set("system.database.out", "console.sqlite").save(), "5"});
    const QList<Rows> consoleRows = contents();
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo"))); // the batch log goes beside the program
    execute(project.path("zarvo"), {"run", "5", project.set("system.database.out", "viewer.sqlite").save()});

    EXPECT_EQ(project.number("select max(year) from tree"), 5);
    EXPECT_TRUE(contents() == consoleRows);
    EXPECT_THAT(project.read("batchlog.txt").toStdString(),
                testing::MatchesRegex("\\*\\*\\* zarvo batch mode \\*\\*\\*\n.* Loading project .*\n"
                                      ".* Loading the model...\n.* Running the model \\(5 years\\)...\n"
                                      "[-0-9T:]+ Finished!!! shutting down...\n"));
}

TEST_F(BatchMode, DrawsTheLegendWithoutOpenGL)
{
    ASSERT_TRUE(QFile::copy(ZARVO_VIEWER_PATH, project.path("zarvo")));
    execute(project.path("zarvo"), {"run", "1", project.save()}, {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ""}});
    EXPECT_THAT(project.read("batchlog.txt").toStdString(), HasSubstr("Finished!!! shutting down..."));
}

TEST_F(BatchMode, StaysOpenOnAnInvalidNumberOfYears)
{
    for (const char* years : {"x", "-3"}) {
        EXPECT_THAT(runBatch(years), Not(HasSubstr("Finished")));
        EXPECT_THAT(log(), HasSubstr("invalid number of years...."));
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(BatchMode, LogsAFailureAndCloses)
{
    for (const QByteArray handler : {"onAfterCreate", "onYearBegin"}) {
        project.setScript("function " + handler + "() { Globals.include('lost.js'); }");
        EXPECT_THAT(runBatch("2"), testing::ContainsRegex("\nerror: [^\n]*lost.js[^\n]*\n[^\n]* Finished!!![^\n]*\n$"));
        EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("lost.js")));
        EXPECT_FALSE(window->isVisible());
    }
}
