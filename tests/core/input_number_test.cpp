#include "core/input_number.h"

#include <gtest/gtest.h>

#include <string>

TEST(InputNumber, TellsFiniteNumbersFromTextNaNAndInfinity)
{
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
    const QString message = notANumberMessage("here", QString(1 << 20, 'x'));
    EXPECT_LT(message.size(), 120);
    EXPECT_TRUE(message.contains("(1048576 characters)")) << qPrintable(message);
}
