/*
 * Checks how dead trees become snags, other wood and litter, and how these decay, fall, are
 * slashed or are removed. The fixture starts one unit with known amounts, so most expected values
 * can be worked out from round numbers. Trees are handed straight to the snag object, whose yearly
 * fluxes and pools are then read back, while the tests of collapse and of missing settings go
 * through a whole project.
 */
#include "processes/soil/snag.h"

#include "core/exception.h"
#include "model/model.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "processes/weather.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

/// Bare ground, as far as the water goes, with 4000 kg of carbon in 30 snags and 1500 kg in other wood.
class SnagTest : public testing::Test
{
protected:
    static constexpr double re = 0.53743188; // of this weather, worked out day by day

    SnagTest() { useMonthlySteps(project).set("model.settings.carbonCycleEnabled", true); }

    // Looked up anew on each call, because create() builds another model and a reference kept from
    // before would belong to the old one.
    Snag& snag() { return *project.model().ru(0)->snag(); }
    const SnagFluxes& fluxes() { return snag().fluxes(); }
    const SnagClass& snagClass(int index) { return snag().state().classes[index]; }

    /// A spruce with round amounts of biomass, which stands nowhere.
    Tree spruce(float dbh)
    {
        Tree tree;
        tree.species = project.model().speciesSet()->species("piab");
        tree.dbh = dbh;
        tree.height = 20.f;
        // Half of the biomass is carbon, and the reserve counts with the stem: (190 + 10) / 2 =
        // 100 kg. The diameter changes none of these masses, only the class.
        tree.stemMass = 190.f;
        tree.reserve = 10.f;
        tree.branchMass = 40.f;
        tree.foliageMass = 16.f;
        tree.coarseRootMass = 60.f;
        tree.fineRootMass = 9.f;
        return tree;
    }

    TestProject project;
};

TEST(CNPool, MixesRatesByCarbon)
{
    CNPool pool(30.0, 1.0, 0.1);
    // 20 kg of biomass bring 10 kg of carbon and 10 / 50 = 0.2 kg of nitrogen. The rate becomes
    // (30 * 0.1 + 10 * 0.5) / 40 = 0.2, while the empty addition that follows must leave it alone
    // despite its rate of 9.
    pool.addBiomass(20.0, 50.0, 0.5);
    pool.addBiomass(0.0, 50.0, 9.0);
    EXPECT_DOUBLE_EQ(pool.C, 40.0);
    EXPECT_DOUBLE_EQ(pool.N, 1.2);
    EXPECT_DOUBLE_EQ(pool.parameter, 0.2);
}

TEST_F(SnagTest, ADeadTreeIsSplitAmongThePools)
{
    // Foliage and fine roots give 8 + 4.5 kg of labile carbon. Branches and coarse roots give 20 +
    // 30 kg, spread evenly over five pools that start with 300 kg each, hence 310. The stem's 100
    // kg stay standing.
    snag().addMortality(spruce(10));
    EXPECT_DOUBLE_EQ(fluxes().labileFlux.C, 12.5);
    EXPECT_DOUBLE_EQ(fluxes().labileFlux.N, 8.0 / 40 + 4.5 / 45);
    EXPECT_DOUBLE_EQ(fluxes().labileAbovegroundC, 8.0);
    EXPECT_DOUBLE_EQ(fluxes().totalIn.C, 150.0);
    EXPECT_DOUBLE_EQ(snag().state().otherWood[3].C, 310.0);
    EXPECT_EQ(fluxes().totalToExtern.C, 0.0);

    snag().addMortality(spruce(14));
    // The upper limit belongs to the class: 60 cm joins the 30 initial snags, 61 cm goes to the
    // next class.
    snag().addMortality(spruce(60));
    snag().addMortality(spruce(61));
    EXPECT_EQ(snagClass(0).numberOfSnags, 2.0);
    EXPECT_EQ(snagClass(0).avgDbh, 12.0);
    EXPECT_EQ(snagClass(1).numberOfSnags, 31.0);
    EXPECT_EQ(snagClass(2).numberOfSnags, 1.0);

    snag().newYear();
    snag().addHarvest(spruce(30), 0.9, 0.5, 0.25);
    EXPECT_NEAR(fluxes().totalToExtern.C, 90.0 + 10.0 + 2.0, 1e-12);
    EXPECT_NEAR(fluxes().refractoryAbovegroundC, 10.0 + 10.0, 1e-12);
    EXPECT_EQ(snagClass(1).numberOfSnags, 31.0);
}

TEST_F(SnagTest, SnagsDecayAndFallSmallOnesTwiceAsFast)
{
    snag().addMortality(spruce(10));
    snag().calculateYear();
    EXPECT_NEAR(snag().climateFactor(), re, 1e-8);

    // Carbon is lost by decay and by falling, nitrogen and the count by falling only. With a
    // half-life of 12 years about 0.969 of the snags stay up, so 30 become 29.1; the small class
    // has half that half-life, hence the factor twice.
    const double sound = std::exp(-0.015 * re);
    const double standing = std::pow(0.5, re / 12.0);
    EXPECT_NEAR(snagClass(1).SWD.C, 4000.0 * sound * standing, 1e-5);
    EXPECT_NEAR(snagClass(1).SWD.N, 4000.0 / 300.0 * standing, 1e-7);
    EXPECT_NEAR(snagClass(1).numberOfSnags, 30.0 * standing, 1e-7);
    EXPECT_NEAR(snagClass(0).SWD.C, 100.0 * sound * standing * standing, 1e-6);

    EXPECT_EQ(snag().state().otherWood[0].C, 0.0);
    EXPECT_NEAR(snag().totalOther().C, 4 * 310.0 * std::exp(-0.05 * re), 1e-5);
    EXPECT_NEAR(snag().totalSnagCarbon() + fluxes().refractoryFlux.C + fluxes().totalToAtm.C, 5650.0, 1e-9);
}

TEST_F(SnagTest, TheLastOrRottenSnagsCollapseAndOtherWoodIsGoneInFiveYears)
{
    // About 3 % of the 0.51 snags fall in the year, which leaves 0.494, and this remainder then
    // drops as a whole.
    project.set("model.initialization.snags.swdCount", 0.51).run();
    EXPECT_EQ(snag().totalSWD().C, 0.0);
    // One of the five pools of other wood is emptied each year, so something is left after four
    // years and nothing after the fifth.
    project.run(3);
    EXPECT_GT(snag().totalSnagCarbon(), 0.0);
    project.run();
    EXPECT_EQ(snag().totalSnagCarbon(), 0.0);

    // Each snag has about 8 kg; the limit is 4.05 kg for a class from 20 to 60 cm, and 10.8 kg for one to 100 cm.
    project.set("model.initialization.snags.swdCount", 500).create();
    project.run();
    EXPECT_GT(snag().totalSWD().C, 0.0);
    project.set("model.settings.soil.swdDBHClass23", 100).create();
    project.run();
    EXPECT_EQ(snag().totalSWD().C, 0.0);
}

TEST_F(SnagTest, SlashingDropsStemsAndBranchesButNoRoots)
{
    // Of the 1500 kg of other wood 40 % lie above ground, and half of these 600 kg drop. That
    // leaves 300 of 1200 kg, a share of 0.25. Slashing everything leaves the roots, 0.6 * 300 =
    // 180 kg in each pool.
    snag().management(0.5);
    EXPECT_DOUBLE_EQ(fluxes().refractoryAbovegroundC, 2000.0 + 300.0);
    EXPECT_DOUBLE_EQ(snag().state().otherAbovegroundFraction, 0.25);
    snag().management(1.0);
    EXPECT_DOUBLE_EQ(fluxes().refractoryFlux.C, 4000.0 + 600.0);
    EXPECT_DOUBLE_EQ(snag().state().otherWood[4].C, 180.0);
    EXPECT_THROW(snag().management(1.5), IException);
}

TEST_F(SnagTest, RemovalTakesAtMostWhatIsThere)
{
    snag().addMortality(spruce(10));
    // Fractions are limited to 0 to 1 here, whereas management() throws: 0.2 takes 1130 of 5650
    // kg, and 1.5 takes just the rest.
    snag().removeCarbon(-1.0);
    EXPECT_EQ(fluxes().totalToDisturbance.C, 0.0);
    snag().removeCarbon(0.2);
    EXPECT_DOUBLE_EQ(fluxes().totalToDisturbance.C, 1130.0);
    snag().removeCarbon(1.5);
    EXPECT_DOUBLE_EQ(fluxes().totalToDisturbance.C, 5650.0);
}

TEST_F(SnagTest, NeedsItsClassLimits)
{
    EXPECT_THAT(project.remove("model.settings.soil.swdDBHClass12").tryCreate().toStdString(),
                testing::HasSubstr("Snag::setupThresholds() not called"));
}

} // namespace
