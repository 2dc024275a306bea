/*
 * Runs agents that own a DryxOutput item and checks the per-cell table it writes. Each test builds
 * its own project, defines the agent by script, lets years pass and then reads the result back
 * through SQL, from the CSV file or from the log. The world size divided by the agent's cell size
 * fixes the number of rows a year: a 200 x 100 m world with 100 m cells gives two.
 */
#include "dryx/agent_project.h"

#include "support/run_example.h"
#include "support/table_checks.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(DryxCellOutput, TakesAnyTextAsTheNameOfATableOrColumn)
{
    AgentProject project(200, 100);
    project.define(R"(makeAgent(100, {table: new DryxOutput(
        {tableName: 'a"; drop table dryx; --', columns: ["index", "index*2", "index", 'max(index, 0.5)']})});)");
    project.run(2);

    const QString table = R"("a""; drop table dryx; --")";
    // An `index` expression comes out as `idx`, a name the fixed columns already hold, so its two
    // copies become `idx_2` and `idx_3`. Cell 1 then reads 1, 1, 2, 1 and max(1, 0.5) = 1.
    expectSameRows(project, R"~(select year, idx, idx_2, "index*2", idx_3, "max(index, 0.5)" from )~" + table,
                   "values (1, 0, 0, 0, 0, 0.5), (1, 1, 1, 2, 1, 1), (2, 0, 0, 0, 0, 0.5), (2, 1, 1, 2, 1, 1)");
    // The drop statement in the table name must have stayed text: `dryx` still exists and has its
    // rows.
    EXPECT_EQ(project.number("select count(*) from dryx"), 2);
}

TEST(DryxCellOutput, ALaterItemTakesTheTableOverEvenAfterTheRunHasBegun)
{
    AgentProject project(200, 200);
    project.set({{"system.settings.multithreading", true}, {"system.settings.threadCount", 4}});
    project.define("makeAgent(200, {name: 'first', t: new DryxOutput({tableName: 'cells', columns: []})}).run();");
    project.run();
    EXPECT_THAT(project.numbers("select year from cells"), ElementsAre(1));

    project.script("makeAgent(100, {t: new DryxOutput({tableName: 'Cells', columns: ['index+1']})})");
    project.run();
    // SQL ignores case in table names, so 'Cells' is the same table as 'cells'. The row of year 1
    // is gone, and the four 100 m cells of the new agent fill year 2.
    expectSameRows(project, R"(select year, "index+1" from cells)", "values (2, 1), (2, 2), (2, 3), (2, 4)");
}

TEST(DryxCellOutput, WritesAFileIfTheProjectSaysSo)
{
    AgentProject project;
    project.set("output.cells.mode", "file");
    project.define("makeAgent(100, {t: new DryxOutput({tableName: 'cells', columns: ['active+7']})})").run();
    EXPECT_EQ(project.read("output/cells.csv").toStdString(),
              "year;idx;hostTrees;treesKilled;volumeKilled;totalImpact;hostSaplings;saplingImpact;saplingKilled;"
              "active+7\n1;0;0;0;0;0;0;0;0;7\n");
}

TEST(DryxCellOutput, NeedsNoEnabledElementInTheProjectFile)
{
    AgentProject project;
    project.define("makeAgent(100, {t: new DryxOutput({tableName: 'cells', columns: []})})");
    project.set({{"system.settings.logLevel", "debug"}, {"system.logging.logFile", "log.txt"}});
    runZarvoc(project, 2);

    EXPECT_THAT(project.numbers("select year from cells"), ElementsAre(1, 2));
    const std::string log = project.read("log/log.txt").toStdString();
    EXPECT_THAT(log, HasSubstr("setup of output \"Dryx cell level output\""));
    EXPECT_THAT(log, Not(HasSubstr("is not present")));
}

TEST(DryxCellOutput, IsWrittenWithAWarningWhenTheProjectFileSwitchesItOff)
{
    AgentProject project;
    project.define("makeAgent(100, {name: 'moth', t: new DryxOutput({tableName: 'cells', columns: []})})");
    project.set("output.cells.enabled", false);
    const Outcome run = tryZarvoc(project, 2);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The warning is printed while the run still succeeds, so the exit code alone would not reveal
    // it.
    EXPECT_THAT(run.output, HasSubstr("The project file switches the output 'cells' off, but the DryxOutput item of "
                                      "agent 'moth' decides: the table is written all the same.\n"));
    EXPECT_THAT(project.numbers("select year from cells"), ElementsAre(1, 2));
    project.set("output.cells.enabled", true);
    EXPECT_THAT(tryZarvoc(project, 2).output, Not(HasSubstr("DryxOutput item")));
}

TEST(DryxCellOutput, AFaultyColumnWritesNoRow)
{
    AgentProject project;
    project.define("makeAgent(50, {t: new DryxOutput({tableName: 'cells', columns: ['index', 'dbh']})})");
    EXPECT_THAT(project.tryRun().toStdString(), HasSubstr("DryxOutput: in expression 'dbh' for cell 0."));
    // `index` can be evaluated for cell 0, but the row is written whole or not at all. The count
    // also shows that the table itself exists by then.
    EXPECT_EQ(project.number("select count(*) from cells"), 0);
}

} // namespace
