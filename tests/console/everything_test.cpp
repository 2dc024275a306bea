// Runs of the project in the folder "everything", in which all processes act on one forest.

#include "model/tree/tree.h"
#include "support/run_example.h"
#include "support/table_checks.h"

#include <QFileInfo>

#include <map>
#include <string>
#include <vector>

namespace {

// The path is relative to the build folder: writeSpeciesDatabase puts ZARVO_BUILD_PATH in front of
// it, while runProject and startProject get it as it stands.
const QString folder = "tests/everything";

/// Five years see every process at work. For a long run, set ZARVO_TEST_YEARS and start console_tests directly.
int yearsToRun()
{
    // An unset variable, or one that holds no number, reads as 0, so the result is never below 5:
    // a setting of 3 still gives 5 years, and 200 gives 200.
    return std::max(5, qEnvironmentVariableIntValue("ZARVO_TEST_YEARS"));
}

/// Writes a species database that also has the species of the table qemgpp, as copies of the first one.
QString writeSpeciesDatabase(const TestProject& results)
{
    // The rows are added to a copy in the test's own folder, so the database in the build folder
    // stays as it was for other runs.
    const QString file =
        results.write("species.sqlite", results.read(ZARVO_BUILD_PATH "/" + folder + "/database/species.sqlite"));
    for (const QString id : {"abal", "lade", "pisy", "quro", "bepe", "quil", "pipi", "piha"}) {
        for (const QString table : {"species", "wind"}) {
            // A new row gets the highest rowid, which is how the update below finds it. Insert and
            // update must therefore alternate: with all inserts first, each update would rename
            // the same last row.
            querySqlite(file, QString("insert into %1 select * from %1 where rowid = 1").arg(table));
            querySqlite(
                file,
                QString("update %1 set shortName = '%2' where rowid = (select max(rowid) from %1)").arg(table, id));
        }
    }
    return file;
}

/// SQLite stores not-a-number as NULL, and reads 9e999 as infinity.
void expectAllTablesFilledWithNumbers(const TestProject& results)
{
    // The names come from the database itself, so a table that is added to the output later is
    // checked without a change here.
    for (const QVariantList& row : results.rows("select name from sqlite_master where type = 'table'")) {
        const QString table = row.first().toString();
        SCOPED_TRACE(table.toStdString());
        QStringList undefined;
        for (const QString& column : results.columns(table))
            undefined << QString("%1 is null or %1 in (9e999, -9e999)").arg(column);
        // A table without rows would pass the next check, which counts only rows with an undefined
        // value in at least one column.
        EXPECT_GT(results.number("select count(*) from " + table), 0);
        EXPECT_EQ(results.number("select count(*) from " + table + " where " + undefined.join(" or ")), 0);
    }
}

/// Every unit has one hectare, so its figures per hectare are totals.
void expectStandingTreesAgree(const TestProject& results)
{
    const QString trees = "select year, count(*), sum(basalArea), sum(volume_m3) from tree group by year";
    expectSameRows(results, "select year, sum(count_ha), sum(basal_area_m2), sum(volume_m3) from stand group by year",
                   trees);
    // Figures per hectare times the area of their row give totals: 20 trees per hectare on 4
    // hectares are 80 trees.
    expectSameRows(results,
                   "select year, sum(count_ha * area), sum(basal_area_m2 * area), sum(volume_m3 * area) from landscape "
                   "group by year",
                   trees);
    // Of the pools, only the branches are not eaten into by an agent after the year's statistics were taken.
    expectSameRows(results, "select year, branch_c * area_ha from carbon where ru = -1",
                   "select year, sum(branchMass) / 2 from tree where year > 0 group by year");
    // The tree side leaves out year 0, so the rows agree only if qemindicator starts with year 1.
    expectSameRows(results, "select year, sum(volume) from qemindicator group by year",
                   "select year, sum(volume_m3) from tree where year > 0 group by year");
    expectSameRows(results, "select year, ru, species, dbh_mean, height_max from dynamicstand order by 1, 2, 3",
                   "select year, ru, species, avg(dbh), max(height) from tree group by 1, 2, 3");
    // Only the years that kavuri holds are compared, so a year that it leaves out is no
    // difference.
    expectSameRows(results, "select year, count_trees from kavuri",
                   "select year, count(*) from tree where year in (select year from kavuri) group by year");
    expectSameRows(results, "select year, sum(cohort_count_ha) from sapling group by year",
                   "select year, sum(cohort_count_ha) from stand where year > 0 group by year");
}

/// A tree stands in every year from its first to its last, and is removed once, in the year after.
void expectEveryTreeStaysOrIsRemovedOnce(const TestProject& results)
{
    // Counts the trees that break the rule, with a removal row carrying its year in "removal". A
    // tree standing in years 0 to 3 and removed in year 4 has 5 rows, 5 distinct years and a
    // removal sum of 4, its last year, so it passes. A gap breaks the first condition, two rows in
    // one year the second. A sum of 0 means no removal, which is right only if the tree still
    // stands in the last year of the run.
    EXPECT_EQ(results.number(QString("select count(*) from (select 1 from "
                                     "(select ru, id, year, 0 removal from tree union all "
                                     " select ru, id, year, year from treeremoved) group by ru, id "
                                     "having count(*) != max(year) - min(year) + 1 or count(distinct year) != count(*) "
                                     "or sum(removal) != max(year) and (sum(removal) > 0 or max(year) != %1))")
                                 .arg(yearsToRun())),
              0);
}

// A year in which no row meets the condition gives no row at all, not a row of 0. Callers use this
// to drop the years without kills from a process's table, since treeremoved has no matching rows
// for them either.
QString yearly(const QString& values, const QString& table, const QString& condition)
{
    return QString("select year, %1 from %2 where %3 group by year").arg(values, table, condition);
}

// treeremoved has one row for each tree, so its counts and sums are the measure for the tables of
// the single processes. Those are matched by the reason of the removal or by a flag of the tree.
void expectRemovalsAgree(const TestProject& results)
{
    const auto removed = [](const QString& values, const QString& condition) {
        return yearly(values, "treeremoved", condition);
    };
    // The flag is a bit mask, and SQL takes a result other than 0 as true, so a tree with further
    // flags set is still found.
    const auto flagged = [](TreeFlags flag) { return QString("treeFlags & %1").arg(flag); };
    const QString stemsAndVolume = "count(*), sum(volume_m3)";

    expectSameRows(results, yearly("sum(count), sum(volume_m3)", "landscape_removed", "true"),
                   removed(stemsAndVolume, "true"));
    // Reason 3 is the salvaged volume compared further down; such trees count among the dead here
    // and are not part of management, which holds reason 1 alone.
    expectSameRows(results, yearly("sum(count_ha), sum(volume_m3)", "standdead", "true"),
                   removed(stemsAndVolume, "reason in (0, 2, 3)"));
    expectSameRows(results, yearly("sum(count_ha), sum(volume_m3)", "management", "true"),
                   removed(stemsAndVolume, "reason = 1"));
    expectSameRows(results, yearly("sum(volumeSalvaged * area)", "umoStandRemoval", "volumeSalvaged > 0"),
                   removed("sum(volume_m3)", "reason = 3"));
    // The columns stand without sum(), so this expects at most one row with kills in a year. With
    // two, SQLite would show the values of one of them, and the totals would differ. The same
    // holds for barkbeetle.
    expectSameRows(results, yearly("killedTrees, killedVolume", "wind", "killedTrees > 0"),
                   removed(stemsAndVolume, flagged(TreeDeadWind)));
    expectSameRows(results, yearly("killedTrees, killedVolume", "barkbeetle", "killedTrees > 0"),
                   removed(stemsAndVolume, flagged(TreeDeadBarkBeetle)));
    expectSameRows(results, yearly("sum(n_trees_died), sum(basalArea_died)", "fire", "n_trees_died > 0"),
                   removed("count(*), sum(basalArea)", flagged(TreeDeadFire)));
    // Here two tables of the agents are compared with each other: the cells of the root rot must
    // account for every kill that dryx reports.
    expectSameRows(results, yearly("sum(treesKilled), sum(volumeKilled)", "dryx", "treesKilled > 0"),
                   yearly("sum(treesKilled), sum(volumeKilled)", "rootRotCells", "treesKilled > 0"));
}

class Everything : public testing::TestWithParam<int>
{
};

TEST_P(Everything, TablesAgreeWithEachOther)
{
    const TestProject results;
    const int threads = GetParam();
    // A fatal failure inside runProject ends only that function; this macro ends the test as well,
    // before it queries tables that may not exist.
    ASSERT_NO_FATAL_FAILURE(
        runProject(folder, yearsToRun(), results,
                   {"system.database.in=" + writeSpeciesDatabase(results), "output.qemgpp.enabled=true",
                    QString("system.settings.multithreading=%1").arg(threads > 1 ? "true" : "false"),
                    QString("system.settings.threadCount=%1").arg(threads)}));

    expectAllTablesFilledWithNumbers(results);
    expectStandingTreesAgree(results);
    expectEveryTreeStaysOrIsRemovedOnce(results);
    expectRemovalsAgree(results);
}

// The value 1 also switches multithreading off, so the same checks cover the single-threaded path
// and a run on 8 threads. The value becomes the end of the test's name.
INSTANTIATE_TEST_SUITE_P(OnThreads, Everything, testing::Values(1, 8), testing::PrintToStringParamName());

/// Every table of a multithreaded run with a fixed seed, row by row in the order written.
std::map<std::string, std::vector<std::string>> multithreadedRun(int threads)
{
    const TestProject results;
    runProject(folder, yearsToRun(), results,
               {"system.database.in=" + writeSpeciesDatabase(results), "output.qemgpp.enabled=true",
                "system.settings.randomSeed=5", "system.settings.multithreading=true",
                QString("system.settings.threadCount=%1").arg(threads)});
    std::map<std::string, std::vector<std::string>> tables;
    for (const QVariantList& name : results.rows("select name from sqlite_master where type = 'table'")) {
        std::vector<std::string>& rows = tables[name.first().toString().toStdString()];
        for (const QVariantList& row : results.rows("select * from " + name.first().toString()))
            rows.push_back(exactly(row));
    }
    tables.erase("runinfo");
    return tables;
}

TEST(EverythingMultithreaded, WritesTheSameTablesOnAnyNumberOfThreads)
{
    const auto onEight = multithreadedRun(8);
    // multithreadedRun returns a value, so it cannot end the test itself; a failure in its run is
    // noticed here, before its tables serve as the reference.
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(onEight.size(), 30u);
    // The second run on 8 threads shows that the same settings give the same tables twice.
    for (const int threads : {2, 3, 8}) {
        const auto tables = multithreadedRun(threads);
        ASSERT_EQ(tables.size(), onEight.size()) << threads << " threads";
        // The rows are compared inside EXPECT_TRUE, so a difference names the table and does not
        // print all its rows.
        for (const auto& [name, rows] : onEight)
            EXPECT_TRUE(tables.at(name) == rows) << threads << " threads, table " << name;
    }
}

TEST(KilledRun, LeavesASoundDatabaseWithAllThatWasCommitted)
{
    // Each year is committed at its end; the run then stalls in year 4, whose rows never reach the file.
    const TestProject results;
    QProcess zarvoc;
    startProject(zarvoc, folder, 5, results, {"onCreate=function onYearBegin() { while (Globals.year == 4); }"});
    // The output is collected because a read may end in the middle of the text. There is no time
    // limit, but if the program ends early, the wait fails and the test stops with the output so
    // far.
    for (QByteArray output; !output.contains("simulating year 3"); output += zarvoc.readAll())
        ASSERT_TRUE(zarvoc.waitForReadyRead(-1)) << output.toStdString();
    zarvoc.kill();
    // The process must be gone before the queries below open its database.
    zarvoc.waitForFinished();

    EXPECT_EQ(results.rows("pragma integrity_check"), Rows{{"ok"}});
    EXPECT_EQ(results.number("select max(year) from tree"), 3);
    // Agreement of two tables in every year shows that no year was stored for one and lost for the
    // other.
    expectSameRows(results, "select year, count(*) from tree group by year",
                   "select year, sum(count_ha) from stand group by year");
}

} // namespace
