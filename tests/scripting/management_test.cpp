/*
 * Drives the management object from scripts and checks what becomes of its tree list and of the
 * trees, saplings, snags and soil. The fixture plants ten trees that can be told apart by diameter
 * and writes the management file. A test then calls the object from manage() during a run or
 * directly through project.script(), and reads script results, the log, the treeremoved output or
 * the carbon pools. The list keeps its state between direct calls, so the order of the steps
 * matters.
 */
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <numeric>

using testing::ElementsAre;

namespace {

/// Two hectares. Stand 1 is the western half of the first and has trees of 10, 20, ... 50 cm; stand 2 is the rest, with
/// trees of 60, 70, ... 100 cm on the second hectare.
class ScriptedManagement : public testing::Test
{
protected:
    // Tree i has a diameter of 10 * (i + 1) cm and a height of 10 + 3 * i m: 10 cm and 10 m for i
    // = 0, 100 cm and 37 m for i = 9. Mortality is off to keep natural deaths out of treeremoved.
    ScriptedManagement()
    {
        std::vector<TestProject::SingleTree> trees;
        for (int i = 0; i < 10; ++i)
            trees.push_back({"piab", i < 5 ? 21.0 : 151.0, 5.0 + 10 * i, 10.0 * (i + 1), 10.0 + 3 * i});
        project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 50 ? 1 : 2; });
        project.setTrees(trees).enableOutputs({"treeremoved"});
        project.set({{"model.management.enabled", true},
                     {"model.management.file", "manage.js"},
                     {"model.settings.mortalityEnabled", false}});
        setManagement("");
    }

    // Replaces the whole file. The helpers in front are globals, so code passed to
    // project.script() later can use m and listed() as well.
    void setManagement(const QByteArray& code)
    {
        project.write("manage.js", "var m = management;\n"
                                   "function listed() {\n"
                                   "    return Array.from({length: m.count}, (_, i) => m.tree(i).dbh).join();\n"
                                   "}\n" +
                                       code);
    }

    std::vector<double> removed(const QString& column) const
    {
        return project.numbers(QString("select %1 from treeremoved").arg(column));
    }

    TestProject project;
};

TEST_F(ScriptedManagement, CallsManageEveryYearWithAnEmptyListAndOutlivesItsErrors)
{
    setManagement("var calls = [];"
                  "function manage(year) { calls.push(year + ':' + m.count); m.loadAll(); throw 'no saw'; }");
    // The list loaded in year 1 is empty again when year 2 begins, and the exception of year 1
    // does not keep manage() from being called again.
    project.run(2);
    expectOutcomes({{"calls.join()", "1:0,2:0"}});
    EXPECT_TRUE(project.log().contains("Script error in manage (year 1): no saw\n"));
    EXPECT_TRUE(project.log().contains("Script error in manage (year 2): no saw\n"));

    setManagement("function manage() { m.load('girth > 1'); }");
    project.create();
    project.run(1);
    EXPECT_TRUE(project.log().contains("Script error in manage (year 1): Error: management.load: the formula "
                                       "'girth > 1' fails: "));

    project.set("model.management.enabled", false).create();
    expectOutcomes({{"typeof management", "undefined"}});
}

// Loading replaces the list and filtering narrows it, and neither harms a tree. The method tree()
// hands out one shared object that each call points at another entry, so a script that wants to
// keep a tree needs treeObject(). An index beyond the list gives an object that is not valid.
TEST_F(ScriptedManagement, LoadsSortsAndNarrowsTheList)
{
    project.create();
    // The rows share one list and run in order. The running sum 10 + 20 + 30 = 60 lets three trees
    // in. Of five sorted trees, percentile 39 is entry 39 * 5 / 100 = 1 and 40 is entry 2.
    // Fractions are cut off first, so 100.5 counts as 100 and -0.5 as 0, while 120 and -1 give the
    // failure value -1. The root for 30 cm is NaN and sorts last; 10 and 40 cm have equal keys and
    // keep their order. An empty formula counts as 0, so it kills nothing and keeps nothing.
    expectOutcomes({
        {"[m.percentile(50), m.mean('dbh'), m.tree(0).valid]", "-1,0,false"},
        {"m.load('incsum(dbh) <= 60'); listed()", "10,20,30"},
        {"m.load('incsum(dbh) <= 60')", "3"},
        // Loaded trees have the value 0 until a sort gives them one.
        {"[m.percentile(0), m.percentile(100)]", "0,0"},
        {"[m.loadResourceUnit(1), m.sum('dbh'), m.mean('dbh', 'dbh < 75'), m.loadResourceUnit(2)]", "5,400,65,-1"},
        {"m.loadFromMap(Map, 1); m.sort('-dbh'); listed()", "50,40,30,20,10"},
        {"[0, 39, 40, 100, 100.5, 120, -0.5, -1].map(p => m.percentile(p))", "-50,-40,-30,-10,-10,-1,-50,-1"},
        {"m.loadFromMap(Map, 1); m.sort('sqrt(mod(dbh, 30) - 5)'); listed()", "10,40,20,50,30"},
        {"[m.tree(0) === m.tree(1), m.treeObject(0) === m.treeObject(0), m.treeObject(9).valid]", "true,false,false"},
        {"m.loadAll(); m.filterIdList([m.tree(2).expr('id'), 999]); listed()", "30"},
        {"m.loadAll(); [m.filter('2'), m.filter('dbh > 80'), m.filter('-1')]", "10,2,0"},
        {"m.loadAll(); [m.kill('', 1), m.filter('')]", "0,0"},
        {"m.loadAll(); m.randomize(); [m.sum('dbh'), listed() == '10,20,30,40,50,60,70,80,90,100']", "550,false"},
    });
}

// A wrong argument or a formula that fails throws into the script, naming the call and what is wrong. Nothing of the
// call is done, and a script that catches the error goes on.
TEST_F(ScriptedManagement, RefusesWrongArgumentsAndFailingFormulasAndDoesNothing)
{
    struct Refusal
    {
        QString call;
        std::string message;
    };
    const std::string noVariable = "fails: Expression::parse: Error in: ";
    const Refusal refusals[] = {
        // Formulas.
        {"m.filter('speciez = piab')", "management.filter: the formula 'speciez = piab' " + noVariable},
        {"m.filter(\"it's\")", "management.filter: the formula 'it's' " + noVariable},
        {"m.kill('girth', 1)", "management.kill: the formula 'girth' " + noVariable},
        {"m.manage('girth', 1)", "management.manage: the formula 'girth' " + noVariable},
        {"m.sum('girth')", "management.sum: the formula 'girth' " + noVariable},
        {"m.mean('dbh', '1 +')", "management.mean: the formula '1 +' " + noVariable},
        {"m.mean('dbh', 'sigmoid(dbh, 7, 1, 1)')", "management.mean: the formula 'sigmoid(dbh, 7, 1, 1)' fails: "},
        {"m.load('girth > 1')", "management.load: the formula 'girth > 1' " + noVariable},
        {"m.sort('girth')", "management.sort: the formula 'girth' " + noVariable},
        {"m.killSaplings(Map, 1, 'heigth > 1')", "management.killSaplings: the formula 'heigth > 1' " + noVariable},
        // Numbers.
        {"m.remain(NaN)", "management.remain: the number of trees to keep is NaN; give a whole number of 0 or more"},
        {"m.remain(-1)", "management.remain: the number of trees to keep is -1; give a whole number of 0 or more"},
        {"m.remain(null)", "management.remain: the number of trees to keep is null; give a whole number of 0 or more"},
        {"m.kill('1', NaN)", "management.kill: the probability of removal is NaN; give a number from 0 to 1"},
        {"m.manage('1', 1.5)", "management.manage: the probability of removal is 1.5; give a number from 0 to 1"},
        {"m.killPct(NaN, 100, 5)", "management.killPct: the lower percentile is NaN; give a number"},
        {"m.managePct(60, 40, 5)", "management.managePct: the upper percentile is 40; give a number of 60 or more"},
        {"m.managePct(0, 100, 1e12)",
         "management.managePct: the number of trees is 1000000000000; give a whole number"},
        {"m.killPct(0, 100, 2.5)", "management.killPct: the number of trees is 2.5; give a whole number"},
        {"m.tree(NaN)", "management.tree: the index of the tree is NaN; give a whole number"},
        {"m.treeObject(1e12)", "management.treeObject: the index of the tree is 1000000000000; give a whole number"},
        {"m.percentile(Infinity)", "management.percentile: the percentile is Infinity; give a number"},
        {"m.loadResourceUnit(NaN)", "management.loadResourceUnit: the index of the resource unit is NaN"},
        // JavaScript reads null as 0, which names the first unit.
        {"m.loadResourceUnit(null)",
         "management.loadResourceUnit: the index of the resource unit is null; give a whole number"},
        {"m.kill('1', null)", "management.kill: the probability of removal is null; give a number from 0 to 1"},
        {"m.killSaplingsResourceUnit(null)",
         "management.killSaplingsResourceUnit: the index of the resource unit is null; give a whole number"},
        {"m.killSaplingsResourceUnit(2)",
         "management.killSaplingsResourceUnit: there is no resource unit of the index 2"},
        {"m.filterIdList([1, NaN])", "management.filterIdList: a tree id is NaN; give a whole number"},
        // JavaScript reads null as no tree at all, which would empty the list.
        {"m.filterIdList([null])", "management.filterIdList: a tree id is null; give a whole number"},
        {"m.filterIdList(['seven'])", "management.filterIdList: a tree id is the text 'seven'; give a whole number"},
        {"m.filterIdList(5)", "management.filterIdList: the list of tree ids is 5; give an array of tree ids"},
        {"m.disturbanceKill(NaN, 0, 1, 0, 'fire')",
         "management.disturbanceKill: the share of the stem to the soil is NaN; give a number from 0 to 1"},
        {"m.disturbanceKill(0.6, 0.6, 1, 0, 'fire')",
         "management.disturbanceKill: the shares of the stem to the soil and to the snags add up to 1.2; give shares "
         "whose sum is 1 or less"},
        {"m.removeStem = NaN",
         "management.removeStem: the share of the biomass that leaves the site is NaN; give a number from 0 to 1"},
        {"m.removeBranch = -0.5", "management.removeBranch: the share of the biomass that leaves the site is -0.5"},
        {"m.removeBranch = null",
         "management.removeBranch: the share of the biomass that leaves the site is null; give a number from 0 to 1"},
        {"m.removeSoilCarbon(Map, 1, 1.5, 1, 1, 1)",
         "management.removeSoilCarbon: the share of the standing dead wood is 1.5; give a number from 0 to 1"},
        {"m.slashSnags(Map, 1, -1)", "management.slashSnags: the share of the standing dead wood is -1"},
        // Maps and stands.
        {"m.loadFromMap(null, 1)", "management.loadFromMap: the first argument is no map; give Map or a map of "
                                   "Factory.newMap()"},
        {"m.loadFromMap(Globals, 1)", "management.loadFromMap: the first argument is no map"},
        {"m.loadFromMap(Map, 3)", "management.loadFromMap: the map '"},
        {"m.loadFromMap(Map, NaN)", "management.loadFromMap: the stand id is NaN; give a whole number"},
        {"var empty = Factory.newMap(); empty.load('missing.asc'); m.loadFromMap(empty, 1)",
         "management.loadFromMap: the map 'invalid' has no cells"},
        {"m.killSaplings(undefined, 1)", "management.killSaplings: the first argument is no map"},
        {"m.removeSoilCarbon(Map, 7, 1, 1, 1, 1)", "management.removeSoilCarbon: the map '"},
        {"m.slashSnags(1, 1, 1)", "management.slashSnags: the first argument is no map"},
        {"m.killSaplings('Map', 1)", "management.killSaplings: the first argument is no map"},
    };
    // The carbon cycle has to be on for the calls on soil and snags to have something they could
    // alter.
    project.set("model.settings.carbonCycleEnabled", true).create();
    const ResourceUnit& unit = *project.model().ru(0);
    const double soilCarbon = unit.soil()->state().SOM.C;
    for (const auto& [call, message] : refusals) {
        SCOPED_TRACE(call.toStdString());
        // A call that does not throw leaves 'went on' in outcome and so fails the check of the
        // message. The numbers behind it show that the list still has its 10 trees and that the
        // two fractions are still 1 and 0.
        const std::string outcome = project
                                        .script("m.loadAll(); var outcome = 'went on';"
                                                "try { " +
                                                call +
                                                "; } catch (e) { outcome = e.message; }"
                                                "[outcome, m.count, m.removeStem, m.removeBranch].join('|')")
                                        .toString()
                                        .toStdString();
        EXPECT_THAT(outcome, testing::StartsWith(message));
        EXPECT_THAT(outcome, testing::EndsWith("|10|1|0"));
    }
    EXPECT_TRUE(project.rows("select * from treeremoved").empty());
    EXPECT_EQ(unit.soil()->state().SOM.C, soilCarbon);
    // Where a call has a result for failure, it keeps it and says so.
    expectOutcomes(
        {{"m.loadAll(); [m.loadResourceUnit(2), m.count, m.percentile(101), m.killPct(0, 100, -2)]", "-1,0,-1,0"}});
    // The failed load has emptied the list, unlike the calls that throw, so killPct() found
    // nothing to remove.
    EXPECT_TRUE(project.log().contains("management.loadResourceUnit: there is no resource unit of the index 2"));
    EXPECT_TRUE(project.log().contains("management.percentile: there is no percentile 101; the result is -1."));
    // Uncaught, the error ends the script, also once the call has become a hot function.
    EXPECT_EQ(project.scriptError("for (var i = 0; i < 10000; ++i) m.sort(i < 5000 ? 'dbh' : 'girth');"),
              "Error: management.sort: the formula 'girth' fails: Expression::parse: Error in: girth : Variable "
              "'girth' in (strict) expression 'girth' not available!");
}

TEST_F(ScriptedManagement, RemovesEachTreeOnceAndForItsReason)
{
    project.create();
    // Percentiles limit the choice before the number does: 0 to 20 of ten trees is two trees, even
    // if 200 are asked for. A negative number comes back as it is and removes nothing, and
    // remain(5) with two trees left returns 2 - 5 = -3. Removed trees leave the list, so four
    // removals take the count from 10 to 6.
    expectOutcomes({
        // Percentiles beyond 0 and 100 count as 0 and 100.
        {"m.loadAll(); [m.killPct(50, 50, 5), m.killPct(-5, 0, 5), m.killPct(100, 150, 5), m.killPct(0, 100, -2), "
         "m.kill('1', 0), m.count]",
         "0,0,0,-2,0,10"},
        {"[m.managePct(0, 20, 200), m.kill('dbh = 30', 1), m.manage('dbh = 40', 1), m.count]", "2,1,1,6"},
        {"m.load('dbh = 50'); m.cutAndDrop(); m.count", "0"},
        {"m.load('dbh = 60'); m.disturbanceKill(1, 0, 1, 0, 'fire')", "1"},
        {"m.load('dbh = 70'); m.disturbanceKill(1, 0, 1, 0, 'storm')", "1"},
        {"m.loadAll(); [m.killPct(-5, 150, 1), m.count]", "1,2"},
        {"[m.remain(5), m.remain(0), m.count, m.manageAll(), m.count]", "-3,2,2,0,0"},
    });
    EXPECT_THAT(removed("reason"), ElementsAre(1, 1, 1, 1, 5, 2, 2, 1, 1, 1));
    // Read as bits, 1 is set for every tree. Killing and managing add 256, cutAndDrop() adds 128
    // and fire adds 64, while the storm adds nothing and can be told from a harvest by its reason
    // 2.
    EXPECT_THAT(removed("treeFlags"), ElementsAre(257, 257, 257, 257, 129, 65, 1, 257, 257, 257));
    EXPECT_EQ(project.number("select sum(dbh) from treeremoved"), 550);
}

// Going from ten trees to one takes nine draws, the first among 10 entries and the last among 2.
// If remain() drew with other bounds or more often, the same seed would remove other trees and the
// results of seeded runs would change.
TEST_F(ScriptedManagement, RemainDrawsAsFromAListThatClosesItsGaps)
{
    project.create();
    std::vector<double> standing{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    std::vector<double> expected;
    RandomGenerator::seed(7);
    while (standing.size() > 1) {
        const auto drawn = standing.begin() + irandom(int(standing.size()));
        expected.push_back(*drawn);
        standing.erase(drawn);
    }
    // The loop above has used up random numbers, so the generator is set back right before the
    // call.
    RandomGenerator::seed(7);
    project.script("m.remain(1)");
    EXPECT_EQ(removed("dbh"), expected);
}

TEST_F(ScriptedManagement, EntriesSurvivePlantingButNotTheCleanUpOfTheirUnit)
{
    // Planting 500 trees can move the unit's trees in memory while the list and kept refer to
    // them. Both must still find the trees of 20 and 10 cm, and the sum of 550 shows that the new
    // trees do not join the list. Assigned without var, afterPlanting becomes a global that can be
    // read after the run.
    setManagement("var kept; function manage() {"
                  "    m.loadAll(); kept = m.treeObject(1);"
                  "    Globals.addTrees(0, 'count;species;dbh_from;dbh_to;hd;age\\n500;fasy;5;6;90;20');"
                  "    afterPlanting = [kept.dbh, m.sum('dbh'), m.kill('dbh = 10', 1)];"
                  "}");
    project.run();
    // The clean-up drops the entries of the first unit, those of living trees included, and kept
    // turns invalid with them. The five trees of the second unit stay listed.
    expectOutcomes({{"afterPlanting", "20,550,1"}, {"[kept.valid, m.count, m.killAll()]", "false,5,5"}});
    project.script("m.loadAll(); kept = m.tree(0)");
    // The script engine outlives the model, so an object held by a script must notice that its
    // tree is gone.
    project.destroy();
    expectOutcomes({{"kept.valid", "false"}});
}

// The handler runs while the removal is still working through its list. It plants 100 trees in the
// first unit and loads another list, yet the removal has to finish with the trees it began with
// and leave its own remaining entries.
TEST_F(ScriptedManagement, AHandlerThatReloadsTheListOrPlantsDoesNotDisturbTheRemoval)
{
    project.set({{"modules.dryx.enabled", true}, {"modules.dryx.file", "listener.js"}});
    project.write("listener.js", R"(
        var life = new DryxLifeCycle(
            {voltinism: 1, spreadFilter: "", spreadDelay: 0, spreadInterval: 0, dieAfterDispersal: false});
        new DryxAgent({name: "listener", description: "", cellSize: 100, life, onTreeRemoved() {
            Globals.addTrees(0, 'count;species;dbh_from;dbh_to;hd;age\n100;fasy;5;6;90;20');
            m.load('dbh < 7');
        }}).onTreeRemovedFilter = Tree.RemovedHarvest;)");
    project.create();
    // After five removals there are the five trees of the second unit and 5 * 100 planted ones,
    // 505 in all.
    expectOutcomes({{"m.loadFromMap(Map, 1); [m.kill('dbh < 35', 1), listed()]", "3,40,50"},
                    {"[m.killPct(0, 100, 2), m.loadAll()]", "2,505"}});
    EXPECT_THAT(removed("dbh"), ElementsAre(10, 20, 30, 40, 50));
    expectOutcomes({{"Globals.saveStandSnapshot(2, 'stand.db') && Globals.loadStandSnapshot(2, 'stand.db')", "true"},
                    {"m.load('dbh > 7'); m.sum('dbh')", "400"}});
}

TEST_F(ScriptedManagement, OnlyFireOpensSerotinousCones)
{
    project.setTrees({{"pico", 51, 51, 30, 20, 80}}).setSpeciesParameter("pico", "serotinyFormula", "1");
    project.set("model.settings.regenerationEnabled", true);
    // The tree is dead before the year starts, so seeds on the map have to come from cones that
    // the disturbance opened. A new model for each agent keeps the two cases apart.
    for (const QString agent : {"wind", "fire"}) {
        const Species* pine = project.create().speciesSet()->species("pico");
        project.script(QString("m.loadAll(); m.disturbanceKill(0, 1, 0, 1, '%1')").arg(agent));
        project.run();
        EXPECT_EQ(pine->seedDispersal()->seedMap().sum() > 0, agent == "fire");
    }
}

TEST_F(ScriptedManagement, HarvestTakesItsFractionsAndKillingNothing)
{
    project.set("model.settings.carbonCycleEnabled", true);
    const ResourceUnit& unit = *project.model().ru(0);
    // A copy, as the removal changes the trees of the unit. Entry 1 is the tree of 20 cm.
    const Tree tree = unit.trees()[1];
    // The fractions count for manageAll() but not for killAll(), so the tree of 10 cm must add
    // nothing to what leaves the site.
    project.script("m.removeStem = 0.5; m.removeBranch = 0.25; m.removeFoliage = 1;"
                   "m.load('dbh = 10'); m.killAll(); m.load('dbh = 20'); m.manageAll()");
    const double taken = 0.5 * (tree.stemMass + tree.reserve) + 0.25 * tree.branchMass + tree.foliageMass;
    EXPECT_NEAR(unit.snag()->fluxes().totalToExtern.C, carbonFraction * taken, 1e-3);
}

TEST_F(ScriptedManagement, TakesCarbonInProportionToTheStandsShareOfTheUnit)
{
    project.set("model.settings.carbonCycleEnabled", true);
    const ResourceUnit& unit = *project.model().ru(0);
    const auto snagCarbon = [&] {
        const auto& classes = unit.snag()->state().classes;
        return classes[0].SWD.C + classes[1].SWD.C + classes[2].SWD.C;
    };
    const SoilState before = unit.soil()->state();
    const double snagsBefore = snagCarbon();

    // Stand 1 covers half of the unit, so half of each fraction is taken: 1 - 0.8 * 0.5 = 0.6 of
    // the snags remains, and in the same way 0.7, 0.8 and 0.9 of the three soil pools. Then
    // slashSnags() takes down all snags on that half, hence the further 0.5. The slashed wood does
    // not show in the soil pools yet, or youngRefractory would exceed its 0.7.
    project.script("m.removeSoilCarbon(Map, 1, 0.8, 0.6, 0.4, 0.2); m.slashSnags(Map, 1, 1)");
    EXPECT_NEAR(snagCarbon(), snagsBefore * 0.6 * 0.5, 1e-6);
    EXPECT_NEAR(unit.soil()->state().youngRefractory.C, before.youngRefractory.C * 0.7, 1e-9);
    EXPECT_NEAR(unit.soil()->state().youngLabile.C, before.youngLabile.C * 0.8, 1e-9);
    EXPECT_NEAR(unit.soil()->state().SOM.C, before.SOM.C * 0.9, 1e-9);
}

TEST_F(ScriptedManagement, KillsTheSaplingsOfAStandOrUnit)
{
    project.set("model.settings.regenerationEnabled", true);
    const SaplingCell* cells = project.model().ru(0)->saplingCells();
    const auto cohortsAfter = [&](const QString& code) {
        project.script(code);
        return std::accumulate(cells, cells + saplingCellsPerUnit, 0,
                               [](int sum, const SaplingCell& cell) { return sum + cell.occupiedSlots(); });
    };
    // Two heights on 50 cells give 100 cohorts. Stand 1 has 25 of these cells and loses their 25
    // tall cohorts, stand 2 then loses 25 * 2 = 50, and the 25 small ones left in stand 1 go with
    // the last call.
    EXPECT_EQ(cohortsAfter("for (var h of [0.5, 2]) Globals.addSaplings(0, 0, 0, 100, 2, 'piab', h, 5)"), 100);
    EXPECT_EQ(cohortsAfter("m.killSaplings(Map, 1, 'height > 1')"), 75);
    // This cell has lost its tall cohort but keeps the small one, so its state has to be worked
    // out anew.
    EXPECT_EQ(cells[0].state, StateOpen);
    EXPECT_EQ(cohortsAfter("m.killSaplings(Map, 2)"), 25);
    EXPECT_EQ(cohortsAfter("m.killSaplingsResourceUnit(0)"), 0);
}

} // namespace
