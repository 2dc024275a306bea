/*
 * Checks the water cycle of the first resource unit against figures worked out by hand, limits and
 * a daily balance. The fixture's project takes settings and trees and builds the model, from which
 * the tests read the soil bucket, the snow and the evapotranspiration. A changed setting shows
 * after the next create(). Single days are looked at through a probe module or through the debug
 * rows.
 */
#include "processes/water/water_cycle.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/weather.h"
#include "support/probe_module.h"

#include <QScopeGuard>
#include <gmock/gmock.h>

#include <cmath>

namespace {

class WaterCycleTest : public testing::Test
{
protected:
    WaterCycle& water() { return project.model().ru(0)->waterCycle(); }

    TestProject project;
};

TEST_F(WaterCycleTest, SoilTextureGivesTheBucketItsSize)
{
    // A metre of loam: saturated at -0.402 kPa and 44.08 %, with b = -6.12. The legacy potential is -0.00253 kPa.
    EXPECT_NEAR(water().fieldCapacity(), 244.02675, 1e-5);
    // Both limits follow from 440.8 mm * (psi / 0.402 kPa)^(-1 / 6.12): 15 kPa gives 244.0 mm and
    // 4000 kPa gives 98.0 mm.
    EXPECT_NEAR(water().permanentWiltingPoint(), 97.95742, 1e-5);
    EXPECT_EQ(water().content(), water().fieldCapacity());

    project.set("model.settings.waterUseLegacyCalculation", true).create();
    EXPECT_NEAR(water().fieldCapacity(), 440.8 * std::pow(15 / 0.0025306, -1 / 6.12), 1e-3);
    project.set("model.settings.waterUseSoilSaturation", true).create();
    EXPECT_NEAR(water().fieldCapacity(), 440.8, 1e-9);

    EXPECT_THAT(project.set("model.site.pctClay", 21).tryCreate().toStdString(),
                testing::HasSubstr("do not sum up to 100. Sand: 40, Silt: 40 Clay: 21"));
}

TEST_F(WaterCycleTest, BareGroundMatchesAYearWorkedOutDayByDay)
{
    useMonthlySteps(project);
    EXPECT_EQ(water().estPsiMin(0), 0.0);

    for (int run = 0; run < 2; ++run) { // the second changes nothing
        water().run();
        EXPECT_NEAR(water().totalET(), 363.511723, 1e-6);
        EXPECT_NEAR(water().totalExcess(), 429.712558, 1e-6);
        // Snow lies on 27 days from 5 January, on 28 + 31 + 30 days up to the end of April, on 8
        // in May and on 27 from 5 December. Times the radiation of these months that is 108 + 196
        // + 310 + 390 + 128 + 189 = 1321.
        EXPECT_EQ(water().snowDays(), 151);
        EXPECT_EQ(water().snowRadiation(), 1321.0);
        EXPECT_NEAR(water().meanSoilWater(), 239.450567, 1e-6);
        EXPECT_NEAR(water().meanGrowingSeasonSoilWater(), 240.176901, 1e-6);
        EXPECT_NEAR(water().referenceET()[6], 158.328109, 1e-6);
        EXPECT_NEAR(water().estPsiMin(0), -0.02307838, 1e-8);
    }
}

TEST_F(WaterCycleTest, ModulesGetTheDailySnowAndTheWaterOnTheGround)
{
    constexpr int fifthOfJanuary = 4, firstOfMarch = 59, fifthOfJuly = 185;
    // Lives in the test body and so ends before the fixture's project, which is why the model has
    // to be destroyed by hand below.
    ProbeModule probe;
    WaterCycleData days;
    probe.onWaterData = [&days](const WaterCycleData* data) { days = *data; };
    useMonthlySteps(project).set("modules.probe.enabled", true);

    // Eleven snowfalls by the end of February; March is 0.06 °C warm and melts 0.042 mm a day.
    water().run();
    EXPECT_EQ(days.snowPack[fifthOfJanuary], 12.0);
    EXPECT_EQ(days.waterToGround[fifthOfJanuary], 0.0);
    EXPECT_NEAR(days.snowPack[firstOfMarch], 132.0 - 0.042, 1e-9);
    EXPECT_NEAR(days.waterToGround[firstOfMarch], 0.042, 1e-9);

    // The snow that crowns hold is not yet in the pack, but the rain that evaporates from them counts.
    project.setStand({{"piab", 500, 25, 35}}).create();
    project.run();
    EXPECT_LT(days.snowPack[fifthOfJanuary], 11.0);
    EXPECT_NEAR(days.waterToGround[fifthOfJuly], 12.0, 1e-9);
    EXPECT_EQ(days.waterToGround[fifthOfJuly + 1], 0.0);
    project.destroy(); // before its module
}

TEST_F(WaterCycleTest, StandConductanceIsWeightedByLeafArea)
{
    project.setStand({{"piab", 100, 29, 31}}).set("model.settings.groundVegetationLAI", 2).create();
    const double spruce = project.model().ru(0)->statistics().leafAreaIndex;
    ASSERT_LT(spruce, 2.0);
    project.run();
    EXPECT_EQ(water().LAIEffective(), 2.0);
    // This is the weighted mean times 2 / 3. A spruce area of 0.5 would give (0.0085 + 0.03) / 3 =
    // 0.01283.
    EXPECT_NEAR(water().canopyConductance(), (0.017 * spruce + 0.02 * (2.0 - spruce)) / 3.0, 1e-12);
}

TEST_F(WaterCycleTest, MinimumPotentialIsThatOfTheLatestRunForGroupsOfAnyId)
{
    project.setStand({{"piab", 500, 25, 35}}).set("model.climate.precipitationShift", 0.3);
    project.setSpeciesParameter({}, "phenologyClass", 0).create();
    // The settings change after the model is built, so the climate has to be set up again and
    // moved to a year before group 3 can be used.
    GlobalSettings::instance().settings().node("model.species.phenology.type").setAttribute("id", 3);
    Climate& climate = *project.model().ru(0)->climate();
    climate.setup();
    climate.nextYear();

    project.run();
    const double firstYear = water().estPsiMin(3);
    // Field capacity lies at -0.015 MPa, so the soil has dried below it.
    EXPECT_LT(firstYear, -0.015);
    water().run();
    EXPECT_NE(water().estPsiMin(3), firstYear);
    EXPECT_THROW(water().estPsiMin(1), IException);
}

TEST_F(WaterCycleTest, WaterIsConservedEveryDay)
{
    GlobalSettings& hub = GlobalSettings::instance();
    // The flags are global and a failed ASSERT leaves the test early, so a guard resets them.
    const auto stopDebugRows = qScopeGuard([&] { hub.setDebugFlags(0); });
    const QStringList captions = GlobalSettings::debugListCaptions(DebugWaterCycle);

    // Wet with snow, dry down to the wilting point, and in polar night.
    const std::pair<QString, double> sites[] = {
        {"model.climate.temperatureShift", -4}, {"model.site.soilDepth", 5}, {"model.world.latitude", 80}};
    for (const auto& [key, value] : sites) {
        project.setStand({{"piab", 400, 25, 35}, {"fasy", 200, 25, 35}}).set(key, value).create();
        double stored = water().content() + water().snowPack();
        hub.setDebugFlags(DebugWaterCycle);
        project.run(2);

        const auto rows = hub.debugLists(-1, DebugWaterCycle);
        ASSERT_EQ(rows.size(), 365u + 366u);
        for (const DebugRow* row : rows) {
            ASSERT_EQ(row->size(), captions.size());
            const auto mm = [&](const char* caption) { return row->at(captions.indexOf(caption)).toDouble(); };
            // There is no term for water that stays in the crowns overnight. With 244 mm stored,
            // 12 mm of rain, 2 and 1 mm evaporated and 4 mm of excess, 249 mm must remain.
            const double expected = stored + mm("prec") - mm("et_canopy") - mm("evapo_intercepted") - mm("excess_mm");
            stored = mm("content") + mm("snow_height");
            ASSERT_NEAR(stored, expected, 1e-9) << key.toStdString() << ", " << row->first().toInt();
            ASSERT_GE(mm("content"), water().permanentWiltingPoint());
        }
    }
}

} // namespace
