/*
 * Runs the example projects, some with settings overridden, and checks the SQLite tables, the log
 * and the console output that they leave. Each test makes its own TestProject, hands it to the run
 * and queries it only afterwards, so no test depends on the results of another. Growth is held to
 * ranges, while counts and the agreement between log and tables are mostly exact. The last test
 * starts the process itself, because it needs the console text.
 */
#include "support/run_example.h"

#include <QRegularExpression>
#include <gmock/gmock.h>

using testing::AllOf;
using testing::Each;
using testing::Ge;
using testing::Le;

namespace {

// Both bounds are included. The result is a matcher, so it serves for a single number and, inside
// Each, for a whole column.
auto between(double low, double high)
{
    return AllOf(Ge(low), Le(high));
}

// The bounds are those of yield tables for spruce on good sites.
TEST(Examples, TheSpruceStandGrowsLikeAYieldTableFromAge30To80)
{
    const TestProject results;
    runExample("stand", 50, results);

    EXPECT_THAT(results.number("select height_avg_m from stand where year = 50"), between(27, 35));
    EXPECT_THAT(results.number("select gwl_m3 from stand where year = 50"), between(800, 1300));
    // The gain and the final value share their bounds, which limits what the stand may start with:
    // if year 50 holds the maximum of at most 1300 and the gain is at least 800, the start is at
    // most 500.
    EXPECT_THAT(results.number("select max(gwl_m3) - min(gwl_m3) from stand"), between(800, 1300));
    EXPECT_THAT(results.numbers("select LAI from stand"), Each(between(4, 10)));
    EXPECT_THAT(results.numbers("select NPP_kg / 1000 from stand where year > 0"), Each(between(8, 22)));
    EXPECT_THAT(results.number("select count_ha from stand where year = 50"), between(400, 900));
}

TEST(Examples, TheUniformForestTakesAnySize)
{
    const TestProject results;
    // A world of 100 m by 200 m has two hectares and so two units, and each must start with 1000
    // trees.
    runExample("uniform", 1, results, {"model.world.width=100", "model.world.height=200"});

    EXPECT_THAT(results.numbers("select sum(count_ha) from stand where year = 0 group by ru"),
                testing::ElementsAre(1000, 1000));
}

TEST(Examples, ProcessesAndTablesNeedOnlyTheirSwitch)
{
    const QStringList tables{"tree",   "treeremoved", "standdead",   "landscape_removed", "dynamicstand",
                             "water",  "carbon",      "carbonflow",  "production_month",  "soilinput",
                             "kavuri", "qemstate",    "qemindicator"};
    // The filter keeps the table tree to a single tree; the count of distinct ids at the end shows
    // that it was applied.
    QStringList overrides{"output.tree.filter=id=1"};
    for (const char* process : {"regenerationEnabled", "carbonCycleEnabled", "browsing.enabled", "grass.enabled",
                                "permafrost.enabled", "qemStates.enabled"})
        overrides.append(QString("model.settings.%1=true").arg(process));
    for (const QString& table : tables)
        overrides.append("output." + table + ".enabled=true");
    const TestProject results;
    runExample("stand", 2, results, overrides);

    for (const QString& table : tables)
        EXPECT_GT(results.number("select count(*) from " + table), 0) << table.toStdString();
    EXPECT_EQ(results.number("select count(distinct id) from tree"), 1);
}

TEST(Examples, TheManagementScriptCountsWhatTheTablesHold)
{
    const TestProject results;
    runExample("scripted", 10, results);
    const QString log = results.read("log.txt");
    EXPECT_FALSE(log.contains(QRegularExpression("Script Error|script error|Javascript Error")));

    int years = 0;
    int yearsWithFelling = 0;
    // The groups are the year, the number of felled trees, their volume and the number of standing
    // trees.
    const QRegularExpression report(R"(year (\d+): felled (\d+) trees with ([\d.]+) m3, (\d+) trees stand)");
    for (auto reports = report.globalMatch(log); reports.hasNext(); ++years) {
        const QRegularExpressionMatch line = reports.next();
        SCOPED_TRACE(line.captured().toStdString());
        // The condition on the year is appended, so each query must end in "where" or "and".
        const auto ofYear = [&](const QString& query) { return results.number(query + " year = " + line.captured(1)); };
        const int felled = line.captured(2).toInt();
        const double volume = line.captured(3).toDouble();
        EXPECT_EQ(ofYear("select count(*) from treeremoved where reason = 1 and"), felled);
        // Unlike sum(), total() gives 0 and not NULL when no row matches, so years without felling
        // can be compared too.
        EXPECT_NEAR(ofYear("select total(volume_m3) from treeremoved where reason = 1 and"), volume, 0.01);
        EXPECT_EQ(ofYear("select total(count_ha) from management where"), felled);
        EXPECT_NEAR(ofYear("select total(volume_m3) from management where"), volume, 0.01);
        EXPECT_EQ(ofYear("select count(*) from tree where"), line.captured(4).toInt());
        EXPECT_NEAR(ofYear("select total(percent_area) from devstage where"), 100.0, 1e-9);
        yearsWithFelling += felled > 0;
    }
    // Without this count, a log with no matching line would pass, as the loop would never run.
    EXPECT_EQ(years, 10);
    EXPECT_EQ(yearsWithFelling, 6);
}

TEST(Examples, TheMothSpreadsInWavesAndTheRootRotKillsOnWetGround)
{
    const TestProject results;
    runExample("pests", 10, results);

    // Its first wave lasts from year 3 to year 6, and cells fly in the year after they are ready.
    EXPECT_THAT(results.numbers("select year from dryx where agent = 'moth' and NDispersing > 0"),
                testing::ElementsAre(4, 5, 6, 7));
    // The outbreak starts from a single cell, and the next check wants more than 10 by year 7, so
    // it must have spread.
    EXPECT_EQ(results.number("select count(*) from mothCells where year = 3"), 1);
    EXPECT_GT(results.number("select count(*) from mothCells where year = 7"), 10);

    EXPECT_GT(results.number("select sum(treesKilled) from rootRotCells"), 100);
    // The minimum above 0 covers all rows at once: no cell with root rot lies where dispersalGrid
    // is 0.
    EXPECT_GT(results.number("select min(dispersalGrid) from rootRotCells"), 0);
}

// Users copy the examples, so each names every key that it reads, and the set-up warns of nothing.
TEST(Examples, NameEveryKeyThatTheyReadAndSetUpWithoutAWarning)
{
    for (const char* name : {"stand", "uniform", "landscape", "scripted", "managed", "disturbances", "pests"}) {
        SCOPED_TRACE(name);
        const TestProject results;
        QProcess zarvoc;
        startProject(zarvoc, QString("examples/") + name, 10, results, {});
        // A crash fails here; a regular end with an error code fails two lines below, where the
        // console text is shown.
        ASSERT_TRUE(zarvoc.waitForFinished(-1) && zarvoc.exitStatus() == QProcess::NormalExit);
        const QString console = zarvoc.readAll();
        ASSERT_EQ(zarvoc.exitCode(), 0) << console.toStdString();

        EXPECT_FALSE(console.contains("is not present"));
        EXPECT_FALSE(results.read("log.txt").contains("is not present"));
        const int from = console.indexOf("*** creating model...");
        const int to = console.indexOf("*** running model");
        ASSERT_TRUE(from >= 0 && to > from);
        // The cut starts inside the line of the first marker, so its remainder is dropped.
        QStringList setUp = console.mid(from, to - from).split('\n').mid(1);
        setUp.removeLast(); // the time that precedes "running"
        // Only a time followed by asterisks may remain: "12:30:05 ***" passes, while any line with
        // words counts as a warning.
        for (const QString& line : setUp)
            EXPECT_TRUE(QRegularExpression(R"(^[\d:]+ \*+$)").match(line).hasMatch()) << line.toStdString();
    }
}

} // namespace
