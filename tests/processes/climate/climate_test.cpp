/*
 * Builds small projects on a climate database and checks which days and years the climate of a
 * resource unit serves. A test sets the table, filter, batch size, sampling or shifts, then reads
 * the climate directly or steps through the years with yearly(). Before the first run the climate
 * already stands at its first year; each later run moves it on by one. Faulty input is checked
 * through the message of tryCreate() or tryRun().
 */
#include "processes/climate/climate.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/weather.h"

#include <gmock/gmock.h>

#include <set>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class ClimateTest : public testing::Test
{
protected:
    // Looks the climate up through the model on each call, so tests need not keep a reference
    // across create() or a run.
    const Climate& climate(int unit = 0) { return *project.model().ru(unit)->climate(); }

    /// A value of each of the next simulated years.
    template <class Getter>
    auto yearly(int years, Getter getter)
    {
        // The getter is called after each run and therefore sees the year just simulated; its
        // return type decides the element type.
        std::vector<decltype(getter())> values;
        for (int i = 0; i < years; ++i) {
            project.run();
            values.push_back(getter());
        }
        return values;
    }

    std::vector<int> calendarYears(int years)
    {
        return yearly(years, [this] { return climate().begin()->year; });
    }

    /// Two units side by side, with the settings of an environment table.
    void useEnvironment(const QByteArray& table)
    {
        // The 200 x 100 m area holds two units, which the table addresses by the indices 0;0 and
        // 1;0.
        project.setWorld(200, 100).set("model.world.environmentEnabled", true);
        project.set("model.world.environmentFile", project.write("environment.csv", table));
    }

    TestProject project;
};

TEST_F(ClimateTest, DerivesMeansAndSumsFromTheShiftedDays)
{
    useMonthlySteps(project).set("model.climate.temperatureShift", 2).set("model.climate.precipitationShift", 0.5);

    // Month and day count from 0, so (6, 4) is 5 July.
    const ClimateDay& fifthOfJuly = climate().day(6, 4);
    EXPECT_EQ(fifthOfJuly.id(), 19930705);
    EXPECT_DOUBLE_EQ(fifthOfJuly.minTemperature, 12.0);
    // The shifted day runs from 12 to 22 degrees with a mean of 17. The day temperature adds 0.212
    // of the distance from mean to maximum: 17 + 0.212 x 5 = 18.06.
    EXPECT_DOUBLE_EQ(fifthOfJuly.temperature, 17.0 + 0.212 * 5.0);
    EXPECT_DOUBLE_EQ(fifthOfJuly.precipitation, 6.0);

    // A day lies 1091 / 365 months from July on average.
    EXPECT_EQ(climate().daysOfYear(), 365);
    // Each month away from July is 4 degrees colder. Weighted by the days of the months, the
    // distances add up to 1091, from 6 x 31 for January to 5 x 31 for December.
    EXPECT_NEAR(climate().annualMeanTemperature(), 18.06 - 4.0 * 1091 / 365, 1e-9);
    EXPECT_DOUBLE_EQ(climate().annualRadiation(), 22 * 365 - 3 * 1091);
    EXPECT_DOUBLE_EQ(climate().monthlyPrecipitation()[1], 30.0);
    EXPECT_DOUBLE_EQ(climate().annualPrecipitation(), 71 * 6.0);
    EXPECT_NEAR(climate().monthlyTemperature()[0], -5.94, 1e-9);
}

TEST_F(ClimateTest, DelayedTemperatureRunsOnAcrossBatches)
{
    useMonthlySteps(project);
    // The first day has no predecessor, so its delayed value is its own temperature.
    EXPECT_NEAR(climate().day(0, 0).delayedTemperature, -7.94, 1e-9);
    // Each day keeps 0.8 of the previous value and takes 0.2 of its own temperature. January has
    // settled at -7.94, 4 degrees below February, and two days later 4 x 0.64 = 2.56 of that gap
    // remains.
    EXPECT_NEAR(climate().day(1, 1).delayedTemperature, -3.94 - 4.0 * 0.8 * 0.8, 1e-9);

    const double newYearsEve = climate().day(11, 30).delayedTemperature;
    // The first run simulates the year already loaded and the second moves on to the next, whose
    // first day must continue from New Year's Eve.
    project.run(2);
    EXPECT_NEAR(climate().day(0, 0).delayedTemperature, 0.8 * newYearsEve + 0.2 * -7.94, 1e-9);
}

TEST_F(ClimateTest, ServesTheFilteredYearsInOrderAndStartsOver)
{
    project.set("model.climate.filter", "year between 1995 and 1997");
    // The sizes are below, equal to and above the 3 filtered years. A batch of 2 also has to join
    // 1997 with 1995.
    for (const int batchYears : {1, 2, 3, 7}) {
        project.set("model.climate.batchYears", batchYears).create();
        EXPECT_THAT(calendarYears(8), ElementsAre(1995, 1996, 1997, 1995, 1996, 1997, 1995, 1996)) << batchYears;
        // The eighth year served is 1996, a leap year.
        EXPECT_EQ(climate().daysOfYear(), 366);
        EXPECT_EQ(climate().daysOfMonth(11), 31);
    }
}

TEST_F(ClimateTest, ReadsTheOlderLayoutWithoutFilterFromATableOfAnyName)
{
    // The name holds both kinds of quotes and a %2, which would upset careless quoting in SQL or a
    // later QString::arg. Inside the SQL identifier the double quotes are doubled.
    project.changeClimate(R"(create table "it's ""%2""" as select year, month, day, 7.5 as temp, 1 as min_temp, )"
                          "prec, rad, vpd from temperate");
    project.set("model.climate.tableName", R"(it's "%2")").set("model.climate.filter", "year > 2000");
    const ClimateDay& first = *climate().begin();
    // The filter would exclude 1991; a table with temp but no max_temp is read without it.
    EXPECT_EQ(first.year, 1991);
    EXPECT_EQ(first.temperature, 7.5);
    EXPECT_EQ(first.maxTemperature, 7.5);
    EXPECT_EQ(first.minTemperature, 1.0);
}

TEST(Climate, RejectsBadTables)
{
    // The case that adds a temp column keeps max_temp, so its table does not count as the older
    // layout and the misspelt filter reaches the database. Doubling March 1992 gives 366 + 31 =
    // 397 days.
    const struct
    {
        const char* change;
        const char* filter;
        const char* message;
    } cases[] = {
        {"drop table temperate", "", "climate.sqlite' has no table 'temperate'."},
        {"alter table temperate rename column vpd to humidity", "",
         "The climate table 'temperate' has no column 'vpd'."},
        {"alter table temperate rename column max_temp to high", "", "has neither a column 'max_temp' nor"},
        {"alter table temperate add column temp", "yaer > 2000", "no such column: yaer"},
        {"delete from temperate", "", "The climate table 'temperate' is empty."},
        {"select 1", "year > 3000",
         "The climate table 'temperate' has no rows where year > 3000 (model.climate.filter)."},
        {"delete from temperate where year = 1992", "", "invalid year break at y-m-d: 1993-1-1!"},
        {"delete from temperate where month = 12 and day = 31", "",
         "the year 1991 of the climate table 'temperate' ends on 1991-12-30; a year must end on 31 December."},
        {"insert into temperate select * from temperate where year = 1992 and month = 3", "",
         "yeardays>366! The year 1992 of the climate table 'temperate' has more than 366 days."},
        {"delete from temperate where month = 4", "", "Invalid dates in climate table temperate: year 1991 month 5"},
        {"delete from temperate where month = 12", "",
         "the year 1991 of the climate table 'temperate' ends on 1991-11-30"},
        {"update temperate set month = 0 where month = 1 and day = 1", "", "Invalid dates in climate table"},
    };
    // Each case changes its own fresh project, so no change carries over. Two years per batch are
    // needed to notice that 1992 is absent between 1991 and 1993.
    for (const auto& c : cases) {
        TestProject project;
        project.changeClimate(c.change).set("model.climate.filter", c.filter).set("model.climate.batchYears", 2);
        EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr(c.message)) << c.change;
    }
}

TEST_F(ClimateTest, FollowsASamplingList)
{
    // The list holds indices from 0 into the 4 loaded years, 1991 to 1994, separated by commas or
    // spaces. 2, 0 and 3 give 1993, 1991 and 1994, then the list starts over.
    project.set({{"model.climate.batchYears", 4},
                 {"model.climate.randomSamplingEnabled", true},
                 {"model.climate.randomSamplingList", "2, 0 3"}});
    EXPECT_THAT(calendarYears(5), ElementsAre(1993, 1991, 1994, 1993, 1991));

    // With 4 years loaded the highest index is 3, so 4 is refused.
    project.set("model.climate.randomSamplingList", "2, 4");
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("key 'model.climate.randomSamplingList': '4': Invalid randomSamplingList!"));
}

TEST_F(ClimateTest, AllClimatesSampleTheSameYears)
{
    project.set("model.climate.randomSamplingEnabled", true);
    useEnvironment("x;y;model.climate.tableName;model.climate.batchYears\n0;0;temperate;20\n1;0;cold;20\n");
    std::set<int> years;
    for (int i = 0; i < 10; ++i) {
        project.run();
        EXPECT_EQ(climate(0).begin()->year, climate(1).begin()->year);
        years.insert(climate().begin()->year);
    }
    // Ten draws from 20 years practically never give 3 or fewer different ones, so this tells
    // sampling from a constant year. The last loaded year is 1991 + 19 = 2010.
    EXPECT_GT(years.size(), 3u);
    EXPECT_LE(*years.rbegin(), 2010);

    useEnvironment("x;y;model.climate.tableName;model.climate.batchYears\n0;0;temperate;30\n1;0;cold;1\n");
    const QString error = project.tryCreate();
    // The error may appear when the model is created or only when a run draws a year that the
    // smaller batch lacks, so both places are accepted.
    EXPECT_THAT((error.isEmpty() ? project.tryRun(10) : error).toStdString(), HasSubstr("Only 1 years are loaded"));
}

TEST_F(ClimateTest, ShiftEventsActInTheirYearAndEmptyCellsChangeNothing)
{
    useMonthlySteps(project).set("model.world.timeEventsEnabled", true);
    project.set("model.world.timeEventsFile",
                project.write("events.csv", "year;model.climate.temperatureShift;model.climate.precipitationShift\n"
                                            "0;;0.5\n1;1;\n3;4;\n4;;2\n"));
    useEnvironment("x;y;model.climate.tableName\n0;0;temperate\n1;0;temperate\n");

    for (const int batchYears : {1, 3}) {
        project.set("model.climate.batchYears", batchYears).create();
        const auto fifthOfJuly = [this] {
            return std::pair(climate().day(6, 4).minTemperature, climate().day(6, 4).precipitation);
        };
        using testing::Pair;
        // Without shifts the day has a minimum of 10 and a rainfall of 12. A new shift replaces
        // the former one: year 3 gives 10 + 4 = 14, not 15, and year 4 gives 12 x 2 = 24. With
        // batches of 3, the event of year 3 has to act inside a batch that is already loaded.
        EXPECT_THAT(yearly(4, fifthOfJuly), ElementsAre(Pair(11, 6), Pair(11, 6), Pair(14, 6), Pair(14, 24)));
    }
}

} // namespace
