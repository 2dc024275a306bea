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
    project.run(2);
    expectOutcomes({{"calls.join()", "1:0,2:0"}});
    EXPECT_TRUE(project.log().contains("Script error in manage (year 1): no saw\n"));
    EXPECT_TRUE(project.log().contains("Script error in manage (year 2): no saw\n"));

    setManagement("function manage() { m.load('girth > 1'); }");
    project.create();
    EXPECT_TRUE(project.tryRun().contains("Variable 'girth'"));

    project.set("model.management.enabled", false).create();
    expectOutcomes({{"typeof management", "undefined"}});
}

TEST_F(ScriptedManagement, LoadsSortsAndNarrowsTheList)
{
    project.create();
    expectOutcomes({
        {"[m.percentile(50), m.mean('dbh'), m.tree(0).valid]", "-1,0,false"},
        {"m.load('incsum(dbh) <= 60'); listed()", "10,20,30"},
        {"m.load('incsum(dbh) <= 60')", "3"},
        {"[m.loadResourceUnit(1), m.sum('dbh'), m.mean('dbh', 'dbh < 75'), m.loadResourceUnit(2)]", "5,400,65,-1"},
        {"m.loadFromMap(Map, 1); m.sort('-dbh'); listed()", "50,40,30,20,10"},
        {"[0, 39, 40, 100, 120, -1].map(p => m.percentile(p))", "-50,-40,-30,-10,-1,-1"},
        {"m.loadFromMap(Map, 1); m.sort('sqrt(mod(dbh, 30) - 5)'); listed()", "10,40,20,50,30"},
        {"[m.tree(0) === m.tree(1), m.treeObject(0) === m.treeObject(0), m.treeObject(9).valid]", "true,false,false"},
        {"m.loadAll(); m.filterIdList([m.tree(2).expr('id'), null, 999]); listed()", "30"},
        {"m.loadAll(); [m.filter('2'), m.filter('dbh > 80'), m.filter('-1')]", "10,2,0"},
        {"m.loadAll(); [m.kill('', 1), m.filter('')]", "0,0"},
        {"m.loadAll(); m.randomize(); [m.sum('dbh'), listed() == '10,20,30,40,50,60,70,80,90,100']", "550,false"},
    });
}

TEST_F(ScriptedManagement, WrongArgumentsGiveNeutralResults)
{
    project.create();
    expectOutcomes({
        {"m.loadAll(); [m.filter(\"it's\"), m.kill('girth', 1), m.sum('girth'), m.mean('dbh', '1 +')]", "10,0,0,0"},
        {"[undefined, null, 1, 'map', Globals].map(map => (m.loadAll(), m.loadFromMap(map, 1)))", "0,0,0,0,0"},
        {"var empty = Factory.newMap(); empty.load('missing.asc'); m.loadAll(); m.loadFromMap(empty, 1)", "0"},
        {"for (var map of [Map, empty, Globals, null]) {"
         "    m.killSaplings(map, 1); m.removeSoilCarbon(map, 1, 1, 1, 1, 1); m.slashSnags(map, 1, 1);"
         "} m.killSaplingsResourceUnit(0); m.killSaplingsResourceUnit(-1); m.loadAll()",
         "10"},
    });
    EXPECT_TRUE(project.log().contains("loadFromMap called with invalid map object!"));
    EXPECT_TRUE(project.log().contains("grid is not valid - no trees loaded"));
    EXPECT_TRUE(project.scriptError("for (var i = 0; ; ++i) try { m.sort(i < 10000 ? 'dbh' : 'girth'); } catch (e) {}")
                    .contains("Variable 'girth'"));
}

TEST_F(ScriptedManagement, RemovesEachTreeOnceAndForItsReason)
{
    project.create();
    expectOutcomes({
        {"m.loadAll(); [m.killPct(50, 50, 5), m.killPct(0, 100, -2), m.kill('1', 0), m.count]", "0,-2,0,10"},
        {"[m.managePct(-5, 20, 200), m.kill('dbh = 30', 1), m.manage('dbh = 40', 1), m.count]", "2,1,1,6"},
        {"m.load('dbh = 50'); m.cutAndDrop(); m.count", "0"},
        {"m.load('dbh = 60'); m.disturbanceKill(1, 0, 1, 0, 'fire')", "1"},
        {"m.load('dbh = 70'); m.disturbanceKill(1, 0, 1, 0, 'storm')", "1"},
        {"m.loadAll(); [m.killPct(0, 100, 1), m.count]", "1,2"},
        {"[m.remain(5), m.remain(-1), m.count, m.manageAll(), m.count]", "-3,2,2,0,0"},
    });
    EXPECT_THAT(removed("reason"), ElementsAre(1, 1, 1, 1, 5, 2, 2, 1, 1, 1));
    EXPECT_THAT(removed("treeFlags"), ElementsAre(257, 257, 257, 257, 129, 65, 1, 257, 257, 257));
    EXPECT_EQ(project.number("select sum(dbh) from treeremoved"), 550);
}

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
    RandomGenerator::seed(7);
    project.script("m.remain(1)");
    EXPECT_EQ(removed("dbh"), expected);
}

TEST_F(ScriptedManagement, EntriesSurvivePlantingButNotTheCleanUpOfTheirUnit)
{
    setManagement("var kept; function manage() {"
                  "    m.loadAll(); kept = m.treeObject(1);"
                  "    Globals.addTrees(0, 'count;species;dbh_from;dbh_to;hd;age\\n500;fasy;5;6;90;20');"
                  "    afterPlanting = [kept.dbh, m.sum('dbh'), m.kill('dbh = 10', 1)];"
                  "}");
    project.run();
    expectOutcomes({{"afterPlanting", "20,550,1"}, {"[kept.valid, m.count, m.killAll()]", "false,5,5"}});
    project.script("m.loadAll(); kept = m.tree(0)");
    project.destroy();
    expectOutcomes({{"kept.valid", "false"}});
}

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
    const Tree tree = unit.trees()[1];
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

    project.script("m.removeSoilCarbon(Map, 1, 1.5, 1, 1, 1); m.slashSnags(Map, 1, -1);"
                   "m.removeSoilCarbon(Map, 1, 0.8, 0.6, 0.4, 0.2); m.slashSnags(Map, 1, 1)");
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
    EXPECT_EQ(cohortsAfter("for (var h of [0.5, 2]) Globals.addSaplings(0, 0, 0, 100, 2, 'piab', h, 5)"), 100);
    EXPECT_EQ(cohortsAfter("m.killSaplings(Map, 1, 'height > 1')"), 75);
    EXPECT_EQ(cells[0].state, StateOpen);
    EXPECT_EQ(cohortsAfter("m.killSaplings(Map, 2)"), 25);
    EXPECT_EQ(cohortsAfter("m.killSaplingsResourceUnit(0)"), 0);
}

} // namespace
