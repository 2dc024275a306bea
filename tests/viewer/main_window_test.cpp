/*
 * Drives the whole main window as a user would, through its actions, buttons and fields, and reads
 * the results from the log, the status, the legend and the stored settings. Dialogs are answered
 * by `user`, which also collects their messages. Several tests open the window more than once,
 * because what they check is carried from one start to the next. The last one runs in a child
 * process, since it takes over signals and ends the process.
 */
#include "viewer/window_fixture.h"

#include "core/stop_signals.h"
#include "viewer/user_settings.h"

#include <QFileDialog>
#include <QQuickItem>
#include <QQuickView>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using MainWindowTest = WindowFixture;

TEST_F(MainWindowTest, StartsWithEverySlotConnectedAndTheLegendFollowingTheMap)
{
    start({project.save()});
    // Qt logs this phrase when a slot named for automatic connection finds no object or signal to
    // match it.
    EXPECT_THAT(project.log().toStdString(), Not(HasSubstr("No matching signal")));
    EXPECT_EQ(status(), "no model created.");

    press(form().actionModelCreate);
    // The cast is unchecked and relies on the legend being the second item of this layout.
    QQuickView& legend = static_cast<LegendView*>(form().qmlRulerLayout->itemAt(1)->widget())->quickView();
    ASSERT_EQ(legend.status(), QQuickView::Ready);
    const auto legendShows = [&](const QString& text) {
        const auto items = legend.rootObject()->findChildren<QQuickItem*>();
        return std::any_of(items.begin(), items.end(),
                           [&](QQuickItem* item) { return item->isVisible() && item->property("text") == text; });
    };
    // The legend changes after a later paint, so the event loop has to run until the text is
    // there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return legendShows("Dominant height (m)"); }));
    form().visSpeciesColor->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return legendShows("Single trees"); }));
}

// What the legend says of an expression comes from the same paint as the picture under it.
TEST_F(MainWindowTest, TheLegendSaysAFailingExpressionUntilOneThatWorksReplacesIt)
{
    start({project.save()});
    press(form().actionModelCreate);
    QQuickView& legend = static_cast<LegendView*>(form().qmlRulerLayout->itemAt(1)->widget())->quickView();
    ASSERT_EQ(legend.status(), QQuickView::Ready);
    const auto legendSays = [&](const QString& start) {
        const auto items = legend.rootObject()->findChildren<QQuickItem*>();
        return std::any_of(items.begin(), items.end(), [&](QQuickItem* item) {
            return item->isVisible() && item->property("text").toString().startsWith(start);
        });
    };
    // The view, an expression that works in it, and the start of what the legend then says.
    const std::tuple<QRadioButton*, const char*, const char*> views[] = {
        {form().visImpact, "dbh/50", "result of expression: 'dbh/50'"},
        {form().visResourceUnits, "basalArea", "Result of expression: 'basalArea'"},
    };
    for (const auto& [view, good, said] : views) {
        view->click();
        // The first is well formed but names an unknown variable, the second cannot be parsed. The
        // awaited text contains the expression itself, so the message left by the first cannot
        // pass for the second.
        for (const char* expression : {"dbhh", "1+*("}) {
            form().lTreeExpr->setText(expression);
            form().pbExecExpression->click();
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return legendSays(QString("Error in expression '%1', painted as 0: ").arg(expression));
            })) << view->text().toStdString()
                << ": " << expression;
        }
        form().lTreeExpr->setText(good);
        form().pbExecExpression->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return legendSays(said); })) << view->text().toStdString();
        EXPECT_FALSE(legendSays("Error in expression"));
    }
}

TEST_F(MainWindowTest, RemembersProjectsCommandsAndTheEditorForTheNextStart)
{
    openAndCreate();
    // Loads the same project a second time, which must not give it a second entry among the recent
    // files.
    press(form().actionReload);
    for (int i = 1; i <= 17; ++i)
        enterCommand(QString::number(i));
    form().scriptCode->setPlainText("a, b\nc");
    // `user` declines until told otherwise, so the window survives the first attempt.
    form().actionExit->trigger();
    EXPECT_TRUE(window->isVisible());
    user.sayYes = true;
    form().actionExit->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_THAT(user.takeMessages(), testing::Each("Do you really want to quit?"));

    start({"noqml", ""});
    EXPECT_EQ(form().initFileName->text(), project.save());
    EXPECT_EQ(UserSettings::read().recentFiles, QStringList(project.save()));
    EXPECT_EQ(form().scriptCommandHistory->count(), 15);
    // The newest command comes first and 15 of the 17 are kept, so the last entry is 17 - 14 = 3.
    EXPECT_EQ(form().scriptCommandHistory->itemText(14), "3");
    // The comma and the line break must survive the settings file, where a bare comma would
    // separate the entries of a list.
    EXPECT_EQ(form().scriptCode->toPlainText(), "a, b\nc");
    EXPECT_TRUE(QFile::exists(project.path("config/Zarvo/Zarvo.ini")));
}

TEST_F(MainWindowTest, ALayoutInTheWorkingDirectoryGoesBeforeTheStoredOne)
{
    open();
    form().dockLogviewer->toggleViewAction()->trigger();
    // Two layouts that differ in both docks: the file has the log hidden and the model tree shown,
    // while the one stored on closing has it the other way round.
    project.write("gui.txt", window->saveState());
    form().dockLogviewer->toggleViewAction()->trigger();
    form().dockModelDrill->toggleViewAction()->trigger();
    window->close();

    open();
    EXPECT_TRUE(form().dockLogviewer->isVisible() && !form().dockModelDrill->isVisible());
    const QString directory = QDir::currentPath();
    QDir::setCurrent(project.path());
    open();
    // The working directory belongs to the whole process, so it is put back before anything is
    // checked.
    QDir::setCurrent(directory);
    EXPECT_TRUE(!form().dockLogviewer->isVisible() && form().dockModelDrill->isVisible());
}

TEST_F(MainWindowTest, ThePickerRunsTheChosenRoutineOrNone)
{
    openAndCreate();
    form().actionTest->trigger();
    // The first time no number is given to the picker, so no routine runs.
    EXPECT_THAT(log(), Not(HasSubstr("killed")));
    user.number = 1;
    form().expressionText->setText("test");
    form().pbCalculateExpression->click();
    EXPECT_THAT(log(), HasSubstr("killed 8 trees"));
    // The word "test" leads to the picker and is not remembered as an expression.
    EXPECT_EQ(form().expressionHistory->count(), 0);
}

TEST_F(MainWindowTest, KeepsTenRecentFilesAndOffersSix)
{
    open();
    // The second 8 moves its entry to the front instead of adding one. The list ends as 12, 8, 11,
    // 10, 9, 7, 6, 5, 4, 3, so the second action holds 8 and the sixth 7. The ampersand, which a
    // menu takes for a shortcut mark, must not get lost from the path.
    for (const int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 8, 12}) {
        form().initFileName->setText(QString("a&b%1.xml").arg(i));
        press(form().actionModelCreate);
    }
    user.takeMessages(); // none of them exists
    form().action_2->trigger();
    EXPECT_EQ(form().initFileName->text(), QDir::current().absoluteFilePath("a&b8.xml"));
    EXPECT_EQ(form().action_6->data(), QDir::current().absoluteFilePath("a&b7.xml"));
    window->close();
    EXPECT_EQ(UserSettings::read().recentFiles.size(), 10);
}

TEST_F(MainWindowTest, AMalformedFileAtTheStartIsReportedAndAnotherCanBeChosenAndChecked)
{
    start({"noqml", project.write("broken.xml", "<project>\n<a></project>")});
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("broken.xml. \nat line 2 col ")));
    form().checkXMLFile->click();
    EXPECT_THAT(log(), HasSubstr("broken.xml' does not exist or is not a valid XML file: Error in xml-file!\nError "
                                 "applying xml line 2"));

    const QString fileName = project.set("model.wrold", 1).save();
    user.otherDialog = [&](QDialog& dialog) {
        EXPECT_EQ(static_cast<QFileDialog&>(dialog).nameFilters(), QStringList({"*.xml", "All files (*.*)"}));
        // This is the name of the input field inside Qt's own file dialog; a native dialog has no
        // such child.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(fileName);
    };
    form().openFile->click();
    EXPECT_EQ(form().initFileName->text(), fileName);
    // Choosing a file only fills in its name; no model is created yet.
    EXPECT_EQ(model(), nullptr);
    form().checkXMLFile->click();
    EXPECT_THAT(log(), HasSubstr("model.wrold is not a key of the project file; did you mean model.world?"));
    EXPECT_THAT(log(), Not(HasSubstr("model.world.width"))) << "what the file leaves out is not listed";
}

TEST_F(MainWindowTest, AnElementThatNothingReadsIsSaidInTheLogWhenTheModelIsCreatedAndByTheCheck)
{
    project.set("model.climate.co2Concentration", 500);
    openAndCreate();
    ASSERT_NE(model(), nullptr);
    const std::string line = "model.climate.co2Concentration is not a key of the project file; did you mean "
                             "model.climate.co2concentration?";
    const std::string created = log();
    // The first and the last occurrence are the same, so the line is there at most once; the next
    // check proves that it is there at all.
    EXPECT_EQ(created.find(line), created.rfind(line));
    ASSERT_THAT(created, HasSubstr(line));

    form().checkXMLFile->click();
    // Looks only at what was added since the creation, as the earlier text already holds the line.
    EXPECT_THAT(log().substr(created.size()), HasSubstr(line)) << "the check says the same";
}

TEST_F(MainWindowTest, TheAboutBoxNamesTheVersion)
{
    open();
    std::string version;
    user.otherDialog = [&](QDialog& dialog) { version = dialog.findChild<QLabel*>("version")->text().toStdString(); };
    form().actionAbout->trigger();
    EXPECT_THAT(version, testing::MatchesRegex("Version: [0-9.]+ .+ bit Qt 5.*"));
}

TEST_F(MainWindowTest, LeavesNothingBehindThatPointsAtIt)
{
    project.setScript("function onBeforeDestroy() { Globals.print('farewell'); }");
    project.set({{"system.logging.logTarget", "file"}, {"system.logging.logFile", "log.txt"}});
    openAndCreate();
    // Destroys the model together with the window; the script's last words must still reach the
    // log file.
    window.reset();
    // This message would crash or vanish if the handler of the destroyed window were still
    // installed.
    qDebug() << "afterwards";

    EXPECT_THAT(project.read("log/log.txt").toStdString(), HasSubstr("farewell"));
    EXPECT_THAT(project.log().toStdString(), HasSubstr("afterwards"));
    EXPECT_EQ(GlobalSettings::instance().controller(), nullptr);
    EXPECT_FALSE(ViewerInterface::isPresent());
}

// A SIGTERM, as at the end of a desktop session, ends the window as Exit does, without asking; a run under way finishes
// its year first and keeps it. The signals stay taken over for the rest of a process, so a second one runs the test.
TEST_F(MainWindowTest, SigtermClosesTheWindowAfterTheYearUnderWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts this test anew
    project.setTrees({}).setStand({{"piab", 50, 20, 30}}).enableOutputs({"landscape"});
    // In year 3 the script leaves a file as a sign and then waits, which gives the signal time to
    // arrive in the middle of that year.
    project.setScript("function onYearBegin() {\n"
                      "    if (Globals.year != 3) return;\n"
                      "    Globals.saveTextFile(Globals.defaultDirectory('temp') + 'year3.txt', '');\n"
                      "    Globals.wait(2000);\n"
                      "}");
    const auto stopByTerm = [this] {
        StopSignals::install(); // as the entry of the program does, before the window
        openAndCreate();
        // The run occupies this thread, so a second one watches for the file and sends the signal.
        std::thread desktop([this] {
            while (!QFile::exists(project.path("temp/year3.txt")))
                QThread::msleep(10);
            ::kill(::getpid(), SIGTERM);
        });
        runYears(10);
        desktop.join();
        QStringList years;
        for (const QVariantList& row : project.rows("select year from landscape order by year"))
            years << row.at(0).toString();
        std::fprintf(stderr, "closed: %s, years: %s\n", window->isVisible() ? "no" : "yes",
                     qPrintable(years.join(' ')));
        // Has to be read before the window is gone.
        const int exitCode = window->exitCode();
        window.reset();
        std::fflush(stderr);
        // std::_Exit runs no destructors and flushes no streams, so both are taken care of by
        // hand.
        QDir(project.path()).removeRecursively();
        std::_Exit(exitCode);
    };
    // 143 is 128 + 15, the usual exit code for an end by SIGTERM. Ten years were asked for, but
    // the tables end with year 3.
    EXPECT_EXIT(stopByTerm(), testing::ExitedWithCode(143),
                "closed: yes, years: 0 1 2 3\n"
                ".*Stopped by SIGTERM after year 3: the tables hold years 0 to 3\\.\n");
}
