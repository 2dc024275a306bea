/*
 * Removes trees in several ways and checks where they are booked: in the statistics of the unit's
 * species, in the carbon and biomass fluxes of the snag pool, and in rows of the treeremoved
 * table. The fixture sets up four identical trees in one unit, which its tests address by index.
 * Two further tests let whole stands die through run(), one with several threads and one with a
 * listener that adds trees meanwhile.
 */
#include "model/init/stand_loader.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/soil/snag.h"
#include "support/probe_module.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

/// Four spruces with 290.914 kg of stem, 37.938 kg of branches and 18.075 kg of foliage each.
class TreeRemovalTest : public testing::Test
{
protected:
    TreeRemovalTest()
    {
        project.set("model.settings.carbonCycleEnabled", true).enableOutputs({"treeremoved"});
        project.setTrees(std::vector<TestProject::SingleTree>(4, {"piab", 55, 55, 30, 25}));
    }

    ResourceUnit& unit() { return *project.model().ru(0); }
    Tree& tree(int index) { return unit().trees()[index]; }

    TestProject project;
};

TEST_F(TreeRemovalTest, EveryTreeIsBookedAndReportedOnce)
{
    tree(0).die();
    tree(1).remove();
    tree(2).removeDisturbance(0, 1, 0, 1, 1);
    tree(3).setFlag(TreeDeadKillAndDrop);
    tree(3).removeDisturbance(1, 0, 1, 0, 1);
    // Taken after the first round, since the repeated calls below must add nothing.
    const double carbonIntoSnags = unit().snag()->fluxes().totalIn.C;

    for (Tree& dead : unit().trees()) {
        dead.die();
        dead.remove();
        dead.removeDisturbance(0, 1, 0, 1, 1);
    }
    EXPECT_THAT(project.numbers("select reason from treeremoved order by id"), ElementsAre(0, 1, 2, 5));
    EXPECT_EQ(unit().unitSpecies().front()->statisticsDead().count, 3);
    EXPECT_EQ(unit().unitSpecies().front()->statisticsMgmt().count, 1);
    EXPECT_EQ(unit().snag()->fluxes().totalIn.C, carbonIntoSnags);
}

TEST_F(TreeRemovalTest, TheGivenFractionsLeaveTheSite)
{
    // The flux to the outside accumulates, so the lambda keeps the last total and returns what has
    // been added since the call before.
    auto biomassTaken = [this, before = 0.0]() mutable {
        const double total = unit().snag()->fluxes().totalToExtern.biomass();
        return total - std::exchange(before, total);
    };
    tree(0).remove(1.0, 0.5, 0.0);
    EXPECT_NEAR(biomassTaken(), 18.075 + 0.5 * 37.938, 1e-3);
    // What the fractions do not assign leaves the site: none of the stem (1 - 0.25 - 0.75), a
    // quarter of the branches (1 - 0.5 - 0.25) and the whole foliage.
    tree(1).removeDisturbance(0.25, 0.75, 0.5, 0.25, 0.0);
    EXPECT_NEAR(biomassTaken(), 18.075 + 0.25 * 37.938, 1e-3);

    tree(2).setFlag(TreeHarvested); // salvaged: the stem goes with the tree's reserve, whatever the fractions say
    tree(2).removeDisturbance(1, 0, 0, 0, 0);
    EXPECT_NEAR(biomassTaken(), 290.914 + 27.112, 1e-3);
    EXPECT_EQ(project.number("select reason from treeremoved order by id desc"), RemovedSalavaged);
}

TEST_F(TreeRemovalTest, ATreeSurvivesPartialLosses)
{
    tree(0).removeBiomassOfTree(0.5, 0.25, 0.0);
    EXPECT_NEAR(tree(0).leafArea, 0.5 * 18.075 * 6, 1e-3);
    EXPECT_NEAR(tree(0).branchMass, 0.75 * 37.938, 1e-3);
    EXPECT_LT(tree(0).opacity, tree(1).opacity);

    tree(0).removeRootBiomass(1.0, 0.5);
    // Fine roots are paid from the reserve, 27.112 - 9.037 = 18.075 kg; the foliage lost above has
    // left it untouched.
    EXPECT_NEAR(tree(0).reserve, 27.112 - 9.037, 1e-3);
    EXPECT_NEAR(unit().snag()->fluxes().refractoryFlux.biomass(), 9.037 + 0.5 * 59.154, 1e-3);
    EXPECT_FALSE(tree(0).isDead());
}

TEST(TreeRemoval, DeathsInParallelAreReportedAsTheyHappened)
{
    TestProject project;
    project.setWorld(400, 400).setStand({{"piab", 50, 20, 30}}).enableOutputs({"treeremoved"});
    project.set({{"system.settings.multithreading", true}, {"system.settings.threadCount", 4}});
    project.set("model.parameter.gpp_per_year", 1e-9).setSpeciesParameter("piab", "probStress", 1e6).run();

    // All have died of this year's stress, but show last year's.
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 16 * 50);
    // As many distinct ids as rows show that no tree was written twice.
    EXPECT_EQ(project.number("select count(distinct id) from treeremoved where stressIndex = 0"), 16 * 50);
}

TEST(TreeRemoval, AListenerThatPlantsTreesLosesNoDeath)
{
    for (const bool multithreading : {false, true}) {
        SCOPED_TRACE(multithreading);
        // Declared before the project and thus destroyed after it, so the module outlives the
        // model that calls it.
        ProbeModule planter;
        TestProject project;
        project.setWorld(400, 200).setStand({{"piab", 20, 20, 30}}).enableOutputs({"treeremoved"});
        project.set({{"system.settings.multithreading", multithreading}, {"modules.probe.enabled", true}});
        project.set("model.parameter.gpp_per_year", 1e-9).setSpeciesParameter("piab", "probStress", 1e6);
        planter.onTreeDeath = [&](const Tree* tree, int) {
            // The new tree goes into the unit whose trees are just dying, so the tree list grows
            // while deaths are still being recorded.
            StandLoader(project.model())
                .loadDistributionList("count;species;dbh_from;dbh_to;hd;age\n1;fasy;6;6;80;10", tree->resourceUnit, 0,
                                      "text");
        };
        project.run();

        EXPECT_EQ(project.number("select count(distinct id) from treeremoved"), 8 * 20);
        // Twenty trees died in the unit and one was planted for each.
        for (const ResourceUnit* unit : project.model().units())
            EXPECT_EQ(unit->trees().size(), 20u);
    }
}

} // namespace
