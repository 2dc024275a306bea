/*
 * Runs small simulated landscapes with scripted agents and compares cells, trees, output tables
 * and error texts with values worked out by hand. A test sets up an AgentProject with its trees or
 * stands, defines the agents in a script and then either creates the project, which makes the
 * agents available to scripts, or runs it for some years. Script variables persist between the
 * snippets of a test, so the entries of an outcome table build on each other and their order
 * matters. The last part simulates three agents with one and with eight threads and expects equal
 * tables.
 */
#include "dryx/agent_project.h"

#include "support/raised_message.h"
#include "support/refusals.h"

#include "support/table_checks.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(DryxAgent, HasSmallCellsOnlyInTheProjectAreaAndLargeOnesEverywhere)
{
    AgentProject project(500, 200);
    // The project area ends at x = 260, within the third column of 100 m cells and the first
    // column of 300 m cells.
    project.setStandGrid([](double x, double) { return x < 260 ? 1 : -1; });
    project.define(R"(
        var small = makeAgent(20, {name: "small", c: everywhere()});
        var unit = makeAgent(100, {name: "unit", c: everywhere()});
        var large = makeAgent(300, {name: "large", c: everywhere()});)");
    project.run();

    // 260 / 20 gives 13 columns and 200 / 20 gives 10 rows. The 100 m cells count in three
    // columns, the third reaching past the area's edge. Of the two 300 m cells, the one starting
    // at x = 300 is not colonised.
    EXPECT_THAT(project.numbers("select NColonized from dryx"), ElementsAre(13 * 10, 3 * 2, 1));
    // Grid sizes cover the whole 500 x 200 m and round up, so 300 m cells make 2 x 1.
    // isCellValid() goes by this extent: it accepts 4/1, although cell() refuses that position
    // because it lies outside the project area.
    expectOutcomes({
        {"[small.width, small.height, large.width, large.height].join()", "25,10,2,1"},
        {"[unit.isCellValid(4, 1), unit.isCellValid(5, 1)].join()", "true,false"},
        {"unit.cell(4, 1)", "error: Error: DryxAgent:cell: invalid position 4/1 (agent unit)"},
        {"large.cell(1, 0).info() + large.cell(1, 0).trees.count", "[1 - large]0"},
        {"large.info()", "Agent: large\nCell-size: 300\nDescription: test\n\n=========================\n"
                         "Item: life\n=========================\nType: DryxLifeCycle\nDesc: \n"
                         "Item: c\n=========================\n*** base class DryxItem ****\n"
                         "Variables: index,active,spreading,yearsLiving,cumYearsLiving,outbreakYears"},
    });
}

TEST(DryxAgent, EveryTreeLiesInTheOneCellUnderItsStem)
{
    AgentProject project(300, 100);
    // The stems stand just beside cell borders, at 9 and 11 or 199 and 201, so a tree assigned by
    // anything but its stem position would turn up in the neighbouring cell.
    project.setTrees({{"piab", 9, 9, 10, 10},
                      {"piab", 11, 9, 20, 18},
                      {"fasy", 49, 51, 30, 25},
                      {"piab", 199, 99, 40, 30},
                      {"piab", 201, 1, 50, 33}});
    project.create();
    // Lists the occupied cells as x/y:sum of dbh, row by row. Trees sharing a cell are added up:
    // with 50 m cells, 10 and 20 fall into 0/0 and give 30.
    project.script(R"(function dbhByCell(size) {
        const agent = makeAgent(size, {}), found = [];
        for (let y = 0; y < agent.height; ++y)
            for (let x = 0; x < agent.width; ++x)
                if (agent.cell(x, y).trees.count > 0)
                    found.push(x + "/" + y + ":" + agent.cell(x, y).trees.sum("dbh"));
        return found.join(" ");
    })");
    // From the first `var cell` on, the entries work on the same cell, whose dbh values start as
    // 10 and 20. Adding a tree of 7 makes 37, and killing the one of 10 leaves 27.
    expectOutcomes({
        {"dbhByCell(10)", "0/0:10 1/0:20 20/0:50 4/5:30 19/9:40"},
        {"dbhByCell(50)", "0/0:30 4/0:50 0/1:30 3/1:40"},
        {"dbhByCell(100)", "0/0:60 1/0:40 2/0:50"},
        {"dbhByCell(200)", "0/0:100 1/0:50"},

        // A filter lasts for one script call, and trees that come or go are noticed.
        {"var cell = makeAgent(20, {}).cell(0, 0); cell.trees.filter('dbh>15'); cell.trees.count", "1"},
        {"cell.trees.count", "2"},
        {"cell.trees.filter('dbh>15'); cell.reloadTrees(); cell.trees.count", "2"},
        {"Globals.addSingleTrees(0, 'x;y;dbh;height;species\\n5;5;7;7;fasy'); cell.trees.sum('dbh')", "37"},
        {"cell.trees.kill('dbh=10'); cell.reloadTrees(); cell.trees.sum('dbh')", "27"},
        {"cell.saplings.count", "0"},
    });
    project.run();
    // The cell object from before the simulated year still works after it and finds the trees of
    // 20 and 7.
    EXPECT_EQ(project.text("cell.trees.count"), "2");
}

TEST(DryxAgent, ScriptsReadAndWriteCellVariables)
{
    AgentProject project;
    // 50 m cells on 100 x 100 m make 2 x 2 cells, with index 0 and 1 in the southern row and 2 and
    // 3 above, so cell(1, 0) has index 1.
    project.define("var bug = makeAgent(50, {climateVariables: ['MAT']}); var cell = bug.cell(1, 0);").create();
    // The values carry over from entry to entry: 2 everywhere, times index gives 0 2 4 6, plus 1
    // gives 1 3 5 7, and index 1 is then set to 9. Recreating `g` after it was added leaves the
    // agent's values at 0 0 5 0. The draw grid sums to 7 because one cell is active by then: 4 + 1
    // + 1 + 1.
    expectOutcomes({
        {"bug.addVariable('v'); bug.updateVariable('v', 2); valuesOf(bug, 'v')", "2 2 2 2"},
        {"bug.updateVariable('v', 'v*index'); valuesOf(bug, 'v')", "0 2 4 6"},
        {"bug.updateVariable('v', c => c.value('v') + 1); valuesOf(bug, 'v')", "1 3 5 7"},
        {"bug.updateVariable('v', {})", "error: Error: DryxAgent::updateVariable - no function provided!"},
        {"cell.setValue('v', 9); valuesOf(bug, 'v')", "1 9 5 7"},
        {"bug.updateVariable('v', () => 'a')", "error: Error: DryxAgent::updateVariable: return of Javascript function "
                                               "not numeric! Result:a (likewise in 3 more cells)"},
        {"bug.updateVariable('active', 1)", "error: Error: DryxAgent.updateVariable: the agent 'bug' has no variable "
                                            "'active' of its own; add it with addVariable() first"},
        {"bug.addVariable('v')", "error: Variable 'v' (for a grid) already in the list of DryxCell variables!"},

        {"var g = new Grid(); g.create(2, 2, 50); bug.addVariable(g, 'w'); g.setValue(0, 1, 5); g.name", "w"},
        {"g.create(1, 1, 50); valuesOf(bug, 'w')", "0 0 5 0"},
        {"bug.addVariable(new Grid(), 'u')",
         "error: DryxAgent::addVariable: the variable 'u' of the agent 'bug' needs a grid of 2 x 2 cells of 50 m."},

        {"cell.setValue('active', 1); cell.setValue('spreading', 2); [cell.active, cell.spreading].join()",
         "true,false"},
        {"cell.setValue('cumYearsLiving', 3); cell.cumYearsLiving", "0"},
        {"cell.setValue('yearsLiving', 3)", "error: setValueCell: read-only property: yearsLiving"},
        {"cell.setValue('index', 3)", "error: setValueCell: read-only property: index"},
        {"cell.setValue('MAT', 3)",
         "error: setValueCell: attempting to update a climate variable: climate variables are read only!"},
        {"[cell.hasValue('MAT'), cell.hasValue('year')].join()", "true,false"},

        {"bug.updateDrawGrid(c => c.active ? 4 : 1); bug.drawGrid.sum('x')", "7"},
        {"bug.updateDrawGrid(() => 'a')",
         "error: DryxAgent::updateDrawCell: return of Javascript function not numeric! Result:a"},
        {"bug.saveGrid('index*10', 'index.asc'); new Grid('index.asc').value(0, 1)", "20"},
    });

    // Drops what the successful saveGrid() above may have logged, so that the check below concerns
    // the failing call alone.
    project.clearLog();
    EXPECT_EQ(raisedMessage([&] { project.script("bug.saveGrid('index', 'no/such/folder.asc')"); }),
              "The raster '" + project.path("no/such/folder.asc").toStdString() +
                  "' could not be written: No such file or directory");
    EXPECT_THAT(project.logText(), Not(HasSubstr("Saved grid")));
}

TEST(DryxAgent, ClimateVariablesFollowTheYearsOfTheClimateTable)
{
    AgentProject project;
    // With 100 m cells the agent has a single cell, so the table gets one row per year. The note
    // taken in onSetup is a sum over all variables, and it is 0 because no year has been simulated
    // yet.
    project.define(R"(
        var names = ["MAP", "GDD", "GDD10", "PMonth7", "MAT", "TMonth12"];
        makeAgent(100, {climateVariables: names, table: new DryxOutput({tableName: "cells", columns: names}),
                        onSetup(agent) { notes.push(valuesOf(agent, names.join("+"))); }});)");
    // January to June are mild, the rest is cold; the second year is two degrees warmer and twice as wet.
    project.changeClimate("update temperate set prec = year - 1990, min_temp = 2 * (year - 1991) + (month <= 6) * 12");
    // Needs a statement of its own: within one SQL update, `min_temp` on the right-hand side would
    // still be the old value. Equal minimum and maximum make the daily mean equal to both.
    project.changeClimate("update temperate set max_temp = min_temp");
    project.run(2);

    EXPECT_EQ(project.notes(), "0");
    // January to June has 181 days in the first year and 182 in the second, a leap year. At 12
    // degrees a day adds 7 to GDD and 2 to GDD10, at 14 degrees 9 and 4. The colder months add
    // nothing. Precipitation is 1 a day, then 2, hence 365 and 2 * 366 = 732.
    expectSameRows(project, "select MAP, GDD, GDD10, PMonth7, MAT, TMonth12 from cells",
                   "values (365, 181 * 7, 181 * 2, 31, 181 * 12 / 365.0, 0),"
                   "(732, 182 * 9, 182 * 4, 62, 2 + 182 * 12 / 366.0, 2)");
}

TEST(DryxAgent, HearsOnceOfEachRemovalThatItAskedFor)
{
    AgentProject project(200, 100);
    project.setTrees({{"piab", 11, 11, 10, 10}, {"piab", 15, 11, 20, 18}, {"piab", 19, 11, 30, 25}});
    // The first agent sets its filter twice with harvest in both, and must still hear of a
    // harvested tree once. The second asks for harvest alone.
    project.define(R"(
        var listener = name => makeAgent(100, {name, userName: name, onTreeRemoved(cell, tree, reason) {
            notes.push([this.userName, cell.info(), tree.dbh, reason].join());
        }});
        var first = listener("a"), second = listener("b");
        first.onTreeRemovedFilter = Tree.RemovedHarvest;
        first.onTreeRemovedFilter = Tree.RemovedHarvest + Tree.RemovedCutDown;
        second.onTreeRemovedFilter = Tree.RemovedHarvest;)");
    project.create();
    // notes.splice(0) returns the notes and empties the array, so an entry sees just its own
    // events. The last tree falls to the impact of a third agent, a reason that neither filter
    // includes. That agent has no onTreeRemoved handler, so setting its filter is an error.
    expectOutcomes({
        {"first.cell(0, 0).trees.harvest('dbh=10'); notes.splice(0).join(' ')", "b,[0 - b],10,2 a,[0 - a],10,2"},
        {"first.cell(0, 0).trees.kill('dbh=20'); notes.splice(0).join(' ')", "a,[0 - a],20,32"},
        {"makeAgent(100, {c: everywhere(), i: harm([{target: 'tree'}])}).run(); notes.length", "0"},
        {"Dryx.agent('bug').onTreeRemovedFilter = 1",
         "error: Error: set onTreeRemovedFilter: handler onTreeRemoved not available!"},
    });
}

TEST(DryxAgent, ARemovalOutsideItsCellsGivesAnEmptyCellAndAHandlerErrorFailsTheYear)
{
    AgentProject project(200, 100);
    // The area ends at x = 130, so trees also stand in the listener's second column, from 100 to
    // 200, for which it has no cell.
    project.setStandGrid([](double x, double) { return x < 130 ? 1 : -1; }).setStand({{"piab", 200, 10, 20}});
    // The handler skips trees in its regular cell, then writes to the empty cell, calls die() on
    // it and reads from it. None of this may fail by itself; the values leave through the thrown
    // text, which also shows that a handler's error ends the year.
    project.define(R"(
        makeAgent(100, {name: "listener", onSetup(agent) { agent.onTreeRemovedFilter = 1; }, onTreeRemoved(cell, tree) {
            if (tree.x < 100)
                return;
            cell.active = true;
            cell.die();
            throw [cell.active, cell.value("index"), cell.info(), cell.trees.count, cell.saplings.count].join();
        }});
        makeAgent(200, {c: everywhere(), i: harm([{target: "tree"}])});)");
    // Inactive, index 0, an empty info text, no trees and no saplings.
    EXPECT_THAT(project.tryRun().toStdString(), HasSubstr("Javascript error in event onTreeRemoved: false,0,,0,0"));
}

TEST(DryxAgent, AHandlerThatVisitsOtherCellsLeavesTheRunningCellAsItWas)
{
    AgentProject project;
    // Four trees stand in cell 0/0, one of them a fasy that the host filter leaves out. The tree
    // of 50 stands alone in cell 1/1.
    project.setTrees({{"piab", 11, 11, 10, 10},
                      {"piab", 21, 11, 20, 18},
                      {"fasy", 31, 11, 30, 25},
                      {"piab", 41, 11, 40, 30},
                      {"piab", 91, 91, 50, 33}});
    // Both handlers look into cell 1/1 while cell 0/0 is being processed: onTreeRemoved counts its
    // trees, and onImpact kills them, which sets off further onTreeRemoved calls. The filter 63 is
    // 1 + 2 + 4 + 8 + 16 + 32, so it has the six lowest bits set.
    project.define(R"(makeAgent(50, {
        c: new DryxColonization({dispersalFilter: "index=0"}),
        i: harm([{target: "tree", maxTrees: 1}, {target: "tree", maxTrees: 1}], {hostTrees: "species=piab",
            onImpact(cell) {
                cell.agent.cell(1, 1).trees.kill();
                notes.push(cell.info(), cell.trees.filter("1"), cell.trees.sum("dbh"));
            }}),
        onSetup(agent) { agent.onTreeRemovedFilter = 63; },
        onTreeRemoved(cell, tree) { notes.push(tree.dbh + ":" + cell.agent.cell(1, 1).trees.count); }
    });)");
    project.script("Dryx.run(1)");
    // The two impact entries take the trees of 10 and 20 while cell 1/1 still has its tree.
    // Afterwards `cell` is still 0/0 with its host trees: one is left, of dbh 40, as the 30 is a
    // fasy. The count during the removal of the 50 is left open by the dot.
    EXPECT_THAT(project.notes(), testing::MatchesRegex(R"(10:1 20:1 50:. \[0 - bug\] 1 40)"));
}

TEST(DryxAgent, AScriptCanRunOneCellOrOneItemOfIt)
{
    AgentProject project;
    project.setTrees({{"piab", 11, 11, 10, 10}, {"piab", 21, 11, 20, 18}, {"piab", 31, 11, 30, 25}});
    project.define("var bug = makeAgent(50, {c: everywhere(), i: harm([{target: 'tree', maxTrees: 1}])});").create();
    // Running the cell colonises it, so yearsLiving and spreading add up to 2, and kills the tree
    // of 10: 60 - 10 = 50. Running the item alone kills the tree of 20 but does not advance the
    // life cycle, so yearsLiving stays 1.
    expectOutcomes({
        {"var cell = bug.cell(0, 0); bug.run(cell); valuesOf(bug, 'yearsLiving+spreading')", "2 0 0 0"},
        {"cell.trees.sum('dbh')", "50"},
        {"bug.item('i').runCell(cell); cell.yearsLiving", "1"},
        {"cell.trees.sum('dbh')", "30"},
    });
}

/// A defoliator without scripts, which runs in parallel, and two agents with handlers. Nothing is left to chance.
constexpr auto threeAgents = R"(
    var table = name => new DryxOutput({tableName: name, columns: ["active", "yearsLiving"]});
    makeAgent(20, {name: "moth",
        spread: new DryxDispersal({kernel: 'exp(-x/30)', maxDistance: 70}),
        settle: new DryxColonization({dispersalFilter: "dispersalGrid>0.01", treeFilter: "species=piab",
                                      initialAgentBiomass: "foliagemass/100"}),
        feed: new DryxBiomass({hostTrees: "species=piab", hostBiomass: "foliagemass", mortality: 0, consumption: 5,
                               growthFunction: 'K/(1+(K/M-1)*exp(-r*t))', growthRateFunction: 1, growthIterations: 4}),
        harm: harm([{target: "foliage", maxBiomass: "agentImpact"}, {target: "tree", order: "-dbh", maxTrees: 1}]),
        table: new DryxOutput({tableName: "moth", columns: ["dispersalGrid", "agentBiomass"]}),
        onSetup(agent) { agent.cell(3, 9).spreading = agent.cell(16, 2).spreading = true; }});
    var visits = 0;
    makeAgent(100, {name: "rot",
        settle: new DryxColonization({dispersalFilter: () => ++visits % 3 == 0, treeFilter: tree => tree.dbh > 15}),
        harm: harm([{target: "tree", maxTrees: () => visits % 4, order: "dbh"}]), table: table("rot")});
    makeAgent(200, {name: "beetle", settle: everywhere(),
        harm: harm([{target: "tree", treeFilter: "mod(incsum(1),7)=0", maxTrees: 3}]), table: table("beetle"),
        onYearEnd(agent) { if (Globals.year == 2) agent.onTreeRemovedFilter = 1; },
        onTreeRemoved() { ++visits; }});)";

// Simulates four years with the given number of threads, checks that the tables of that run agree
// with each other and returns their rows for comparison between runs. The script counter `visits`
// is shared by the handlers of two agents and decides on colonisation and on the number of trees
// killed, so a changed order of calls would change the results.
std::vector<Rows> simulateThreeAgents(int threads)
{
    AgentProject project(400, 400);
    project.set({{"system.settings.multithreading", threads > 1}, {"system.settings.threadCount", threads}});
    project.setStand({{"piab", 150, 10, 30}, {"fasy", 50, 10, 30}}).enableOutputs({"treeremoved", "stand"});
    // The beetle sets its removal filter at the end of year 2, so its handler adds to `visits`
    // only from then on.
    project.define(threeAgents).run(4);

    // The yearly sums over an agent's cells have to match its row for that year in the summary
    // table.
    for (const QString agent : {"moth", "rot", "beetle"})
        expectSameRows(project,
                       "select sum(treesKilled), sum(volumeKilled), sum(totalImpact) from " + agent + " group by year",
                       "select treesKilled, volumeKilled, totalImpact from dryx where agent = '" + agent + "'");
    // Counts the same deaths from the side of the trees: the agents' kills of a year together must
    // equal the removed trees that carry this reason and flag.
    expectSameRows(
        project, "select sum(treesKilled), sum(volumeKilled) from dryx group by year",
        "select count(*), sum(volume_m3) from treeremoved where reason = 0 and treeFlags & 8192 group by year");
    // Without this, the comparisons above would also hold if no tree had been killed at all.
    EXPECT_GT(project.number("select min(n) from (select sum(treesKilled) n from dryx group by agent)"), 10);

    // The removed trees are sorted by year and id, so the order in which they were written does
    // not matter. The other tables are compared in the order the query returns.
    return {project.rows("select * from dryx"),
            project.rows("select * from moth"),
            project.rows("select * from rot"),
            project.rows("select * from beetle"),
            project.rows("select * from stand"),
            project.rows("select year, id, foliageMass from treeremoved order by 1, 2")};
}

TEST(DryxAgent, TheTablesAgreeOnWhatWasKilledAndDoNotDependOnThreads)
{
    const std::vector<Rows> serial = simulateThreeAgents(1);
    const std::vector<Rows> parallel = simulateThreeAgents(8);
    for (std::size_t table = 0; table < serial.size(); ++table)
        EXPECT_TRUE(serial[table] == parallel[table]) << "table " << table;
}

TEST(DryxAgent, RefusesArgumentsThatMakeNoSenseOrNameNothing)
{
    AgentProject project(200, 100);
    project.define(R"(
        var bug = makeAgent(100, {c: everywhere()});
        bug.addVariable("damage");)");
    project.create();
    // Where a third text is given, it reads the value that the refused call was meant to change.
    // On 200 x 100 m with 100 m cells the columns are 0 and 1, so 2/0 is the first position beyond
    // the edge.
    expectRefusals({
        {"Dryx.agent('moth')", "There is no Dryx Agent with name: moth"},
        {"Dryx.run(NaN)", "Dryx.run: the year is NaN; give a whole number"},
        {"bug.cell(NaN, 0)", "DryxAgent.cell: the column x is NaN; give a whole number"},
        {"bug.cell(0, 1e12)", "DryxAgent.cell: the row y is 1000000000000; give a whole number"},
        {"bug.cell(2, 0)", "DryxAgent:cell: invalid position 2/0 (agent bug)"},
        {"bug.isCellValid(0.5, 0)", "DryxAgent.isCellValid: the column x is 0.5; give a whole number"},
        {"bug.onTreeRemovedFilter = -1",
         "DryxAgent.onTreeRemovedFilter: the sum of reasons is -1; give a whole "
         "number of 0 or more",
         "bug.onTreeRemovedFilter"},
        {"bug.updateVariable('damage', NaN)", "DryxAgent.updateVariable: the value is NaN; give a number",
         "bug.evaluate(bug.cell(0, 0), 'damage')"},
        {"bug.cell(0, 0).setValue('damage', Infinity)", "cell.setValue: the value is Infinity; give a number",
         "bug.cell(0, 0).value('damage')"},
        {"bug.cell(0, 0).value('damages')", "Invalid variable 'damages' for accessing cell variables"},
        {"bug.evaluate(null, 'damage')", "DryxAgent::evaluate: the argument is not a cell of the agent 'bug'."},
    });
    // The same calls with sensible arguments go through, so the refusals above are not due to the
    // setup.
    expectOutcomes(
        {{"bug.cell(1, 0).setValue('damage', 2); [bug.isCellValid(1, 0), bug.cell(1, 0).value('damage')]", "true,2"}});
    project.clearLog();
    // An unknown item is no error, unlike an unknown agent: the script gets null, and the log says
    // why.
    expectOutcomes({{"bug.item('d')", "null"}});
    EXPECT_THAT(project.logText(), HasSubstr("DryxAgent.item: the agent 'bug' has no item 'd'; it is null"));
}

} // namespace
