/*
 * Exercises how script results, script errors and C++ exceptions cross between native code and the
 * script engine. The slots of a probe object wrap their work in guarded(), and scripts reach that
 * object as the global `probe`. Two kinds of exception behave differently: an IException ends the
 * running script even if the script has a catch block, and surfaces in C++, while a
 * ScriptCallError becomes a script error that the script may catch. Loops of 20000 rounds repeat
 * the checks on functions that have already run thousands of times.
 */
#include "core/script/script_runner.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_guard.h"

#include <gtest/gtest.h>

namespace {

class Probe : public QObject
{
    Q_OBJECT

public slots:
    // Returns `value` while it is below `limit` and throws otherwise, so a loop over `value`
    // succeeds until it reaches the limit: failAt(9999, 10000) returns 9999, failAt(10000, 10000)
    // throws.
    int failAt(int value, int limit)
    {
        return guarded([&] { return value < limit ? value : throw IException("limit reached"); });
    }
    // Starts a script from within a running one. The inner result is dropped, so a value thrown by
    // the inner script does not fail the outer one.
    void evaluate(const QString& code)
    {
        guarded([&] { ScriptRunner::evaluate(code); });
    }
    // Both reading the property and converting it to int can run script code, through a getter or
    // a valueOf function.
    int readSize(const QJSValue& definition)
    {
        return guarded([&] { return definition.property("size").toInt(); });
    }
    int refuseAt(int value, int limit)
    {
        return guarded([&] { return value < limit ? value : throw ScriptCallError("probe.refuseAt: too large"); });
    }
    bool catchesNatively()
    {
        // One guarded call inside another: the exception of the inner one has to arrive here as a
        // C++ exception, and once caught it must leave no trace in the script that called this
        // slot.
        return guarded([&] {
            try {
                return failAt(1, 0) < 0;
            } catch (const IException&) {
                return true;
            }
        });
    }
};

class ScriptRunnerTest : public testing::Test
{
protected:
    // A fresh engine for each test keeps globals such as `after` and `i` from leaking into the
    // next one.
    ScriptRunnerTest()
    {
        GlobalSettings::instance().resetScriptEngine();
        ScriptRunner::setGlobal("probe", ScriptRunner::give(new Probe));
    }
};

TEST_F(ScriptRunnerTest, TellsThrownValuesFromResults)
{
    // The cases include a trailing comment, which would swallow code appended on its line, a
    // strict mode directive, which counts only at the start, and an Error that is a plain result
    // because it was not thrown.
    const struct
    {
        const char* code;
        bool failed;
        const char* text;
    } cases[] = {
        {"'text' // comment", false, "text"},           {"throw 'text'", true, "text"},
        {"'use strict'; let a = 2; a * 3", false, "6"}, {"new Error('kept')", false, "Error: kept"},
        {"probe.evaluate('1'); throw 7", true, "7"},    {"probe.evaluate('throw 1'); 8", false, "8"},
        {"probe.catchesNatively()", false, "true"},     {"nothing()", true, "ReferenceError: nothing is not defined"},
    };
    for (const auto& [code, failed, text] : cases) {
        // The code runs once as a script of its own and once through eval() inside a called
        // function, so evaluate() and call() must agree on result and failure.
        const QJSValue function = ScriptRunner::evaluate("(function(code) { return eval(code); })").value;
        for (const ScriptResult& result : {ScriptRunner::evaluate(code), ScriptRunner::call(function, {code})}) {
            EXPECT_EQ(result.failed, failed) << code;
            EXPECT_EQ(result.text().toStdString(), text) << code;
        }
    }
    // Code that cannot be parsed is reported in the result as well, not as a C++ exception.
    EXPECT_TRUE(ScriptRunner::evaluate("1 +* 2").failed);
}

TEST_F(ScriptRunnerTest, ASlotsExceptionEndsTheScriptAndLeavesTheEngineUsable)
{
    // The empty catch block is there to show that a script cannot swallow an IException.
    ScriptRunner::evaluate("var after = 0; function hot(i) { try { probe.failAt(i, 10000); } catch (e) {} }");
    for (const char* code : {"for (var i = 0; i < 20000; ++i) hot(i); after = 1",
                             "try { probe.evaluate('hot(10000)'); } catch (e) {} after = 1"}) {
        EXPECT_THROW(ScriptRunner::evaluate(code), IException) << code;
        // The first script stops at i = 10000 before it sets `after`, so the sum is 0 + 10000. The
        // second leaves `i` alone and must not reach `after = 1` either, although the failure
        // comes from a nested script inside its try block.
        EXPECT_EQ(ScriptRunner::evaluate("after + i").value.toInt(), 10000) << code;
    }
    EXPECT_THROW(ScriptRunner::call(ScriptRunner::global("hot"), {10000}), IException);
    EXPECT_FALSE(ScriptRunner::call(ScriptRunner::global("hot"), {1}).failed);
}

TEST_F(ScriptRunnerTest, ReadingAThrownValueOrAGlobalMayRunScriptCodeToo)
{
    // The thrown object runs fail() when it is turned into text and when its line number is read;
    // the global `trap` runs it when it is looked up.
    const ScriptResult result = ScriptRunner::evaluate(R"(
        function fail() { for (var i = 0; i < 20000; ++i) try { probe.failAt(i, 10000); } catch (e) {} }
        Object.defineProperty(this, 'trap', {get: fail});
        throw Object.defineProperty({toString: fail}, 'lineNumber', {get: fail});)");
    EXPECT_THROW(result.text(), IException);
    EXPECT_THROW(result.errorLine(), IException);
    EXPECT_THROW(ScriptRunner::global("trap"), IException);
    EXPECT_EQ(ScriptRunner::evaluate("6 * 7").text(), "42");
}

TEST_F(ScriptRunnerTest, ASlotMayFailInAGetterOrConversionThatNativeCodeSetsOff)
{
    // Three ways to fail while `size` is read: in its getter, in a scripted valueOf() during
    // conversion to int, and in a slot bound as valueOf() with no script function in between.
    ScriptRunner::evaluate(R"(
        var after = 0;
        function fail() { for (var i = 0; i < 20000; ++i) try { probe.failAt(i, 10000); } catch (e) {} after = 1; }
        var definitions = [Object.defineProperty({}, 'size', {get: fail}),
                           {size: {valueOf: fail}},
                           {size: {valueOf: probe.failAt.bind(probe, 1, 0)}}];)");
    for (int round = 0; round < 150; ++round) { // until the engine compiles the functions
        const int kind = round % 3;
        // Read by a slot: the script that called it ends.
        ASSERT_THROW(ScriptRunner::evaluate(QString("probe.readSize(definitions[%1]); after = 1").arg(kind)),
                     IException);
        // Read while no script runs: the next call reports it.
        ASSERT_NO_THROW(ScriptRunner::global("definitions").property(kind).property("size").toInt());
        // The pending exception is thrown in place of running this code, so `after` stays 0. It is
        // then used up, and the next evaluate() works normally.
        ASSERT_THROW(ScriptRunner::evaluate("after = 1"), IException);
        ASSERT_EQ(ScriptRunner::evaluate("after").text(), "0");
    }
    // An exception that native code catches inside a getter does not count as a failure: true + 2
    // gives 3.
    EXPECT_EQ(ScriptRunner::evaluate("probe.readSize({get size() { return probe.catchesNatively() + 2; }})").text(),
              "3");
}

TEST_F(ScriptRunnerTest, ACallErrorIsThrownIntoTheScriptWhichMayCatchIt)
{
    // Caught, also once the function is hot: the script goes on with its next statement and sees the message.
    const ScriptResult caught = ScriptRunner::evaluate(R"(
        var caught = 0, message = '';
        for (var i = 0; i < 20000; ++i)
            try { probe.refuseAt(i, 10000); } catch (e) { ++caught; message = e.message; }
        caught + ' ' + message)");
    // Of the values 0 to 19999, those from 10000 up are refused, which makes 10000 catches.
    EXPECT_FALSE(caught.failed);
    EXPECT_EQ(caught.text().toStdString(), "10000 probe.refuseAt: too large");

    // Uncaught: the statement after the call never runs, and the failure names the script's file and line.
    const ScriptResult uncaught = ScriptRunner::evaluate("var after = 0;\nprobe.refuseAt(2, 1);\nafter = 1", "my.js");
    EXPECT_TRUE(uncaught.failed);
    EXPECT_EQ(uncaught.text().toStdString(), "Error: probe.refuseAt: too large");
    EXPECT_EQ(uncaught.errorLine(), 2);
    EXPECT_EQ(uncaught.errorFileName().toStdString(), "file:my.js");
    EXPECT_EQ(ScriptRunner::evaluate("after").text(), "0");

    // Called natively, the exception passes.
    Probe probe;
    EXPECT_THROW(probe.refuseAt(2, 1), ScriptCallError);
}

} // namespace

#include "script_runner_test.moc"
