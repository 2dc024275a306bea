/*
 * Checks how values become colours and how a legend builds its labels and colours from a range.
 * The static functions of Colors are compared with fixed colour names, at the ends of the range,
 * outside it and for NaN. The legend objects are tested through their setters, where a rebuild
 * shows as a colorsChanged signal.
 */
#include "viewer/legend/colors.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Colors, GiveEachSchemeItsColours)
{
    struct Case
    {
        GridViewType type;
        float value; ///< in the range 10..20
        const char* color;
    };
    // Values outside the range take the colour of its nearer end: 5 is drawn like 10 and 25 like
    // 20 in the rainbow. 12.5 lies at a quarter of the range, so gray is 0.25 * 255 = 63, or 3f,
    // and reversed 191, or bf. The paired scheme takes the value as an index, cut to a whole
    // number: 3.9 is entry 3.
    const Case cases[] = {
        // Saturation and value of 0.95 give channels of 242 and 12.
        {GridViewRainbow, 5, "#0c0cf2"},     {GridViewRainbow, 15, "#0cf20c"},
        {GridViewRainbow, 25, "#f20c0c"},    {GridViewRainbowReverse, 10, "#f20c0c"},
        {GridViewGray, 12.5, "#3f3f3f"},     {GridViewGrayReverse, 12.5, "#bfbfbf"},
        {GridViewHeat, 12.5, "#ffff7f"},     {GridViewHeat, 17.5, "#ff7f00"},
        {GridViewGreens, 15, "#73a577"},     {GridViewReds, 15, "#ef91a6"},
        {GridViewBlues, 15, "#758fb3"},      {GridViewTurbo, 10, "#30123b"},
        {GridViewTurbo, 12.5, "#28bceb"},    {GridViewTurbo, 15, "#a4fc3c"},
        {GridViewTurbo, 17.5, "#fb7e21"},    {GridViewTurbo, 20, "#7a0403"},
        {GridViewPaired, 3.9f, "#33a02c"},   {GridViewPaired, -1, "#ffffff"},
        {GridViewBrownGreen, 60, "#543005"}, {GridViewTerrain, 12, "#005300"},
        {GridViewTerrain, 24, "#00f900"},    {GridViewTerrain, 36, "#003700"},
        {GridViewTerrain, 48, "#4dff4d"},
    };
    for (const auto& [type, value, color] : cases) {
        EXPECT_EQ(Colors::colorFromValue(value, type, 10, 20).name(), color) << type << ": " << value;
        EXPECT_EQ(Colors::colorFromValue(NAN, type, 10, 20).name(), "#ffffff") << type;
    }
    EXPECT_EQ(Colors::colorFromValue(1, GridViewRainbow, 1, 1).name(), "#ffffff");
    EXPECT_EQ(Colors::colorFromValue(1, GridViewGreens, 1, 1).name(), "#dcdcdc");
    EXPECT_EQ(Colors::colorFromValue(1, GridViewHeat, 1, 1).name(), "#ffff00") << "0/0 is neither cool nor warm";
    EXPECT_FALSE(Colors::colorFromValue(1, GridViewType(13), 0, 1).isValid());
}

// A range that is a single value takes the low end of its scheme, unless that end is as pale as the white around it.
TEST(Colors, ShowASingleValueInAColourThatStandsOutFromWhite)
{
    const std::pair<GridViewType, const char*> cases[] = {
        {GridViewRainbow, "#0c0cf2"}, {GridViewGray, "#000000"},   {GridViewGrayReverse, "#7f7f7f"},
        {GridViewHeat, "#ffff00"},    {GridViewGreens, "#dcdcdc"}, {GridViewReds, "#ef91a6"},
        {GridViewBlues, "#dcdcdc"},   {GridViewTurbo, "#30123b"},
    };
    for (const auto& [type, color] : cases) {
        EXPECT_EQ(Colors::singleValueColor(type).name(), color) << type;
        Colors legend;
        legend.setPalette(type, 7, 7);
        EXPECT_EQ(legend.colors(), QStringList(color)) << type;
    }
}

TEST(Colors, UseEveryEntryOfACustomList)
{
    Colors legend;
    // Fourteen entries, the last of them at index 13. Index 14 starts over with the first one at
    // half its brightness: 80 becomes 40. The static paletteColor() sees this list, so it is
    // shared and not kept per legend.
    legend.setColors(QVector<QString>(13, "#800000").toList() << "blue");
    EXPECT_EQ(Colors::paletteColor(13, GridViewCustom).name(), "#0000ff");
    EXPECT_EQ(Colors::paletteColor(14, GridViewCustom).name(), "#400000");
    legend.setColors({"red"});
    EXPECT_FALSE(Colors::paletteColor(1, GridViewCustom).isValid());
}

TEST(Colors, RebuildTheLegendOnlyAfterAChange)
{
    Colors legend;
    EXPECT_EQ(legend.factorLabels().join(' '), "Label 0 Label 1 Label 2 Label 3");
    EXPECT_EQ(legend.colors().join(' '), "#00a600 #24b300 #4cbf00 #7acc00");

    const QSignalSpy rebuilds(&legend, &Colors::colorsChanged);
    // The second pass repeats the values of the first and so must not cause another rebuild.
    for (int i = 0; i < 2; ++i) {
        legend.setCaption("height");
        legend.setFactorLabels({});
        legend.setPalette(GridViewGray, 0, 1);
        legend.setMinValue(0);
    }
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_FALSE(legend.hasFactors());
    EXPECT_EQ(legend.labels().join(' '), "0 0.25 0.5 0.75 1");
    EXPECT_EQ(legend.count(), 50);
    // The colours run from the high end down while the labels run up. The last of the 50 lies at
    // 1/50 of the range, not at 0: 0.02 * 255 = 5.
    EXPECT_EQ(legend.colors().first() + legend.colors().last(), "#ffffff#050505");

    // Without automatic scaling the same scheme keeps the maximum of 8 set by hand. A change of
    // scheme labels the legend with the range passed in, up to 100, though maxValue() still
    // returns 8.
    legend.setAutoScale(false);
    legend.setMaxValue(8);
    legend.setPalette(GridViewGray, 0, 100);
    EXPECT_EQ(legend.labels().last(), "8");
    legend.setPalette(GridViewHeat, 0, 100);
    EXPECT_EQ(legend.labels().last(), "100");
    EXPECT_EQ(legend.maxValue(), 8);
}

} // namespace
