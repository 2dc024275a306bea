/*
 * Runs tables of texts and database fields through the number parsers and compares the results
 * with the expected number, or with std::nullopt for a refusal. The text parsers are called
 * through both overloads, std::string_view and QStringView, which have to agree. The message
 * functions are checked for naming the place and the refused value.
 */
#include "core/input_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(InputNumber, TellsFiniteNumbersFromTextNaNAndInfinity)
{
    // Refusals include texts with a valid start, such as "12x" and "1,5", and "1e400", which is
    // beyond the range of double and must not turn into infinity.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"12", 12.0},
        {"-2.5", -2.5},
        {" +7 ", 7.0},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"12x", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"-inf", std::nullopt},
        {"infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(finiteNumber(std::string_view(text)), number) << text;
        EXPECT_EQ(finiteNumber(QStringView(QString(text))), number) << text;
    }
}

TEST(InputNumber, TakesWholeNumbersAlsoWrittenWithADecimalPoint)
{
    // The value decides, not the spelling: "1e3" is 1000, while "2.5" has a fraction and
    // 99999999999 does not fit into an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {"-3", -3},
        {" 4 ", 4},
        {"12.0", 12},
        {"1e3", 1000},
        {"2.5", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(wholeNumber(std::string_view(text)), number) << text;
        EXPECT_EQ(wholeNumber(QStringView(QString(text))), number) << text;
    }
}

TEST(InputNumber, CutsLongTextsInMessages)
{
    EXPECT_EQ(notANumberMessage("key 'model.world.width'", u"abc"), "key 'model.world.width': 'abc' is not a number.");
    // 1 << 20 gives 1048576 characters; the message states that length instead of repeating the
    // whole text.
    const QString message = notANumberMessage("here", QString(1 << 20, 'x'));
    EXPECT_LT(message.size(), 120);
    EXPECT_TRUE(message.contains("(1048576 characters)")) << qPrintable(message);
}

TEST(InputNumber, TakesDatabaseFieldsThatHoldFiniteNumbersOnly)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<QVariant, std::optional<double>> cases[] = {
        {QVariant(2.5), 2.5},
        {QVariant(qlonglong(-3)), -3.0},
        {QVariant(QString("4.5")), 4.5},
        {QVariant(QString("")), 0.0}, // an empty field keeps its old meaning
        {QVariant(QString("12x")), std::nullopt},
        {QVariant(QString("nan")), std::nullopt},
        {QVariant(infinity), std::nullopt},
        {QVariant(std::nan("")), std::nullopt},
        {QVariant(QVariant::String), std::nullopt}, // how the driver gives NULL
        {QVariant(), std::nullopt},
    };
    for (const auto& [field, number] : cases)
        EXPECT_EQ(finiteField(field), number) << field.toString().toStdString();

    // Integer and floating-point fields both pass if the value is whole and fits into an int; 2^40
    // does not fit.
    EXPECT_EQ(wholeField(QVariant(qlonglong(1991))), 1991);
    EXPECT_EQ(wholeField(QVariant(1991.0)), 1991);
    EXPECT_EQ(wholeField(QVariant(2.5)), std::nullopt);
    EXPECT_EQ(wholeField(QVariant(qlonglong(1) << 40)), std::nullopt);
    EXPECT_EQ(wholeField(QVariant(QString("19x1"))), std::nullopt);

    // A NULL field is named as such, so that it can be told from an empty text.
    EXPECT_EQ(notANumberFieldMessage("here", QVariant(QVariant::String)), "here: NULL is not a number.");
    EXPECT_EQ(notAWholeNumberFieldMessage("here", QVariant(QString("19x1"))), "here: '19x1' is not a whole number.");
}
