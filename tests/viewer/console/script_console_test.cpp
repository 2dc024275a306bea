/*
 * Drives the script console of an open viewer window and checks what comes back in the log pane
 * and in message boxes. The window tests type commands, press keys or click buttons, then compare
 * the log, the command history, the shortcut label or the explorer tree. Script files are set on
 * the project before the model is created, or changed afterwards to test reloading. The two editor
 * tests at the end need no window and work on a bare JSTextArea.
 */
#include "viewer/window_fixture.h"

#include <QTextBlock>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using ScriptConsoleTest = WindowFixture;

TEST_F(ScriptConsoleTest, CommandsRunWithoutAModelAndErrorsAreToldOnce)
{
    open();
    enterCommand("Globals.print(6 * 7)");
    enterCommand("Globals.print(6 * 7)");
    EXPECT_THAT(log(), HasSubstr("42"));
    enterCommand("nonsense()");
    EXPECT_EQ(form().logOutput->toPlainText().count("nonsense is not defined"), 1);
    enterCommand("Globals.include('lost.js')");
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("lost.js")));

    // The log is emptied here so that the last check can compare the whole text rather than search
    // in it.
    form().pbLogClearText->click();
    // Four commands were entered, but the repeated one is kept once. The newest comes first, so
    // index 2 is the print command.
    ASSERT_EQ(form().scriptCommandHistory->count(), 3);
    form().scriptCommandHistory->setCurrentIndex(2);
    EXPECT_EQ(form().scriptCommand->text(), "Globals.print(6 * 7)");
    form().reloadJavaScript->click();
    EXPECT_EQ(log(), "no model available.");
}

TEST_F(ScriptConsoleTest, TheProjectScriptCanBeReloaded)
{
    project.setScript("var a = 1;");
    openAndCreate();
    // The print stands before the failing include, so its output shows that the new script ran up
    // to the error.
    project.setScript("print('second' + ' edition'); include('lost.js');");
    form().reloadJavaScript->click();
    EXPECT_THAT(log(), HasSubstr("second edition"));
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("lost.js")));
}

TEST_F(ScriptConsoleTest, AShortcutRunsExactlyItsCode)
{
    open();
    form().editStack->setCurrentWidget(form().scriptPage);
    // The key is the code and the value its label. Quotes, a tag and && must all reach the engine
    // unchanged; 1 && 2 yields 2, hence "<b>2".
    enterCommand(R"(Globals.setUIshortcuts({'Globals.print("<b>" + (1 && 2))': 'prints'}))");
    QTest::keyClick(form().lJSShortcuts, Qt::Key_Tab);
    QTest::keyClick(form().lJSShortcuts, Qt::Key_Return);
    EXPECT_THAT(log(), HasSubstr("<b>2"));
    enterCommand("Globals.setUIshortcuts({})");
    EXPECT_EQ(form().lJSShortcuts->text(), "(no shortcuts defined)");
}

TEST_F(ScriptConsoleTest, TheExplorerListsFiveLevelsAndNoGlobalFunctions)
{
    // ring contains itself, so listing it ends only through the depth limit.
    project.setScript("var ring = {}; ring.next = ring; ring.toString = () => 'o';\n"
                      "var plain = {n: 1, f() {}, toString: () => 'p'}; function helper() {}");
    openAndCreate();
    const auto explore = [&](const QString& start) {
        form().lJSTree->setText(start);
        QTest::keyClick(form().lJSTree, Qt::Key_Return);
        return outline(form().JSTree->invisibleRootItem());
    };
    const std::string globals = explore("");
    EXPECT_THAT(globals, testing::AllOf(HasSubstr("plain=p[n=1 f="), HasSubstr("Globals="), HasSubstr(" year=1 "),
                                        Not(HasSubstr("helper")), Not(HasSubstr("Math")), Not(HasSubstr("__reached"))));
    // An unknown name falls back to the list for an empty start.
    EXPECT_EQ(explore("missing"), globals);
    // The fifth next is followed by its sibling toString, not by a bracket: it is listed but not
    // opened.
    EXPECT_THAT(explore("ring"), testing::StartsWith("next=o[next=o[next=o[next=o[next=o toString"));
}

TEST(JSTextAreaTest, ControlReturnHandsOverTheLineOrTheSelection)
{
    JSTextArea editor;
    QStringList executed;
    QObject::connect(&editor, &JSTextArea::executeJS, [&](const QString& code) { executed << code; });
    editor.setPlainText("one // note\n\ntwo");
    // Each press moves on a line. The blank second line hands over nothing, so three presses give
    // two entries.
    for (int line = 0; line < 3; ++line)
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    editor.selectAll();
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(executed, QStringList({"one // note", "two", "one // note\n\ntwo"}));
    // Everything is still selected, so a plain Return replaces it with one line break.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.toPlainText(), "\n");
}

TEST(JSTextAreaTest, ColoursKeywordsCallsStringsAndComments)
{
    // Under each line: k keyword, f function, s string, c comment.
    const QStringList lines = {"if (inner) if(x) // var", "'a' + 'b' /*/ do /* open", "still */ finally"};
    // An if directly followed by its bracket counts as a call, the in of inner is no keyword, and
    // an open block comment runs on into the next line.
    const QStringList expected = {"kk         ff    cccccc", "sssssssss ccc kk ccccccc", "cccccccc kkkkkkk"};
    const std::map<QRgb, char> letters = {{QColor(Qt::darkBlue).rgb(), 'k'},
                                          {QColor(Qt::blue).rgb(), 'f'},
                                          {QColor(Qt::gray).rgb(), 's'},
                                          {QColor(Qt::darkGreen).rgb(), 'c'}};
    JSTextArea editor;
    editor.setPlainText(lines.join('\n'));
    // Highlighting may be put off to the event loop, so pending events run before the formats are
    // read.
    QCoreApplication::processEvents();

    for (int i = 0; i < lines.size(); ++i) {
        std::string painted(lines[i].size(), ' ');
        // The highlighter's colours lie in the block's layout, not in the text's own formats. A
        // colour missing from the map makes at() throw, which fails the test.
        for (const auto& range : editor.document()->findBlockByNumber(i).layout()->formats())
            painted.replace(range.start, range.length, range.length,
                            letters.at(range.format.foreground().color().rgb()));
        EXPECT_EQ(painted, expected[i].toStdString());
    }
}
