/*
 * Drives the bark beetle module through whole years and script calls, then compares its pixel
 * layers with the yearly output tables and the list of removed trees. Most tests share a fixture
 * of one hectare whose trees die by disturbance alone, so that counts of pixels and trees must
 * agree exactly. A probe module plays the storm that leaves dead wood at the beginning of a year.
 * Settings belong to the set-up of a project, so a test that changes them after a run calls
 * create() before it runs again.
 */
#include "plugins/layer_values.h"

#include "processes/weather.h"
#include "support/refusals.h"
#include "support/script_steps.h"
#include "support/table_checks.h"
#include "umo/managed_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Keys are given relative to the module, which lets a dotted key such as
// "referenceClimate.tableName" reach a nested setting.
void configure(TestProject& project, const std::vector<std::pair<QString, QVariant>>& settings)
{
    for (const auto& [key, value] : settings)
        project.set("modules.barkbeetle." + key, value);
}

/// Beetles that survive the winter and always succeed, in a climate of two generations at any leaf area. No outbreak
/// starts by itself. The reference is the weather of useMonthlySteps() without the warming.
void addBeetles(TestProject& project)
{
    useMonthlySteps(project).set("model.climate.temperatureShift", 4).enableOutputs({"barkbeetle", "treeremoved"});
    configure(project, {{"enabled", true},
                        {"baseWinterMortality", 0},
                        {"colonizeProbabilityFormula", 1},
                        {"spreadKernelFormula", 1},
                        {"spreadKernelMaxDistance", 30},
                        {"referenceClimate.tableName", "temperate"},
                        {"referenceClimate.seasonalPrecipSum", "216,216,216,204"},
                        {"referenceClimate.seasonalTemperatureAverage", "4.06,13.3933,4.06,-5.2733"}});
}

/// One hectare with a spruce of 30 cm on every pixel. The pixel of the point (55, 55) has the index (11, 11).
class BarkBeetleTest : public testing::Test
{
protected:
    BarkBeetleTest()
    {
        // Pixel 37, for example, gets its tree at x = 7 * 10 + 5 = 75 and y = 3 * 10 + 5 = 35, the
        // centre of its 10 m square.
        for (int pixel = 0; pixel < 100; ++pixel)
            trees.push_back({"piab", pixel % 10 * 10 + 5.0, pixel / 10 * 10 + 5.0, 30, 25});
        addBeetles(project);
        // Without growth and natural mortality a tree keeps its size until a disturbance takes it,
        // which keeps the comparisons of killed trees, basal area and volume free of other causes.
        project.setTrees(trees).set({{"model.settings.mortalityEnabled", false},
                                     {"model.settings.growthEnabled", false},
                                     {"modules.probe.enabled", true}});
    }

    // Members are destroyed in reverse order, so the probe would go before the project that calls
    // it. Ending the project here keeps the probe alive for as long as the model exists.
    ~BarkBeetleTest() override { project.destroy(); }

    /// Has the tree at (x, y) die with these flags at the beginning of each year.
    void fell(double x, double y, unsigned flags)
    {
        // The handler holds a copy of the one before it and calls that first, so several calls of
        // fell() add up instead of replacing one another. The copy is needed: reading
        // storm.onYearBegin inside the handler would make it call itself.
        storm.onYearBegin = [=, earlier = storm.onYearBegin] {
            earlier();
            for (Tree& tree : project.model().ru(0)->trees()) {
                if (tree.position() == QPointF(x, y)) {
                    // The flags go onto the tree ahead of its removal, because the beetle module
                    // tells the causes of death apart by them.
                    tree.flags |= flags;
                    tree.removeDisturbance(1, 0, 1, 0, 1);
                }
            }
        };
    }

    double at(const QString& layer, double x, double y) { return layerAt(project, "BarkBeetle", layer, x, y); }
    // The formula is applied to each value before summing. A comparison yields 1 or 0, so "x = 2"
    // turns the sum into the number of pixels that hold a 2.
    double sum(const QString& layer, const QString& formula = "x")
    {
        return layerSum(project, "BarkBeetle", layer, formula);
    }
    // A pixel of 10 m is 0.01 ha, hence the factor of 100. Rounding removes the noise of the
    // division and permits exact comparisons. There is one number for each year in the table.
    std::vector<double> pixels(const QString& hectares)
    {
        return project.numbers(QString("select round(%1 * 100) from barkbeetle").arg(hectares));
    }

    std::vector<TestProject::SingleTree> trees;
    TestProject project;
    ProbeModule storm;
};

// Follows one infested pixel through a year of two generations. The layer "dead" holds the number
// of the generation that killed a pixel: 1 for the start, 2 for the pixels colonised from it.
// Those marked 3 were colonised last and are still waiting as infested. The two extra trees stand
// on the first pixel and must not be counted as killed.
TEST_F(BarkBeetleTest, EachGenerationKillsItsPixelsAndColonisesOthers)
{
    trees.push_back({"piab", 51, 51, 10, 10}); // too thin
    trees.push_back({"fasy", 53, 53, 40, 25});
    configure(project, {{"cohortsPerGeneration", 3}, {"onAfterBarkbeetle", "runs++"}});
    project.setTrees(trees).setScript("var runs = 0").script("BarkBeetle.clear(); BarkBeetle.setInfested(11, 11)");
    project.run();

    expectOutcomes({{"[runs, BarkBeetle.generations(11, 11), BarkBeetle.setInfested(11, 11)]", "1,2,false"}});
    const double second = sum("dead", "x = 2");
    ASSERT_GT(second, 0);
    EXPECT_EQ(at("dead", 55, 55), 1);
    EXPECT_EQ(at("dead", -5, -5), -1);
    EXPECT_EQ(sum("dead", "x = 3"), sum("infested"));
    EXPECT_THAT(pixels("killedArea_ha"), ElementsAre(1 + second));
    EXPECT_THAT(pixels("infestedArea_ha"), ElementsAre(second + sum("infested")));
    // Three cohorts leave the first pixel and three leave each pixel of the second generation. The
    // table counts in thousands, so with four such pixels it would hold 0.015.
    EXPECT_NEAR(project.number("select spreadCohorts * 1000 from barkbeetle"), 3 * (1 + second), 1e-9);
    EXPECT_NEAR(project.number("select landedCohorts * 1000 from barkbeetle"), sum("n_landed"), 1e-9);
    EXPECT_EQ(project.number("select killedTrees from barkbeetle"), 1 + second);
    // Trees killed in this year are one flight of at most 30 m away from the start; the bound of
    // 40 m leaves room for the width of a pixel.
    EXPECT_EQ(project.number("select count(*) from treeremoved where abs(x - 55) > 40 or abs(y - 55) > 40"), 0);
    EXPECT_EQ(project.script("BarkBeetle.damagedArea(0, '')").toNumber(), sum("dead", "x > 0"));

    project.run(2);
    expectSameRows(project, "select year, killedTrees, killedBasalArea, killedVolume from barkbeetle",
                   "select year, count(*), sum(basalArea), sum(volume_m3) from treeremoved where treeFlags & 16 "
                   "group by year");
    // This layer adds up over the years, so it is compared with the sum over the whole table. The
    // tolerance covers the rounding of the many additions.
    EXPECT_NEAR(sum("sumVolume"), project.number("select sum(killedVolume) from barkbeetle"), 1e-4);
    // With a colonisation probability of 1 a pixel holds a 1 wherever a cohort landed, so the sum
    // is a count of pixels. The layer shows the latest year, here the third.
    EXPECT_EQ(sum("p_killed") * 0.01, project.number("select landedArea_ha from barkbeetle where year = 3"));
}

// A simulated outbreak must report the same rows as a real one while the trees stay. Equal rows
// also require that a new project starts its random numbers afresh.
TEST_F(BarkBeetleTest, ASimulationRemovesNoTreeAndEndsWithItsProject)
{
    configure(project, {{"initialInfestationProbability", 0.05}});
    project.run();
    const Rows outbreak = project.rows("select * from barkbeetle");
    const double killed = project.number("select count(*) from treeremoved");
    ASSERT_GT(killed, 0);

    project.create();
    project.script("BarkBeetle.simulate = true");
    project.run();
    EXPECT_EQ(project.rows("select * from barkbeetle"), outbreak);
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 0);

    // A project without any cohorts is put in between. Were its value, or the simulation switched
    // on by the script, to outlive the project, the last run could not repeat the first outbreak.
    configure(project, {{"cohortsPerGeneration", 0}});
    project.create();
    project.remove("modules.barkbeetle.cohortsPerGeneration").create();
    project.run();
    EXPECT_EQ(project.rows("select * from barkbeetle"), outbreak);
    EXPECT_EQ(project.number("select count(*) from treeremoved"), killed);
}

TEST_F(BarkBeetleTest, CohortsDependOnSisterBroodsAndOutbreakAgeAndLandTogether)
{
    // Two neighbouring hosts: the flights of up to 14 m that leave the first end on or beside the second, or are lost.
    project.setTrees({{"piab", 55, 55, 30, 25}, {"piab", 65, 55, 30, 25}}).set("model.climate.temperatureShift", 0);
    configure(project, {{"spreadKernelMaxDistance", 14},
                        {"colonizeProbabilityFormula", 0.01},
                        {"outbreakDurationMin", 4},
                        {"outbreakDurationMax", 4},
                        {"outbreakDurationMortalityFormula", "age"}});
    project.script("BarkBeetle.clear(); BarkBeetle.setInfested(11, 11); BarkBeetle.newYear(); BarkBeetle.runBB(0)");

    expectOutcomes({{"BarkBeetle.generations(11, 11)", "1.5"}});
    // The outbreak lasts exactly 4 years and is in its first, so the formula "age" takes a quarter
    // of the 50 cohorts. That leaves 37.5, rounded to 38 and written as 0.038 thousand.
    expectSameRows(project, "select spreadCohorts, landedArea_ha from barkbeetle", "values (0.038, 0.01)"); // 50 * 3/4
    // Cohorts on the same pixel are judged by one joint probability: the pixel escapes if each
    // cohort fails. Ten cohorts at 0.01 give 1 - 0.99^10 = 0.096.
    EXPECT_NEAR(at("p_killed", 65, 55), 1 - std::pow(0.99, at("n_landed", 65, 55)), 1e-6);

    project.script("BarkBeetle.setInfested(12, 11); BarkBeetle.runBB(4)");
    // Iterations count from 0 while the layer counts from 1, so iteration 4 leaves a 5.
    EXPECT_EQ(at("dead", 65, 55), 5);
}

// Four trees die of different causes, and two of them leave dead wood: the thrown one and the one
// killed and dropped. The harvested and the burnt tree leave none. Of the two, just the thrown
// tree starts an outbreak.
TEST_F(BarkBeetleTest, WindthrowStartsAnOutbreakAndDeadWoodSwallowsCohorts)
{
    fell(25, 25, TreeDeadWind);
    fell(85, 85, TreeDeadKillAndDrop);
    fell(85, 15, TreeDeadWind | TreeHarvested);
    fell(15, 85, TreeDeadFire);
    configure(project, {{"spreadKernelMaxDistance", 24}}); // within the vicinity
    project.run();
    // Dead wood also marks the surrounding square of 5 by 5 pixels. Its 24 outer pixels get 5
    // each, for both trees, which makes 10 + 8 + 240 = 258 in total.
    EXPECT_THAT((std::vector{at("deadwood", 25, 25), at("deadwood", 85, 85), sum("deadwood")}),
                ElementsAre(10, 8, 10 + 8 + 2 * 24 * 5));
    // The thrown tree itself is the brood's pixel, so an area is killed although no living tree
    // is. Flights of up to 24 m end within the marked square, where the dead wood takes up the
    // cohorts and none lands.
    expectSameRows(project, "select stormActivation_ha, killedArea_ha, killedTrees, landedCohorts from barkbeetle",
                   "values (0.01, 0.01, 0, 0)");
    project.run();
    EXPECT_EQ(sum("deadwood"), 0);

    // At a selectivity of 0 the same dead wood no longer holds cohorts back, and living trees are
    // killed.
    configure(project, {{"deadTreeSelectivity", 0}});
    project.create();
    project.run();
    EXPECT_GT(project.number("select killedTrees from barkbeetle"), 0);

    configure(project, {{"stormInfestationProbability", 0}});
    project.create();
    project.run();
    EXPECT_THAT(pixels("stormActivation_ha"), ElementsAre(0));
}

TEST_F(BarkBeetleTest, FrostOnBothSidesOfNewYearKillsWaitingBroods)
{
    // Too cool for any generation. Minima lie below -15 °C in January, February and December.
    project.set("model.climate.temperatureShift", -6);
    // The three cold months have 31 + 28 + 31 = 90 days, and the formula kills at exactly that
    // number. A count that missed December would come to 59 and let the broods live.
    configure(project, {{"initialInfestationProbability", 1}, {"winterMortalityFormula", "if(days = 90, 1, 0)"}});
    project.run();
    EXPECT_EQ(sum("infested"), 100);
    project.run();
    // The broods of the first year appear as the initial infestation of the second, in which the
    // frost takes them all. Without a finished generation no pixel is killed in either year.
    EXPECT_THAT(pixels("initialInfestedArea_ha"), ElementsAre(0, 100));
    EXPECT_THAT(pixels("backgroundMortality_ha"), ElementsAre(0, 100));
    EXPECT_THAT(pixels("killedArea_ha"), ElementsAre(0, 0));
}

TEST_F(BarkBeetleTest, TheWeatherAgainstTheReferenceDecidesOnNewOutbreaks)
{
    // Sums the squared distances of eight variables from their expected values. Precipitation
    // comes as a ratio to the reference, so 1 is a match, and temperature as a difference, which
    // is the warming of 4 °C.
    const QString mismatch = "(Pspring-1)^2 + (Psummer-1)^2 + (Pautumn-1)^2 + (Pwinter-1)^2 + "
                             "(Tspring-4)^2 + (Tsummer-4)^2 + (Tautumn-4)^2 + (Twinter-4)^2";
    configure(project, {{"backgroundInfestationProbability", 1}, {"sanitationTreatmentProbability", 1}});
    // The first formula stays positive if the eight variables together miss by less than 0.001, so
    // a single one may be off by about 0.03. Since the background probability is 1, even that
    // small value activates the whole hectare.
    for (const auto& [formula, infested] : {std::pair(QString("0.001 - (%1)").arg(mismatch), 100), {"-1", 0}}) {
        configure(project, {{"outbreakClimateSensitivityFormula", formula}});
        project.create();
        project.run();
        EXPECT_THAT(pixels("backgroundActivation_ha"), ElementsAre(infested));
    }
}

TEST_F(BarkBeetleTest, ScriptsReadAndChangeThePixels)
{
    project.setStandGrid([](double x, double) { return x < 30 ? 1 : 2; }).create();
    // The steps build on one another, as they share variables and pixels. Values are cut towards
    // zero, so 304.9 becomes 304 and -2.9 becomes -2. The grid has 22 * 22 = 484 pixels because a
    // margin of 6 surrounds the hectare: index 6 is the first inside, 5 still lies in the margin.
    // Stand 1 covers three columns, hence 30 pixels. damagedArea() gives its count if that exceeds
    // the threshold, so 29 yields 30 and 30 yields 0.
    expectOutcomes({
        {"var b = BarkBeetle; b.init(function(x, y) { return 100 * x + y + 0.9 }); b.pixelValue(3, 4)", "304"},
        {"b.setPixelValue(3, 4, -2.9); [b.pixelValue(3, 4), b.pixelValue(-1, 0)]", "-2,-9999"},
        {"var calls = 0; b.run(function() { calls++ }); calls", "484"},
        {"[b.generations(6, 6), b.generations(5, 6), b.generations(0, 22)]", "0,-9999,-9999"},
        {"b.clear(); [b.pixelValue(3, 4), b.setInfested(5, 6), b.setInfested(-1, 0)]", "0,false,false"},
        {"[b.setInfestedFromMap(Map, 1, 1, 0), b.setInfestedFromMap(Map, 2, 0, 0), b.setInfestedFromMap({}, 1, 1, 0)]",
         "30,0,-1"},
        {"[b.grid('outbreakAge').valueAt(5, 5), b.damagedArea(29, ''), b.damagedArea(30, '')]", "-1,30,0"},
        {"[b.clearInfestedPixels(Map, 2, 1), b.clearInfestedPixels(7, 1, 1), b.clearInfestedPixels(Map, 1, 1)]",
         "0,0,30"},
        {"[b.gridToFile('dbh', 'a.asc'), b.gridToFile('generations', 'b.asc'), b.gridToFile('none', 'c.asc')]",
         "true,true,false"},
        {"b.gridToFile('dbh', 'no/such/folder.asc')", "error: The raster '" +
                                                          project.path("no/such/folder.asc").toStdString() +
                                                          "' could not be written: No such file or directory"},
        {"b.grid('generations')",
         "error: Error: BarkBeetle.grid: the layer is 'generations'; give one of value, dbh, infested, killed, dead, "
         "p_killed, n_landed, deadwood, outbreakProbability, outbreakAge, nEvents, sumVolume"},
    });
}

TEST_F(BarkBeetleTest, AReferenceClimateIsRequired)
{
    configure(project, {{"referenceClimate.tableName", "cold"}});
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("a climate table 'cold' (given in"));

    // The table is still the missing "cold", yet the message names the seasons: their number is
    // checked first, and precipitation ahead of temperature.
    configure(project, {{"referenceClimate.seasonalPrecipSum", "1,2,3"},
                        {"referenceClimate.seasonalTemperatureAverage", "1,2,3,4,5"}});
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("key 'modules.barkbeetle.referenceClimate.seasonalPrecipSum': Barkbeetle Setup: Error: "
                          "invalid values for seasonalPrecipSum"));
    // A blank after a comma is accepted, while a number with trailing letters is not.
    configure(project, {{"referenceClimate.seasonalPrecipSum", "216, 216,216,204"},
                        {"referenceClimate.seasonalTemperatureAverage", "4,13,4,-5x"}});
    EXPECT_THAT(
        project.tryCreate().toStdString(),
        HasSubstr("key 'modules.barkbeetle.referenceClimate.seasonalTemperatureAverage': '-5x' is not a number."));
    EXPECT_THAT(project.remove("modules.barkbeetle.referenceClimate").tryCreate().toStdString(),
                HasSubstr("invalid values for seasonalPrecipSum"));
}

// Two units get their own background probability from a file while the project key is 0. Reloading
// must not write that 0 over them, but a key that did change replaces both.
TEST(BarkBeetleSettings, ReloadingKeepsTheBackgroundOfEachUnitUnlessTheKeyChanges)
{
    const QByteArray key = "modules.barkbeetle.backgroundInfestationProbability";
    TestProject project;
    addBeetles(project);
    project.setWorld(200, 100).set(key, 0).set("model.world.environmentEnabled", true);
    project.set("model.world.environmentFile", project.write("sites.csv", "x,y," + key + "\n0,0,0.5\n1,0,0.0001\n"));
    project.script("BarkBeetle.reloadSettings(); BarkBeetle.clear()");
    // The setting is a probability for a hectare and is converted for its 100 pixels: 1 - (1 -
    // 0.5)^(1/100) = 0.0069075. A pixel therefore carries far less than the value in the file.
    EXPECT_NEAR(layerAt(project, "BarkBeetle", "outbreakProbability", 55, 55), 0.0069075, 1e-7);
    EXPECT_NEAR(layerAt(project, "BarkBeetle", "outbreakProbability", 155, 55), 1.00005e-6, 1e-11);

    project.script("Globals.set('" + key + "', '1'); BarkBeetle.reloadSettings()");
    EXPECT_EQ(layerSum(project, "BarkBeetle", "outbreakProbability"), 200);
}

// The probe takes the name and the place of the storm module here. Selectivity is 0 so that the
// thrown tree does not swallow the cohorts, which leaves sanitation as the one reason for none to
// land.
TEST(BarkBeetleManagement, SalvageHearsOfAnAttackAndSanitationStopsTheSpread)
{
    for (const bool sanitation : {false, true}) {
        SCOPED_TRACE(sanitation);
        ManagedProject project;
        ProbeModule storm("storm");
        addBeetles(project);
        configure(project, {{"deadTreeSelectivity", 0}});
        project.set({{"modules.storm.enabled", true}, {"modules.probe.enabled", false}});
        project.define(
            "salvage: {type: 'salvage', schedule: {repeat: true}, disturbanceCondition: '0', "
            "sanitationCondition: '" +
            QByteArray::number(sanitation) +
            "', "
            "onBarkBeetleAttack: function(generations, pixels) { note(generations + '/' + pixels); return true }}");
        storm.onYearBegin = [&] {
            Tree& spruce = *std::find_if(project.model().ru(0)->trees().begin(), project.model().ru(0)->trees().end(),
                                         [](const Tree& tree) { return tree.dbh > 20; });
            spruce.setFlag(TreeDeadWind);
            spruce.removeDisturbance(1, 0, 1, 0, 1);
        };
        project.run();

        // The handler was called once, with two generations and one infested pixel.
        EXPECT_EQ(project.notes(), "1:2/1");
        EXPECT_EQ(project.number("select stormActivation_ha from barkbeetle"), 0.01);
        EXPECT_EQ(project.number("select landedCohorts = 0 from barkbeetle"), sanitation);
        // The probe was declared after the project and would be destroyed before it, so the
        // project is ended by hand.
        project.destroy();
    }
}

TEST_F(BarkBeetleTest, RefusesArgumentsThatMakeNoSenseAndInfestsNothing)
{
    project.create();
    // Numbers are checked ahead of the map: with null for the map, the refusal still names the
    // probability or the range.
    expectRefusals({
        {"BarkBeetle.setInfested(NaN, 1)", "BarkBeetle.setInfested: the column is NaN; give a whole number"},
        {"BarkBeetle.setInfested(null, 1)", "BarkBeetle.setInfested: the column is null; give a whole number"},
        // Both wrong: the first is named, as the script reads them.
        {"BarkBeetle.setInfested(null, null)", "BarkBeetle.setInfested: the column is null; give a whole number"},
        {"BarkBeetle.setPixelValue(1, 1, NaN)", "BarkBeetle.setPixelValue: the value is NaN; give a number",
         "BarkBeetle.pixelValue(1, 1)"},
        {"BarkBeetle.pixelValue(1, 1.5)", "BarkBeetle.pixelValue: the row is 1.5; give a whole number"},
        {"BarkBeetle.runBB(-1)", "BarkBeetle.runBB: the iteration is -1; give a whole number of 0 or more"},
        {"BarkBeetle.clearInfestedPixels(null, 1, 1.5)",
         "BarkBeetle.clearInfestedPixels: the fraction of the infested pixels to clear is 1.5; give a number from 0 "
         "to 1"},
        {"BarkBeetle.setInfestedFromMap(null, 1, NaN, 1)",
         "BarkBeetle.setInfestedFromMap: the probability is NaN; give a number from 0 to 1"},
        {"BarkBeetle.setInfestedFromMap(null, 1, 0.5, -2)",
         "BarkBeetle.setInfestedFromMap: the range of years is -2; give a whole number of 0 or more"},
    });
    project.clearLog();
    // Whole numbers outside the grid and objects of the wrong kind are no refusal. The call
    // returns a fallback and writes a warning. init() returns nothing, which JavaScript joins as
    // the empty text after the last comma.
    expectOutcomes({{"[BarkBeetle.setInfested(99, 0), BarkBeetle.pixelValue(0, 99), "
                     "BarkBeetle.setInfestedFromMap(null, 1, 0.5, 1), BarkBeetle.init(7)]",
                     "false,-9999,-1,"}});
    for (const char* warning : {"BarkBeetle.setInfested: the pixel 99/0 lies outside the grid",
                                "BarkBeetle.pixelValue: the pixel 0/99 lies outside the grid",
                                "BarkBeetle.setInfestedFromMap: the map is null, not a map with cells; it is -1",
                                "BarkBeetle.init: the argument is 7, not a function; nothing is done"})
        EXPECT_THAT(project.log().toStdString(), HasSubstr(warning));
}

} // namespace
