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

/// A field of a database table where a number is wanted, as the driver gives it: a number, or text that
/// finiteNumber() takes; an empty text gives 0, as it always has. NULL, other text, NaN and infinity give nothing.
std::optional<double> finiteField(const QVariant& field);
/// The same for a whole number, as wholeNumber() takes it.
std::optional<int> wholeField(const QVariant& field);
/// The messages for such a field: NULL is named as such, and text is quoted and cut.
QString notANumberFieldMessage(const QString& place, const QVariant& field);
QString notAWholeNumberFieldMessage(const QString& place, const QVariant& field);
