// Runs of zarvoc that load a stand snapshot saved by another run: the ids of the trees stay unique, and a snapshot is
// loaded only into the stand that it holds.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Two hectares, stand 1 in the west and stand 2 in the east, without mortality. A first run saves stand 1 with its
/// three trees, which get the ids 1 to 3. The later runs start with four trees on stand 2, which get those ids, and
/// plant three on stand 1 after the set-up.
class StandSnapshotRun : public testing::Test
{
protected:
    StandSnapshotRun()
    {
        project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 100 ? 1 : 2; });
        project.set({{"model.settings.mortalityEnabled", false},
                     {"model.management.enabled", true},
                     {"model.management.file", ""}});
        project.setTrees({{"piab", 20, 20, 30, 25}, {"piab", 50, 50, 40, 28}, {"piab", 80, 80, 50, 30}});
        project.setScript("function onAfterCreate() { Globals.saveStandSnapshot(1, 'stand1.db'); }");
        runZarvoc(project, 1);

        project.enableOutputs({"tree", "treeremoved"});
        project.setTrees({{"fasy", 120, 20, 20, 20},
                          {"fasy", 140, 40, 20, 20},
                          {"fasy", 160, 60, 20, 20},
                          {"fasy", 180, 80, 20, 20}});
    }

    /// The later run for 7 years, with `yearFive` at the start of year 5, and a harvest of every tree in year 6.
    Outcome runWith(const QString& yearFive)
    {
        project.setScript(("function onAfterCreate() {\n"
                           "    Globals.addSingleTrees(0, 'x;y;dbh;height;species\\n10;90;10;10;potr\\n"
                           "30;90;10;10;potr\\n50;90;10;10;potr');\n"
                           "}\n"
                           "function onYearBegin() {\n"
                           "    if (Globals.year == 5) {\n" +
                           yearFive +
                           "\n    }\n"
                           "    if (Globals.year == 6) { management.loadAll(); management.killAll(); }\n"
                           "}\n")
                              .toUtf8());
        return tryZarvoc(project, 7);
    }

    /// Pairs of year and id that more than one row of a table has.
    double repeatedIds(const QString& table) const
    {
        return project.number(
            QString("select count(*) from (select 1 from %1 group by year, id having count(*) > 1)").arg(table));
    }

    /// The ids of a table's rows in one year and of one species, in ascending order.
    std::string ids(const QString& table, int year, const QString& species) const
    {
        return project
            .rows(QString("select group_concat(id) from (select id from %1 where year = %2 and species = '%3' "
                          "order by id)")
                      .arg(table)
                      .arg(year)
                      .arg(species))
            .value(0)
            .value(0)
            .toString()
            .toStdString();
    }

    TestProject project;
};

} // namespace

TEST_F(StandSnapshotRun, LoadedTreesWhoseIdsAreTakenGetNewOnes)
{
    const Outcome run = runWith("Globals.loadStandSnapshot(1, 'stand1.db');");
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output + run.errors, HasSubstr("stand 1: 3 of its 3 trees got new ids"));

    EXPECT_EQ(repeatedIds("tree"), 0);
    EXPECT_EQ(repeatedIds("treeremoved"), 0);
    // The planted trees (5 to 7) are harvested by the load, the seven trees then standing in year 6.
    EXPECT_EQ(ids("treeremoved", 5, "potr"), "5,6,7");
    EXPECT_EQ(project.number("select count(*) from treeremoved where year = 6"), 7);
    // The trees of stand 2 keep their ids; those of the snapshot take ids that no tree of the run has had.
    EXPECT_EQ(ids("tree", 5, "fasy"), "1,2,3,4");
    EXPECT_EQ(project.number("select count(*) from tree where year = 5 and species = 'piab' and id > 7"), 3);
}

TEST_F(StandSnapshotRun, ASnapshotOfOneStandIsNotLoadedIntoAnother)
{
    const Outcome failed = runWith("Globals.loadStandSnapshot(2, 'stand1.db');");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_THAT(failed.output + failed.errors,
                HasSubstr("Globals.loadStandSnapshot: the stand snapshot '" + project.path("stand1.db").toStdString() +
                          "' holds no trees of stand 2; the stand is left as it is"));

    // The script that catches the refusal plants a pine, which the table shows.
    const Outcome caught = runWith("try { Globals.loadStandSnapshot(2, 'stand1.db'); }\n"
                                   "catch (error) {\n"
                                   "    if (error.message.includes('holds no trees of stand 2'))\n"
                                   "        Globals.addSingleTrees(1, 'x;y;dbh;height;species\\n50;50;10;10;pico');\n"
                                   "}");
    ASSERT_EQ(caught.exitCode, 0) << caught.output << caught.errors;
    EXPECT_EQ(project.number("select count(*) from tree where year = 5 and species = 'pico'"), 1);
    EXPECT_EQ(ids("tree", 5, "fasy"), "1,2,3,4");
    EXPECT_EQ(project.number("select count(*) from treeremoved where year = 5"), 0);
}

TEST_F(StandSnapshotRun, AFileThatIsNoStandSnapshotIsNamedWithTheTableItLacksAndChangesNothing)
{
    ASSERT_EQ(runWith("").exitCode, 0);
    const std::vector<std::string> withoutLoad = allRows(project.path("output/output.sqlite"));
    ASSERT_FALSE(withoutLoad.empty());

    querySqlite(project.path("model.sqlite"), "create table trees (ID integer, RUindex integer)");
    project.write("notes.sqlite", "no database at all\n");
    for (const char* file : {"model.sqlite", "notes.sqlite"}) {
        SCOPED_TRACE(file);
        const Outcome run = runWith(QString("Globals.loadStandSnapshot(1, '%1');").arg(file));
        EXPECT_EQ(run.exitCode, 1);
        const std::string said = "Globals.loadStandSnapshot: '" + project.path(file).toStdString() +
                                 "' is no stand snapshot: it is no SQLite database, or it has no table 'trees_stand'.";
        EXPECT_EQ(occurrences(run.output + run.errors, said), 1) << run.output << run.errors;
        EXPECT_EQ(allRows(project.path("output/output.sqlite")), withoutLoad);
    }
}
