/*
 * Checks the numbers that a call receives and words the refusals. A script's value is first read
 * as a number or tested for its type, then compared with the limits; what does not fit goes
 * through refuse() to fail(), which throws with the call's name in front. The texts are built only
 * once a check has failed.
 */
#include "core/script/script_arguments.h"

#include "core/input_number.h"
#include "core/script/script_guard.h"

#include <QDebug>

#include <cmath>

namespace {

/// "a number", "a number of 0 or more", "a number from 0 to 1", "a number of 12 or less"; `kind` is "number" or
/// "whole number".
QString allowedRange(const QString& kind, double least, double most)
{
    // The limits of int count as no limit, because they are the defaults of wholeNumber(): with
    // `least` 0 and `most` left out, the text is "a whole number of 0 or more".
    const bool fromLeast = std::isfinite(least) && least > std::numeric_limits<int>::min();
    const bool toMost = std::isfinite(most) && most < std::numeric_limits<int>::max();
    if (fromLeast && toMost)
        return QString("a %1 from %2 to %3").arg(kind, ScriptCall::describe(least), ScriptCall::describe(most));
    if (fromLeast)
        return QString("a %1 of %2 or more").arg(kind, ScriptCall::describe(least));
    if (toMost)
        return QString("a %1 of %2 or less").arg(kind, ScriptCall::describe(most));
    return "a " + kind;
}

bool isWholeNumber(double value, int least, int most)
{
    // The callers cast to int after this test, which is defined only for values in int's range:
    // 3000000000 is whole, but fails against `most`.
    return std::isfinite(value) && value == std::floor(value) && value >= least && value <= most;
}

} // namespace

double ScriptCall::number(double value, const Text& what, double least, double most) const
{
    // NaN compares false with both limits, so it needs the test of its own.
    if (!std::isfinite(value) || value < least || value > most)
        refuse(what, describe(value), allowedRange("number", least, most));
    return value;
}

double ScriptCall::number(const QJSValue& value, const Text& what, double least, double most) const
{
    // Read once and kept for the message: an object's valueOf() is script code and may give
    // another number the next time.
    const double number = numberAsRead(value);
    if (!std::isfinite(number) || number < least || number > most)
        refuse(what, describe(value, number), allowedRange("number", least, most));
    return number;
}

int ScriptCall::wholeNumber(double value, const Text& what, int least, int most) const
{
    if (!isWholeNumber(value, least, most))
        refuse(what, describe(value), allowedRange("whole number", least, most));
    return static_cast<int>(value);
}

int ScriptCall::wholeNumber(const QJSValue& value, const Text& what, int least, int most) const
{
    if (!value.isNumber())
        refuse(what, describe(value), allowedRange("whole number", least, most));
    // NaN and the infinities are numbers to isNumber(), so they get this far and are refused by
    // the overload for double.
    return wholeNumber(value.toNumber(), what, least, most);
}

int ScriptCall::wholeNumberAsRead(const QJSValue& value, const Text& what, int least, int most) const
{
    const double number = numberAsRead(value);
    if (!isWholeNumber(number, least, most))
        refuse(what, describe(value, number), allowedRange("whole number", least, most));
    return static_cast<int>(number);
}

void ScriptCall::refuse(const Text& what, const QString& value, const QString& allowed) const
{
    fail(QString("%1 is %2; give %3").arg(what.toString(), value, allowed));
}

void ScriptCall::fail(const QString& reason) const
{
    throw ScriptCallError(QString("%1: %2").arg(name(), reason));
}

void ScriptCall::warn(const QString& reason) const
{
    qWarning().noquote() << QString("%1: %2").arg(name(), reason);
}

void ScriptCall::failFormula(const QString& formula, const QString& error) const
{
    fail(QString("the formula %1 fails: %2").arg(quotedInput(formula), error));
}

QString ScriptCall::describe(const QJSValue& value)
{
    if (value.isNumber())
        return describe(value.toNumber());
    if (value.isString())
        return "the text " + quotedInput(value.toString());
    if (value.isNull())
        return "null";
    if (value.isUndefined())
        return "undefined";
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isArray())
        return "an array";
    // Functions and dates end here, too. Their toString() is not called, as it may run script
    // code.
    return "an object";
}

QString ScriptCall::describe(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The engine's conversion writes 1e12 as "1000000000000", where QString::number() would by
    // default give "1e+12".
    return QJSValue(value).toString();
}

double ScriptCall::numberAsRead(const QJSValue& value)
{
    return value.isNull() || value.isUndefined() ? std::numeric_limits<double>::quiet_NaN() : value.toNumber();
}

QString ScriptCall::describe(const QJSValue& value, double asRead)
{
    return value.isNumber() ? describe(asRead) : describe(value);
}
