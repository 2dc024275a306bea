/*
 * Drives the main window through its toolbar actions and checks what it reports: status bar, log,
 * message boxes, enabled actions and the model's year. To act while a run is still going, a test
 * queues code with whenReaching() or a QTimer, and the event loop executes it between two years or
 * inside a script that lets events through. The model's year is the next one to simulate: after a
 * run of years 1 to 3 it is 4, while the messages name the last year done.
 */
#include "viewer/window_fixture.h"

#include "model/unit/resource_unit.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

class ModelControlTest : public WindowFixture
{
protected:
    /// The texts of the enabled model actions.
    std::string enabledActions() const
    {
        QStringList texts;
        // The first action is no part of the list, and separators would add empty entries to it.
        for (const QAction* action : form().mainToolBar->actions().mid(1))
            if (!action->isSeparator() && action->isEnabled())
                texts << action->text();
        return texts.join(", ").toStdString();
    }

    /// Does something among the events that follow the year before `nextYear`.
    void whenReaching(int nextYear, const std::function<void()>& action)
    {
        // The signal carries the year to come: 3 arrives once year 2 is done. The zero timer
        // defers the action until the signal's slots have returned. The lambda copies `action`,
        // since the caller's temporary is gone by then, but whatever `action` captures by
        // reference must still be alive. The connection stays after firing, so reaching the same
        // year again would repeat the action.
        QObject::connect(GlobalSettings::instance().controller(), &ModelController::year, [=](int year) {
            if (year == nextYear)
                QTimer::singleShot(0, action);
        });
    }

    // Follows the order of the toolbar, as enabledActions() does.
    const std::string readyActions = "Destroy, Reload, Run one year, Run Model";
};

} // namespace

TEST_F(ModelControlTest, CreatesStepsRunsReloadsAndDestroys)
{
    project.enableOutputs({"tree"}).set("system.settings.debugOutput", 5);
    open();
    EXPECT_EQ(enabledActions(), "Create Model");

    press(form().actionModelCreate);
    EXPECT_EQ(status(), "Model created. Ready to run.");
    EXPECT_EQ(enabledActions(), readyActions);
    EXPECT_EQ(form().speciesFilterBox->count(), 6);
    EXPECT_EQ(form().speciesFilterBox->itemData(2), "fasy");
    EXPECT_EQ(GlobalSettings::instance().debugFlags(), 5);

    press(form().actionRun_one_year);
    EXPECT_EQ(status(), "Simulated a single year. year 1.") << "as the log, the year simulated";
    EXPECT_EQ(project.number("select max(year) from tree"), 1);

    press(form().actionModelRun); // the dialog is cancelled
    // `user` was given no number, so nothing ran after the single year and year 2 is still to
    // come.
    EXPECT_EQ(year(), 2);
    const int redraws = form().lRedraws->text().toInt();
    // These are years 2 to 4, and the redraw counter has to grow by at least one for each.
    runYears(3);
    EXPECT_EQ(status(), "Finished!!");
    EXPECT_EQ(project.number("select max(year) from tree"), 4);
    EXPECT_GE(form().lRedraws->text().toInt(), redraws + 3);

    press(form().actionReload);
    EXPECT_EQ(year(), 1);
    EXPECT_EQ(enabledActions(), readyActions);
    press(form().actionModelDestroy);
    EXPECT_EQ(model(), nullptr);
    EXPECT_EQ(enabledActions(), "Create Model");
}

// The years go on after a script error, but the run did not go as the project meant it to: the status bar says so,
// and so does the log, as an error. Each run counts its own.
TEST_F(ModelControlTest, ARunWithScriptErrorsSaysHowManyItMet)
{
    // Fails from year 2 on, so the run of years 1 to 3 meets two errors.
    project.setScript("function onYearEnd() { if (Globals.year >= 2) nosuch(); }");
    openAndCreate();
    runYears(3);
    EXPECT_EQ(year(), 4);
    EXPECT_EQ(status(), "Finished!! The run met 2 script errors.");
    const std::string error = "ReferenceError: nosuch is not defined";
    EXPECT_THAT(log(), HasSubstr("\nCritical: Script error in onYearEnd (year 3): " + error));
    EXPECT_THAT(log(), HasSubstr("\nCritical: The run met 2 script errors."));

    // Years 4 to 6: the error of year 4 is the third that is shown, those of years 5 and 6 are held back.
    std::size_t logged = log().size();
    runYears(3);
    EXPECT_EQ(status(), "Finished!! The run met 3 script errors.");
    // Looks only at what was logged since the mark, as the first run wrote similar lines. The
    // summary includes the errors held back: 3 in this run, and 2 + 3 = 5 since the model was
    // created.
    EXPECT_THAT(log().substr(logged), testing::AllOf(HasSubstr("\nCritical: The run met 3 script errors."),
                                                     HasSubstr("\nCritical: 3 times in all: onYearEnd: " + error),
                                                     HasSubstr("\nCritical: The model has met 5 script errors since "
                                                               "it was created.")));

    logged = log().size();
    press(form().actionRun_one_year);
    EXPECT_EQ(status(), "Simulated a single year. year 7. The run met 1 script error.");
    EXPECT_THAT(log().substr(logged), HasSubstr("\nCritical: 1 time in all: onYearEnd: " + error));
}

TEST_F(ModelControlTest, PausesContinuesAndStops)
{
    // Shows that onFinish is called for a paused run too, with Globals.year already at 3.
    project.setScript("function onFinish() { Globals.print('returned in ' + Globals.year); }");
    openAndCreate();
    whenReaching(3, [&] {
        EXPECT_THAT(status(), StartsWith("Running.... year 2 of 10. ")) << "as the console counts";
        EXPECT_EQ(enabledActions(), "Pause, Stop");
        press(form().actionPause);
    });
    // Is reached only after the paused run goes on: years 3 to 5 follow, then Stop.
    whenReaching(6, [&] {
        press(form().actionStop);
        EXPECT_EQ(enabledActions(), "") << "the run is still on the stack";
    });

    runYears(10);
    EXPECT_EQ(year(), 3);
    EXPECT_EQ(status(), "Model execution paused...");
    EXPECT_EQ(enabledActions(), "Continue, Stop");
    EXPECT_THAT(log(), HasSubstr("returned in 3"));

    press(form().actionPause);
    EXPECT_EQ(year(), 6);
    EXPECT_EQ(status(), "Model stopped after year 5.");
    EXPECT_EQ(enabledActions(), readyActions);

    // Closing the window has to end the run as well, or it would go on from year 6 up to year 106.
    whenReaching(8, [&] { window->close(); });
    runYears(100);
    EXPECT_EQ(year(), 8);
}

// A script that lets events through in the middle of a year lets Stop arrive there: the run ends after that year.
TEST_F(ModelControlTest, AStopInTheMiddleOfAYearSaysAfterWhichYearTheRunStopped)
{
    project.setScript("function onYearBegin() { Globals.setViewport(50, 50, 0); }");
    openAndCreate();
    const ModelController& controller = *GlobalSettings::instance().controller();
    QTimer stopper;
    stopper.callOnTimeout([&] {
        // Waits for a moment inside year 3, when the script's call handles events. A press between
        // the years 2 and 3 would make the run stop after year 2 instead.
        if (!controller.isBusy() || year() != 3)
            return;
        // Comes before the press, so that the timer cannot press Stop a second time.
        stopper.stop();
        press(form().actionStop);
    });
    stopper.start(0);
    runYears(10);
    EXPECT_EQ(year(), 4);
    EXPECT_EQ(status(), "Model stopped after year 3.");
    EXPECT_EQ(enabledActions(), readyActions);
}

// Each run counts its time and its progress from its own first year, and leaves out the time it was paused.
TEST_F(ModelControlTest, ASecondRunCountsItsTimeAndProgressFromItsOwnFirstYear)
{
    constexpr int idle = 3000; // ms, far more than a year of the tiny project takes, even on a busy machine
    // Reads the milliseconds out of the status text, such as 12.5 from ". 12.5ms (". Without a
    // match it gives 1e9, so that the comparison with `idle` fails instead of passing unnoticed.
    const auto elapsed = [&] {
        const QRegularExpressionMatch time = QRegularExpression("\\. ([0-9.]+)ms \\(").match(status().c_str());
        return time.hasMatch() ? time.captured(1).toDouble() : 1e9;
    };
    openAndCreate();
    const QProgressBar& progress = *form().modelRunProgress;
    runYears(3);
    // This wait between the runs, or the later one during the pause, would alone lift the elapsed
    // time above `idle` if it were counted.
    QTest::qWait(idle);

    whenReaching(5, [&] {
        EXPECT_THAT(status(), StartsWith("Running.... year 4 of 6. "));
        EXPECT_LT(elapsed(), idle) << status();
        // The second run covers years 4 to 6. With year 4 done, the bar is 1 of 3 steps above its
        // minimum, whatever number that minimum is.
        EXPECT_EQ(progress.value() - progress.minimum(), 1);
        EXPECT_EQ(progress.maximum() - progress.minimum(), 3);
        press(form().actionPause);
    });
    whenReaching(7, [&] {
        EXPECT_LT(elapsed(), idle) << status();
        EXPECT_EQ(progress.value(), progress.maximum());
    });
    runYears(3);
    EXPECT_EQ(status(), "Model execution paused...");
    QTest::qWait(idle);
    press(form().actionPause);
    EXPECT_EQ(year(), 7);
    EXPECT_EQ(status(), "Finished!!");
}

TEST_F(ModelControlTest, TheModelCannotBeReplacedWhileAScriptLetsEventsThrough)
{
    project.setScript("function look() { Globals.setViewport(50, 50, 0); }\n"
                      "var onAfterCreate = look, onYearBegin = look;");
    open();
    int attempts = 0;
    QTimer meddler;
    meddler.callOnTimeout([&] {
        ++attempts;
        EXPECT_EQ(enabledActions(), "");
        // Emitting the signal reaches the slots even though the actions are disabled, where
        // trigger() would be ignored. So the slots themselves have to refuse.
        for (QAction* action : {form().actionModelDestroy, form().actionReload, form().actionRun_one_year})
            emit action->triggered();
    });
    // The test does not return to the event loop between the three calls below. The timer can
    // therefore fire only from inside them, and at least once in each makes three attempts.
    meddler.start(0);
    form().actionModelCreate->trigger();
    form().actionRun_one_year->trigger();
    emit form().scriptCode->executeJS("look()");

    EXPECT_GE(attempts, 3);
    EXPECT_EQ(year(), 2);
    EXPECT_THAT(log(), Not(HasSubstr("Model destroyed")));
}

TEST_F(ModelControlTest, AScriptIsNotInterruptedByAnotherOrByAYear)
{
    // The brackets reveal nesting: scripts that run one after the other leave "()()", while one
    // let in during the second would leave "()(())".
    project.setScript("var notes = '';\n"
                      "function look() { notes += '('; Globals.setViewport(50, 50, 0); notes += ')'; }");
    openAndCreate();
    whenReaching(2, [&] {
        enterCommand("look()"); // between two years
        press(form().actionPause);
    });
    runYears(3);

    // Fires only when the look() emitted below lets events through. Both the second script and the
    // continuation of the paused run must then be refused.
    QTimer::singleShot(0, [&] {
        emit form().scriptCode->executeJS("look()");
        form().actionPause->trigger();
    });
    emit form().scriptCode->executeJS("look()");
    EXPECT_EQ(year(), 2);
    enterCommand("Globals.print('notes ' + notes + '.')");
    EXPECT_THAT(log(), testing::AllOf(HasSubstr("notes ()()."), HasSubstr("The model is busy.")));
    press(form().actionPause);
    EXPECT_EQ(year(), 4);
}

TEST_F(ModelControlTest, ABrokenProjectShowsOneMessageAndLeavesEarlierOutputsAlone)
{
    project.enableOutputs({"tree"});
    openAndCreate();
    runYears(2);

    form().initFileName->setText(project.write("broken.xml", "<project>"));
    press(form().actionReload);
    EXPECT_THAT(user.takeMessages(), ElementsAre(StartsWith("Error in xml-file!\n")));
    EXPECT_EQ(status(), "Error!");
    EXPECT_THAT(log(), HasSubstr("\nError: Error in xml-file!\nError applying xml line 1"));
    EXPECT_THAT(log(), Not(HasSubstr("\\n"))) << "line breaks, not their escapes";
    EXPECT_EQ(enabledActions(), "Create Model");
    // The failed reload has removed the model but not its results: both years are still in the
    // output database.
    EXPECT_EQ(project.number("select max(year) from tree"), 2);

    form().initFileName->setText(project.set("model.climate.tableName", "nowhere").save());
    press(form().actionModelCreate);
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("nowhere")));
    EXPECT_EQ(status(), "Error!");
    EXPECT_EQ(enabledActions(), "Create Model");

    // `initFileName` is not set again, so the repaired project has to be saved to the path it
    // already holds.
    project.set("model.climate.tableName", "temperate").save();
    press(form().actionModelCreate);
    EXPECT_EQ(enabledActions(), readyActions);
}

TEST_F(ModelControlTest, AFailedYearShowsOneMessage)
{
    // Lets the first year fail, once as a single year and once at the start of a run of three. One
    // message in both cases means that the run ends at the first failure.
    const auto expectOneErrorEachWay = [&](const char* text) {
        for (const bool singleYear : {true, false}) {
            openAndCreate();
            model()->ru(0)->trees().front().age = 5000;
            user.number = 3;
            press(singleYear ? form().actionRun_one_year : form().actionModelRun);
            EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr(text)));
            EXPECT_EQ(status(), "Error!");
            EXPECT_EQ(enabledActions(), readyActions);
        }
    };
    project.setScript("function onYearBegin() { Globals.include('lost.js'); }");
    expectOneErrorEachWay("lost.js");

    // A unit's task reports its failure in the middle of the year.
    project.setScript(";").setWorld(400, 200);
    // With multithreading the formula can fail in a worker thread, and the error still has to
    // reach the window as one message.
    project.set({{"system.settings.multithreading", true}, {"system.settings.expressionLinearizationEnabled", false}});
    project.setSpeciesParameter("piab", "aging", "sigmoid(x, if(x > 0.7, 9, 0), 1, 1)"); // fails for the old tree
    expectOneErrorEachWay("sigmoid");
}

TEST_F(ModelControlTest, FailingHandlersAreShownAndTheModelIsStillDestroyed)
{
    // One handler fails when the run ends, the other when the model is destroyed. Neither error
    // may hide the other or keep the model alive.
    project.setScript("function onFinish() { Globals.include('one.js'); }\n"
                      "function onBeforeDestroy() { Globals.include('two.js'); }");
    openAndCreate();
    runYears(1);
    press(form().actionModelDestroy);
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("one.js"), HasSubstr("two.js")));
    EXPECT_EQ(model(), nullptr);
}

TEST_F(ModelControlTest, WithSeveralSpeciesSetsTheBoxOffersNoSpecies)
{
    project.setWorld(200, 100).setTrees({}).setStand({{"piab", 50, 20, 30}});
    // The second table is a copy of the first, so it is the number of sets, not their content,
    // that leaves a single entry in the box.
    project.changeSpecies("create table others as select * from species");
    project.set({{"model.world.environmentEnabled", true},
                 {"model.world.environmentMode", "matrix"},
                 {"model.world.environmentFile",
                  project.write("sites.csv", "x;y;model.species.source\n0;0;species\n1;0;others")}});
    openAndCreate();
    EXPECT_EQ(enabledActions(), readyActions);
    EXPECT_EQ(form().speciesFilterBox->count(), 1);
}
