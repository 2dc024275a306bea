#pragma once

#include <QJSValue>
#include <QString>

#include <limits>

/// What a script passes to a call, converted and checked in one place, as core/input_number does for files. A value
/// that makes no sense for the call (NaN, an infinity, a count that is not whole or too large, a share outside 0..1, a
/// negative area) is refused with a ScriptCallError that names the call, the argument, its value and what would be
/// allowed, and the call does nothing. Null and undefined, which JavaScript would read as 0 and NaN, are never taken
/// for a number:
///
///     const ScriptCall call("management.remain");
///     const int number = call.wholeNumber(value, "the number of trees to keep", 0);
///
/// "management.remain: the number of trees to keep is NaN; give a whole number of 0 or more"
class ScriptCall
{
public:
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    /// The name of a call or of an argument. A literal stays what it is until a message needs it, so that checking
    /// a call that scripts make for every tree or cell costs no allocation.
    class Text
    {
    public:
        /// `literal` is kept as a pointer: a string literal, which outlives every call.
        Text(const char* literal) : m_literal(literal) {}
        Text(QString text) : m_text(std::move(text)) {}
        QString toString() const { return m_literal ? QString::fromUtf8(m_literal) : m_text; }

    private:
        const char* m_literal = nullptr;
        QString m_text;
    };

    /// `name` is the call as a script writes it, such as "management.remain" or "Globals.addSaplingsOnMap".
    explicit ScriptCall(Text name) : m_name(std::move(name)) {}

    /// A finite number from `least` to `most`. `what` names the argument, such as "the number of trees to keep". A
    /// script's value is read as JavaScript reads a number: the text "3" is 3, "abc" is refused.
    double number(double value, const Text& what, double least = -unbounded, double most = unbounded) const;
    double number(const QJSValue& value, const Text& what, double least = -unbounded, double most = unbounded) const;
    /// A share or probability, from 0 to 1.
    double share(double value, const Text& what) const { return number(value, what, 0.0, 1.0); }
    double share(const QJSValue& value, const Text& what) const { return number(value, what, 0.0, 1.0); }

    /// A whole number (a count, index, id or year) from `least` to `most`, which an int holds.
    int wholeNumber(double value, const Text& what, int least = std::numeric_limits<int>::min(),
                    int most = std::numeric_limits<int>::max()) const;
    /// A script's whole number must be a number: an id given as the text "3" is refused.
    int wholeNumber(const QJSValue& value, const Text& what, int least = std::numeric_limits<int>::min(),
                    int most = std::numeric_limits<int>::max()) const;
    /// A whole number read as JavaScript reads a number, as number() reads it: "3" is 3. The calls that scripts make
    /// for every tree or cell, such as `Grid.value`, take their indices so.
    int wholeNumberAsRead(const QJSValue& value, const Text& what, int least = std::numeric_limits<int>::min(),
                          int most = std::numeric_limits<int>::max()) const;

    /// Refuses the argument: "<call>: <what> is <value>; give <allowed>". `value` is worded by describe().
    [[noreturn]] void refuse(const Text& what, const QString& value, const QString& allowed) const;
    /// Refuses the call for a reason of its own: "<call>: <reason>".
    [[noreturn]] void fail(const QString& reason) const;
    /// Says on the console why a call that has a value for failure gives it: "<call>: <reason>".
    void warn(const QString& reason) const;
    /// Refuses a formula that cannot be parsed or evaluated: "<call>: the formula '<formula>' fails: <error>".
    [[noreturn]] void failFormula(const QString& formula, const QString& error) const;

    QString name() const { return m_name.toString(); }

    /// A value as a refusal names it, in the script's own notation: "NaN", "-Infinity", "1000000000000",
    /// "the text 'abc'", "null", "undefined", "an object".
    static QString describe(const QJSValue& value);
    static QString describe(double value);
    /// The number that JavaScript reads in a value, but NaN for null and undefined, which it reads as 0 and NaN.
    static double numberAsRead(const QJSValue& value);
    /// A value as a refusal names it after reading it as `asRead`: a number as that number, anything else, such as the
    /// text "abc", as the script gave it.
    static QString describe(const QJSValue& value, double asRead);

private:
    Text m_name;
};
