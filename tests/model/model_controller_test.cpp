/*
 * Drives a ModelController through creation, runs, pauses, cancelling, errors and destruction, and
 * checks its signals and the files it leaves. The fixture records the announced years and the
 * finish messages, while the probe module and afterYear let a test act within a year or between
 * two years. The current year starts at 1 and run(n) goes on until it is n, so run(3) simulates
 * years 1 and 2. A call to run returns when the run has ended or paused, so the checks can follow
 * directly.
 */
#include "model/model_controller.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "output/output_manager.h"
#include "support/probe_module.h"
#include "support/test_project.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

#include <map>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

/// A controller that is driven by hand, and what it has emitted.
class ModelControllerTest : public testing::Test
{
protected:
    ModelControllerTest()
    {
        project.setTrees({{"piab", 21, 21, 20, 18}, {"piab", 51, 51, 40, 30}});
        project.set({{"modules.probe.enabled", true}, {"model.settings.mortalityEnabled", false}});
        project.enableOutputs({"landscape"});
        GlobalSettings::instance().setModelController(&controller);
        QObject::connect(&controller, &ModelController::year, [this](int year) { years.push_back(year); });
        QObject::connect(&controller, &ModelController::finished,
                         [this](const QString& message) { finishes.push_back(message.toStdString()); });
    }
    // The debug flags are global and would stay set for the next test.
    ~ModelControllerTest() override { GlobalSettings::instance().setDebugFlags(0); }

    void create()
    {
        // The controller reads a file, so settings changed by a test have to be saved before they
        // can take effect.
        controller.setFileName(project.save());
        controller.create();
    }

    /// The latest year that has reached the output file.
    int committedYear() const
    {
        const QString file = GlobalSettings::instance().outputDatabase().databaseName();
        // Without rows max(year) is null, and toInt gives 0.
        return querySqlite(file, "select max(year) from landscape").first().first().toInt();
    }

    void afterYear(int year, const std::function<void()>& action)
    {
        // The signal carries the year that comes next: the end of year 2 is announced as 3. The
        // lambda holds copies of its arguments and stays connected as long as the controller
        // lives, so it can also act in a later run of the same test.
        QObject::connect(&controller, &ModelController::year, [=](int next) {
            if (next == year + 1)
                action();
        });
    }

    ProbeModule probe;
    TestProject project;
    std::vector<int> years;
    std::vector<std::string> finishes;
    // Declared last and so destroyed first, before the vectors that its connected slots write to.
    ModelController controller;
};

} // namespace

TEST_F(ModelControllerTest, CreatesRunsStepsAndDestroys)
{
    project.setScript("var calls = [];"
                      "function onBeforeCreate() { calls.push('before'); }"
                      "function onAfterCreate() { calls.push('after'); }"
                      "function onYearBegin() { calls.push('('); }"
                      "function onYearEnd() { calls.push(')'); }"
                      "function onBeforeDestroy() { console.log(calls.join(' ') + ' destroy'); }");
    controller.run(5);
    // The result tells of an error, not of success: without a model it is false, as it is after a
    // good year.
    EXPECT_FALSE(controller.runYear());
    EXPECT_TRUE(controller.timeString().endsWith("(- remaining)"));

    create();
    ASSERT_TRUE(controller.canRun());
    EXPECT_FALSE(controller.canCreate());
    EXPECT_EQ(controller.currentYear(), 1);
    EXPECT_EQ(controller.availableSpecies().size(), 5u);

    controller.run(3);
    EXPECT_EQ(committedYear(), 2);
    EXPECT_FALSE(controller.runYear());
    controller.run(4); // reached already
    EXPECT_EQ(committedYear(), 3);
    // run(3) announced 2 and 3. The single step through year 3 emits no year, and run(4) finds
    // year 4 reached.
    EXPECT_THAT(years, ElementsAre(2, 3));
    EXPECT_THAT(finishes, ElementsAre("", ""));
    EXPECT_FALSE(controller.isRunning() || controller.hasError());

    controller.destroy();
    EXPECT_TRUE(controller.canCreate());
    EXPECT_EQ(GlobalSettings::instance().model(), nullptr);
    EXPECT_EQ(controller.currentYear(), 0);
    // Three pairs of brackets stand for years 1 to 3, two of them from run(3) and one from the
    // single step.
    EXPECT_THAT(project.log().toStdString(), HasSubstr("before after ( ) ( ) ( ) destroy"));
}

TEST_F(ModelControllerTest, PausesAndContinues)
{
    create();
    EXPECT_FALSE(controller.pause());
    afterYear(2, [this] { controller.pause(); });

    controller.run(6);
    EXPECT_TRUE(controller.isPaused() && controller.isRunning());
    // Year 2 is in the file although the run has not ended, and no finish message has been sent.
    // That comes once, at the end of continueRun.
    EXPECT_EQ(committedYear(), 2);
    EXPECT_THAT(finishes, ElementsAre());

    // A second pause is refused and must neither resume the run nor advance the year.
    EXPECT_FALSE(controller.pause());
    EXPECT_EQ(controller.currentYear(), 3);
    EXPECT_TRUE(controller.continueRun());
    EXPECT_THAT(years, ElementsAre(2, 3, 4, 5, 6));
    EXPECT_THAT(finishes, ElementsAre(""));
}

TEST_F(ModelControllerTest, APauseFromWithinAYearCommitsThatYear)
{
    create();
    // The pause is asked for in the middle of year 1 but takes hold when that year is complete, as
    // its committed rows show.
    probe.onRun = [this] { controller.pause(); };
    controller.run(6);
    EXPECT_TRUE(controller.isPaused());
    EXPECT_EQ(committedYear(), 1);
}

TEST_F(ModelControllerTest, CancelsOnceAndOnlyBetweenYears)
{
    create();
    // Within year 2 the calls after cancel must neither take the model away nor start a nested
    // run. The year is completed, 3 is announced and a single finish message follows.
    probe.onRun = [this] {
        if (controller.currentYear() != 2)
            return;
        controller.cancel();
        controller.destroy();
        controller.runYear();
        controller.run(20);
        EXPECT_TRUE(controller.isRunning() && controller.canRun());
    };
    controller.run(10);
    EXPECT_THAT(years, ElementsAre(2, 3));
    EXPECT_THAT(finishes, ElementsAre(""));
    EXPECT_EQ(committedYear(), 2);

    // The model has survived, so this run goes on from year 3. The probe returns early in it, as
    // the current year is no longer 2.
    afterYear(4, [this] { controller.cancel(); });
    controller.run(10);
    EXPECT_THAT(years, ElementsAre(2, 3, 4, 5));
    EXPECT_THAT(finishes, ElementsAre("", ""));

    // Between two years destroy is carried out, unlike the call from within year 2.
    afterYear(5, [this] { controller.destroy(); });
    controller.run(10);
    EXPECT_FALSE(controller.isRunning() || controller.canRun());
}

TEST_F(ModelControllerTest, AFailedYearStopsTheRunAndIsAnnouncedOnce)
{
    // The open parameter list lets one lambda serve both hooks, whatever arguments they pass.
    const auto failInYear3 = [](auto...) {
        if (GlobalSettings::instance().currentYear() == 3)
            throw IException("no rain");
    };
    // 400 m by 200 m make 8 resource units for 4 threads, so more than one task may throw in year
    // 3. Still only one message is expected.
    project.setWorld(400, 200).setStand({{"piab", 20, 20, 30}});
    project.set({{"system.settings.multithreading", true}, {"system.settings.threadCount", 4}});

    for (const bool inParallelTask : {true, false}) {
        if (inParallelTask)
            probe.onWater = failInYear3;
        else
            probe.onYearBegin = failInYear3;
        years.clear();
        finishes.clear();
        create();
        controller.run(10);

        // 3 comes first as the year after 2 and again when year 3 fails, because the current year
        // does not move on.
        EXPECT_THAT(years, ElementsAre(2, 3, 3));
        EXPECT_THAT(finishes, ElementsAre("Error in year 3: no rain"));
        EXPECT_TRUE(controller.hasError());
        EXPECT_EQ(controller.lastError(), "An error occured while running the model. Please check the logs.");
        EXPECT_EQ(committedYear(), 2);
        // The error outlasts the run: a further step reports it as well.
        EXPECT_TRUE(controller.runYear());
        controller.destroy();
    }
}

TEST_F(ModelControllerTest, AFailedCommitIsAnErrorOfTheRun)
{
    create();
    probe.onRun = [] {
        // The rollback leaves the output manager with a transaction that it can no longer commit at the end of year 2.
        if (GlobalSettings::instance().currentYear() == 2) {
            GlobalSettings::instance().outputManager().startTransaction();
            GlobalSettings::instance().outputDatabase().rollback();
        }
    };
    controller.run(4);
    EXPECT_TRUE(controller.hasError());
    EXPECT_THAT(finishes, ElementsAre(HasSubstr("Error in year 2: The outputs could not be committed")));
    // Year 1 was committed before the rollback, so the log can say how far the tables reach.
    EXPECT_TRUE(project.log().contains("The tables hold years 0 to 1."));
}

TEST_F(ModelControllerTest, AFailedCreationIsAnnouncedAndCannotRun)
{
    project.set("model.climate.tableName", "nowhere"); // fails late, when the landscape is complete
    create();
    controller.run(3);

    // What was built before the failure can still be destroyed, but run(3) neither announces a
    // year nor adds a second message.
    EXPECT_TRUE(controller.hasError() && controller.canDestroy());
    EXPECT_FALSE(controller.canRun() || controller.isBusy());
    EXPECT_THAT(finishes, ElementsAre(HasSubstr("nowhere")));
    EXPECT_THAT(years, ElementsAre());
    EXPECT_FALSE(project.log().contains("Model created."));
}

TEST_F(ModelControllerTest, AfterAFailedLoadThePreviousProjectIsNotBuilt)
{
    controller.setFileName(project.save());
    controller.setFileName(project.path("missing.xml"));
    // The failed load must also drop the project loaded before it, or create would build that one.
    controller.create();
    EXPECT_FALSE(controller.canDestroy());
    EXPECT_TRUE(controller.hasError());
    EXPECT_THAT(finishes, ElementsAre(HasSubstr("missing.xml' does not exist.")));

    create();
    EXPECT_TRUE(controller.canRun());
    EXPECT_FALSE(controller.hasError());
}

TEST_F(ModelControllerTest, DynamicOutputAggregatesVariablesAndFormulas)
{
    project.set("model.settings.growthEnabled", false);
    create();
    // A comma or a blank separates the expressions, and brackets enclose a formula. Without growth
    // and mortality the trees keep dbh 20 and 40 and heights 18 and 30. This gives the mean 30,
    // the sum 400 + 1600 = 2000, the maximum 30 * 0.5 = 15 and the lower height, 18, as p5.
    controller.setupDynamicOutput("dbh.mean [dbh*dbh].sum, [height*0.5].max height.p5");
    controller.run(3);
    // A row is taken when the year has moved on, so simulating years 1 and 2 gives rows labelled 2
    // and 3.
    EXPECT_EQ(controller.dynamicOutput().toStdString(), "year;count;dbh.mean;[dbh*dbh].sum;[height*0.5].max;height.p5\n"
                                                        "2;2;30;2000;15;18\n"
                                                        "3;2;30;2000;15;18");

    controller.setupDynamicOutput("dbh.median");
    // The bad expression ends the run, yet year 3 counts as simulated: the next run starts with
    // year 4.
    controller.run(9);
    EXPECT_EQ(finishes.back(), "Error in year 3: Invalid aggregate expression for dynamic output: median\n"
                               "allowed:mean sum min max p25 p50 p75 p5 p10 p90 p95");
    controller.setupDynamicOutput("girth.sum");
    controller.run(9);
    EXPECT_EQ(finishes.back(), "Error in year 4: Invalid variable name for dynamic output:girth");
    EXPECT_EQ(committedYear(), 4); // the tables of a year stand before the dynamic output takes its row
}

TEST_F(ModelControllerTest, DebugRowsThatStartLateReplaceTheFileOfAnEarlierRun)
{
    project.set("system.settings.debugOutputAutoSave", true);
    project.write("temp/debug_performance.csv", "left over\n");
    create();
    // No performance rows arise in years 1 to 3. The first save that has some must still replace
    // the old text, and the one after it must append.
    controller.run(4);
    GlobalSettings::instance().setDebugOutput(DebugPerformance, true);
    controller.run(6);

    const QList<QByteArray> lines = project.read("temp/debug_performance.csv").trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_THAT(lines[0].toStdString(), StartsWith("id;type;year;"));
    EXPECT_EQ(lines[1].split(';').at(2), "4");
    EXPECT_EQ(lines[2].split(';').at(2), "5");
    EXPECT_TRUE(QFile::exists(project.path("temp/debug_dynamic.csv")));
}

TEST_F(ModelControllerTest, DebugRowsThatCannotBeWrittenAreKeptForTheNextSave)
{
    project.set("system.settings.debugOutputAutoSave", true);
    const QString file = project.path("temp/debug_performance.csv");
    ASSERT_TRUE(QDir().mkpath(file)); // a folder in the way of the file
    create();
    GlobalSettings::instance().setDebugOutput(DebugPerformance, true);
    controller.run(3);
    // once, and why, as the system says
    EXPECT_EQ(project.log().count("could not be written"), 1);
    EXPECT_THAT(project.log().toStdString(), HasSubstr("Error in year 1: The debug file '" + file.toStdString() +
                                                       "' could not be written: Is a "
                                                       "directory"));

    ASSERT_TRUE(QDir(file).removeRecursively());
    // The failed save stopped the first run after year 1. Its row must now stand before those of
    // years 2 and 3, under a single header.
    controller.run(4);
    const QList<QByteArray> lines = project.read(file).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_THAT(lines[0].toStdString(), StartsWith("id;type;year;"));
    for (int year = 1; year <= 3; ++year)
        EXPECT_EQ(lines[year].split(';').at(2), QByteArray::number(year));
}

TEST_F(ModelControllerTest, ADebugFilePutBackAfterFailedSavesLosesNoRow)
{
    project.set("system.settings.debugOutputAutoSave", true);
    const QString file = project.path("temp/debug_water_cycle.csv");
    const QString aside = project.path("aside.csv");
    create();
    GlobalSettings::instance().executeJavascript("Globals.startOutput('debug_waterCycle')");
    // After the clearing save of year 1 the file is moved away and a folder fails the save of year 2. Then the file
    // comes back, larger than the folder seems to be.
    afterYear(1, [&] { ASSERT_TRUE(QFile::rename(file, aside) && QDir().mkpath(file)); });
    afterYear(2, [&] { ASSERT_TRUE(QDir(file).removeRecursively() && QFile::rename(aside, file)); });
    controller.run(5);
    // The failed save has stopped the run after year 2, whose rows stay in the tables and in memory.
    EXPECT_THAT(finishes, ElementsAre(HasSubstr("Error in year 2: The debug file '" + file.toStdString() +
                                                "' could not be written")));
    EXPECT_EQ(committedYear(), 2);
    // This run simulates years 3 and 4, and its saves must also bring the rows of year 2 that were
    // held back.
    controller.run(5);

    // The water cycle gives one row a day, so counting by year reveals lost rows as well as
    // doubled ones. Year 2 is 1992, a leap year.
    std::map<int, int> rowsOfYear;
    const QList<QByteArray> lines = project.read(file).trimmed().split('\n');
    for (const QByteArray& line : lines.mid(1))
        ++rowsOfYear[line.split(';').at(2).toInt()];
    EXPECT_EQ(rowsOfYear, (std::map<int, int>{{1, 365}, {2, 366}, {3, 365}, {4, 365}})); // 1991 to 1994
}
