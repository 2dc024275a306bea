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

// Each slip is refused by the call itself, once, and ends that year's manage() at the call: the tables are those of a
// run whose script leaves out what the refused call would have begun.
TEST(RefusedCalls, EndTheRunWithExitCode1AndDoNothing)
{
    const struct
    {
        QString original, slip, withoutSlip;
        std::string message;
    } cases[] = {
        // The clear-cut stand is planted in year 4 with saplings of 0.5 m; 12 m is no height for a sapling.
        {"\"Psme\", 1200, 0.5, 3", "\"Psme\", 1200, 12, 3", "",
         "Script error in manage (year 4): Error: Globals.addSaplingsOnMap: the height of the saplings (m) is 12; give "
         "a number from 0 to 4"},
        // JavaScript reads null as 0 m.
        {"\"Psme\", 1200, 0.5, 3", "\"Psme\", 1200, null, 3", "",
         "Script error in manage (year 4): Error: Globals.addSaplingsOnMap: the height of the saplings (m) is null; "
         "give a number from 0 to 4"},
        // A text where a map is wanted: the call's own refusal, and nothing of the engine's conversion.
        {"function thinFromBelow(stand, share) {\n    management.loadFromMap(Map, stand);",
         "function thinFromBelow(stand, share) {\n    management.loadFromMap('Map', stand);",
         "function thinFromBelow(stand, share) {\n    return;",
         "Script error in manage (year 1): Error: management.loadFromMap: the first argument is no map; give Map or a "
         "map of Factory.newMap()"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.slip.toStdString());
        const TestProject refused;
        const Outcome outcome = runScripted(refused, testCase.original, testCase.slip);
        EXPECT_EQ(outcome.exitCode, 1);
        const QString output = QString::fromStdString(outcome.output);
        EXPECT_EQ(output.count(QString::fromStdString("Critical: " + testCase.message)), 1) << outcome.output;
        EXPECT_FALSE(output.contains("Could not convert") || output.contains("@file:")) << outcome.output;
        EXPECT_THAT(outcome.output, HasSubstr("model run finished"));

        const TestProject withoutSlip;
        const QString left = testCase.withoutSlip.isEmpty() ? "plant(matureSpruce);" : testCase.original;
        EXPECT_EQ(runScripted(withoutSlip, left, testCase.withoutSlip).exitCode, 0);
        for (const char* table : {"landscape", "stand", "treeremoved"}) {
            const std::vector<std::string> expected = rowsOf(withoutSlip, table);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(rowsOf(refused, table), expected) << table;
        }
    }
}

} // namespace
