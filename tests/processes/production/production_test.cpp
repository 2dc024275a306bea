/*
 * Follows production from the daily responses to weather, water and nitrogen up to the yearly
 * sums. The response functions are tested alone; the fixture then rewrites the climate table so
 * that each day is alike, which lets monthly and yearly results be worked out by hand. Its tests
 * change settings first, then build and run a model for one year and read the species of the first
 * unit. The last test compares whole three-year runs by direction instead of value.
 */
#include "processes/production/production_calculator.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/climate/climate.h"
#include "processes/production/response_functions.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ResponseFunctions, RiseLinearlyBetweenTheirLimits)
{
    // The response falls from 1 at -0.015 to 0 at the species' minimum: (2 - 1.0075) / (2 - 0.015)
    // = 0.5.
    EXPECT_EQ(soilWaterResponse(-0.001, -2.0), 1.0);
    EXPECT_DOUBLE_EQ(soilWaterResponse(-1.0075, -2.0), 0.5);
    EXPECT_EQ(soilWaterResponse(-5.0, -2.0), 0.0);

    // Between 2 and 14 °C, 5 °C gives (5 - 2) / (14 - 2) = 0.25; values outside are cut to 0 and
    // 1.
    for (const auto& [temperature, response] : {std::pair(-3.0, 0.0), {5.0, 0.25}, {30.0, 1.0}}) {
        ClimateDay day;
        day.delayedTemperature = temperature;
        EXPECT_DOUBLE_EQ(temperatureResponse(day, 2.0, 14.0), response);
    }
}

/// A spruce in weather that never changes: 8 °C, 10 MJ/m², a deficit of 0.5 kPa and a soil that stays wet. Its
/// temperature response of 9/16 limits it, and 65 kg of nitrogen give 1 - exp(-0.05 * 47) = 0.904631.
class ProductionTest : public testing::Test
{
protected:
    ProductionTest()
    {
        project.changeClimate("update temperate set min_temp = 8, max_temp = 8, rad = 10, vpd = 0.5, prec = 20");
        project.setTrees({{"piab", 51, 51, 30, 25}, {"fasy", 21, 21, 30, 25}});
    }

    // The index counts in the unit's species list, where 0 is piab and 1 fasy. The result belongs
    // to the model that is created here, so read it before the next call.
    const UnitSpecies& afterOneYear(int species = 0)
    {
        project.create();
        project.run();
        return *project.model().ru(0)->unitSpecies()[species];
    }

    TestProject project;
};

TEST_F(ProductionTest, MatchesAHandWorkedYear)
{
    const UnitSpecies& spruce = afterOneYear();
    const SpeciesResponse& response = spruce.response();
    EXPECT_NEAR(response.tempResponse()[0], 0.5625, 1e-12);
    EXPECT_NEAR(response.vpdResponse()[5], std::exp(-0.3), 1e-12);
    EXPECT_NEAR(response.soilWaterResponse()[6], 1.0, 1e-12);
    EXPECT_NEAR(response.co2Response()[6], 1.0, 1e-12);
    EXPECT_NEAR(response.nitrogenResponse(), 0.904631, 1e-6);
    EXPECT_DOUBLE_EQ(response.radiation()[1], 280.0);

    const ProductionCalculator& production = spruce.prod3PG();
    // 31 days * 10 MJ/m² * 0.5625 = 174.375.
    EXPECT_DOUBLE_EQ(production.upar()[0], 174.375);
    EXPECT_NEAR(production.gpp()[0], 0.378588, 1e-6);
    // With equal days the year is January times 365 / 31.
    EXPECT_NEAR(production.gppPerYear(), 4.457568, 1e-5);
    EXPECT_NEAR(production.fEnvYr(), 0.925191, 1e-6);
    // 0.8 / (1 + 2.5 * 0.904631) = 0.245280, so the temperature response does not enter here.
    EXPECT_NEAR(production.rootFraction(), 0.245280, 1e-6);

    project.set("model.settings.usePARFractionBelowGroundAllocation", true);
    project.setSpeciesParameter("piab", "sapReferenceRatio", 0.2);
    const ProductionCalculator& other = afterOneYear().prod3PG();
    // With the setting on, the usable share of the radiation counts too: 0.8 / (1 + 2.5 * 0.904631
    // * 0.5625) = 0.352091.
    EXPECT_NEAR(other.rootFraction(), 0.352091, 1e-6);
    // 0.904631 * 0.5625 = 0.509 is more than the reference of 0.2, and their ratio is capped at 1.
    EXPECT_EQ(other.fEnvYr(), 1.0);
}

TEST_F(ProductionTest, BroadleavesUseOnlyTheRadiationOfTheirSeason)
{
    const SpeciesResponse& beech = afterOneYear(1).response();
    const Phenology& season = project.model().climates().front()->phenology(1);
    EXPECT_EQ(beech.utilizableRadiation()[0], 0.0);
    EXPECT_EQ(beech.radiation()[0], 310.0);
    // Both ends of the season count, hence the + 1; 6 / 15 is the beech's temperature response at
    // 8 °C.
    EXPECT_NEAR(beech.totalUtilizableRadiation(), (season.dayEnd() - season.dayStart() + 1) * 10.0 * 6 / 15, 1e-9);
}

TEST_F(ProductionTest, DebugRowsHoldTheResponsesOfEachDay)
{
    project.setTrees({{"piab", 51, 51, 30, 25}}).create();
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setDebugFlags(DebugDailyResponses);
    project.model().runYear();
    // The settings object is shared by the whole program, so flags left on would reach later
    // tests; the collected rows stay.
    hub.setDebugFlags(0);

    const QStringList captions = GlobalSettings::debugListCaptions(DebugDailyResponses);
    // The key is a date as yyyymmdd, and -1 fetches the rows of all dates.
    const auto rows = hub.debugLists(19910203, DebugDailyResponses);
    EXPECT_EQ(hub.debugLists(-1, DebugDailyResponses).size(), 365u);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows.front()->size(), captions.size());
    EXPECT_EQ(rows.front()->at(captions.indexOf("species")), "piab");
    const std::pair<const char*, double> expected[] = {{"date", 19910203},       {"waterResponse", 1.0},
                                                       {"tempResponse", 0.5625}, {"VpdResponse", std::exp(-0.3)},
                                                       {"Radiation of day", 10}, {"util.Radiation", 5.625}};
    for (const auto& [caption, value] : expected)
        EXPECT_NEAR(rows.front()->at(captions.indexOf(caption)).toDouble(), value, 1e-12) << caption;
}

TEST_F(ProductionTest, FixedProductionIgnoresTheClimate)
{
    project.set("model.parameter.gpp_per_year", 2);
    const ProductionCalculator& production = afterOneYear().prod3PG();
    EXPECT_EQ(production.gppPerYear(), 2.0);
    EXPECT_EQ(production.rootFraction(), 0.4);
}

TEST_F(ProductionTest, AYearWithoutRadiationProducesNothing)
{
    // Without radiation the usable share would be 0 / 0. It must count as 0, which leaves 0.8 / (1
    // + 0) for the roots.
    project.changeClimate("update temperate set rad = 0")
        .set("model.settings.usePARFractionBelowGroundAllocation", true);
    const ProductionCalculator& production = afterOneYear().prod3PG();
    EXPECT_EQ(production.gppPerYear(), 0.0);
    EXPECT_EQ(production.fEnvYr(), 0.0);
    EXPECT_EQ(production.rootFraction(), 0.8);
}

TEST(Production, MovesTheRightWayWithTheEnvironment)
{
    const auto stateWith = [](const QString& key, double value) {
        TestProject project;
        project.setStand({{"piab", 600, 25, 35}}).enableOutputs({"landscape", "water"}).set(key, value).run(3);
        return std::pair(project.number("select sum(NPP_kg) from landscape"),
                         project.number("select sum(snowcover_days) from water where ru = 0"));
    };
    const auto [npp, snowDays] = stateWith("model.climate.temperatureShift", 0);
    EXPECT_LT(stateWith("model.climate.precipitationShift", 0.25).first, 0.95 * npp);
    EXPECT_GT(stateWith("model.climate.co2concentration", 800).first, 1.05 * npp);
    EXPECT_LT(stateWith("model.site.availableNitrogen", 35).first, 0.95 * npp);

    const auto [warmNpp, warmSnowDays] = stateWith("model.climate.temperatureShift", 3);
    EXPECT_GT(warmNpp, npp);
    EXPECT_LT(warmSnowDays, snowDays);
}

} // namespace
