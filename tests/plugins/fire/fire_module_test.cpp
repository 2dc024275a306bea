/*
 * Runs the fire module on a small landscape and checks how fires start, spread, stop and burn.
 * Fires are lit by script or start by themselves during a year, then grow over cells of 20 m.
 * Their effects are read back from the layers of the units, the table of fires, the removed trees
 * and the soil. The fixture makes spread practically certain, so most burnt areas can be counted
 * as whole rings of cells.
 */
#include "plugins/layer_values.h"

#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/modules/modules.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "plugins/fire/fire_plugin.h"
#include "processes/regeneration/saplings.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"
#include "support/refusals.h"
#include "support/script_steps.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Nine flat hectares on which a fire passes to all eight neighbours of a cell, and on which none starts by itself.
/// Before the first year there is no drought, so the fuel is 80% of the litter above ground: 6720 kg/ha.
class FireTest : public testing::Test
{
protected:
    FireTest()
    {
        project.setWorld(300, 300).enableOutputs({"fire", "treeremoved"});
        // The fuel in the comment above follows from these values: 12000 * 0.35 = 4200 kg of
        // carbon lie above ground, which is 8400 kg of biomass, and 80% of that is 6720.
        project.set({{"model.settings.carbonCycleEnabled", true},
                     {"model.settings.mortalityEnabled", false},
                     {"model.site.youngLabileC", 12000},
                     {"model.site.youngLabileAbovegroundFraction", 0.35},
                     {"modules.fire.enabled", true},
                     {"modules.fire.rLand", 1000},
                     {"modules.fire.rFireSuppression", 0}});
        setTerrain([](double, double) { return 500; });
    }

    void setTerrain(const std::function<double(double x, double y)>& elevation)
    {
        project.set("model.world.DEM", project.writeRaster("dem.asc", {0, 0, 300, 300}, 10, elevation));
    }

    /// Gives the units of the eastern two columns other values of a key than those of the western one.
    void splitLandscape(const QByteArray& key, double west, double east)
    {
        // The rows address units by column and row: unit 4 becomes x = 1, y = 1, the centre. Units
        // with x = 0 form the western column.
        QByteArray table = "x,y," + key + "\n";
        for (int unit = 0; unit < 9; ++unit)
            table += QString("%1,%2,%3\n").arg(unit % 3).arg(unit / 3).arg(unit % 3 == 0 ? west : east).toUtf8();
        project.set({{key, west},
                     {"model.world.environmentEnabled", true},
                     {"model.world.environmentFile", project.write("sites.csv", table)}});
    }

    /// Fires that start by themselves on every unit with any drought.
    void makeFiresCertain()
    {
        project.setStand({{"piab", 200, 10, 40}, {"Psme", 50, 10, 40}});
        // An interval of 0.1 years times a size of 4000 m² equals the 400 m² of a cell, so the
        // base probability is 1. Neither drought nor suppression can lower that.
        project.set({{"modules.fire.rFireSuppression", 1},
                     {"modules.fire.rLand", 1},
                     {"modules.fire.fireReturnInterval", 0.1},
                     {"modules.fire.averageFireSize", 4000}});
    }

    // The reference belongs to the current model, so it has to be fetched again after create().
    FireModule& fire() { return dynamic_cast<FirePlugin&>(*project.model().modules()->module("fire")).fireModule(); }
    ResourceUnit& centralUnit() { return *project.model().ru(QPointF(150, 150)); }
    double centralValue(const QString& layer) { return layerAt(project, "Fire", layer, 150, 150); }
    double number(const QString& code) { return project.script(code).toNumber(); }

    TestProject project;
};

TEST_F(FireTest, NeighboursCatchFireAsWindAndSlopeSay)
{
    setTerrain([](double x, double) { return 500 + 0.2 * x; });
    // Simulated fires leave fuel and trees as they are, which lets thousands of them start from
    // the same state. With rLand at 0.9, unlike in the fixture, the spread is left to chance.
    project.set({{"modules.fire.rLand", 0.9}, {"modules.fire.onlySimulation", true}, {"output.fire.enabled", false}});
    const FloatGrid& spread = fire().spreadGrid();

    // A planned size of two cells ends the fire after the first step.
    constexpr int fires = 4000;
    Grid<double> share(20.f, 3, 3);
    for (int i = 0; i < fires; ++i) {
        fire().prescribedIgnition({150, 150}, 800, {5, 135});
        // The point (150, 150) lies in cell (7, 7), so the block of 3 by 3 cells around it begins
        // at (6, 6). Each fire adds 1/4000 to the cells it reached, which makes the sum a share.
        for (int cell = 0; cell < share.count(); ++cell)
            share.valueAtIndex(cell) += (spread.valueAtIndex(QPoint(6, 6) + share.indexOf(cell)) > 0) / double(fires);
    }
    const std::vector<double> fromSouthWest{0.303, 0.535, 0.676, 0.650, 1, 0.800, 0.724, 0.782, 0.676};
    // The standard deviation of such a share is at most sqrt(0.25 / 4000) = 0.008, so the
    // tolerance is about three of them.
    EXPECT_THAT(std::vector(share.begin(), share.end()), testing::Pointwise(testing::DoubleNear(0.025), fromSouthWest));
}

TEST_F(FireTest, AFireGrowsRingByRingUntilItHasItsSize)
{
    project.create();
    // A fire grows by whole rings of 1, 9 and 25 cells. The planned 4000 m² exceed the 3600 of
    // nine cells, so 25 cells or 10000 m² burn. The third fire fills the landscape of 15 * 15
    // cells. A point outside gives -1 and uses up no number, so the id stays at 3.
    expectOutcomes({
        {"Fire.ignite(150, 150, 399)", "400"},
        {"Fire.ignite(155.5, 150, 4000, 3, 90)", "10000"},
        {"Fire.ignite(10, 10, 1e6)", "90000"},
        {"Fire.ignite(300, 10, 1e6)", "-1"},
        {"[Fire.id, Fire.x, Fire.y]", "3,0,0"},
    });
    // The first fire gets the default wind. The third names none and keeps the wind given to the
    // second.
    expectSameRows(project,
                   "select fireId, area_plan_m2, area_m2, iterations, coord_x, coord_y, windSpeed, windDirection "
                   "from fire",
                   "values (1, 399, 400, 0, 150, 150, 7.5, 270), (2, 4000, 10000, 1, 155.5, 150, 3, 90), "
                   "(3, 1e6, 90000, 15, 10, 10, 3, 90)");
    EXPECT_EQ(centralValue("nFire"), 3);

    // Even a planned size of 0 burns the cell of the ignition. The layers of the latest fire start
    // afresh, so one unit has the id 4 and the fuel at the centre is back at 0, while nFire counts
    // on.
    project.script("Fire.ignite(10, 10, 0)");
    EXPECT_EQ(fire().spreadGrid().sum(), 1);
    EXPECT_EQ(layerSum(project, "Fire", "fireID"), 4);
    EXPECT_EQ(centralValue("fuel"), 0);
}

TEST_F(FireTest, ThePlannedSizeFollowsTheUnitsThatTheFireReaches)
{
    // From the last western cell three of nine cells vote for a tenth: (6 * 4400 + 3 * 440) / 9 m² are seven cells.
    splitLandscape("modules.fire.averageFireSize", 10000, 1000);
    EXPECT_EQ(number("Fire.ignite(90, 150, 4400)"), 9 * 400);
    // Here the first nine cells lie in the west and keep the plan of 4400 m², or eleven cells, so
    // a second ring burns.
    EXPECT_EQ(number("Fire.ignite(50, 150, 4400)"), 25 * 400);
}

TEST_F(FireTest, AFireStopsWhereFuelOrTerrainEndOrWhenItGoesOut)
{
    splitLandscape("model.site.youngLabileC", 12000, 800); // 448 kg/ha of fuel in the east
    EXPECT_EQ(number("Fire.ignite(150, 150, 1e6)"), 0);
    // Five columns with fuel and one without burn over the full height of 15 cells.
    EXPECT_EQ(number("Fire.ignite(50, 150, 1e6)"), 6 * 15 * 400); // the first column without fuel counts
    EXPECT_EQ(centralValue("nFire"), 0);
    // The mean is taken over units and not over cells: three western units with 6720 and three
    // eastern ones with 0 make 3360.
    EXPECT_THAT(project.numbers("select avgFuel_kg_ha from fire"), ElementsAre(0, testing::DoubleNear(6720 / 2, 1e-6)));

    // Fuel is the same everywhere again, so the missing elevation in the east is what holds the
    // fire. Lit there, it keeps to its first cell; lit in the west, it stops after five columns.
    project.set("model.world.environmentEnabled", false);
    setTerrain([](double x, double) { return x < 100 ? 500 : -9999; });
    project.create();
    EXPECT_EQ(number("Fire.ignite(150, 150, 1e6)"), 400);
    EXPECT_EQ(number("Fire.ignite(50, 150, 1e6)"), 5 * 15 * 400);

    // Extinction is certain but has to wait for the smallest size. Nine cells just equal it, which
    // is not enough, so the fire goes out after the next ring.
    project.set({{"modules.fire.fireExtinctionProbability", 1}, {"modules.fire.minFireSize", 9 * 400}}).create();
    EXPECT_EQ(number("Fire.ignite(50, 150, 1e6)"), 25 * 400);
}

TEST_F(FireTest, ACellBurnsItsFuelAndKillsTreesByBarkAndCrownKill)
{
    // The bark is 0.6, 1.4, 3.5 and 0.6 cm thick, and the last tree stands on the next cell.
    project.setTrees({{"piab", 141, 141, 20, 20},
                      {"Psme", 159, 159, 20, 20},
                      {"Psme", 151, 151, 50, 30}, //
                      {"piab", 161, 151, 20, 20}});
    // The crown kill comes from the mean diameter of the three trees on the cell, (20 + 20 + 50) /
    // 3 = 30 cm, and is 0.5215 for each. The bark then decides: the two thin trees die, the one
    // with 3.5 cm survives.
    project.set({{"modules.fire.mortalityFormula", "if(bt < 2 and ck > 0.52 and ck < 0.53, 1, 0)"},
                 {"modules.fire.burnSOMFraction", 0.5},
                 {"modules.fire.onAfterFire", "fires++"}});
    project.setScript("var fires = 0");
    // This is a copy, since the fire changes the soil itself. The mass of the stem is also read
    // beforehand, as its tree is among those that die.
    const SoilState before = centralUnit().soil()->state();
    const double stemMass = centralUnit().trees().front().stemMass;

    EXPECT_EQ(number("Fire.ignite(150, 150, 400); fires"), 1);

    // Of the Douglas fir basal area 20² / (20² + 50²) = 4/29 dies. One cell is 4% of the hectare,
    // so the fuel averaged over the unit is 268.8 kg/ha.
    expectSameRows(project,
                   "select n_trees, n_trees_died, basalArea_total, basalArea_died, psme_died, avgFuel_kg_ha from fire",
                   "values (3, 2, 0.2591814, 0.06283185, 4.0 / 29, 6720 * 0.04)");
    EXPECT_NEAR(centralValue("crownKill"), (0.21111 - 0.00445 * 30) * 6.72, 1e-9);
    EXPECT_DOUBLE_EQ(centralValue("diedStemsFrac"), 2.0 / 3);
    // A tenth of the stem and the whole foliage have burnt by the time the tree is reported.
    expectSameRows(project, "select stemMass, foliageMass, reason from treeremoved where species = 'piab'",
                   QString("values (%1 * 0.9, 0, 2)").arg(stemMass), 1e-5);

    const SoilState& after = centralUnit().soil()->state();
    // Half of the burnt biomass is carbon: 6.72 t/ha on 4% of the unit take 0.1344 t/ha from the
    // litter.
    EXPECT_NEAR(before.youngLabile.C - after.youngLabile.C, 6.72 * 0.04 * 0.5, 1e-9);
    EXPECT_NEAR(after.SOM.C, before.SOM.C * (1 - 0.5 * 0.04), 1e-9);
}

TEST_F(FireTest, DroughtAddsDownedWoodAndMossToTheFuel)
{
    // A year without precipitation builds up the drought on which the terms below depend.
    // Permafrost is switched on because it carries the moss.
    project.set("model.settings.permafrost.enabled", true).changeClimate("update temperate set prec = 0").run();
    const double drought = centralValue("KBDI");
    ASSERT_GT(drought, 0.1);

    Water::Permafrost& permafrost = *centralUnit().waterCycle().permafrost();
    permafrost.setMossBiomass(0.5);
    const SoilState soil = centralUnit().soil()->state();
    // The share of litter and moss that burns rises from 80% without drought to 100% at a drought
    // of 1; at 0.5 it would be 90%. Downed wood burns by drought alone, up to 40%. The factor 2000
    // turns tonnes of carbon into kilograms of biomass, and 0.5 kg/m² of moss are 5000 kg/ha.
    const double floorShare = 0.8 + 0.2 * drought;
    const double wood = 0.4 * drought * soil.youngRefractory.C * 2000 * soil.youngRefractoryAbovegroundFraction;
    const double fuel = floorShare * (soil.youngLabile.C * 2000 * soil.youngLabileAbovegroundFraction + 5000) + wood;
    EXPECT_NEAR(centralValue("combustibleFuel"), fuel, 1e-6);

    project.script("Fire.ignite(150, 150, 10000)"); // exactly this unit
    EXPECT_NEAR(centralValue("fuel"), fuel, 1e-6);
    EXPECT_EQ(centralValue("lastFireYear"), 2);
    EXPECT_NEAR(permafrost.mossBiomass(), 0.5 * (1 - floorShare), 1e-9);
    EXPECT_NEAR(centralUnit().soil()->state().youngRefractory.C, soil.youngRefractory.C - wood / 2000, 1e-9);
}

TEST_F(FireTest, ASimulationReportsTheSameFireButLeavesTheForest)
{
    project.setStand({{"piab", 300, 10, 30}}).set("model.settings.regenerationEnabled", true);
    // Standing dead wood is added so that a real fire has something to take from the snags.
    project.set("model.initialization.snags.swdC", 5000).set("model.initialization.snags.swdCount", 10);
    for (const bool simulation : {false, true}) {
        SCOPED_TRACE(simulation);
        project.set({{"modules.fire.onlySimulation", simulation}, {"modules.fire.mortalityFormula", 1}}).create();
        ResourceUnit& unit = centralUnit();
        project.model().saplings()->addSaplings(unit.boundingBox(), "piab", 0.5, 5);
        // Reads the carbon of the soil and what the snags have lost to disturbance. Both must
        // change in a real fire and stay exactly equal in a simulated one, although the table of
        // fires reports 300 dead trees in either case.
        const auto deadMatter = [&] {
            return std::pair(unit.soil()->totalCarbon(), unit.snag()->fluxes().totalToDisturbance.C);
        };
        const auto before = deadMatter();

        project.script("Fire.ignite(150, 150, 10000)");

        EXPECT_EQ(project.number("select n_trees_died from fire"), 300);
        EXPECT_EQ(project.number("select count(*) from treeremoved"), simulation ? 0 : 300);
        EXPECT_EQ(Saplings::topHeight(&unit), simulation ? 0.5 : 0);
        EXPECT_EQ(deadMatter().first == before.first, simulation);
        EXPECT_EQ(deadMatter().second == before.second, simulation);
    }
}

TEST_F(FireTest, OnlyARealFireOpensSerotinousCones)
{
    // The formula makes the tree serotinous with certainty, so it gives no seed in an ordinary
    // year. Seed on the map after the run can then be traced to the fire.
    project.setTrees({{"pico", 151, 151, 30, 20, 80}}).setSpeciesParameter("pico", "serotinyFormula", "1");
    project.set({{"model.settings.regenerationEnabled", true}, {"modules.fire.mortalityFormula", 1}});
    for (const bool simulation : {false, true}) {
        project.set("modules.fire.onlySimulation", simulation).create();
        project.script("Fire.ignite(150, 150, 400)");
        project.run();
        EXPECT_EQ(project.model().speciesSet()->species("pico")->seedDispersal()->seedMap().sum() == 0, simulation);
    }
}

TEST_F(FireTest, NaturalFiresReportTheTreesThatTheyRemoveAndRepeatInTheNextProject)
{
    makeFiresCertain();
    project.run(2);
    EXPECT_EQ(project.number("select count(*) from fire"), 18);
    // Units are visited row by row, so the number of a fire tells its row: fire 14 is the fifth of
    // its year, and (14 - 1) % 9 / 3 = 1 is the middle row. Ignitions lie at the centres of cells.
    EXPECT_EQ(project.number("select count(*) from fire where windSpeed between 5 and 10 and windDirection between 225 "
                             "and 315 and coord_x % 20 = 10 and cast(coord_y / 100 as int) = (fireId - 1) % 9 / 3"),
              18);
    expectSameRows(project, "select year, sum(n_trees_died), sum(basalArea_died) from fire group by year",
                   "select year, count(*), sum(basalArea) from treeremoved where treeFlags & 64 group by year");
    const Rows fires = project.rows("select * from fire");

    // A new project must reset the counter, the layers and the random numbers, or the same two
    // years would not give the same fires.
    project.create();
    expectOutcomes({{"[Fire.id, Fire.x, Fire.y]", "0,0,0"}});
    EXPECT_EQ(layerSum(project, "Fire", "nFire"), 0);
    project.run(2);
    EXPECT_EQ(project.rows("select * from fire"), fires);
}

TEST_F(FireTest, ScriptsSteerIgnitionAndSize)
{
    makeFiresCertain();
    // Equal limits pin the size at 1200 m², so the planned 1201 shows that the handler's answer is
    // taken as it is, even above the maximum.
    project.set({{"modules.fire.minFireSize", 1200}, {"modules.fire.maxFireSize", 1200}});
    // The RU handler returns 0 for eight of nine calls and nothing for the fifth, which leaves the
    // module's own probability in force. The fifth unit is the central one.
    project.script("var years = 0, units = 0;"
                   "Fire.onIgnition = function() { years++ };"
                   "Fire.onIgnitionRU = function(kbdi, suppression) { if (++units % 9 != 5) return 0 };"
                   "Fire.onCalculateFireSize = function(drought, size) { return size + 1 }");
    project.run();
    expectSameRows(project, "select area_plan_m2, cast(coord_x / 100 as int), cast(coord_y / 100 as int) from fire",
                   "values (1201, 1, 1)");
    // Coordinates of -1 let the module look for an ignition itself, unit by unit up to the first
    // that burns. The first search ends after 5 calls at 14, the next at 23, the following count
    // with a remainder of 5. The yearly handler is not called by these searches.
    expectOutcomes({
        {"[years, units]", "1,9"},
        {"Fire.ignite(-1, -1, 0) >= 400", "true"},
        {"Fire.ignite(-1, -1); [Fire.id, years, units]", "3,1,23"}, // stops at the ignition, and nothing burns
        {"Fire.onCalculateFireSize = function() { throw 'no' }; Fire.ignite(1, 1)",
         "error: Fire: error in the handler 'onCalculateFireSize': no"},
        {"Fire.onCalculateFireSize = function() { return 'big' }; Fire.ignite(1, 1)",
         "error: Fire: the handler 'onCalculateFireSize' must return a number, not 'big'."},
        {"Globals.set('modules.fire.enabled', 'false')", "undefined"},
    });
    project.run();
    EXPECT_EQ(number("years"), 1);

    // The handlers go with the script object. In year 4 nothing holds ignitions back any more, and
    // all nine units burn.
    project.script("Globals.set('modules.fire.enabled', 'true'); Fire = null");
    project.run(2); // the script object is collected in between
    EXPECT_EQ(project.number("select count(*) from fire where year = 4"), 9);
}

TEST_F(FireTest, AFireBurnsInAlongTheBorder)
{
    project.set("modules.fire.allowBurnIn", true).create();
    // A border of 100 m is five cells, and a length of 0 means the whole edge, 4 * 15 - 4 = 56
    // cells. With true as the last argument the cells are just counted, so the id stays at 0. The
    // 2400 m² of the real fire are six cells, one more than the border, which brings in a ring of
    // neighbours.
    expectOutcomes({
        {"Fire.igniteBurnIn(30, 150, 100, 0, true)", "5"},
        {"Fire.igniteBurnIn(30, 150, 0, 0, true)", "56"},
        {"Fire.igniteBurnIn(150, 150, 100, 0)",
         "error: Error: FireModule:burnInIgnition: no edge found close to: x=150 y=150"},
        {"Fire.igniteBurnIn(-50, 150, 100, 0)",
         "error: Error: FireModule:burnInIgnition: invalid coordinates! x=-50 y=150"},
        {"Fire.id", "0"},
        {"Fire.igniteBurnIn(30, 150, 100, 2400)", "5600"}, // 5 cells, and their 9 neighbours
        {"Fire.id", "1"},
    });
    EXPECT_EQ(layerAt(project, "Fire", "nFire", 50, 50), 1);
    // A fire that burns in shows up in the layers but gets no row in the table.
    EXPECT_EQ(project.number("select count(*) from fire"), 0);

    project.set("modules.fire.allowBurnIn", false).create();
    expectOutcomes({
        {"Fire.igniteBurnIn(30, 150, 100, 0)",
         "error: Error: FireModule:burnInIgnition: burn-in fires are switched off "
         "('modules.fire.allowBurnIn' is not true)."},
        {"Fire.gridToFile('border', 'b.asc')", "error: Fire: 'border' grid not available!"},
    });
}

TEST_F(FireTest, ABorderThatAnAreaMaskDrawsInTheBufferIsIgnored)
{
    // All but a hole near the south-west corner, and a row of the buffer, is project area.
    struct Viewer : ViewerInterface
    {
        // Installs itself for its own lifetime, so the model asks it for the image of the mask and
        // later tests find no viewer left behind. It has to exist before fire() sets up the
        // project.
        Viewer() { install(this); }
        ~Viewer() override { install(nullptr); }

        void loadImage(FloatGrid& mask, const QString&) override
        {
            for (int i = 0; i < mask.count(); ++i)
                mask.valueAtIndex(i) = mask.indexOf(i) != QPoint(8, 8) && mask.indexOf(i).y() != 2;
        }
    } viewer;
    project.set({{"model.world.areaMask.enabled", true},
                 {"model.world.areaMask.imageFile", "mask.png"},
                 {"modules.fire.allowBurnIn", true}});
    // The hole gives four border cells. The edges along the masked row lie beyond the landscape
    // and must not add to them.
    EXPECT_EQ(std::count(fire().borderGrid().begin(), fire().borderGrid().end(), 1), 4);
    EXPECT_EQ(number("Fire.igniteBurnIn(30, 30, 0, 0, true)"), 4);
}

TEST_F(FireTest, GridsReachFilesAndScripts)
{
    project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 100 ? 1 : -1; });
    project.set("modules.fire.allowBurnIn", true).create();
    // The two calls spell the drought layer differently: gridToFile() knows it as "kbdi" and
    // grid() as "KBDI".
    expectOutcomes({
        {"Fire.ignite(150, 50)", "0"}, // no unit
        {"Fire.ignite(10, 10, 1600)", "1600"},
        {"['spread', 'border', 'baseIgnition', 'KBDI'].map(function(t) { return Fire.gridToFile(t, t + '.asc') })",
         "true,true,true,false"},
        {"Fire.gridToFile('kbdi', 'no/such/folder.asc')", "error: The raster '" +
                                                              project.path("no/such/folder.asc").toStdString() +
                                                              "' could not be written: No such file or directory"},
        {"Fire.grid('kbdi')",
         "error: Error: Fire.grid: the layer is 'kbdi'; give one of baseIgnition, KBDI, KBDIref, fireID, crownKill, "
         "diedBasalArea, diedStemsFrac, fuel, nFire, lastFireYear, combustibleFuel"},
    });
    // The rasters are written from north to south, so the last two lines are the southernmost rows
    // and the fire in the corner stands at their beginning.
    EXPECT_TRUE(project.read("spread.asc").endsWith("1 1 0 0 0 0 0 0 0 0 \r\n2 1 0 0 0 0 0 0 0 0 \r\n"));
    EXPECT_TRUE(project.read("border.asc").endsWith("1 0 0 0 1 0 0 0 0 0 \r\n1 1 1 1 1 0 0 0 0 0 \r\n"));
    EXPECT_TRUE(project.read("baseIgnition.asc").endsWith("\n0.0004 0 \r\n"));

    // The script object outlives the project and must answer with -1, null and false. JavaScript
    // joins the null as an empty text.
    project.destroy();
    expectOutcomes(
        {{"[Fire.ignite(10, 10), Fire.grid('combustibleFuel'), Fire.gridToFile('kbdi', 'k.asc')]", "-1,,false"}});
}

TEST_F(FireTest, InvalidSettingsStopTheSetUp)
{
    EXPECT_THAT(project.set("modules.fire.averageFireSize", 0).tryCreate().toStdString(),
                HasSubstr("invalid values for 'averageFireSize' or 'fireReturnInterval'"));
    // The fire size is still 0 here, so the message shows that the elevation model is checked
    // first.
    EXPECT_THAT(project.set("model.world.DEM", "").tryCreate().toStdString(),
                HasSubstr("a digital elevation model is required for the fire module!"));
}

TEST_F(FireTest, AUnitKeyThatIsMissingIsReportedAsOftenAsAnyOtherNotOnceForEachUnit)
{
    // Nine units look for the key, but the log ends after three entries: two plain ones and a
    // third that announces the silence.
    project.remove("modules.fire.rLand").create();
    const QString log = project.log();
    EXPECT_EQ(log.count("\"modules.fire.rLand\" is not present."), 2);
    EXPECT_EQ(log.count("\"modules.fire.rLand\" is not present (3rd occurrence, suppressed in the future)."), 1);
}

TEST_F(FireTest, RefusesArgumentsThatMakeNoSenseAndLightsNoFire)
{
    project.create();
    // The value -1 stands for an argument that is left to the module, so it passes where other
    // negative numbers are refused.
    expectRefusals({
        {"Fire.ignite(NaN, 150, 400)", "Fire.ignite: the coordinate x is NaN; give a number", "Fire.id"},
        // JavaScript reads null as 0: a fire would burn at the corner of the world.
        {"Fire.ignite(null, null)", "Fire.ignite: the coordinate x is null; give a number", "Fire.id"},
        {"Fire.ignite(150, 150, null)", "Fire.ignite: the fire size is null; give -1 or a number of 0 or more",
         "Fire.id"},
        {"Fire.ignite(150, 150, -5)", "Fire.ignite: the fire size is -5; give -1 or a number of 0 or more", "Fire.id"},
        {"Fire.ignite(150, 150, 400, Infinity)", "Fire.ignite: the wind speed is Infinity; give -1 or a number of 0",
         "Fire.id"},
        {"Fire.ignite(150, 150, 400, 3, 400)",
         "Fire.ignite: the wind direction is 400; give -1 or a number from 0 to 360", "Fire.id"},
        {"Fire.igniteBurnIn(30, 150, -100, 0)",
         "Fire.igniteBurnIn: the length of the border is -100; give a number "
         "of 0 or more",
         "Fire.id"},
        {"Fire.igniteBurnIn(30, 150, 100, NaN)", "Fire.igniteBurnIn: the largest fire size is NaN", "Fire.id"},
    });
    project.clearLog();
    // A proper number outside the area is no refusal: the call returns -1, logs a warning and uses
    // up no id.
    expectOutcomes({{"[Fire.ignite(900, 150, 400), Fire.id]", "-1,0"}});
    EXPECT_THAT(project.log().toStdString(),
                HasSubstr("Fire.ignite: the point 900/150 lies outside the project area; no fire is lit"));
}

} // namespace
