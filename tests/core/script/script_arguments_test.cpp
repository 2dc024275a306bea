/*
 * Feeds unusable and usable script arguments to the converters of ScriptCall and compares the full
 * wording of the refusals. A table pairs a conversion with its expected text; refusal() runs the
 * conversion and turns a ScriptCallError into its message, or gives "accepted" if nothing was
 * thrown. Since that drops the converted value, a few direct calls at the end check what the
 * converters return.
 */
#include "core/script/script_arguments.h"

#include "core/global_settings.h"
#include "core/script/script_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Catches ScriptCallError alone: an exception of another type passes through and fails the test
// instead of being compared as a text.
QString refusal(const std::function<void()>& convert)
{
    try {
        convert();
    } catch (const ScriptCallError& error) {
        return error.message();
    }
    return "accepted";
}

TEST(ScriptArguments, RefusesWhatMakesNoSenseAndNamesCallArgumentValueAndWhatIsAllowed)
{
    GlobalSettings::instance().resetScriptEngine();
    const ScriptCall call("management.remain");
    const QString keep = "the number of trees to keep";
    const double nan = std::nan("");
    // The messages follow one pattern: call, argument, value given, then what is allowed. The
    // allowed part depends on the bounds: two bounds read "from 1 to 12", a lower one "0 or more",
    // an upper one "0 or less", none just the kind of number. 1e12 is whole but refused, while
    // 2147483647, the largest 32-bit int, is accepted.
    const struct
    {
        std::function<void()> convert;
        const char* message;
    } cases[] = {
        {[&] { call.wholeNumber(nan, keep, 0); },
         "management.remain: the number of trees to keep is NaN; give a whole number of 0 or more"},
        {[&] { call.wholeNumber(1e12, keep, 0); },
         "management.remain: the number of trees to keep is 1000000000000; give a whole number of 0 or more"},
        {[&] { call.wholeNumber(2.5, keep); },
         "management.remain: the number of trees to keep is 2.5; give a whole number"},
        {[&] { call.wholeNumber(-1, keep, 0); },
         "management.remain: the number of trees to keep is -1; give a whole number of 0 or more"},
        {[&] { call.wholeNumber(13, "the month", 1, 12); },
         "management.remain: the month is 13; give a whole number from 1 to 12"},
        {[&] { call.share(-0.5, "the share"); }, "management.remain: the share is -0.5; give a number from 0 to 1"},
        {[&] { call.number(-HUGE_VAL, "x"); }, "management.remain: x is -Infinity; give a number"},
        {[&] { call.number(20, "the height", 0, 4); },
         "management.remain: the height is 20; give a number from 0 to 4"},
        {[&] { call.number(1, "the height", -ScriptCall::unbounded, 0); },
         "management.remain: the height is 1; give a number of 0 or less"},
        {[&] { call.number(QJSValue("abc"), "x"); }, "management.remain: x is the text 'abc'; give a number"},
        {[&] { call.wholeNumber(QJSValue(QJSValue::NullValue), "x"); },
         "management.remain: x is null; give a whole number"},
        {[&] { call.number(QJSValue(), "x", 0); }, "management.remain: x is undefined; give a number of 0 or more"},
        // JavaScript reads null as 0, and a number read so would quietly be 0.
        {[&] { call.number(QJSValue(QJSValue::NullValue), "x"); }, "management.remain: x is null; give a number"},
        {[&] { call.wholeNumberAsRead(QJSValue(QJSValue::NullValue), "x", 0); },
         "management.remain: x is null; give a whole number of 0 or more"},
        {[&] { call.wholeNumberAsRead(QJSValue("2.5"), "x"); },
         "management.remain: x is the text '2.5'; give a whole number"},
        {[&] { call.wholeNumber(QJSValue("3"), "x"); }, "management.remain: x is the text '3'; give a whole number"},
        {[&] { call.fail("no stand has the id 7"); }, "management.remain: no stand has the id 7"},
        {[&] { call.wholeNumber(0, keep, 0); }, "accepted"},
        {[&] { call.wholeNumber(2147483647.0, keep, 0); }, "accepted"},
        {[&] { call.share(QJSValue(1.0), "the share"); }, "accepted"},
    };
    // The lambdas hold references to `call`, `keep` and `nan`, so they have to run while these
    // locals exist.
    for (const auto& [convert, message] : cases)
        EXPECT_EQ(refusal(convert).toStdString(), message);
    EXPECT_EQ(call.wholeNumber(QJSValue(42), keep, 0), 42);
    // A real number, and a whole one read as JavaScript reads a number, may be given as text.
    EXPECT_EQ(call.number(QJSValue("0.5"), "the share", 0, 1), 0.5);
    // The same text "3" is refused by wholeNumber() in the table above; this variant converts it
    // first, yet still refuses null and "2.5".
    EXPECT_EQ(call.wholeNumberAsRead(QJSValue("3"), keep, 0), 3);
    EXPECT_EQ(call.number(0.25, "the share", 0, 1), 0.25);
}

} // namespace
