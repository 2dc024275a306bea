/*
 * Runs short scripts against the global functions and the Globals object of a project and compares
 * what they return, log and write with fixed texts. A test first gives the project its settings,
 * script and files and then creates or runs it, since the landscape is built from what was set
 * before. The entries of an outcome list work in order on one script engine, so a variable left by
 * one is there for the next. Some tests also look at the C++ side, such as the debug flags or an
 * installed viewer, to see that a call arrived.
 */
#include "core/global_settings.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <QDir>
#include <QScopeGuard>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class ScriptGlobalTest : public testing::Test
{
protected:
    // Converted to std::string so that the gmock matchers accept it and a failure prints readable
    // text.
    std::string log() const { return project.log().toStdString(); }

    TestProject project;
};

TEST_F(ScriptGlobalTest, TheOtherGlobalsAppearWithTheLandscape)
{
    // The top-level lines run while the script is loaded, before the landscape exists, so
    // present() finds 0 of the three names there and 3 afterwards. A width set in onBeforeCreate()
    // still takes effect: 300 by 100 gives 3 resource units.
    project.setScript(R"(
        function present() { return ['include', 'Factory', 'Grid'].filter(name => name in this).length; }
        var atLoad = present(), directory = Globals.currentDir;
        function onBeforeCreate() { Globals.set('model.world.width', 300); })");
    project.create();
    expectOutcomes({
        {"[atLoad, present()]", "0,3"},
        {"directory", project.path().toStdString() + "/"},
        {"[Globals.worldX, Globals.worldY, Globals.resourceUnitCount, Globals.year, Globals.qt5]", "300,100,3,1,true"},
        {"Globals.setting('model.world.width') === '300'", "true"},
        {"Globals.setting('no.key')", "undefined"},
        {"Globals.set('no.key', 1)",
         "error: Globals.set() names the key 'no.key', which the project file does not have."},
    });
}

TEST_F(ScriptGlobalTest, OnlySomeFileNamesAreResolved)
{
    project.create();
    // loadTextFile() looks up a relative name in the project folder, while fileExists() takes the
    // name as it stands and needs Globals.path() first. The umlaut shows that writing and reading
    // agree on the encoding. A missing file reads as empty text, not as an error.
    expectOutcomes({
        {"Globals.saveTextFile(Globals.defaultDirectory('temp') + 'a.txt', 'ä'); Globals.loadTextFile('temp/a.txt')",
         "ä"},
        {"[Globals.fileExists('temp/a.txt'), Globals.fileExists(Globals.path('temp/a.txt'))]", "false,true"},
        {"Globals.loadTextFile('missing.txt')", ""},
    });
}

TEST_F(ScriptGlobalTest, AFailedIncludeEndsTheScriptWhateverItCatches)
{
    project.write("good.js", "var included = 7");
    project.write("bad.js", "var a = 1;\noops();");
    project.write("outer.js", "try { include('bad.js'); } catch (e) {} included = 0;");
    project.create();
    expectOutcomes({{"include('good.js'); included", "7"},
                    {"include('none.js')", "error: include(): The javascript source file '" +
                                               project.path("none.js").toStdString() + "' could not be found."}});
    EXPECT_THAT(scriptOutcome("include('outer.js'); included = 1"),
                testing::AllOf(HasSubstr("error: Error in javascript-include():Javascript Error in file"),
                               HasSubstr("bad.js:2'"), HasSubstr("2: oops();   <---- [ERROR]")));
    EXPECT_EQ(scriptOutcome("included"), "7");
}

#ifdef Q_OS_UNIX
TEST_F(ScriptGlobalTest, ACommandGetsNoShell)
{
    // Without a shell the quotes still keep both blanks of 'a  b' together, but $HOME and the
    // semicolon reach echo as plain text. The empty command and the wait of 0 merely have to
    // return.
    project.script("Globals.systemCmd('echo \"a  b\" $HOME;'); Globals.systemCmd(''); Globals.wait(0)");
    EXPECT_THAT(log(), HasSubstr(R"(result (stdout): "a  b $HOME;\n")"));
}
#endif

TEST_F(ScriptGlobalTest, AnOutputWritesWhileItIsSwitchedOn)
{
    // One tree that cannot die gives exactly one row for each year that is written.
    project.setTrees({{"piab", 51, 51, 30, 25}}).set("model.settings.mortalityEnabled", false);
    project.setScript("function onYearEnd() { Globals.year % 2 ? Globals.startOutput('tree') : "
                      "Globals.stopOutput('tree'); }");
    // Year 1 ends by starting the output, year 2 is written and ends by stopping it, and so on.
    // The rows of a year are written before onYearEnd() runs, which is why 2 appears and 1 does
    // not.
    project.run(5);
    EXPECT_THAT(project.numbers("select year from tree"), ElementsAre(2, 4));
}

TEST_F(ScriptGlobalTest, AnOutputThatIsUnknownOrCannotOpenIsNotStarted)
{
    project.set("output.tree.mode", "file").create();
    // A folder with the name of the output file keeps that file from being opened. 'tree' is tried
    // twice below because a failed start must not count as running the second time.
    QDir(project.path("output")).mkdir("tree.csv");
    expectOutcomes(
        {{"['tree', 'tree', 'none', 'debug_none'].map(name => Globals.startOutput(name))", "false,false,false,false"},
         {"['none', 'debug_none'].map(name => Globals.stopOutput(name))", "false,false"}});
    EXPECT_THAT(log(), HasSubstr("stopOutput: Output 'none' is not a valid output."));
    EXPECT_THAT(log(), testing::Not(HasSubstr("started output")));
    EXPECT_EQ(project.tryRun(1), "");
}

TEST_F(ScriptGlobalTest, DebugOutputsAreSwitchedFilteredAndSaved)
{
    project.setWorld(300, 100).setStand({{"piab", 1, 30, 31}}).create();
    // The filter lets units 0 and 2 write and leaves out unit 1. 'debug_dynamic' is a switch of
    // the controller, so the debug flags hold nothing but DebugTreeNpp.
    expectOutcomes({{"Globals.debugOutputFilter([0, 2]); Globals.startOutput('debug_dynamic')", "true"},
                    {"Globals.startOutput('debug_treeNPP')", "true"}});
    EXPECT_TRUE(project.controller().isDynamicOutputEnabled());
    EXPECT_FALSE(project.model().ru(1)->createDebugOutput());
    EXPECT_TRUE(project.model().ru(2)->createDebugOutput());
    EXPECT_EQ(GlobalSettings::instance().debugFlags(), DebugTreeNpp);

    // The marker makes the saved file recognisable without running a year. The empty filter set
    // afterwards means no restriction, so unit 1 writes again.
    GlobalSettings::instance().debugList(1, DebugTreeNpp) << "marker";
    project.script(
        "Globals.saveDebugOutputs(true); Globals.stopOutput('debug_treeNPP'); Globals.debugOutputFilter([])");
    EXPECT_TRUE(project.read("temp/debug_tree_npp.csv").contains("marker"));
    EXPECT_TRUE(GlobalSettings::instance().debugLists(-1, -1).empty());
    EXPECT_EQ(GlobalSettings::instance().debugFlags(), 0);
    EXPECT_TRUE(project.model().ru(1)->createDebugOutput());
}

TEST_F(ScriptGlobalTest, RequestsReachTheViewerIfThereIsOne)
{
    project.create();
    // Without a viewer screenshot() still answers true, and viewOptions is undefined, which an
    // array prints as nothing.
    expectOutcomes(
        {{"Globals.viewOptions = {}; alert('x'); [Globals.screenshot('a.png'), Globals.viewOptions]", "true,"}});
    EXPECT_THAT(log(), HasSubstr("Globals.setViewOptions() not supported in zarvoc"));

    struct Viewer : ViewerInterface
    {
        MOCK_METHOD(void, showMessage, (const QString&), (override));
        MOCK_METHOD(void, setUIshortcuts, (const QVariantMap&), (override));
        MOCK_METHOD(void, repaint, (), (override));
        MOCK_METHOD(void, setViewport, (const QPointF&, double), (override));
        MOCK_METHOD(void, setViewOptions, (const QVariantMap&), (override));
        MOCK_METHOD(bool, saveScreenshot, (const QString&), (override));
    } viewer;
    ViewerInterface::install(&viewer);
    // Declared after the viewer and so run before its destruction, which leaves no pointer to a
    // dead local installed.
    const auto uninstall = qScopeGuard([] { ViewerInterface::install(nullptr); });

    EXPECT_CALL(viewer, showMessage(QString("hello")));
    EXPECT_CALL(viewer, setUIshortcuts(QVariantMap{{"go()", "Go"}}));
    EXPECT_CALL(viewer, repaint());
    EXPECT_CALL(viewer, setViewport(QPointF(1, 2), 3.0));
    EXPECT_CALL(viewer, saveScreenshot(project.path("a.png"))).WillOnce(testing::Return(false));
    // Expected exactly once: the options with NaN or a text as limit must be refused before they
    // reach the viewer, or the mock would report a second call.
    EXPECT_CALL(viewer, setViewOptions(QVariantMap{{"grid", "none"}, {"clip", true}}))
        .WillOnce(testing::Throw(IException("unknown layer")));
    expectOutcomes({{"alert('hello'); Globals.setUIshortcuts({'go()': 'Go'}); Globals.repaint();"
                     "Globals.setViewport(1, 2, 3); Globals.screenshot('a.png')",
                     "false"},
                    {"Globals.viewOptions = {grid: 'none', clip: true}", "error: unknown layer"},
                    {"Globals.viewOptions = {minValue: 0, maxValue: NaN}",
                     "error: Error: Globals.viewOptions: maxValue is NaN; give a number"},
                    {"Globals.viewOptions = {minValue: 'low'}",
                     "error: Error: Globals.viewOptions: minValue is the text 'low'; give a number"}});
}

} // namespace
