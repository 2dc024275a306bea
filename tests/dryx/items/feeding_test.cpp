// What agents take from the forest: the biomass item and the impact item.

#include "dryx/agent_project.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/sapling_cell.h"
#include "support/table_checks.h"

using testing::DoubleNear;
using testing::Pointwise;

namespace {

// Feeds one cell from two spruces of 60 and 40 cm and a beech of 30 cm. With dbh as host biomass
// the spruces give 100 and all three trees 130.
TEST(DryxBiomass, GrowsOnItsHostAndStarvesWithoutIt)
{
    AgentProject project;
    project.setTrees({{"piab", 11, 11, 60, 35}, {"piab", 41, 11, 40, 30}, {"fasy", 71, 11, 30, 25}}).create();
    // Later settings override earlier ones, so each case states only what differs. Every call
    // makes a new agent and runs it for one year, which keeps the cases independent.
    project.script(R"(
        var growth = {growthFunction: 'M+r*t*M*(1-M/K)', growthRateFunction: 1, growthIterations: 2, consumption: 2};
        function fed(...settings) {
            const agent = makeAgent(100, {
                settle: new DryxColonization({dispersalFilter: 1, initialAgentBiomass: 10}),
                feed: new DryxBiomass(Object.assign({hostTrees: "species=piab", hostBiomass: "dbh", mortality: 0},
                                                    ...settings))});
            agent.run();
            return ["active", "hostBiomass", "agentBiomass", "agentImpact"].map(v => valuesOf(agent, v)).join(" ");
        })");
    // K is the host biomass over the consumption, 100 / 2 = 50, and each of the two iterations
    // covers half a year: 10 + 0.5 * 10 * (1 - 10/50) = 14. The 12 eaten equal the mean of 10 and
    // 14, times 2, times 0.5. That leaves 88, hence K = 44. If demand exceeds the host, the impact
    // stops at 100 and the agent's biomass falls to 0. 16777217 comes back as 16777216 because
    // single precision cannot hold it. Mortality already sees this year's impact, and onExit finds
    // the cell inactive.
    expectOutcomes({
        // K = 50 gives M = 14, which eats 12; then K = 44 gives M = 18.7727, which eats 16.3864.
        {"fed(growth)", "1 100 18.7727 28.3864"},
        {"fed(growth, {growthFunction: 'M+hostBiomass'})", "1 100 0 100"},
        {"fed(growth, {growthFunction: '0'})", "1 100 0 0"},
        {"fed(growth, {hostTrees: 'dbh>99'})", "1 0 0 0"},
        {"fed(growth, {consumption: 0})", "error: Error: the item 'feed': a 'consumption' of 0 is not valid!"},

        {"fed({hostTrees: undefined})", "1 130 10 0"},
        {"fed({hostBiomass: c => c.trees.count, onCalculate: () => 16777217})", "1 2 16777216 0"},
        {"fed({onCalculate() {}})", "1 100 0 0"},
        {"fed(growth, {mortality: 'agentImpact>28', onMortality: c => notes.push('died'), "
         "onExit: c => notes.push(c.active)}) + ' ' + notes",
         "0 0 0 28.3864 died,false"},
    });
}

/// Four trees with diameters of 30, 10, 40 and 20 cm. Each has 8 kg of foliage, 4 of fine and 16 of coarse roots.
class DryxImpact : public testing::Test
{
protected:
    // Sets up the stand and the model anew, so a test can attack several times and always meets
    // four intact trees.
    void attack(const QString& entries, const QString& more = "{}")
    {
        project.setTrees(
            {{"piab", 11, 11, 30, 25}, {"piab", 31, 11, 10, 10}, {"fasy", 51, 11, 40, 30}, {"piab", 71, 11, 20, 18}});
        project.create();
        // Creating the model computes masses of its own, so the round ones must be set afterwards
        // and before the agent runs.
        for (Tree& tree : trees()) {
            tree.foliageMass = 8;
            tree.fineRootMass = 4;
            tree.coarseRootMass = 16;
        }
        // Runs the agents alone, not a model year, so no growth changes the masses before they are
        // checked.
        project.script(QString("makeAgent(100, {c: everywhere(), i: harm([%1], %2)}); Dryx.run(1)").arg(entries, more));
    }

    // The reference is valid until attack() creates the next model.
    std::vector<Tree>& trees() { return project.model().ru(0)->trees(); }

    // Takes a data member, a member function or a lambda, since std::invoke handles them all.
    // Flags and masses alike come back as doubles, one per tree in the order of the stand.
    template <class Value>
    std::vector<double> each(Value value)
    {
        std::vector<double> values;
        for (const Tree& tree : trees())
            values.push_back(std::invoke(value, tree));
        return values;
    }

    static auto near(const std::vector<double>& values) { return Pointwise(DoubleNear(1e-5), values); }

    AgentProject project;
};

TEST_F(DryxImpact, KillsTheTreesThatItsFiltersAndLimitsSelect)
{
    // maxBiomass does not limit kills, and 2.9 trees are cut to 2. An order makes the fraction
    // take the thickest two, 40 and 30 cm. In the case with two entries the second one has no
    // order but still follows the first one's: after the 10 cm tree it takes the one of 20 cm, not
    // the first of the stand. A limit that is NaN, negative or zero selects nothing.
    const std::tuple<const char*, const char*, std::vector<double>> cases[] = {
        {"{target: 'tree', maxBiomass: 1}", "{}", {1, 1, 1, 1}},
        {"{target: 'tree', treeFilter: 'dbh>15'}", "{hostTrees: 'species=piab'}", {1, 0, 0, 1}},
        {"{target: 'tree', maxTrees: 2.9}", "{}", {1, 1, 0, 0}},
        {"{target: 'tree', fractionOfTrees: 0.5, order: '-dbh'}", "{}", {1, 0, 1, 0}},
        {"{target: 'tree', maxTrees: 1, order: 'dbh'}, {target: 'tree', maxTrees: 1}", "{}", {0, 1, 0, 1}},
        {"{target: 'tree'}", "{impactFilter: () => NaN}", {0, 0, 0, 0}},
        {"{target: 'tree', fractionOfTrees: NaN}, {target: 'tree', fractionPerTree: NaN}, "
         "{target: 'tree', maxTrees: NaN}, {target: 'tree', maxTrees: -1}, {target: 'tree', maxBiomass: 0}",
         "{}",
         {0, 0, 0, 0}},
    };
    for (const auto& [entries, more, dead] : cases) {
        SCOPED_TRACE(entries);
        attack(entries, more);
        EXPECT_EQ(each(&Tree::isDead), dead);
        // Each tree killed by an agent must carry the flag, and no survivor may.
        EXPECT_EQ(each([](const Tree& tree) { return tree.hasFlag(TreeAffectedDryx); }), dead);
        EXPECT_EQ(project.number("select treesKilled from dryx"), std::count(dead.begin(), dead.end(), 1));
    }
}

TEST_F(DryxImpact, EatsFoliageUpToItsLimit)
{
    // The trees hold 8 kg each. With a limit of 10 the first loses all and the second 2.01, so the
    // sum ends 0.01 above the limit. Fractions per tree are clamped to the range from 0 to 1: 3
    // eats a tree bare and -1 eats nothing.
    const std::tuple<const char*, std::vector<double>, double> cases[] = {
        {"fractionPerTree: 0.25", {6, 6, 6, 6}, 8},
        {"maxBiomass: 10", {0, 5.99, 8, 8}, 10.01},
        {"fractionPerTree: 3, maxTrees: 1", {0, 8, 8, 8}, 8},
        {"fractionPerTree: -1", {8, 8, 8, 8}, 0},
    };
    for (const auto& [settings, foliage, eaten] : cases) {
        SCOPED_TRACE(settings);
        attack(QString("{target: 'foliage', %1}").arg(settings));
        EXPECT_THAT(each(&Tree::foliageMass), near(foliage));
        EXPECT_NEAR(project.number("select totalImpact from dryx"), eaten, 1e-9);
    }
}

TEST_F(DryxImpact, EatsFineRootsFasterThanCoarseOnes)
{
    // The first tree loses 8 + 4 kg. The last 7 kg are 7 / (4 * 3 + 16) of the second one's coarse roots.
    attack("{target: 'roots', fractionPerTree: 0.5, fineRootMultiplier: 3, maxBiomass: 19}");
    // The share of 7/28 = 0.25 takes 4 of the 16 kg of coarse roots. Fine roots lose three times
    // that share, 3 of 4 kg. For the first tree 0.5 * 3 is capped at 1, so all of its fine roots
    // go.
    EXPECT_THAT(each(&Tree::coarseRootMass), near({8, 12, 16, 16}));
    EXPECT_THAT(each(&Tree::fineRootMass), near({0, 1, 4, 4}));
    EXPECT_NEAR(project.number("select totalImpact from dryx"), 19, 1e-9);
}

TEST_F(DryxImpact, CountsButSparesTreesInASimulation)
{
    attack("{target: 'foliage'}, {target: 'roots'}, {target: 'tree'}", "{simulate: true, onImpact: () => 3}");
    // Each tree counts 8 kg of foliage and 20 kg of roots; the kills add to treesKilled but not to
    // totalImpact.
    expectSameRows(project, "select treesKilled, totalImpact from dryx", "values (4, 4 * 28)");
    // An untouched tree gives 0 + 8 + 16 = 24, so a flag that was set would show up in the sum as
    // well.
    EXPECT_THAT(each([](const Tree& tree) { return tree.flags + tree.foliageMass + tree.coarseRootMass; }),
                near({24, 24, 24, 24}));
}

TEST_F(DryxImpact, AFractionBothCapsTheTreesAndPicksThemAtRandom)
{
    // Ten trees and a half: the mean of min(5, Binomial(10, 0.5)) is 4.385, with a standard deviation of 0.91.
    project.setStand({{"piab", 10, 20, 30}});
    // The simulation spares the trees, so all 1000 years draw from the same ten.
    project.define(
        "makeAgent(100, {c: everywhere(), i: harm([{target: 'tree', fractionOfTrees: 0.5}], {simulate: 1})})");
    project.script("for (let year = 0; year < 1000; ++year) Dryx.run(year)");
    EXPECT_EQ(project.number("select max(treesKilled) from dryx"), 5);
    // The mean of 1000 years has a standard error of 0.91 / sqrt(1000) = 0.029, so the tolerance
    // is about four of them.
    EXPECT_NEAR(project.number("select avg(treesKilled) from dryx"), 4.385, 0.12);
}

TEST_F(DryxImpact, KillsAndBrowsesSaplings)
{
    project.set("model.settings.regenerationEnabled", true);
    // The first agent settles only where a sapling is taller than 1 m. Its two equal entries must
    // count the victim once, and saplings are killed and browsed here in spite of 'simulate'. The
    // deer run second and meet what is left.
    project.define(R"(makeAgent(50, {
        c: new DryxColonization({dispersalFilter: 1, saplingFilter: "height>1"}),
        i: harm([{target: "sapling", treeFilter: "height>1"}, {target: "sapling", treeFilter: "height>1"},
                 {target: "browsing"}, {target: "sapling", fractionOfTrees: NaN}], {simulate: true}),
        table: new DryxOutput({tableName: "cells", columns: [], outputFilter: "active"})});
        makeAgent(100, {name: "deer", c: everywhere(), i: harm([{target: "browsing", treeFilter: "species=fasy"}]),
                        table: new DryxOutput({tableName: "deer", columns: []})});)");
    SaplingCell* cells = project.model().ru(0)->saplingCells();
    // Sapling cells are 2 m wide, so number 24 ends at 50 m and number 25 starts there. They lie
    // in different cells of the first agent but in the same one of the deer.
    SaplingCell& west = cells[24];
    SaplingCell& east = cells[25];
    west.addSapling(2.0, 9, 0);
    const SaplingCohort* survivor = west.addSapling(0.5, 3, 0);
    const SaplingCohort* spared = east.addSapling(0.5, 3, 0);
    east.addSapling(0.5, 3, 1);
    // The state is not kept up to date by addSapling() and has to be worked out before it can be
    // checked.
    west.checkState();
    ASSERT_EQ(west.state, StateFull);
    project.script("Dryx.run(1)");

    EXPECT_EQ(west.occupiedSlots(), 1);
    // With the tall sapling gone the cell opens again, and the freed slot carries no flags over to
    // its next occupant.
    EXPECT_EQ(west.state, StateOpen);
    EXPECT_EQ(west.saplings[0].flags, 0);
    EXPECT_EQ(survivor->flags, SaplingBrowsed);
    EXPECT_EQ(spared->flags, 0);
    const QString counts = "select idx, hostSaplings, saplingKilled, saplingImpact from ";
    // Only the western cell gives a row: two hosts, one killed, and the survivor browsed.
    expectSameRows(project, counts + "cells", "values (0, 2, 1, 1)");
    // Three saplings are left for the deer, of which only the one of the second species passes the
    // filter.
    expectSameRows(project, counts + "deer", "values (0, 3, 0, 1)");
    expectSameRows(project, "select saplingKilled, saplingImpact from dryx", "values (1, 1), (0, 1)");
}

} // namespace
