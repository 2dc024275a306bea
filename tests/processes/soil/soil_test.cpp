/*
 * Checks the yearly step of the soil pools against values worked out by hand, then its limiting
 * cases, disturbances, parameters and refusals. Most tests build a free-standing soil through the
 * fixture: load the project, set the initial state, give climate factor and input, calculate the
 * year. Amounts go in as kilograms and the pools are read as tonnes per hectare. The last two
 * tests create whole projects instead.
 */
#include "processes/soil/soil.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

class SoilTest : public testing::Test
{
protected:
    SoilTest() { project.remove("model.site.somDecompRate").remove("model.site.soilHumificationRate"); }

    /// 10 t of litter, 20 t of dead wood and 100 t of organic matter on one hectare.
    Soil soilWith(double kyl)
    {
        // Has to come before the soil is built, which gets no project passed in: settings changed
        // by a test, such as the deposition, reach it only through this load.
        project.load();
        Soil soil;
        soil.setInitialState({10000, 400, kyl}, {20000, 100, 0.05}, {100000, 4000}, 0.5, 0.25);
        return soil;
    }

    /// After a year with 2 t of litter and 1 t of wood as input.
    Soil afterOneYear(double kyl)
    {
        Soil soil = soilWith(kyl);
        soil.setClimateFactor(0.8);
        soil.setSoilInput({2000, 50, kyl}, {1000, 4, 0.05}, 2000, 400);
        soil.calculateYear();
        return soil;
    }

    TestProject project;
};

TEST_F(SoilTest, MatchesAHandWorkedYear)
{
    project.set("model.settings.soil.nitrogenDeposition", 10);
    const Soil soil = afterOneYear(0.4);
    const SoilState& pools = soil.state();
    // Input arrives evenly through the year, so a pool moves towards input / rate. For litter this
    // is 2 / (0.4 * 0.8) = 6.25 t, and 6.25 + (10 - 6.25) * exp(-0.32) = 8.973 t. Respiration is
    // what the three pools lack of the 130 + 3 t at the end.
    EXPECT_NEAR(pools.youngLabile.C, 8.97305889, 1e-8);
    EXPECT_NEAR(pools.youngLabile.N, 0.35065814, 1e-8);
    EXPECT_NEAR(pools.youngRefractory.C, 20.19605280, 1e-8);
    EXPECT_NEAR(pools.youngRefractory.N, 0.10019256, 1e-8);
    EXPECT_NEAR(pools.SOM.C, 99.55272615, 1e-8);
    EXPECT_NEAR(pools.SOM.N, 3.98210905, 1e-8);
    EXPECT_NEAR(soil.respirationCarbon(), 4.27816216, 1e-8);
    EXPECT_NEAR(soil.availableNitrogen(), 107.018517 + 10.0, 1e-6);

    // Shares are mixed by carbon before decay: (10 * 0.5 + 2) / 12 for litter and (20 * 0.25 +
    // 0.4) / 21 for wood.
    EXPECT_DOUBLE_EQ(pools.youngLabileAbovegroundFraction, 7.0 / 12.0);
    EXPECT_DOUBLE_EQ(pools.youngRefractoryAbovegroundFraction, 5.4 / 21.0);
    EXPECT_DOUBLE_EQ(soil.inputRefractoryAbovegroundFraction(), 0.4);
}

// The expected values are those of the general solution with the two numbers 1e-8 apart.
TEST_F(SoilTest, EqualRatesGiveTheLimitOfTheSolution)
{
    // Litter now decays at the same rate as the organic matter, where the general solution would
    // divide by the difference of the two, zero.
    const CNPair organicMatter = afterOneYear(0.02).state().SOM;
    EXPECT_NEAR(organicMatter.C, 98.703987, 1e-6);
    EXPECT_NEAR(organicMatter.N, 3.948159, 1e-6);

    project.set("model.settings.soil.el", 0.3);
    EXPECT_NEAR(afterOneYear(0.4).state().youngLabile.N, 0.457230, 1e-6);
}

TEST_F(SoilTest, DisturbancesTakeAtMostWhatIsThere)
{
    Soil soil = soilWith(0.4);
    // Biomass counts half as carbon: 10000 kg take 5 of the 20 t of wood, and 50000 kg would take
    // 25 t of litter but find 10. The next call treats -1 as 0, finds no litter and takes 10 t of
    // organic matter, 25 t in all.
    soil.disturbanceBiomass(10000, 50000, 0);
    EXPECT_DOUBLE_EQ(soil.state().youngRefractory.C, 15.0);
    EXPECT_EQ(soil.state().youngLabile.C, 0.0);
    soil.disturbance(-1.0, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(soil.disturbanceCarbon(), 25.0);
    EXPECT_DOUBLE_EQ(soil.disturbanceNitrogen(), 0.025 + 0.4 + 0.4);

    // Without input the wood simply decays, and the empty pool keeps its above-ground share.
    soil.setClimateFactor(1.0);
    soil.setSoilInput({}, {}, 0, 0);
    soil.calculateYear();
    EXPECT_DOUBLE_EQ(soil.state().youngRefractory.C, 15.0 * std::exp(-0.05));
    EXPECT_EQ(soil.state().youngLabileAbovegroundFraction, 0.5);
}

TEST_F(SoilTest, EachProjectBringsItsOwnParameters)
{
    project.setWorld(200, 100).set("model.settings.carbonCycleEnabled", true);
    project.set("model.settings.soil.useDynamicAvailableNitrogen", true);
    // Both models are created in one process, so a deposition kept from the first would make the
    // difference 0 instead of 10.
    const double without = project.create().ru(1)->availableNitrogen();
    project.set("model.settings.soil.nitrogenDeposition", 10);
    EXPECT_DOUBLE_EQ(project.create().ru(1)->availableNitrogen(), without + 10.0);
}

TEST(Soil, RejectsInvalidSites)
{
    // Each case sets a single key to -1. The pool's message shows -0.001 because it reports
    // tonnes.
    for (const auto& [key, message] : {std::pair("youngLabileDecompRate", "kyl or kyr invalid"),
                                       {"youngRefractoryC", "yr-pool invalid: c: -0.001 n: 0.15"},
                                       {"somN", "som-pool invalid"},
                                       {"somDecompRate", "somDecompRate must be above 0"}}) {
        TestProject project;
        project.set("model.settings.carbonCycleEnabled", true).set(QString("model.site.") + key, -1);
        const std::string refusal = project.tryCreate().toStdString();
        EXPECT_THAT(refusal, testing::HasSubstr(message));
        EXPECT_THAT(refusal, testing::HasSubstr("key 'model.site." + std::string(key) + "': setup of Soil"));
    }
}

} // namespace
