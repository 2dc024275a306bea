/*
 * Checks the sun's geometry for single latitudes: day lengths against a published table, and the
 * days on which the year turns or the day length falls below a threshold.
 */
#include "processes/climate/sun.h"

#include "core/numeric.h"

#include <gtest/gtest.h>

namespace {

Sun sunAt(double degrees)
{
    Sun sun;
    sun.setup(toRadians(degrees));
    return sun;
}

// Daylight hours on the 15th of the month, from FAO Irrigation and Drainage Paper 56, table 2.7.
TEST(Sun, DayLengthsMatchTheAstronomicalTable)
{
    // Days count from 0 in a year of 365 days, so 15 March is 31 + 28 + 14 = 73.
    constexpr int january = 14, march = 73, june = 165, september = 257, december = 348;
    const struct
    {
        double latitude;
        int day;
        double hours;
    } table[] = {{0, june, 12.0},   {30, june, 13.9},    {30, december, 10.1},  {48, january, 8.6},
                 {48, march, 11.6}, {48, june, 15.8},    {48, september, 12.3}, {48, december, 8.2},
                 {60, june, 18.4},  {60, december, 5.6}, {-40, june, 9.2},      {-40, december, 14.8}};
    for (const auto& row : table)
        EXPECT_NEAR(sunAt(row.latitude).daylength(row.day), row.hours, 0.2) << row.latitude << "°, day " << row.day;
}

TEST(Sun, KnowsTheTurningPointsOfTheYear)
{
    const Sun alps = sunAt(48);
    EXPECT_EQ(alps.longestDay(), 172);
    EXPECT_EQ(alps.dayShorter14_5hrs(), 220);
    EXPECT_EQ(alps.dayShorter10_5hrs(), 290);

    EXPECT_EQ(sunAt(-40).longestDay(), 355);
    // At 10° no day gets shorter than 10.5 hours, which gives 0 instead of a day.
    EXPECT_EQ(sunAt(10).dayShorter10_5hrs(), 0);
    EXPECT_EQ(sunAt(80).daylength(150), 24.0);
    EXPECT_EQ(sunAt(80).daylength(355), 0.0);
}

} // namespace
