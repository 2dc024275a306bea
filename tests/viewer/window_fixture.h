/*
 * Lets tests drive the main window through its widgets and read the outcome back as plain strings
 * and numbers. The constructor prepares the project and settings path, open() or start() creates
 * the window, and the other helpers then act on it. Model, year and debug flags live in
 * process-wide objects, so the destructor resets the flags between tests.
 */
#pragma once

#include "model/model.h"
#include "support/test_project.h"
#include "viewer/dialog_answerer.h"
#include "viewer/main_window.h"

#include <QClipboard>
#include <QSettings>
#include <QTest>
#include <gmock/gmock.h>

/// The real main window on a tiny project, with user settings of its own.
class WindowFixture : public testing::Test
{
protected:
    WindowFixture()
    {
        // Must come before the first window, because setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, project.path("config"));
        project.setTrees({{"piab", 31, 51, 30, 25}, {"fasy", 71, 51, 40, 28}});
    }
    ~WindowFixture() override
    {
        // A test that expects message boxes has to take them itself before it ends.
        EXPECT_THAT(user.takeMessages(), testing::IsEmpty()) << "message boxes that the test did not expect";
        window.reset();
        GlobalSettings::instance().setDebugFlags(0);
        DebugTimer::setResponsive(false);
    }

    void start(const QStringList& arguments)
    {
        // Destroys the old window first; otherwise the new one would be constructed while the old
        // one still exists.
        window.reset();
        window = std::make_unique<MainWindow>(QStringList("zarvo") + arguments);
        window->show();
        // A failure here leaves start() but not its caller, so openAndCreate() would still go on
        // to press.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void open() { start({"noqml", project.save()}); }
    void openAndCreate()
    {
        open();
        press(form().actionModelCreate);
    }

    /// Clicks a button of the tool bar.
    void press(QAction* action)
    {
        // The action needs a widget on mainToolBar, since widgetForAction() returns null
        // otherwise.
        QTest::mouseClick(form().mainToolBar->widgetForAction(action), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void runYears(int years)
    {
        // Set before the click, so that the answer is ready if a dialog asks during it.
        user.number = years;
        press(form().actionModelRun);
    }
    void enterCommand(const QString& code)
    {
        form().scriptCommand->setText(code);
        QTest::keyClick(form().scriptCommand, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Needs a window, so call start() or open() first.
    Ui::MainWindowClass& form() const { return window->form(); }
    static Model* model() { return GlobalSettings::instance().model(); }
    static int year() { return GlobalSettings::instance().currentYear(); }
    std::string status() const { return window->findChild<QLabel*>("statusLabel")->text().toStdString(); }
    std::string log() const { return form().logOutput->toPlainText().toStdString(); }
    static std::string clipboard() { return QApplication::clipboard()->text().toStdString(); }

    /// The items below `parent` as "name=value", each followed by its children in brackets.
    static std::string outline(const QTreeWidgetItem* parent)
    {
        // An item a=1 with one child b=2 gives "a=1[b=2 ] "; the parent itself is not written.
        std::string text;
        for (int i = 0; i < parent->childCount(); ++i) {
            const QTreeWidgetItem* item = parent->child(i);
            text += (item->text(0) + '=' + item->text(1)).toStdString();
            text += item->childCount() > 0 ? '[' + outline(item) + "] " : " ";
        }
        return text;
    }

    TestProject project;
    DialogAnswerer user;
    // Declared last and so destroyed first, before the project and the answerer.
    std::unique_ptr<MainWindow> window;
};
