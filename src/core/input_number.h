#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <string_view>
#include <vector>

/// Numbers as users write them in tables, maps and settings. Text that is no number, and NaN or infinity, are no value
/// that a forest can have: these functions tell them from numbers, and word the message that says where they stand.
/// The conversion is the same in every locale.

/// The text as a finite number. Blanks around it and a leading plus sign are allowed; other text, NaN and infinity
/// give nothing.
std::optional<double> finiteNumber(QStringView text);
std::optional<double> finiteNumber(std::string_view text);

/// The text as a whole number that an int holds; "12.0" counts as 12. Other text gives nothing.
std::optional<int> wholeNumber(QStringView text);
std::optional<int> wholeNumber(std::string_view text);

/// A user's text for a message: in quotes, and cut when it is longer than a console line can show.
QString quotedInput(QStringView text);

/// Ids for a message: the first five in the given order, and how many more there are ("77, 78 and 3 more").
QString firstIds(const std::vector<int>& ids);
QString firstIds(const QStringList& ids);

/// The message for a text that is no number where `place` (a file with its line and column, or a key) wants one.
QString notANumberMessage(const QString& place, QStringView text);
/// The same for a text that is no whole number.
QString notAWholeNumberMessage(const QString& place, QStringView text);

// Limits of what a number can mean. Each raises IException with `place` and the number.
/// An amount, a speed, a duration or a factor, none of which is below 0. `what` names it ("wind speed"), and `unit`
/// follows the number in the message (" m/s").
void requireNotNegative(double number, const QString& place, const QString& what, const QString& unit = {});
/// A day of the year as an index of the year's days, 0 to 365 (the last day of a leap year).
void requireDayIndex(double number, const QString& place);

/// A yes/no value as users write it: true for exactly "true", "True" and "1", false for "false", "False", "0" and an
/// empty text. Any other text gives nothing; it is read as false, and said once.
std::optional<bool> yesNo(QStringView text);
/// The warning for such a text at `place`: "'yes' is read as false; write true or false."
QString notAYesNoMessage(const QString& place, QStringView text);

/// A field of a database table where a number is wanted, as the driver gives it: a number, or text that
/// finiteNumber() takes; an empty text gives 0, as it always has. NULL, other text, NaN and infinity give nothing.
std::optional<double> finiteField(const QVariant& field);
/// The same for a whole number, as wholeNumber() takes it.
std::optional<int> wholeField(const QVariant& field);
/// The messages for such a field: NULL is named as such, and text is quoted and cut.
QString notANumberFieldMessage(const QString& place, const QVariant& field);
QString notAWholeNumberFieldMessage(const QString& place, const QVariant& field);
