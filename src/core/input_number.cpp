/*
 * Turns texts and database fields into numbers or nothing, and words the messages. The UTF-8
 * overloads try std::from_chars first and fall back on Qt's conversion, which takes blanks and
 * plus signs; whole numbers get a second chance as doubles through asWholeNumber(). Fields choose
 * by the type that the driver gave and end in the same functions when it is text.
 */
#include "core/input_number.h"

#include "core/exception.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

constexpr int longestShownInput = 60; // characters of a user's text that a message repeats

/// The fast way for a field that holds a number and nothing else, not even a blank or a plus sign.
template <class Number>
std::optional<Number> bareNumber(std::string_view text)
{
    Number number{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    // Text left over counts as failure, so "12.0" is no bare int here and takes the slower way.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

std::optional<int> asWholeNumber(std::optional<double> number)
{
    // NaN differs from itself and so fails the first comparison; infinity fails the limits. The
    // limits are checked before the cast, which is undefined for a double that an int cannot hold.
    if (!number || std::trunc(*number) != *number || *number < INT_MIN || *number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

std::optional<double> finiteNumber(QStringView text)
{
    bool converted = false;
    const double number = text.toDouble(&converted);
    if (!converted || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> finiteNumber(std::string_view text)
{
    // std::from_chars reads "inf" and "nan" as numbers, hence the second test.
    if (const auto number = bareNumber<double>(text))
        return std::isfinite(*number) ? number : std::nullopt;
    return finiteNumber(QStringView(QString::fromUtf8(text.data(), static_cast<int>(text.size()))));
}

std::optional<int> wholeNumber(QStringView text)
{
    bool converted = false;
    const int number = text.toInt(&converted);
    // "1e3" fails toInt() but passes as the double 1000; "3000000000" fails both ways, as it
    // exceeds INT_MAX.
    return converted ? std::optional(number) : asWholeNumber(finiteNumber(text));
}

std::optional<int> wholeNumber(std::string_view text)
{
    if (const auto number = bareNumber<int>(text))
        return number;
    return asWholeNumber(finiteNumber(text));
}

QString quotedInput(QStringView text)
{
    if (text.size() <= longestShownInput)
        return QString("'%1'").arg(text);
    return QString("'%1...' (%2 characters)").arg(text.left(longestShownInput)).arg(text.size());
}

QString firstIds(const QStringList& ids)
{
    constexpr int shownIds = 5;
    const QString shown = ids.mid(0, shownIds).join(", ");
    // Seven ids give the first five "and 2 more"; five or fewer are listed without a remainder.
    return ids.size() > shownIds ? QString("%1 and %2 more").arg(shown).arg(ids.size() - shownIds) : shown;
}

QString firstIds(const std::vector<int>& ids)
{
    QStringList texts;
    for (const int id : ids)
        texts << QString::number(id);
    return firstIds(texts);
}

QString notANumberMessage(const QString& place, QStringView text)
{
    // Both arguments go in with one call, so a "%2" within the place is not taken for a marker.
    return QString("%1: %2 is not a number.").arg(place, quotedInput(text));
}

QString notAWholeNumberMessage(const QString& place, QStringView text)
{
    return QString("%1: %2 is not a whole number.").arg(place, quotedInput(text));
}

void requireNotNegative(double number, const QString& place, const QString& what, const QString& unit)
{
    // Written as a negation so that NaN, for which the comparison is false, raises too.
    if (!(number >= 0.0))
        throw IException(QString("%1: %2%3 is no %4; it must be 0 or more.").arg(place).arg(number).arg(unit, what));
}

void requireDayIndex(double number, const QString& place)
{
    constexpr int lastDayIndex = 365; // of a leap year, counted from 0
    if (!(number >= 0.0 && number <= lastDayIndex))
        throw IException(QString("%1: %2 is no day of the year, which counts the days from 0 (1 January) to 365 (31 "
                                 "December of a leap year).")
                             .arg(place)
                             .arg(number));
}

std::optional<bool> yesNo(QStringView text)
{
    if (text == u"true" || text == u"True" || text == u"1")
        return true;
    if (text.isEmpty() || text == u"false" || text == u"False" || text == u"0")
        return false;
    return std::nullopt;
}

QString notAYesNoMessage(const QString& place, QStringView text)
{
    return QString("%1: %2 is read as false; write true or false.").arg(place, quotedInput(text));
}

std::optional<double> finiteField(const QVariant& field)
{
    // Checked before the conversions, which would make 0 of a NULL.
    if (field.isNull())
        return std::nullopt;
    switch (field.userType()) {
    case QMetaType::Double: {
        const double number = field.toDouble();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return field.toDouble();
    default: {
        const QString text = field.toString();
        return text.isEmpty() ? std::optional(0.0) : finiteNumber(QStringView(text));
    }
    }
}

std::optional<int> wholeField(const QVariant& field)
{
    if (field.isNull())
        return std::nullopt;
    switch (field.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qlonglong number = field.toLongLong();
        // Compared as 64 bits before narrowing: 3000000000 gives nothing instead of a wrapped int.
        return number >= INT_MIN && number <= INT_MAX ? std::optional(int(number)) : std::nullopt;
    }
    case QMetaType::Double:
        // A double from the driver counts when it has no fraction: 12.0 gives 12, 12.5 nothing.
        return asWholeNumber(finiteField(field));
    default: {
        const QString text = field.toString();
        return text.isEmpty() ? std::optional(0) : wholeNumber(QStringView(text));
    }
    }
}

namespace {

QString fieldMessage(const QString& place, const QVariant& field, const char* wanted)
{
    // NULL stands without quotes, which tells it from a text field that holds the word.
    const QString shown = field.isNull() ? QString("NULL") : quotedInput(field.toString());
    return QString("%1: %2 is not %3.").arg(place, shown, wanted);
}

} // namespace

QString notANumberFieldMessage(const QString& place, const QVariant& field)
{
    return fieldMessage(place, field, "a number");
}

QString notAWholeNumberFieldMessage(const QString& place, const QVariant& field)
{
    return fieldMessage(place, field, "a whole number");
}
