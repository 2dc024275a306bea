/*
 * Blows storms over a small simulated forest and reads the damage back from the script layers, the
 * wind and treeremoved tables and the log. The fixture prepares the trees, the species row and a
 * gust-free wind, and a test then adjusts settings or tables. A storm comes in one of two ways:
 * announceStorm() leaves it in the settings for the next run, while the script call Wind.windEvent
 * blows it at once. Changes to settings and tables therefore have to come before the run or
 * create() that is to use them.
 */
#include "plugins/layer_values.h"
#include "support/refusals.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A grove of 3 x 4 cells with one tall spruce each, 50 m east of the forest that surrounds the project area. Every
/// edge is unstable, and the wind is steady.
class WindTest : public testing::Test
{
protected:
    WindTest()
    {
        // The positions are centres of 10 m cells, so x = 55, 65 and 75 form three columns and
        // layer() can be asked at the same coordinates. A wind from 270 degrees comes from the
        // west and meets the column at 55 first.
        std::vector<TestProject::SingleTree> trees;
        for (const double x : {55, 65, 75})
            for (const double y : {35, 45, 55, 65})
                trees.push_back({"piab", x, y, 40, 30});
        project.setTrees(trees).enableOutputs({"wind", "treeremoved"});
        // With natural mortality off, treeremoved holds nothing but the victims of storms and can
        // be compared with the wind table.
        project.set({{"model.settings.mortalityEnabled", false},
                     {"modules.wind.enabled", true},
                     {"modules.wind.soilFreezeMode", "no"},
                     {"modules.wind.edgeProbability", 0},
                     {"modules.wind.gustModifier", 0}});
        // The table gets a single row, so tests can alter the parameters of the spruce with an
        // update that has no where clause.
        project.changeSpecies("drop table wind");
        project.changeSpecies("create table wind as select 'piab' as shortName, 111 as CReg, 30.6 as MOR, "
                              "0.5 as crownAreaFactor, 0.5 as crownLength, 1.86 as wetBiomassFactor");
    }

    // Nothing blows here: the storm waits in the settings for the next run, and further runs do
    // not repeat it.
    void announceStorm(double speed, double direction, double duration)
    {
        project.set({{"modules.wind.speed", speed},
                     {"modules.wind.direction", direction},
                     {"modules.wind.duration", duration}});
    }

    double layer(const QString& name, double x, double y) { return layerAt(project, "Wind", name, x, y); }

    TestProject project;
};

TEST_F(WindTest, AStormEatsIntoTheStandFromUpwindAndBlowsOnlyOnce)
{
    // Each 10 of duration gives the storm one pass, and a pass fells the column that faces the
    // wind. A duration of 20 thus takes the columns at 55 and 65, 8 trees, and leaves the one at
    // 75.
    announceStorm(40, 270, 20);
    project.set("modules.wind.onAfterWind", "storms++").setScript("var storms = 0");
    project.run();
    EXPECT_EQ(layer("iteration", 55, 45), 1);
    EXPECT_EQ(layer("iteration", 65, 45), 2);
    EXPECT_EQ(layer("treesKilled", 75, 45), 0);
    // The 8 felled cells form one patch. It counts at a threshold of 7 but not at 8, so a patch
    // has to be larger than the threshold.
    EXPECT_EQ(project.script("Wind.damagedArea(7, '') + ',' + Wind.damagedArea(8, '')").toString(), "8,0");

    // The storm is still in the settings during this second run, yet there must be one row, one
    // call of the handler and one event in the cell. The 8 cells of 100 m² make 0.08 ha, and the
    // iterations read 3, one more than the 2 passes.
    project.run();
    EXPECT_EQ(project.rows("select year, iterations, windspeed_ms, direction, area_ha, killedTrees from wind"),
              Rows({{1, 3, 40.0, 270.0, 0.08, 8.0}}));
    EXPECT_EQ(project.number("select count(*) from treeremoved where reason = 2 and treeFlags & 32 and x < 70"), 8);
    EXPECT_NEAR(project.number("select sum(volume_m3) from treeremoved"),
                project.number("select killedVolume from wind"), 1e-9);
    EXPECT_EQ(project.script("storms").toInt(), 1);
    EXPECT_EQ(layer("nEvents", 55, 45), 1);
}

TEST_F(WindTest, TheFetchEndsAtTheNextTallForest)
{
    // A wind of 0.1 m/s fells nothing, so the layers describe the intact grove.
    announceStorm(0.1, 270, 10);
    project.run();
    EXPECT_FLOAT_EQ(layer("edge", 55, 45), std::sqrt(10.0 * 6 * 6));
    EXPECT_EQ(layer("edge", 65, 35), 0); // an edge, but right behind its neighbour
    EXPECT_EQ(layer("height", -5, 45), -1);
    EXPECT_EQ(project.number("select killedTrees from wind"), 0);
}

TEST_F(WindTest, EdgesAgeAndStableOnesWithstandAnyStorm)
{
    announceStorm(60, 270, 30);
    // Edges start from an age of 5, so the formula yields 1 from the first year on and they are
    // stable.
    project.set({{"modules.wind.edgeProbability", "if(age>=4, 1, 0)"}, {"modules.wind.edgeAgeBaseValue", 5}});
    project.run(2);
    EXPECT_EQ(layer("edgeAge", 55, 45), 6);
    EXPECT_EQ(layer("edgeAge", 65, 45), 0);
    EXPECT_EQ(layer("edgeAge", -5, 45), -1);
    // A stable edge is marked by -2, where an unstable one carries a positive value from its
    // fetch.
    EXPECT_EQ(layer("edge", 55, 45), -2);
    EXPECT_EQ(project.number("select killedTrees from wind"), 0);

    // The edges are as old as before, but a background probability of 1 lets the storm in all the
    // same. Its duration of 30 is enough for all three columns, 12 trees.
    project.set("modules.wind.edgeBackgroundProbability", 1).create();
    project.run();
    EXPECT_EQ(project.number("select killedTrees from wind"), 12);
}

TEST_F(WindTest, FrozenSoilHoldsRootsThatWouldOtherwiseGiveWay)
{
    announceStorm(40, 270, 10);
    // Such a high MOR rules out broken stems and leaves uprooting as the only damage. Otherwise
    // trees could snap on frozen soil and the expected 0 would not hold.
    project.changeSpecies("update wind set MOR = 1e6");
    // Only January is made cold, so "auto" finds frost on day 10 but neither on day 200 nor on day
    // 365.
    project.changeClimate("update temperate set min_temp = -30, max_temp = -20 where month = 1");
    const struct
    {
        const char* mode;
        int day;
        int frozen;
    } cases[] = {{"no", 10, 0}, {"yes", 200, 1}, {"auto", 10, 1}, {"auto", 200, 0}, {"auto", 365, 0}};
    // The fixed modes ignore the weather: "yes" freezes the soil even on day 200. A duration of 10
    // gives one pass, hence 4 trees where the soil is not frozen.
    for (const auto& [mode, day, frozen] : cases) {
        project.set({{"modules.wind.soilFreezeMode", mode}, {"modules.wind.dayOfYear", day}}).create();
        project.run();
        EXPECT_EQ(layer("isFrozen", 55, 45), frozen) << mode << day;
        EXPECT_EQ(project.number("select killedTrees from wind"), frozen ? 0 : 4) << mode << day;
    }
    EXPECT_EQ(layer("isFrozen", -5, 45), 0);
}

TEST_F(WindTest, ASimulatedStormCountsItsDamageButLeavesTreesAndSaplings)
{
    project.set("model.settings.regenerationEnabled", true).enableOutputs({"sapling"}).run();
    project.script("Globals.addSaplings(-1, 50, 40, 10, 10, 'fasy', 2, 10)");
    const QString cover = "Globals.grid('saplingcover').sum('saplingcover')";
    const double coverBefore = project.script(cover).toNumber();
    // Without any cover at the start, the comparisons below would hold even if the saplings had
    // never been added.
    ASSERT_GT(coverBefore, 0.0);

    // The last argument asks for a simulation. The event still writes its 12 trees to the wind
    // table, but nothing is removed from the forest.
    EXPECT_EQ(project.script("Wind.windEvent(40, 270, 5, true)").toInt(), 0);
    EXPECT_EQ(project.script(cover).toNumber(), coverBefore);
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 0);

    project.run();
    // Starting at iteration 7, beyond the 5 asked for, leaves a single pass: 4 trees fall and the
    // table shows 8 iterations. The saplings stand in the felled column, so their cover drops to
    // 0.
    project.script("Wind.windEvent(40, 270, 5, false, 7)");
    EXPECT_EQ(project.script(cover).toNumber(), 0.0);
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 4);
    EXPECT_THAT(project.numbers("select killedTrees from wind"), ElementsAre(12, 4));
    EXPECT_THAT(project.numbers("select iterations from wind"), ElementsAre(6, 8));
}

TEST_F(WindTest, TopographyComesFromARasterOrTheUnitAndSurvivesInitialize)
{
    project.set("modules.wind.topoModifier", 1.5).script("Wind.initialize()");
    EXPECT_EQ(layer("topo", 55, 45), 1.5);
    EXPECT_EQ(layer("topo", -5, 45), 0);

    project.writeRaster("topo.asc", {0, 0, 100, 100}, 10, [](double, double y) { return y < 50 ? 40 : 0; });
    // The raster adds 40 to the wind in the southern half, giving 40.1 there and 0.1 elsewhere.
    // One pass then fells only the trees at y = 35 and 45 of the first column.
    announceStorm(0.1, 270, 10);
    project.set({{"modules.wind.topoGridFile", "topo.asc"}, {"modules.wind.topexModifierType", "additive"}}).create();
    project.run();
    EXPECT_EQ(layer("topo", -5, 45), -1);
    EXPECT_THAT(project.numbers("select y from treeremoved"), ElementsAre(35, 45));
}

TEST_F(WindTest, StrongerWindFellsMoreOnOneAndOnManyThreads)
{
    project.setTrees({}).setWorld(800, 400).setStand({{"piab", 400, 25, 45}});
    // The strip without a stand in the west gives the wind an open edge to attack.
    project.setStandGrid([](double x, double) { return x < 100 ? -1 : 1; });
    project.set({{"model.settings.growthEnabled", false}, {"system.settings.threadCount", 8}});
    // Builds the model anew for each storm, so every count starts from the same full stand, and
    // checks that the wind table agrees with the removed trees.
    const auto killed = [&](double speed, bool threads) {
        announceStorm(speed, 270, 60);
        project.set("system.settings.multithreading", threads).create();
        project.run();
        EXPECT_EQ(project.number("select killedTrees from wind"), project.number("select count(*) from treeremoved"));
        return project.number("select killedTrees from wind");
    };
    const double gale = killed(8, false);
    const double hurricane = killed(40, false);
    EXPECT_LT(killed(2, false), gale);
    EXPECT_LT(gale, hurricane);
    // The count must be exactly equal, so the result may not depend on the order in which threads
    // finish.
    EXPECT_EQ(killed(40, true), hurricane);
}

TEST_F(WindTest, FaultyParametersAreReported)
{
    project.changeSpecies("update wind set crownLength = null").run();
    // An unknown layer makes gridToFile return false, whereas grid throws an error that lists the
    // valid names.
    expectOutcomes({{"Wind.windEvent(60, 270, 3)", "0"},
                    {"Wind.gridToFile('nonsense', 'x.asc')", "false"},
                    {"Wind.gridToFile('edge', 'no/such/folder.asc')",
                     "error: The raster '" + project.path("no/such/folder.asc").toStdString() +
                         "' could not be written: No such file or directory"},
                    {"Wind.gridToFile('edge', 'edge.asc')", "true"},
                    {"Wind.grid('nonsense')",
                     "error: Error: Wind.grid: the layer is 'nonsense'; give one of height, edge, cwsUproot, cwsBreak, "
                     "treesKilled, basalAreaKilled, iteration, windSpeedCrown, topo, isFrozen, nEvents, sumVolume, "
                     "edgeAge, basalArea"}});
    EXPECT_EQ(project.number("select killedTrees from wind"), 0);
    // The missing value concerns every spruce in several storms but is logged just once.
    EXPECT_EQ(project.log().count("not a number"), 1);

    // The only row now belongs to another species, so the spruces have no parameters and windEvent
    // returns -1 instead of a count.
    project.changeSpecies("update wind set shortName = 'fasy'").create();
    project.run();
    EXPECT_EQ(project.script("Wind.windEvent(60, 270, 3)").toInt(), -1);
    EXPECT_THAT(project.log().toStdString(), HasSubstr("no wind species parameter for species 'piab'"));

    // Settings stay in place between calls. The last case still has the faulty table name, so its
    // message also shows that the freeze mode is checked before the species table is loaded. The
    // mode is case-sensitive: "Auto" is refused, "auto" is valid.
    const auto failure = [&](const char* key, const char* value) {
        return project.set(QString("modules.wind.") + key, value).tryCreate().toStdString();
    };
    EXPECT_THAT(failure("speciesParameter", "species"), HasSubstr("A required column was not found."));
    EXPECT_THAT(failure("speciesParameter", "wind where 1"), HasSubstr("Error loading species parameters for wind"));
    EXPECT_THAT(failure("soilFreezeMode", "Auto"), HasSubstr("key 'modules.wind.soilFreezeMode': WindModule::setup: "
                                                             "parameter 'soilFreezeMode' has invalid value 'Auto'."));
}

TEST_F(WindTest, RefusesArgumentsThatMakeNoSenseAndBlowsNoStorm)
{
    project.create();
    const QString felled = "Wind.damagedArea(0, '')";
    expectRefusals({
        {"Wind.windEvent(NaN, 270, 5)", "Wind.windEvent: the wind speed is NaN; give a number of 0 or more", felled},
        {"Wind.windEvent(40, null, 5)", "Wind.windEvent: the wind direction is null; give a number from 0 to 360",
         felled},
        {"Wind.windEvent(40, -90, 5)", "Wind.windEvent: the wind direction is -90; give a number from 0 to 360",
         felled},
        {"Wind.windEvent(40, 270, 1e12)",
         "Wind.windEvent: the number of iterations is 1000000000000; give a whole number of 0 or more", felled},
        {"Wind.windEvent(40, 270, 5, false, 0.5)", "Wind.windEvent: the iteration is 0.5; give a whole number of -1",
         felled},
        {"Wind.initializeEdgeAge(-3)", "Wind.initializeEdgeAge: the age of the edges in years is -3", felled},
        {"Wind.damagedArea(NaN, '')", "Wind.damagedArea: the threshold is NaN; give a whole number of 0 or more"},
    });
    // An empty log ensures that the message found below comes from this call.
    project.clearLog();
    expectOutcomes({{"Wind.gridToFile('edges', 'edges.asc')", "false"}});
    EXPECT_THAT(project.log().toStdString(), HasSubstr("Wind.gridToFile: there is no grid 'edges'; nothing is saved"));
}

} // namespace
