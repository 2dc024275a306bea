/*
 * Checks how script errors and missing object keys reach C++: as an empty or filled error text, as
 * a listing of the source with the failing line marked, or as an exception.
 */
#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_runner.h"

#include <gtest/gtest.h>

namespace {

class ScriptExecutionTest : public testing::Test
{
protected:
    // Drops what earlier tests defined, so that "missing" is really undefined.
    ScriptExecutionTest() { GlobalSettings::instance().resetScriptEngine(); }
};

TEST_F(ScriptExecutionTest, OnlyAnUncaughtThrowGivesAnErrorText)
{
    EXPECT_EQ(ScriptGlobal::executeCode("var number = 1; function fail() { throw 'no'; } 1 + 1"), "");
    EXPECT_EQ(ScriptGlobal::executeFunction("missing"), "");
    // A name that is no function is passed over like a missing one.
    EXPECT_EQ(ScriptGlobal::executeFunction("number"), "");
    EXPECT_EQ(ScriptGlobal::executeFunction("fail"), "Script Error occured: no\n");
    EXPECT_EQ(ScriptGlobal::executeCode("fail()"), "Script Error occured: no\n");
}

TEST_F(ScriptExecutionTest, AnErrorIsShownAmongItsSourceLines)
{
    // The first line sets i to 1, so i%2==0 is false and oops() is called. The %2 must come out
    // unchanged, though QString::arg would take it for a placeholder.
    const QString source = "var i = 1;\r\ni%2==0 || oops();\r\ni++;";
    EXPECT_EQ(ScriptGlobal::formatScriptError(ScriptRunner::evaluate(source), source).toStdString(),
              "Javascript Error in file ':2':ReferenceError: oops is not defined\n"
              "1: var i = 1; \n2: i%2==0 || oops();   <---- [ERROR]\n3: i++; \n");

    // The missing brace is noticed only at the end, so the last line is marked.
    const QString unfinished = "function f() {\ni++;";
    EXPECT_TRUE(ScriptGlobal::formatScriptError(ScriptRunner::evaluate(unfinished), unfinished)
                    .endsWith("2: i++;   <---- [ERROR]\n"));
}

TEST_F(ScriptExecutionTest, AMissingKeyGivesItsDefaultOrAnError)
{
    const QJSValue object = ScriptRunner::evaluate("({a: 1})").value;
    // The default arrives as text; one that reads as a number becomes a number.
    EXPECT_TRUE(ScriptGlobal::objectValue(object, "b", "12.5").strictlyEquals(12.5));
    EXPECT_TRUE(ScriptGlobal::objectValue(object, "b", "abc").strictlyEquals("abc"));
    EXPECT_TRUE(ScriptGlobal::objectValue(object, "b").isUndefined());
    try {
        ScriptGlobal::objectValue(object, "b", "", "thinning");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const IException& error) {
        EXPECT_EQ(error.message(), R"(Error: required key 'b' not found. In: thinning (JS: {"a":1}))");
    }
}

} // namespace
