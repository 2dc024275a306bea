/*
 * Grows a single known tree for a year or two and compares its masses, size and reserve with fixed
 * numbers. The fixture plants the tree, each test changes the production or a switch, runs the
 * project and reads the tree, its unit and the statistics. A further test takes the calculation of
 * the stem increment by itself, without a project.
 */
#include "core/global_settings.h"
#include "model/model.h"
#include "model/tree/stem_growth.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "support/stamp_file.h"
#include "support/test_project.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// A spruce of 30 cm and 25 m alone in the middle of a hectare. Its crown of 28.27 m² intercepts 24.12 m² of light, it
/// has 0.97633 of its vigour left, and with a fixed production 40 % go to the roots.
class TreeGrowthTest : public testing::Test
{
protected:
    TreeGrowthTest()
    {
        useFlatStamps(project);
        project.set("model.settings.mortalityEnabled", false).setTrees({{"piab", 55, 55, 30, 25, 40}});
    }

    ResourceUnit& unit() { return *project.model().ru(0); }
    // Fetches the tree anew on each call, so no test holds a reference to it across a run. After a
    // death there is no first tree, and this must not be called.
    Tree& tree() { return unit().trees().front(); }

    TestProject project;
};

TEST_F(TreeGrowthTest, AGoodYear)
{
    project.set("model.parameter.gpp_per_year", 6).run();
    EXPECT_NEAR(unit().effectiveArea(), 24.11999, 1e-4);
    EXPECT_NEAR(unit().aging(), 0.97633, 1e-5);
    // With 6 kg per m², 24.12 m² of intercepted light give 144.72 kg. Of these 0.47 remain, times
    // the vigour of 0.97633: 144.72 * 0.47 * 0.97633 = 66.408.
    EXPECT_NEAR(unit().statistics().NPP, 66.40806, 1e-4);
    EXPECT_NEAR(unit().statistics().NPPAbove, 0.6 * 66.40806, 1e-4);

    EXPECT_EQ(tree().age, 41);
    EXPECT_NEAR(tree().dbh, 30.68380, 1e-4);
    EXPECT_NEAR(tree().dbhDelta, 0.68380, 1e-4);
    EXPECT_NEAR(tree().height, 25.45934, 1e-4);
    EXPECT_NEAR(tree().foliageMass, 18.93706, 1e-4);
    EXPECT_NEAR(tree().stemMass, 313.09983, 1e-4);
    EXPECT_NEAR(tree().branchMass, 40.27499, 1e-4);
    EXPECT_NEAR(tree().fineRootMass, 9.03742, 1e-4);
    EXPECT_NEAR(tree().coarseRootMass, 70.98484, 1e-4); // cut back to 1.2 times its allometric mass
    EXPECT_NEAR(tree().reserve, 27.11227, 1e-4);
    EXPECT_NEAR(tree().opacity, 0.86592, 1e-5);
    EXPECT_EQ(tree().stressIndex, 0.f);
}

TEST_F(TreeGrowthTest, DebugRowsShowTheStepsOfAGoodYearUnderTheirCaptions)
{
    GlobalSettings& hub = GlobalSettings::instance();
    project.set({{"model.parameter.gpp_per_year", 6},
                 {"model.parameter.debug_tree", "dbh>0"},
                 {"model.settings.carbonCycleEnabled", true}});
    project.create();
    hub.setDebugFlags(DebugTreeNpp | DebugTreePartition | DebugTreeGrowth | DebugStandGpp | DebugCarbonCycle |
                      DebugPerformance);
    // The flags belong to the GlobalSettings singleton and would stay on for later tests. The
    // guard also clears them when an assertion leaves the test early.
    const auto switchOff = qScopeGuard([&] { hub.setDebugFlags(0); });
    project.run();

    // The rows mix states: Dbh and mWoody are from before the growth, mBranch and mNPPReserve from
    // after it. The height grew by 45.934 cm, which over 0.6838 cm of diameter gives an hd_growth
    // of about 67.
    const std::tuple<DebugOutputType, const char*, double> cases[] = {
        {DebugTreeNpp, "x", 55},
        {DebugTreeNpp, "mWoody", 290.914},
        {DebugTreeNpp, "effective_area", 24.11999},
        {DebugTreeNpp, "raw_gpp", 6 * 24.11999},
        {DebugTreeNpp, "npp", 66.40806},
        {DebugTreeNpp, "aging", 0.97633},
        {DebugTreePartition, "mBranch", 40.27499},
        {DebugTreePartition, "apct_root", 0.4},
        {DebugTreePartition, "delta_foliage", 18.93706 - 18.07484},
        {DebugTreePartition, "mNPPReserve", 27.11227},
        {DebugTreePartition, "netStemInc", 313.09983 - 290.914},
        {DebugTreeGrowth, "Dbh", 30},
        {DebugTreeGrowth, "hd_growth", 45.934 / 0.68380},
        {DebugTreeGrowth, "d_increment", 0.68380},
        {DebugStandGpp, "gpp_kg_m2", 6},
        {DebugStandGpp, "gpp_kg", 66.40806 / 0.47},
        {DebugCarbonCycle, "RU_index", 0},
        {DebugPerformance, "treeCount", 1}};
    for (const auto& [kind, caption, expected] : cases) {
        SCOPED_TRACE(caption);
        const QStringList captions = GlobalSettings::debugListCaptions(kind);
        const std::vector<const DebugRow*> rows = hub.debugLists(-1, kind);
        // One tree on one unit in one year must leave exactly one row of each kind.
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows.front()->size(), captions.size());
        // An unknown caption has the index -1, for which value() returns the default of -1. None
        // of the expected values is negative, so a misspelt caption fails.
        EXPECT_NEAR(rows.front()->value(captions.indexOf(caption), -1).toDouble(), expected, 1e-3);
    }
}

TEST_F(TreeGrowthTest, APoorYearDrainsTheReserve)
{
    project.set("model.parameter.gpp_per_year", 0.5).run();
    // Exact equality, because a year without stem growth must leave the diameter untouched, not
    // merely close to it.
    EXPECT_EQ(tree().dbh, 30.f);
    EXPECT_EQ(tree().dbhDelta, 0.f);
    EXPECT_NEAR(tree().foliageMass, 17.78981, 1e-4);
    EXPECT_NEAR(tree().coarseRootMass, 64.98261, 1e-4);
    EXPECT_NEAR(tree().reserve, 16.25783, 1e-4);
    EXPECT_NEAR(tree().stressIndex, 0.13992, 1e-5);
}

TEST_F(TreeGrowthTest, WithoutLightAndReserveATreeOnlySheds)
{
    // With both light responses at 0 the tree produces nothing, and with the reserve emptied as
    // well nothing can replace what it sheds: 20 % of the foliage goes, leaving 14.46 kg, and the
    // stress reaches 1.
    project.set("model.species.lightResponse.shadeTolerant", "0")
        .set("model.species.lightResponse.shadeIntolerant", "0");
    tree().reserve = 0.f;
    project.run();
    EXPECT_NEAR(tree().foliageMass, 0.8 * 18.07484, 1e-4);
    EXPECT_EQ(tree().reserve, 0.f);
    EXPECT_EQ(tree().stressIndex, 1.f);
}

TEST_F(TreeGrowthTest, AFoliageMassThatIsNotANumberIsDroppedBeforeItDarkensTheUnit)
{
    project.setTrees({{"piab", 55, 55, 30, 25, 40}, {"piab", 25, 25, 30, 25, 40}});
    // An undefined reserve spreads through the calculations that use it and so reaches the foliage
    // mass of this tree, but must not reach its neighbour.
    unit().trees()[1].reserve = std::numeric_limits<float>::quiet_NaN();
    project.run();
    EXPECT_EQ(unit().trees()[1].foliageMass, 0.f);
    EXPECT_EQ(unit().trees()[1].leafArea, 0.f);

    // Had its leaf area stayed undefined, so would the light that the unit intercepts, and no tree would grow.
    project.run();
    EXPECT_GT(tree().dbhDelta, 0.f);
    EXPECT_TRUE(std::isfinite(unit().statistics().NPP));
}

TEST_F(TreeGrowthTest, WithGrowthOffATreeOnlyAges)
{
    project.set("model.settings.growthEnabled", false).run(2);
    EXPECT_EQ(tree().age, 42);
    EXPECT_EQ(tree().dbh, 30.f);
    EXPECT_NEAR(tree().foliageMass, 18.07484, 1e-4);
}

TEST_F(TreeGrowthTest, ATreeThatDiesStillCountsWithItsProduction)
{
    project.set("model.settings.mortalityEnabled", true).set("model.parameter.gpp_per_year", 6);
    // A chance of 1e-300 to reach an age of 1 makes death within the year practically certain.
    project.setSpeciesParameter("piab", "probIntrinsic", 1e-300).setSpeciesParameter("piab", "maximumAge", 1);
    // The constant expression takes the vigour out of the result, so the production expected below
    // has no factor of 0.97633.
    project.setSpeciesParameter("piab", "aging", "1").run();

    const UnitSpecies& spruce = *unit().unitSpecies().front();
    EXPECT_TRUE(unit().trees().empty());
    EXPECT_EQ(spruce.statistics().count, 0);
    // The production stays with the living although their count is 0. The dead show the tree but
    // no production, so it is not counted twice.
    EXPECT_NEAR(spruce.statistics().NPP, 6 * 24.11999 * 0.47, 1e-4);
    EXPECT_EQ(spruce.statisticsDead().count, 1);
    EXPECT_EQ(spruce.statisticsDead().NPP, 0);
}

TEST(GrowingStem, TakesUpItsNewWoodHoweverMuchItIs)
{
    const GrowingStem stem{0.1, 8.0, 80.0, 150.0};
    // Without an increment the mass is the present one: 150 * 0.1² * 8 = 12.
    EXPECT_NEAR(stem.massAfter(0.0), 12.0, 1e-9);
    // The allowed error is a tenth of the new wood, but at most 1: 0.3 for 3 and 1 for 300.
    for (const double newWood : {0.01, 3.0, 30.0, 300.0})
        EXPECT_NEAR(stem.massAfter(stem.diameterIncrement(newWood)), 12.0 + newWood, std::min(1.0, 0.1 * newWood));
    // No sensible diameter holds that much wood. The search has to end near an increment of 10
    // instead of going on.
    EXPECT_NEAR(stem.diameterIncrement(1e30), 10.0, 0.011) << "the search gives up";
}

} // namespace
