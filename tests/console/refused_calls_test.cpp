// A call of the scripted example's management with an argument that makes no sense, through the console program.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// The scripted example for 5 years, its management script changed from `original` to `changed`.
Outcome runScripted(const TestProject& results, const QString& original, const QString& changed)
{
    QString script = QString::fromUtf8(results.read(ZARVO_BUILD_PATH "/examples/scripted/management.js"));
    EXPECT_TRUE(script.contains(original));
    script.replace(original, changed);
    const QString file = results.write("management.js", script.toUtf8());
    return zarvoc(projectArguments("examples/scripted", 5, results, {"model.management.file=" + file}));
}

std::vector<std::string> rowsOf(const TestProject& results, const QString& table)
{
    std::vector<std::string> rows;
    for (const QVariantList& row : querySqlite(results.path("output/output.sqlite"), "select * from " + table))
        rows.push_back(exactly(row));
    return rows;
}

// The clear-cut stand is planted in year 4 with saplings of 0.5 m; 12 m is no height for a sapling.
TEST(RefusedCalls, EndTheRunWithExitCode1AndPlantNothing)
{
    const TestProject refused;
    const Outcome outcome = runScripted(refused, "\"Psme\", 1200, 0.5, 3", "\"Psme\", 1200, 12, 3");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.output, HasSubstr("Critical: Script error in manage (year 4): Error: Globals.addSaplingsOnMap: "
                                          "the height of the saplings (m) is 12; give a number from 0 to 4"))
        << outcome.output;
    EXPECT_THAT(outcome.output, HasSubstr("model run finished"));

    // The refused call is the first statement of plant(), which ends manage() of year 4.
    const TestProject unplanted;
    EXPECT_EQ(runScripted(unplanted, "plant(matureSpruce);", "").exitCode, 0);
    for (const char* table : {"landscape", "stand", "treeremoved"}) {
        const std::vector<std::string> expected = rowsOf(unplanted, table);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(rowsOf(refused, table), expected) << table;
    }
}

} // namespace
