/*
 * Tests how seedlings come up, in two steps. The first fixture hands a made-up year of weather to
 * the climate assessment, without a model, and moves single limits or days to see which flag or
 * count changes. The second runs the model on bare ground with seeds from outside, where the share
 * of cells that gain a cohort follows from seeds, light and the abiotic odds.
 */
#include "processes/regeneration/establishment.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/saplings.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

/// 30 chilling days, then warmth that adds 10 degree days a day. The season ends on day 129, after 1000 degree days.
class SeedlingClimateTest : public testing::Test
{
protected:
    SeedlingClimateTest()
    {
        setDays(0, 30, -5.0, -10.0);
        setDays(30, 365, 15.0, 8.0);
        // The limits lie next to what the weather gives: 30 chilling days against 29, 1000 degree
        // days against 999 and 1001, 335 frost-free days against 334. The coldest minimum, -10,
        // equals its limit and still passes.
        species.estMinTemp = -10.0;
        species.estChillRequirement = 29;
        species.estGDDBaseTemp = 5.0;
        species.estGDDMin = 999;
        species.estGDDMax = 1001;
        species.estBudBirstGDD = 100;
        species.estFrostFreeDays = 334;
    }

    void setDays(int first, int end, double mean, double minimum)
    {
        for (int i = first; i < end; ++i) {
            days[i].temperature = mean;
            days[i].minTemperature = minimum;
        }
    }

    SeedlingClimate assess(int chillDaysOfLastAutumn = 0) const
    {
        // The season's last day counts: days 30 to 129 are 100 days of 15 - 5 degrees, which makes
        // 1000.
        return assessSeedlingClimate({days.data(), days.data() + days.size()}, species, chillDaysOfLastAutumn, 129);
    }

    std::array<ClimateDay, 365> days;
    EstablishmentParameters species;
};

/// A bare hectare under an even rain of spruce seeds.
class EstablishmentTest : public testing::Test
{
protected:
    EstablishmentTest()
    {
        project.set({{"model.settings.regenerationEnabled", true},
                     {"model.settings.seedDispersal.externalSeedEnabled", true},
                     {"model.settings.seedDispersal.externalSeedBackgroundInput", "piab 1"},
                     {"model.species.lightResponse.LRImodifier", "1"}});
        // With these values neither frost nor drought lowers the odds, so pAbiotic() is 1.
        project.changeSpecies("update species set estFrostTolerance = 1, estPsiMin = 0, estChillRequirement = 5, "
                              "probIntrinsic = 1");
    }

    ResourceUnit& unit() { return *project.model().firstResourceUnit(); }
    UnitSpecies& spruce() { return *unit().unitSpecies().front(); }

    TestProject project;
};

} // namespace

TEST_F(SeedlingClimateTest, EveryLimitIsExclusive)
{
    EXPECT_TRUE(assess().isSuitable());
    EXPECT_EQ(assess().GDD, 1000);

    const EstablishmentParameters suited = species;
    const std::pair<std::function<void()>, bool SeedlingClimate::*> failures[] = {
        {[&] { species.estMinTemp = -9.9; }, &SeedlingClimate::TACAminTemp},
        {[&] { species.estChillRequirement = 30; }, &SeedlingClimate::TACAchill},
        {[&] { species.estGDDMin = 1000; }, &SeedlingClimate::TACAgdd},
        {[&] { species.estGDDMax = 1000; }, &SeedlingClimate::TACAgdd},
        {[&] { species.estFrostFreeDays = 335; }, &SeedlingClimate::TACAfrostFree},
    };
    for (const auto& [change, flag] : failures) {
        // Starting again from the suited values makes sure that a single limit fails.
        species = suited;
        change();
        EXPECT_FALSE(assess().*flag);
        EXPECT_FALSE(assess().isSuitable());
    }

    species.estChillRequirement = 30;
    // 30 chilling days are not more than 30, but the one carried over makes 31.
    EXPECT_TRUE(assess(1).TACAchill) << "last autumn counts";
}

TEST_F(SeedlingClimateTest, FrostHarmsOnlyBetweenBudBurstAndTheEndOfTheSeason)
{
    // The buds burst on day 40, with 110 degree days.
    for (const int day : {39, 40, 128, 129})
        days[day].minTemperature = 0.0;
    // A minimum of 0 already counts as frost. Day 39 has reached 100 degree days but not passed
    // them, and day 129 is the end itself, which leaves days 40 and 128.
    EXPECT_EQ(assess().TACAFrostAfterBud, 2);

    days[35].temperature = 0.0; // a frozen day sets the buds back
    // Without the warmth of day 35, day 40 has at most 100 degree days, so its frost comes too
    // early to count.
    EXPECT_EQ(assess().TACAFrostAfterBud, 1);
}

TEST_F(EstablishmentTest, SeedlingsAppearWithTheProductOfSeedsLightAndEnvironment)
{
    project.run();
    EXPECT_EQ(spruce().establishment().pAbiotic(), 1.0);
    // A hectare has 50 * 50 cells of 2 m, and with odds of 1 each gains a cohort.
    EXPECT_EQ(spruce().saplingStats().added, 2500);
    EXPECT_EQ(unit().unitSpecies()[1]->establishment().pAbiotic(), 0.0) << "not computed without seeds";
    project.run();
    EXPECT_EQ(spruce().saplingStats().added, 0) << "one cohort of a species per cell";

    project.set("model.settings.seedDispersal.externalSeedBackgroundInput", "piab 0.5");
    project.set("model.species.lightResponse.LRImodifier", "0.4").create();
    for (int i = 0; i < 1000; ++i) {
        // A cohort above 1.3 m closes its cell to others once checkState() has updated the state,
        // which leaves 1500 cells.
        unit().saplingCells()[i].addSapling(1.5f, 5, 1);
        unit().saplingCells()[i].checkState();
    }
    project.run();
    EXPECT_NEAR(spruce().saplingStats().added, 1500 * 0.5 * 0.4, 60);

    project.setSpeciesParameter("piab", "estMinTemp", 0).create();
    project.run();
    EXPECT_EQ(spruce().saplingStats().added, 0);
}

TEST_F(EstablishmentTest, FrostDroughtAndTheOrganicLayerLowerTheOdds)
{
    // Nights are first kept at 1 °C or more, so the four in July are the only frosts.
    project.changeClimate("update temperate set min_temp = max(min_temp, 1), prec = prec / 4");
    project.changeClimate("update temperate set min_temp = -1 where month = 7 and day <= 4");
    project.changeSpecies("update species set estFrostTolerance = 0.8, estPsiMin = 8, estChillRequirement = -1, "
                          "estGDDMax = 9000");
    project.set("model.settings.permafrost.enabled", true).run();

    const WaterCycle& water = unit().waterCycle();
    // The drought factor is linear, 0 at -8 and 1 at -0.015.
    const double drought = (water.estPsiMin(0) + 8.0) / (8.0 - 0.015);
    const double centimetres = 100 * (water.permafrost()->organicLayerDepth() + water.permafrost()->mossLayerDepth());
    // Both factors must bite, or the product below would hold without them.
    ASSERT_LT(drought, 1.0);
    ASSERT_GT(centimetres, 0.0);
    // Four frosts count by their square root: 0.8 ^ sqrt(4) = 0.8 * 0.8.
    EXPECT_NEAR(spruce().establishment().pAbiotic(), 0.8 * 0.8 * drought * std::exp(-0.03 * centimetres), 1e-9);
}

TEST_F(EstablishmentTest, DebugRowsFitTheirCaptions)
{
    project.create();
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setDebugFlags(DebugEstablishment | DebugSaplingGrowth);
    project.model().runYear();
    hub.setDebugFlags(0);

    for (const auto& [kind, column] : {std::pair(DebugEstablishment, "N_Established"), {DebugSaplingGrowth, "added"}}) {
        const auto rows = hub.debugLists(-1, kind);
        const QStringList captions = GlobalSettings::debugListCaptions(kind);
        ASSERT_EQ(rows.size(), 1u) << "only spruce has seeds";
        ASSERT_EQ(rows.front()->size(), captions.size());
        EXPECT_EQ(rows.front()->at(captions.indexOf(column)).toInt(), 2500);
    }
}
