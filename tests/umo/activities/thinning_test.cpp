/*
 * Thins a stand in year 1 and compares the trees removed with those left. Custom thinning is
 * checked for its target, its limits, its species weights and the ways in which it is cancelled.
 * Selection thinning is checked for the crop trees it marks and the competitors it finds. The
 * stand starts with 1000 trees per hectare, 600 spruces and 400 beeches, from which most of the
 * expected numbers follow.
 */
#include "umo/managed_project.h"

namespace {

/// Thins once, in the first year.
void thin(ManagedProject& project, const QByteArray& keys)
{
    project.define("thin: {type: 'thinning', thinning: 'custom', schedule: 41, classes: [30, 30, 40], "
                   "onCancel: () => note('cancel'), " +
                   keys + "}");
    // create() replaces the model of the case before, so each call thins an untouched stand; run()
    // alone would carry on with the old one.
    project.create();
    project.run();
}

// Uses total() because sum() gives NULL when no row matches, and number() needs a value. "Nothing
// removed" thus comes out as 0.
double removed(const TestProject& project, const QString& value, const QString& condition = "1")
{
    return project.number(QString("select total(%1) from treeremoved where %2").arg(value, condition));
}

TEST(CustomThinning, RemovesItsShareOfStemsBasalAreaOrVolume)
{
    // Each row holds the target variable, the expression that sums it over living trees, and the
    // column that sums it over removed ones.
    const std::array<const char*, 3> targets[] = {
        {"stems", "1", "1"}, {"basalArea", "basalarea", "basalArea"}, {"volume", "volume", "volume_m3"}};
    ManagedProject project;
    for (const auto& [variable, formula, column] : targets) {
        thin(project, "targetVariable: '" + QByteArray(variable) + "'");
        const double left =
            project.script(QString("fmengine.standId = 1; trees.loadAll(); trees.sum('%1')").arg(formula)).toNumber();
        const double taken = removed(project, column);
        // Without a `targetValue` the share is 30 percent of what stood before, which is the sum
        // of taken and left.
        EXPECT_NEAR(taken / (taken + left), 0.3, 0.004) << variable;
        EXPECT_NEAR(project.number("select volumeThinning from umoStandRemoval"), removed(project, "volume_m3"), 1e-6);
        // Every size class is drawn from equally often, and two fifths of the trees are beeches.
        EXPECT_NEAR(removed(project, "1", "species = 'fasy'") / removed(project, "1"), 0.4, 0.1) << variable;
    }
}

TEST(CustomThinning, KeepsToItsLimits)
{
    // Percentages refer to the trees that pass the filter: half of 400 beeches is 200.
    // `remainingStems` can exceed the target, so 1000 - 150 = 850 trees go although the target is
    // 0. In the species weights 1 spares and 0 does not; a species that is not listed is spared,
    // and a negative weight acts like 0. The two partial thinnings take 30 percent each, 120
    // beeches and 180 spruces. A condition of "0" matches no tree, for cases that spare none.
    const struct
    {
        const char* keys;
        double stems;
        const char* spared;
    } cases[] = {
        {"targetRelative: false, targetValue: () => 125 * stand.id", 125, "0"},
        {"targetValue: 0, remainingStems: 150", 850, "0"},
        {"targetValue: 50, filter: 'species=fasy'", 200, "species = 'piab'"},
        {"targetValue: 50, minDbh: 20, filter: 'dbh<99'", 300, "dbh <= 20"},
        {"targetValue: 20, onEvaluate: () => ({piab: 0})", 200, "species = 'fasy'"},
        {"targetValue: 20, onEvaluate: () => ({piab: 1, rest: -3})", 200, "species = 'piab'"},
        {"thinnings: [{classes: [100], filter: 'species=fasy'}, {classes: [100], filter: 'species=piab'}]", 300, "0"},
    };
    ManagedProject project;
    for (const auto& [keys, stems, spared] : cases) {
        thin(project, keys);
        EXPECT_NEAR(removed(project, "1"), stems + 1, 1) << keys; // the tree that straddles a target may fall
        EXPECT_EQ(removed(project, "1", spared), 0) << keys;
    }
}

TEST(CustomThinning, IsCancelledByItsScriptOrForWantOfTreesPerHectare)
{
    ManagedProject project;
    project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; }); // about 500 trees on half a hectare
    for (const char* keys : {"onEvaluate: () => false", "minDbh: 90", "remainingStems: 1200"}) {
        thin(project, keys);
        EXPECT_EQ(project.notes(), "1:cancel") << keys;
        EXPECT_EQ(removed(project, "1"), 0) << keys;
    }
    // The limit is per hectare: 800 on half a hectare leaves 400 trees.
    thin(project, "remainingStems: 800, targetValue: 0");
    EXPECT_EQ(project.script("fmengine.standId = 1; trees.loadAll()").toInt(), 400);
}

TEST(CustomThinning, SparesASpeciesOfEverySpeciesTable)
{
    ManagedProject project(2);
    project.useTwoSpeciesTables();
    thin(project, "targetValue: 10, onEvaluate: () => ({fasy: 1, rest: 0})");
    EXPECT_EQ(removed(project, "1", "species = 'fasy'"), 0);
    // Each unit has 1000 trees and loses 10 percent, so the weights must have been applied under
    // both species tables.
    for (const char* unit : {"ru = 0", "ru = 1"})
        EXPECT_NEAR(removed(project, "1", unit), 100, 1) << unit;
}

TEST(CustomThinning, HarvestsTreesThatAnAbandonedPlanWouldHaveLeftOnSite)
{
    ManagedProject project;
    // kill() marks all 1000 trees during the evaluation. The script returns nothing, which does
    // not cancel, and the thinning then makes its own choice of 300, removed as harvest (reason 1)
    // and not as killed trees.
    thin(project, "onEvaluate() { trees.loadAll(); note(trees.kill()) }");
    EXPECT_EQ(project.notes(), "1:1000");
    EXPECT_NEAR(removed(project, "1", "reason = 1"), 300, 1);
    EXPECT_EQ(removed(project, "1", "reason <> 1"), 0);
}

TEST(SelectionThinning, MarksTheTallestFreeTreesAndThoseThatCrowdThem)
{
    ManagedProject project;
    std::vector<TestProject::SingleTree> trees = {
        {"piab", 21, 21, 40, 30}, // crop tree
        {"piab", 23, 21, 39, 29}, // next to it: its cells hold claims of 3 + 5
        {"piab", 25, 21, 38, 28}, // two cells away: claims of 3, too many for a crop tree, too few for a competitor
        {"piab", 61, 61, 37, 27}, // crop tree
        {"piab", 81, 21, 36, 26}, // crop tree
        {"piab", 81, 81, 35, 25}, // free, but not needed
    };
    trees.insert(trees.end(), 6, {"fasy", 21, 23, 10, 10}); // the smaller half takes no part
    project.setTrees(trees).set("model.initialization.mode", "unit");
    // The sum of heights tells which trees were marked: 30 + 27 + 26 = 83. The competitors are
    // loaded in a second step, so that harvest() takes them and leaves the crop trees.
    project.define(R"(select: {type: 'thinning', thinning: 'selection', schedule: 41, N: 3, onExecute: () => {
        note(trees.load('markcrop') + '/' + trees.sum('height'));
        trees.load('markcompetitor');
        trees.harvest();
    }})");
    project.run();
    EXPECT_EQ(project.notes(), "1:3/83");
    EXPECT_THAT(project.numbers("select height from treeremoved"), testing::ElementsAre(29));
}

TEST(SelectionThinning, PutsUpWithCrowdingToReachItsNumber)
{
    ManagedProject project;
    // No `N` is given, and 400 crop trees are expected. That is one for every 25 m² of the
    // hectare, too dense for all of them to stand free. None of the beeches is among them.
    project.define("select: {type: 'thinning', thinning: 'selection', schedule: 41, "
                   "onExecute: () => note(trees.load('markcrop') + '/' + trees.load('markcrop and species=fasy'))}");
    project.run();
    EXPECT_EQ(project.notes(), "1:400/0");
}

} // namespace
