/*
 * Checks the formulas behind the fire module one at a time against fixed results: the drought
 * index of a run of days, the chance of an ignition, and how wind, slope and distance shape the
 * spread.
 */
#include "plugins/fire/fire_equations.h"

#include "processes/water/water_cycle_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

double droughtOf(const std::vector<double>& maxTemperatures, const WaterCycleData& water, double precipitation)
{
    std::vector<ClimateDay> days(maxTemperatures.size());
    for (std::size_t i = 0; i < days.size(); ++i)
        days[i].maxTemperature = maxTemperatures[i];
    return droughtIndex({days.data(), days.data() + days.size()}, water, precipitation);
}

TEST(FireEquations, WarmDaysWithoutSnowDryTheSoilAndWaterWetsIt)
{
    // A drying day, a cool one with rain, a hot one under snow, and a downpour that fills the soil before it dries.
    WaterCycleData water;
    water.waterToGround = {0, 5, 0, 50};
    water.snowPack = {0, 0, 2, 0};
    EXPECT_NEAR(droughtOf({25, 10, 30, 30}, water, 800) * 292000, 290.861411, 1e-6);

    const std::vector<double> endlessSummer(365, 25.0);
    EXPECT_NEAR(droughtOf(endlessSummer, {}, 800), 0.73967781, 1e-8);
    EXPECT_NEAR(droughtOf(endlessSummer, {}, -1), 0.44743518, 1e-8);
}

TEST(FireEquations, DroughtAndSuppressionScaleTheOddsOfAnIgnition)
{
    // A cell of 400 m², divided by 100 years times 10000 m², gives 0.0004.
    EXPECT_DOUBLE_EQ(baseIgnitionProbability(100, 10000), 0.0004);
    EXPECT_DOUBLE_EQ(ignitionProbability(0.2, 6, 3), 1.0 / 3); // odds of 1:4, doubled
    // The odds of a probability of 1 are infinite, so values from 1 upwards give 1 whatever the
    // two factors are.
    EXPECT_EQ(ignitionProbability(1, 0.1, 3), 1);
    EXPECT_EQ(ignitionProbability(4, 0.1, 3), 1);
}

TEST(FireEquations, FireRunsWithTheWindAndUphill)
{
    const FireWind wind{10, 90};
    EXPECT_NEAR(windFactor(wind, 90), 113.885111, 1e-6);
    EXPECT_NEAR(windFactor(wind, 45), 40.989010, 1e-6);
    EXPECT_NEAR(windFactor(wind, 270), 0, 1e-6);
    // A direction of 0 gets the same full factor as the direction of the wind itself.
    EXPECT_EQ(windFactor(wind, 0), windFactor(wind, 90));
    // In a wind as weak as this the factor is 30 even straight against it.
    EXPECT_EQ(windFactor({0.5, 90}, 270), 30);

    EXPECT_NEAR(slopeFactor(0.2), 81.429164, 1e-6);
    EXPECT_NEAR(slopeFactor(0), 26.666667, 1e-6);
    EXPECT_NEAR(slopeFactor(-0.1), 24, 1e-6);

    EXPECT_DOUBLE_EQ(spreadProbability(10, 20), 0.25);
    EXPECT_EQ(spreadProbability(-10, 20), 0);
}

} // namespace
