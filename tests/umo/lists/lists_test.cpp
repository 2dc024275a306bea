/*
 * Tries the lists through which scripts look at, filter and remove trees and saplings, on one
 * hectare without a management engine. Lists::create() builds the model and lends both lists to
 * JavaScript as t and s, so it has to come before their use in scripts. Without a bound stand the
 * tree list loads the trees of the whole area; after bindStand() it is limited to stand 1, which
 * PlainStand plays. Calls joined in one expected string run from left to right, and later ones see
 * what earlier ones did.
 */
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/sapling_cell.h"
#include "support/refusals.h"
#include "support/script_steps.h"
#include "support/test_project.h"
#include "umo/lists/fm_sapling_list.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/lists/listed_stand.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

struct PlainStand : UMO::ListedStand
{
    int id() const override { return 1; }
    int treeCountEstimate() const override { return 0; }
    bool simulatesRemovals() const override { return simulating; }
    void addScheduledHarvest(double volume) override { scheduled += volume; }
    bool trace() const override { return false; }
    QString context() const override { return {}; }

    bool simulating = false;
    double scheduled = 0.0;
};

/// One hectare without the management engine. Stand 1 is an L of three 10 m cells in the south-west corner, with trees
/// of 10, 20 and 30 cm; the tree of 40 cm stands in the bend of the L and that of 50 cm far away.
class Lists : public testing::Test
{
protected:
    Lists()
    {
        // The cell numbers add up to 0 or 1 for (0,0), (1,0) and (0,1), and to 2 for (1,1), where
        // the tree of 40 cm stands.
        project.setStandGrid([](double x, double y) { return int(x / 10) + int(y / 10) < 2 ? 1 : 2; });
        project.setTrees({{"piab", 3, 3, 10, 10},
                          {"piab", 7, 7, 20, 20},
                          {"fasy", 15, 5, 30, 25},
                          {"piab", 15, 15, 40, 30},
                          {"piab", 75, 75, 50, 35}});
        project.enableOutputs({"treeremoved"});
    }

    ResourceUnit* create()
    {
        ResourceUnit* unit = project.create().ru(0);
        ScriptRunner::setGlobal("t", ScriptRunner::lend(&trees));
        ScriptRunner::setGlobal("s", ScriptRunner::lend(&saplings));
        project.script("function listed() { return Array.from({length: t.count}, (_, i) => t.tree(i).dbh).join(); }");
        return unit;
    }

    std::vector<float> valuesAfter(const QString& code)
    {
        project.script(code);
        return {trees.valueGrid().begin(), trees.valueGrid().end()};
    }

    TestProject project;
    // Declared before the lists, so it is destroyed after them and outlives the pointer they hold.
    PlainStand stand;
    UMO::FMTreeList trees;
    UMO::FMSaplingList saplings;
};

TEST_F(Lists, AFilterIsAProbabilityOnlyForLoadingAStand)
{
    const ResourceUnit* unit = create();
    // As a condition, a number other than 0 is true, so the five trees stay. With the stand bound,
    // load() below takes the same number as a probability, which leaves practically no tree.
    expectOutcomes({{"[t.stand, t.load('0.000001'), t.filter('0.000001'), t.filter('')]", "-1,5,5,5"}});
    EXPECT_EQ(trees.loadFromRect(unit, {10, 0, 10, 20}), 2);
    // Appends to the two trees of the rectangle without dropping doubles: 2 + 5 = 7.
    EXPECT_EQ(trees.loadFromResourceUnit(unit, true), 7);
    trees.bindStand(&stand);
    // Sorting by '-dbh' gives the order 30, 20, 10, and the percentiles are those of the sort key,
    // hence negative. incsum runs 30, 50, 60, which keeps two trees, and starts anew in the second
    // filter.
    expectOutcomes({
        {"[t.stand, t.count, t.load('0.000001'), t.loadAll()]", "1,7,0,3"},
        {"t.sort('-dbh'); [t.percentile(0), t.percentile(100), t.mean('dbh', 'species = piab')]", "-30,-10,15"},
        {"t.filter('incsum(dbh) <= 50'); t.filter('incsum(dbh) <= 50'); listed()", "30,20"},
        {"var failed = []; for (const f of ['sum', 'harvest']) try { t[f]('girth') } catch (e) { failed.push(f) }"
         "[failed, t.count].join()",
         "sum,harvest,2"},
    });
    EXPECT_TRUE(project.scriptError("t.filter('girth')").contains("Variable 'girth'"));
    EXPECT_EQ(trees.count(), 2);
}

TEST_F(Lists, SpatialFilterDropsTreesOffTheGrid)
{
    create();
    // A number is no grid and the new Grid has no cells yet: both give -1. Later the 2 x 2 cells
    // of 10 m leave out the tree at (75, 75), and the 1 in cell (1,0) drops the tree of 30 cm.
    expectOutcomes({
        {"t.loadAll(); var g = new Grid(); [t.spatialFilter(1, '1'), t.spatialFilter(g, '1')]", "-1,-1"},
        {"g.create(2, 2, 10); g.setValue(1, 0, 1); try { t.spatialFilter(g, 'dbh') } catch (e) { t.count }", "5"},
        {"t.spatialFilter(g, 'x < 0.5'); listed()", "10,20,40"},
    });
}

TEST_F(Lists, SimulatedRemovalsMarkTreesThatAreRemovedLater)
{
    const ResourceUnit* unit = create();
    stand.simulating = true;
    trees.bindStand(&stand);
    // Marked trees are still in the forest, so loading finds the three again, and the reset clears
    // their marks.
    expectOutcomes({{"t.loadAll(); [t.kill('dbh < 25'), t.loadAll(), t.resetMarks()]", "2,3,3"}});
    EXPECT_EQ(unit->trees()[0].flags, 0u);

    stand.scheduled = 0.0;
    expectOutcomes({{"[t.kill('dbh = 10'), t.harvest('1', 0), t.count]", "1,0,2"}});
    EXPECT_TRUE(trees.removeTreeAt(0, true));
    // The killed tree of 10 cm counts as well as the harvested one of 20 cm: 0.48 * (0.0785 +
    // 0.6283) = 0.339.
    EXPECT_NEAR(stand.scheduled, 0.48 * (0.00785398 * 10 + 0.03141593 * 20), 1e-6);
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 0);

    // Afterwards the list again has the three trees, the two removed ones included, so the sum is
    // 10 + 20 + 30 = 60. Those two cannot be removed a second time, and filter() drops them, which
    // is why '1' leaves none once the last tree is harvested.
    expectOutcomes({{"[t.removeMarkedTrees(), t.sum('dbh'), t.count]", "2,60,3"}});
    EXPECT_FALSE(trees.removeTreeAt(0, true));
    expectOutcomes({{"t.simulate = false; [t.harvest(), t.count, t.filter('1')]", "1,2,0"}});
    EXPECT_THAT(project.numbers("select reason from treeremoved order by dbh"), ElementsAre(5, 1, 1));

    trees.bindStand(nullptr);
    // Simulation works without a stand too: the two trees left are only marked, so loading finds
    // them again.
    expectOutcomes({{"t.simulate = true; t.loadAll(); [t.kill(), t.loadAll()]", "2,2"}});
}

TEST_F(Lists, AreEmptyOnceTheTreesHaveMovedOrTheModelIsGone)
{
    create();
    project.script("t.loadAll(); var kept = t.treeObject(1); t.kill('dbh = 10')");
    project.run();
    // A year can move trees in memory, so the list turns up empty and the objects handed to
    // scripts become invalid instead of showing another tree.
    expectOutcomes({{"[t.count, t.kill(), t.sum('dbh'), kept.valid, t.tree(0).valid]", "0,0,0,false,false"}});
    project.script("t.loadAll()");
    project.destroy();
    expectOutcomes({{"[t.count, t.resetMarks(), t.loadAll()]", "0,0,0"}});
    create();
    expectOutcomes({{"t.loadAll(); listed()", "10,20,30,40,50"}});
}

TEST_F(Lists, GridsCoverTheStand)
{
    create();
    project.script("t.prepareStandGrid('height'); t.exportStandGrid('empty.asc')");
    trees.bindStand(&stand);
    // The taller of two trees counts in the first cell. 0 is a cell of the stand without trees, -1
    // a cell outside it.
    EXPECT_THAT(valuesAfter("t.loadAll(); t.prepareStandGrid('height')"), ElementsAre(20, 25, 0, -1));
    // Mask cells are 2 m wide: the 10 m cell in the bend of the L has 5 x 5 of them at -1, and the
    // others add nothing.
    EXPECT_EQ(trees.maskGrid().sum(), -25);
    EXPECT_EQ(trees.maskGrid().valueAtIndex(5, 5), -1);
    EXPECT_NEAR(valuesAfter("t.prepareStandGrid('basalArea')")[0], (0.00785398 + 0.03141593) / 2, 1e-7);
    // `cell` is the value so far, starting at 0: 10 after the first tree, then 2 * 10 + 20 = 40.
    // The order of the trees matters.
    EXPECT_THAT(valuesAfter("t.prepareStandGrid('custom', '2 * cell + dbh')"), ElementsAre(40, 30, 0, -1));
    project.script("t.exportStandGrid('grid.asc')");
    // The file has the northern row first, the reverse of the grid in memory.
    EXPECT_TRUE(project.read("grid.asc").simplified().endsWith("0 -1 40 30"));
}

TEST_F(Lists, FindNoSaplingsWithoutRegeneration)
{
    const ResourceUnit* unit = create();
    trees.bindStand(&stand);
    EXPECT_EQ(saplings.loadFromResourceUnit(unit) + saplings.loadFromRect(unit, {0, 0, 10, 10}), 0);
    expectOutcomes({{"[t.sumSaplings('1'), t.meanSaplings('1'), t.killSaplings('')]", "0,0,0"}});
    // A formula that cannot be parsed is refused also where there is nothing to evaluate it for.
    expectRefusals({{"t.sumSaplings('agee')", "trees.sumSaplings: the formula 'agee' fails: "},
                    {"s.kill('heigth')", "saplings.kill: the formula 'heigth' fails: "}});
}

TEST_F(Lists, CountBrowseAndKillSaplings)
{
    project.set("model.settings.regenerationEnabled", true);
    const ResourceUnit* unit = create();
    // Two heights in each of the 15 cells of 2 m along 30 m make 30 cohorts, ten of them in the
    // first 10 m.
    project.script("for (var h of [0.5, 2]) Globals.addSaplings(0, 0, 0, 30, 2, 'piab', h, 5)");
    EXPECT_EQ(saplings.loadFromResourceUnit(unit), 30);
    EXPECT_EQ(saplings.loadFromRect(unit, {0, 0, 10, 10}), 10);
    // A killed cohort keeps its place in the list: count and the result of browse() stay at 10,
    // while the sum sees 5. killSaplings gives 0 because t has no stand yet.
    expectOutcomes({
        {"[s.sum('height'), s.sum('1', 'height > 1'), s.filter('')]", "12.5,5,10"},
        {"[s.kill('height > 1'), s.count, s.sum('1'), s.browse()]", "5,10,5,10"},
        {"[s.filter('incsum(1) <= 2'), t.killSaplings('')]", "2,0"},
    });
    const SaplingCell& corner = unit->saplingCells()[0];
    EXPECT_EQ(corner.state, StateOpen);
    EXPECT_EQ(corner.saplings[0].flags, SaplingBrowsed);
    EXPECT_EQ(corner.saplings[1].flags, 0);

    trees.bindStand(&stand);
    // The stand covers 20 m of the strip: five cells with only the short cohort left and five with
    // both, 5 + 10 = 15. Their heights sum to 5 * 0.5 + 5 * 2.5 = 15, a mean of 1.
    expectOutcomes({{"[t.sumSaplings('1'), t.meanSaplings('height'), t.killSaplings('')]", "15,1,15"}});
    EXPECT_EQ(corner.state, StateEmpty);
}

TEST_F(Lists, AFormulaThatFailsIsAnErrorOfTheScriptThatNamesTheCallAndChangesNothing)
{
    project.set("model.settings.regenerationEnabled", true);
    const ResourceUnit* unit = create();
    project.script("for (var h of [0.5, 2]) Globals.addSaplings(0, 0, 0, 30, 2, 'piab', h, 5)");
    saplings.loadFromRect(unit, {0, 0, 10, 10});
    trees.bindStand(&stand);
    const QString cohorts = "[s.count, s.sum('height'), t.sumSaplings('height')]";
    expectRefusals({
        {"s.sum('heigth')", "saplings.sum: the formula 'heigth' fails: "},
        {"s.sum('1', 'heigth > 1')", "saplings.sum: the formula 'heigth > 1' fails: "},
        {"s.filter('heigth > 1')", "saplings.filter: the formula 'heigth > 1' fails: ", cohorts},
        {"s.kill('heigth > 1')", "saplings.kill: the formula 'heigth > 1' fails: ", cohorts},
        {"t.killSaplings('heigth > 1')", "trees.killSaplings: the formula 'heigth > 1' fails: ", cohorts},
        {"t.meanSaplings('age', 'heigth > 1')", "trees.meanSaplings: the formula 'heigth > 1' fails: "},
        {"t.sumSaplings('agee')", "trees.sumSaplings: the formula 'agee' fails: "},
        {"var g = new Grid(); g.create(2, 2, 10); t.loadAll(); t.spatialFilter(g, 'y > 0')",
         "trees.spatialFilter: the formula 'y > 0' fails: ", "[t.loadAll(), t.count]"},
    });
    // The list s has five cells of 2.5 m in height, the stand of t has ten: no cohort was lost to
    // the failed calls.
    expectOutcomes({{"[s.count, s.sum('height'), t.sumSaplings('height')]", "10,12.5,25"}});
}

} // namespace
