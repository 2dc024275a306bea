/*
 * Checks the beetle's development against fixed results: first the degree days of one day from its
 * temperatures, radiation and light, then the yearly broods in a climate that is warmed step by
 * step, in the open and in shade.
 */
#include "plugins/barkbeetle/bark_beetle_generations.h"

#include "model/model.h"
#include "processes/climate/climate.h"
#include "processes/weather.h"

#include <gtest/gtest.h>

namespace {

double degreeDays(double maxTemperature, double minTemperature, double radiation, double lightFactor)
{
    ClimateDay day;
    day.maxTemperature = maxTemperature;
    day.minTemperature = minTemperature;
    day.radiation = radiation;
    return barkDegreeDays(day, lightFactor);
}

TEST(BarkBeetleGenerations, BroodsDevelopInWarmBarkUnlessItOverheats)
{
    EXPECT_EQ(degreeDays(5, 0, 5, 1), 0);
    EXPECT_NEAR(degreeDays(20, 10, 15, 0.2), 8.046833, 1e-6);
    EXPECT_NEAR(degreeDays(35, 20, 28, 1), 13.509935, 1e-6);
    // The result is not cut off at zero, so an extreme day can take warmth away from the sum.
    EXPECT_NEAR(degreeDays(40, -30, 30, 1), -14.283931, 1e-6);
}

TEST(BarkBeetleGenerations, WarmthAndSunAddGenerationsAndSisterBroods)
{
    struct Case
    {
        double warming; ///< °C
        double inTheOpen;
        double underCanopy;
    };
    TestProject project;
    useMonthlySteps(project).set("model.world.latitude", 48);
    // A half stands for a sister brood. At a warming of 13 °C the shaded bark overtakes the open
    // one, 4 against 3.5.
    for (const auto& [warming, inTheOpen, underCanopy] :
         {Case{-4, 0, 0}, {-3, 1, 0}, {0, 1.5, 0}, {1, 2, 1}, {3, 2, 1.5}, {6, 3, 2.5}, {13, 3.5, 4}}) {
        SCOPED_TRACE(warming);
        const Climate& climate = *project.set("model.climate.temperatureShift", warming).create().climates().front();
        EXPECT_EQ(BarkBeetleGenerations(climate, 0).generations(), inTheOpen);
        EXPECT_EQ(BarkBeetleGenerations(climate, 6).generations(), underCanopy);
    }
}

} // namespace
