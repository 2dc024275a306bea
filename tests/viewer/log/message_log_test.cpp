/*
 * Sends messages through Qt's logging and checks where they end up: in the pane of the window, in
 * a log file, or in the file that a dying process leaves. Most tests open a window, clear its log
 * and compare the remaining text. The fatal cases run in a child process, because the process
 * under test has to die. Buffering, filtering and levels are driven through the same controls that
 * a user has.
 */
#include "viewer/window_fixture.h"

#include "core/helper.h"

#include <QLoggingCategory>

#include <csignal>
#include <thread>

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

class MessageLogTest : public WindowFixture
{
protected:
    void openWithEmptyLog()
    {
        open();
        form().pbLogClearText->click();
    }
    void filter(const QString& term)
    {
        form().logFilterExpression->setText(term);
        QTest::keyClick(form().logFilterExpression, Qt::Key_Return);
    }
};

/// Lets a second process die of `cause` in the middle of a buffered log, and returns the fatal log that it leaves.
std::string fatalLogAfter(void (*cause)(), int expectedSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts this test anew
    static constexpr char directoryVariable[] = "ZARVO_FATAL_LOG_DIRECTORY";
    std::optional<QTemporaryDir> directory;
    // The child inherits the variable and finds it set, so it makes no directory of its own but
    // writes into the parent's. The child never gets past the exit check below, so only the parent
    // reads the file through `directory`.
    if (!qEnvironmentVariableIsSet(directoryVariable))
        qputenv(directoryVariable, directory.emplace().path().toUtf8());

    const auto die = [cause] {
        QDir::setCurrent(qEnvironmentVariable(directoryVariable));
        const DialogAnswerer user;
        QPlainTextEdit output;
        LogPane pane(output, output);
        MessageLog log(pane);
        qDebug("shown");
        log.bufferedLog(true);
        qDebug("buffered");
        cause();
    };
    EXPECT_EXIT(die(), testing::KilledBySignal(expectedSignal), "");
    // Without this, the next call in the same process would take the variable for an inherited one
    // and leave `directory` empty.
    qunsetenv(directoryVariable);
    return Helper::loadFile(directory->filePath("fatallog.txt")).toStdString();
}

} // namespace

TEST_F(MessageLogTest, DebugMessagesCarryTheirCategoryAndCanBeHidden)
{
    openWithEmptyLog();
    qCDebug(QLoggingCategory("bugs"), "one");
    form().actionShow_Debug_Messages->trigger();
    qDebug("two");
    qWarning("three");
    EXPECT_EQ(log(), "bugs: one\nthree");

    form().actionInfo->trigger();
    form().actionError->trigger();
    EXPECT_EQ(GlobalSettings::logLevel(), 3);
    EXPECT_FALSE(form().actionInfo->isChecked());
}

TEST_F(MessageLogTest, ABufferedLogIsWrittenAfterFiveThousandMessagesAndLosesNoneOfAWorker)
{
    openWithEmptyLog();
    ViewerInterface::current().bufferedLog(true);
    for (int i = 0; i < 5000; ++i)
        qDebug("main");
    EXPECT_EQ(log(), "");
    // The buffer holds 5000 messages; the next one pushes them all out, itself included, which
    // makes 5001 lines.
    qDebug("main");
    EXPECT_EQ(form().logOutput->blockCount(), 5001);

    ViewerInterface::current().bufferedLog(false);
    const auto chatter = [] {
        for (int i = 0; i < 500; ++i)
            qDebug("worker");
    };
    std::thread first(chatter);
    std::thread second(chatter);
    first.join();
    second.join();
    // Both workers have ended, but their 1000 messages wait for the event loop of this thread.
    EXPECT_EQ(form().logOutput->blockCount(), 5001) << "only the interface thread may touch the pane";
    QCoreApplication::processEvents();
    EXPECT_EQ(form().logOutput->blockCount(), 6001);
}

TEST_F(MessageLogTest, TheLogFileTakesAllButWhatTheConsolePrints)
{
    project.set({{"system.logging.logTarget", "file"}, {"system.logging.logFile", "run_$date$.txt"}});
    openAndCreate();
    // The script joins the text itself, so "for the pane" can only come from its output and not
    // from an echo of the command.
    enterCommand("print('for the' + ' pane')");
    qDebug("for the file");

    const QStringList files = QDir(project.path("log")).entryList({"run_????????_??????.txt"});
    ASSERT_EQ(files.size(), 1);
    EXPECT_THAT(
        project.read("log/" + files[0]).toStdString(),
        testing::AllOf(HasSubstr("Model created."), EndsWith("for the file\n"), Not(HasSubstr("for the pane"))));
    EXPECT_THAT(log(), testing::AllOf(HasSubstr("for the pane"), Not(HasSubstr("for the file"))));
}

TEST_F(MessageLogTest, FiltersSearchTheWholeLogAndLoseNothing)
{
    openWithEmptyLog();
    qDebug("spruce\nbeech\n\nred spruce");
    filter("Spruce");
    EXPECT_EQ(log(), "Search term not found!");
    qDebug("late spruce");
    filter("spruce");
    EXPECT_EQ(log(), "1: spruce\n4: red spruce\n5: late spruce");

    form().logOutput->setTextCursor(form().logOutput->document()->find("red"));
    form().pbLogFilterClear->click();
    EXPECT_EQ(form().logOutput->textCursor().blockNumber(), 3);
    EXPECT_FALSE(form().pbLogFilterClear->isEnabled());
    form().pbLogToClipboard->click();
    EXPECT_EQ(clipboard(), "spruce\nbeech\n\nred spruce\nlate spruce");
}

TEST_F(MessageLogTest, TheLogLevelMenuChecksExactlyTheLevelThatIsSet)
{
    const auto checkedLevels = [&] {
        // The menu is never opened here, so the signal that precedes its opening is sent by hand.
        emit form().menuLog_Level->aboutToShow();
        std::string checked;
        for (const QAction* level : form().menuLog_Level->actions())
            checked += level->isChecked() ? level->text().toStdString() + ' ' : std::string();
        return checked;
    };
    project.set("system.settings.logLevel", "warning");
    openAndCreate();
    EXPECT_EQ(checkedLevels(), "Warning ");

    // The error level is triggered twice, since choosing the checked level again must not uncheck
    // it.
    for (QAction* level : {form().actionDebug, form().actionError, form().actionError, form().actionInfo}) {
        level->trigger();
        EXPECT_EQ(checkedLevels(), level->text().toStdString() + ' ');
    }
    EXPECT_EQ(GlobalSettings::logLevel(), 1);

    press(form().actionReload); // the project sets its level again
    EXPECT_EQ(checkedLevels(), "Warning ");
}

TEST(FatalLog, EndsWithTheFatalMessage)
{
    // qFatal ends in abort. The file holds what the pane already showed, then the buffered part,
    // then the fatal message itself.
    EXPECT_EQ(fatalLogAfter([] { qFatal("last words"); }, SIGABRT), "shown\nbuffered\nlast words");
}

TEST(FatalLog, IsWrittenBeforeASegmentationFaultEndsTheProcess)
{
    EXPECT_EQ(fatalLogAfter([] { std::raise(SIGSEGV); }, SIGSEGV), "shown\nbuffered");
}
