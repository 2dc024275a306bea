/*
 * Takes a canopy through single days and compares interception, evaporation, transpiration and
 * reference evapotranspiration with a table. On each day newYear() sets the leaf area, flow()
 * catches rain, and evapotranspiration() then spends the caught water before the plants transpire.
 */
#include "processes/water/canopy.h"

#include <gtest/gtest.h>

namespace {

ClimateDay julyDay(double radiation, double vpd)
{
    ClimateDay day;
    day.month = 7;
    day.temperature = 15.0;
    day.radiation = radiation;
    day.vpd = vpd;
    return day;
}

TEST(Canopy, InterceptsEvaporatesAndTranspires)
{
    // Transpiration is left with the part of the day in which the crowns are dry. The needles'
    // 1.85 mm take about 6.5 % of the day, so 3.904 falls to 3.649 mm; "wet all day" leaves
    // nothing. In "dew" evaporation is negative and adds to the water on the crowns.
    const struct
    {
        const char* name;
        double needleLAI, broadleafLAI, precipitation, radiation, vpd, daylength;
        double intercepted, evaporated, transpired, referenceET;
    } days[] = {
        {"dry", 4, 0, 0, 20, 1, 15, 0, 0, 3.904043, 4.504815},
        {"no leaves", 0, 0, 3, 20, 1, 15, 0, 0, 3.904043, 4.504815},
        {"needles", 4, 0, 3, 20, 1, 15, 1.847804, 1.847804, 3.649174, 4.504815},
        {"broadleaves", 0, 4, 3, 20, 1, 15, 1.089719, 1.089719, 3.753737, 4.504815},
        {"mixed", 2, 2, 3, 20, 1, 15, 1.468762, 1.468762, 3.701455, 4.504815},
        {"crowns full", 2, 2, 30, 20, 1, 15, 2.593994, 2.593994, 3.546251, 4.504815},
        {"wet all day", 4, 0, 10, 4, 0.05, 8, 3.458659, 0.841679, 0, 0.245032},
        {"dew", 4, 0, 10, 0.5, 0.01, 8, 3.458659, -0.478250, 0, -0.848820},
        {"polar night", 4, 0, 10, 0, 1, 0, 3.458659, 0, 0, 0.181775},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.name);
        Canopy canopy;
        canopy.newYear({}, day.needleLAI, day.broadleafLAI, 0.02);
        EXPECT_NEAR(canopy.flow(day.precipitation), day.precipitation - day.intercepted, 1e-6);
        EXPECT_NEAR(canopy.evapotranspiration(julyDay(day.radiation, day.vpd), day.daylength, 0.5), day.transpired,
                    1e-6);
        EXPECT_NEAR(canopy.evaporation(), day.evaporated, 1e-6);
        // What is still on the leaves after evaporation. The tolerance is wider since two rounded
        // numbers are subtracted.
        EXPECT_NEAR(canopy.interception(), day.intercepted - day.evaporated, 2e-6);
        // Months count from 0 here, so July is 6.
        EXPECT_NEAR(canopy.referenceET()[6], day.referenceET, 1e-6);
    }
}

TEST(Canopy, ClosedStomataTranspireNothing)
{
    Canopy canopy;
    canopy.newYear({}, 4, 0, 0.02);
    EXPECT_EQ(canopy.evapotranspiration(julyDay(20, 1), 15, 0.0), 0.0);
}

} // namespace
