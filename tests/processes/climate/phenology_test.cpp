#include "processes/climate/phenology.h"

#include "model/model.h"
#include "processes/climate/climate.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

/// The index is 1 on mild days and 0 on the others, which are chilling days. So its 21-day mean switches ten days
/// after the weather does, and the period runs from the first mild day to the first cold one.
class PhenologyTest : public testing::Test
{
protected:
    PhenologyTest()
    {
        project.set("model.species.phenology.type.dayLengthMin", 0).set("model.species.phenology.type.dayLengthMax", 1);
    }

    /// `mild` is an SQL condition on "@", the day of the year from 0.
    const Phenology& groupWith(QString mild)
    {
        mild.replace("@", "(julianday(printf('%d-%02d-%02d', year, month, day)) - julianday(year || '-01-01'))");
        project.changeClimate(
            QString("update temperate set vpd = 0, min_temp = 10 * (%1), max_temp = 10 * (%1)").arg(mild));
        return project.create().climates().front()->phenology(1);
    }

    TestProject project;
};

TEST_F(PhenologyTest, FindsTheSeasonDespiteAColdSpellInSpring)
{
    const Phenology& group = groupWith("@ between 104 and 281 and @ not between 130 and 150"); // 15 April to 10 October
    EXPECT_EQ(group.dayStart(), 104);
    EXPECT_EQ(group.dayEnd(), 282);
    EXPECT_THAT(group.leafOnFraction(),
                testing::Pointwise(testing::DoubleEq(), MonthlyValues{0, 0, 0, 0.5, 1, 1, 1, 1, 1, 10.0 / 31, 0, 0}));

    EXPECT_EQ(group.chillDaysBefore(), 104);
    EXPECT_EQ(group.chillDaysAfter(), 82);
    EXPECT_EQ(group.chillDaysAfterLastYear(), 82);
    project.run(2); // a leap year
    EXPECT_EQ(group.chillDaysAfter(), 83);
    EXPECT_EQ(group.chillDaysAfterLastYear(), 82);

    const Phenology& evergreen = project.model().climates().front()->phenology(0);
    EXPECT_EQ(evergreen.dayEnd(), 365);
    EXPECT_EQ(evergreen.chillDaysAfter(), 365 - 290);
}

TEST_F(PhenologyTest, SeasonsAtTheEdgesOfTheYear)
{
    for (const char* mild : {"0", "1", "@ < 200"}) {
        const Phenology& group = groupWith(mild);
        EXPECT_EQ(group.dayStart(), 364) << mild;
        EXPECT_EQ(group.dayEnd(), 364) << mild;
    }

    // Four cold days and a half-mild one tip the mean on day 9.
    project.changeClimate("update temperate set min_temp = 10, max_temp = 10, vpd = 0");
    project.changeClimate("update temperate set min_temp = 0 where month > 9 or (month = 1 and day < 5)");
    project.changeClimate("update temperate set min_temp = 2 where month = 1 and day = 5");
    const Phenology& early = project.create().climates().front()->phenology(1);
    EXPECT_EQ(early.dayStart(), -1);
    EXPECT_DOUBLE_EQ(early.leafOnFraction()[0], 30.0 / 31);
}

TEST_F(PhenologyTest, SouthernSeasonWrapsAroundTheYearEnd)
{
    project.set("model.world.latitude", -40);
    const Phenology& group = groupWith("@ < 100 or @ > 280");
    EXPECT_EQ(group.dayEnd(), 100);
    EXPECT_EQ(group.dayStart(), 345);
    EXPECT_EQ(group.leafOnFraction(), MonthlyValues{});
}

} // namespace
