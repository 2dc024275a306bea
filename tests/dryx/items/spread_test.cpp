// How agents get about: dispersal, distribution, colonisation and the life cycle.

#include "dryx/agent_project.h"

#include "support/table_checks.h"

using testing::ElementsAre;

namespace {

// With cells of 10 m a distance of 15 m reaches the diagonal neighbours at 14.1 m but not the
// second ring at 20 m, so the front moves by exactly one ring a year.
TEST(DryxDispersal, AFrontAdvancesRingByRing)
{
    AgentProject project(200, 200);
    project.define(R"(makeAgent(10, {
        spread: new DryxDispersal({kernel: "1", maxDistance: 15}),
        settle: new DryxColonization({dispersalFilter: "dispersalGrid"}),
        table: new DryxOutput({tableName: "cells", columns: ["yearsLiving"], outputFilter: "active"}),
        onSetup(agent) { agent.cell(9, 8).active = agent.cell(9, 8).spreading = true; }});)");
    project.run(4);

    // After n years the settled square measures 2n + 1 cells a side: 9, 25, 49, 81. The sources of
    // a year are the cells settled the year before. Four rings around (9, 8) stay within the 20 x
    // 20 cells, so no border cuts them off.
    expectSameRows(project, "select NDispersing, NNewlyColonized, NColonized from dryx",
                   "values (1, 8, 9), (9, 16, 25), (25, 24, 49), (49, 32, 81)");
    // The index runs along rows of 20 cells, so remainder and quotient are column and row, and the
    // larger offset from the seed is the ring number.
    const QString ring = "max(abs(idx % 20 - 9), abs(idx / 20 - 8))";
    // A ring settled in year r has lived 4 - r years by year 4. The seed, set by hand, is no older
    // than the first ring.
    expectSameRows(project, "select distinct " + ring + ", yearsLiving from cells where year = 4 order by 1",
                   "values (0, 3), (1, 3), (2, 2), (3, 1), (4, 0)");
}

TEST(DryxDispersal, SourcesCombineAsIndependentChances)
{
    // The weights are 200 at the centre and 100 in the four next cells: a third and a sixth.
    AgentProject project(400, 200);
    // Cells 0 and 2 of the lower row are seeded, so cell 1 lies between two sources. The handler
    // starts out empty and is replaced in 'settings' by a later case.
    project.define(R"(
        var settings = {kernel: "200-x", maxDistance: 120, debugKernel: "kernel.asc", onBeforeSpread() {}};
        var bug = makeAgent(100, {spread: new DryxDispersal(settings), life: lifeCycle({dieAfterDispersal: true})});
        var spread = bug.item("spread");
        function seed() { for (const x of [0, 2]) bug.cell(x, 0).active = bug.cell(x, 0).spreading = true; })");
    // No year is run: the cases call the steps of the item one by one.
    project.create();
    // The diagonal neighbours at 141 m are out of reach, so the weights add up to 600. The cell
    // between the sources gets 1 - (5/6)^2 = 0.3056. The sources die after spreading, so in the
    // next case only the cell raised by the handler spreads. In the last one the chances of 1e-9
    // practically always fail: cell 3 loses its grid value and its activity, while cell 0 has a
    // grid value of 0 and stays active.
    expectOutcomes({
        {"var k = new Grid('kernel.asc'); [k.width, k.value(0, 0), k.value(1, 0), k.value(1, 1)].join()",
         "3,0,0.166667,0.333333"},
        {"seed(); spread.run(); valuesOf(bug, 'dispersalGrid')", "1 0.3056 1 0.1667 0.1667 0 0.1667 0"},
        {"valuesOf(bug, 'active+spreading')", "0 0 0 0 0 0 0 0"},

        // A value of 1 makes a source of any cell.
        {"settings.onBeforeSpread = item => item.grid.setValue(3, 1, 1); spread.run(); valuesOf(bug, 'dispersalGrid')",
         "0 0 0 0.1667 0 0 0.1667 1"},

        {"spread.grid.apply('if(x=1, 1, if(x>0, 0.1^9, 0))'); bug.cell(0, 0).active = bug.cell(3, 0).active = true;"
         "spread.decide(); valuesOf(bug, 'active') + ', ' + valuesOf(bug, 'dispersalGrid>0')",
         "1 0 0 0 0 0 0 1, 0 0 0 0 0 0 0 1"},
    });
}

TEST(DryxDispersal, ACellThatIsRaisedToOneBeforeItsTurnIsASourceToo)
{
    // The four next cells have the weight 1. The western column is only reached when its turn is over.
    AgentProject project(400, 200);
    // The weights add up to -3 + 4 = 1, so normalising leaves each neighbour at exactly 1.
    project.define(R"(makeAgent(100, {spread: new DryxDispersal({kernel: 'if(x=0, -3, 1)', maxDistance: 120})})
                          .cell(1, 0).spreading = true;)");
    project.run();
    // Cells take their turn by index. From cell 1 the value 1 passes on to 2, 3, 5, 6 and 7 in
    // time, which makes six sources. Cells 0 and 4 are raised too late.
    EXPECT_EQ(project.number("select NDispersing from dryx"), 6);
}

TEST(DryxDistribution, FollowsAMapInWorldCoordinatesAndItsHandler)
{
    AgentProject project(200, 100);
    // The map starts at 5000/7000 and not at zero. Its lower row holds 0, 1, 2 and 3, its upper
    // row the value -9999.
    project.writeRaster("map.asc", {5000, 7000, 200, 100}, 50,
                        [](double x, double y) { return y > 7050 ? -9999 : (x - 5025) / 50; });
    project.define(R"(
        var plain = makeAgent(100, {name: "plain", where: new DryxDistribution({map: ""})});
        var bug = makeAgent(50, {
            where: new DryxDistribution({map: "map.asc", onCalculate(item) { item.grid.apply("x-1"); }}),
            settle: new DryxColonization({dispersalFilter: "dispersalGrid"})});)");
    project.run();
    // The handler works on the values already read from the map. -9999 is treated like any other
    // number and becomes -10000, and only cells above 0 are settled.
    expectOutcomes({
        {"valuesOf(plain, 'dispersalGrid')", "1 1"},
        {"valuesOf(bug, 'dispersalGrid')", "-1 0 1 2 -10000 -10000 -10000 -10000"},
        {"valuesOf(bug, 'active')", "0 0 1 1 0 0 0 0"},
    });
}

// Two trees stand in cell 0, one in cell 1 and none in cells 2 and 3.
TEST(DryxColonization, NeedsAllCellFiltersAndAnyHostAndNoVeto)
{
    AgentProject project;
    project.setTrees({{"piab", 11, 11, 10, 10}, {"fasy", 21, 11, 30, 25}, {"fasy", 61, 11, 20, 18}}).create();
    // The biomass item is there because 'agentBiomass' exists only in an agent that has one.
    project.script(R"(function settled(settings, formula) {
        const agent = makeAgent(50, {settle: new DryxColonization(Object.assign({dispersalFilter: 0.2}, settings)),
                                     feed: new DryxBiomass({hostBiomass: 1, mortality: 0})});
        agent.run();
        return valuesOf(agent, formula || "active");
    })");
    // Any dispersal value above 0 lets a cell settle; it is not drawn as a chance. Cell filters
    // must all hold and stop at the first that fails, so the throwing one is not reached. Of the
    // tree filters one match by one tree is enough, and saplings and trees can stand in for each
    // other. Only the value false is a veto, not 0 or the text 'false'. An expression for the
    // initial biomass is summed over the trees, 0.1 + 0.3 = 0.4, while a function gets the cell.
    expectOutcomes({
        {"settled({})", "1 1 1 1"},
        {"settled({dispersalFilter: 'index-1'})", "0 0 1 1"},
        {"settled({cellFilter: ['index>0', c => c.value('index') < 3]})", "0 1 1 0"},
        {"settled({cellFilter: {a: 1, b: 0, c: () => { throw 'evaluated'; }}})", "0 0 0 0"},
        {"settled({treeFilter: 'species=piab'})", "1 0 0 0"},
        {"settled({treeFilter: ['dbh>99', tree => tree.dbh == 20]})", "0 1 0 0"},
        {"settled({treeFilter: 0})", "1 1 1 1"},
        {"settled({saplingFilter: 'height>0'})", "0 0 0 0"},
        {"settled({saplingFilter: 'height>0', treeFilter: 'dbh>0'})", "1 1 0 0"},
        {"settled({onCalculate: c => [false, 0, 'false', undefined][c.value('index')]})", "0 1 1 1"},
        {"settled({initialAgentBiomass: 'dbh/100'}, 'agentBiomass')", "0.4 0.2 0 0"},
        {"settled({initialAgentBiomass: c => c.trees.count + 1}, 'agentBiomass')", "3 2 1 1"},
    });
}

TEST(DryxLifeCycle, DecidesWavesSpreadAndDeathYearByYear)
{
    AgentProject project;
    project.create();
    // The single cell is activated by hand, and each of the eight years adds one digit to the
    // result.
    project.script(R"(function history(settings, formula) {
        const agent = makeAgent(100, {life: lifeCycle(settings), spread: new DryxDispersal({kernel: "1", maxDistance: 100})});
        agent.cell(0, 0).active = true;
        return [1, 2, 3, 4, 5, 6, 7, 8].map(year => (Dryx.run(year), valuesOf(agent, formula))).join("");
    })");
    // A pause counts from the first year without outbreak: a wave in years 1 to 3 and a start of 1
    // give the next wave in year 5. The start is asked once per wave, with outbreakYears already
    // back at 0: after 2 comes year 2, and after 3 more, counted from year 4, year 7. A duration
    // of 2.9 lasts 2 years. The spread filter sets off spreading in year 5 although the interval
    // of 99 has not passed. After a death in year 3 yearsLiving returns to 0, while cumYearsLiving
    // keeps the 3.
    expectOutcomes({
        {"history({}, 'outbreakYears')", "00000000"},
        {"history({outbreakStart: 0, outbreakDuration: 2}, 'outbreakYears')", "00000000"},
        {"history({outbreakStart: 1, outbreakDuration: 3}, 'outbreakYears')", "12301230"},
        {"var pauses = [2, 3, 9]; history({outbreakStart: c => pauses.shift() + c.outbreakYears, "
         "outbreakDuration: '2.9'}, 'outbreakYears')",
         "01200012"},

        {"history({spreadDelay: 3}, 'spreading')", "00111111"},
        {"history({spreadInterval: 3}, 'spreading')", "00100010"},
        {"history({spreadInterval: 99, spreadFilter: '2*(yearsLiving=5)'}, 'spreading')", "00001000"},
        {"history({spreadDelay: 2, dieAfterDispersal: true}, 'yearsLiving')", "12000000"},

        {"history({mortality: 1}, 'yearsLiving')", "12345678"},
        {"history({mortality: '(yearsLiving=3)/1000'}, 'yearsLiving+cumYearsLiving')", "24633333"},
    });
}

TEST(DryxLifeCycle, TakesItsWavesFromTheFirstCellThatExists)
{
    AgentProject project(200, 100);
    // The western half lies outside the project area, so cells 0 and 1 do not exist and cell 2 is
    // the first that does.
    project.setStandGrid([](double x, double) { return x > 100 ? 1 : -1; });
    project.define(R"(makeAgent(50, {life: lifeCycle({outbreakStart: "index", outbreakDuration: 1}),
        table: new DryxOutput({tableName: "cells", columns: ["outbreakYears"], outputFilter: "index=3"})});)");
    project.run(3);
    // Cell 3 has its wave in year 2, the index of cell 2; its own index would have put it in year
    // 3.
    EXPECT_THAT(project.numbers("select outbreakYears from cells"), ElementsAre(0, 1, 0));
}

} // namespace
