// A call of the management engine's script objects that fails in the `managed` example: the console names the call, its
// place and year, and the run ends with exit code 1; caught by the script, it changes nothing.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// The example for 5 years, with `code` after the list is loaded in the selective thinning's event. Gives the changed
/// script's name in `script`.
Outcome runManaged(const QString& code, const TestProject& results, QString* script = nullptr)
{
    QStringList overrides;
    if (!code.isEmpty()) {
        const QString anchor = "trees.load(\"markcompetitor\");";
        QString source = QString::fromUtf8(results.read(ZARVO_BUILD_PATH "/examples/managed/management.js"));
        const int at = source.indexOf(anchor);
        EXPECT_GE(at, 0);
        source.insert(at + anchor.size(), " if (Globals.year == 3) " + code);
        const QString file = results.write("changed.js", source.toUtf8());
        overrides << "model.management.umo.file=" + file;
        if (script)
            *script = file;
    }
    return zarvoc(projectArguments("examples/managed", 5, results, overrides));
}

} // namespace

TEST(EngineArguments, AFailingCallNamesItselfAndEndsTheRunUnlessTheScriptCatchesIt)
{
    const TestProject unchangedResults;
    ASSERT_EQ(runManaged("", unchangedResults).exitCode, 0);

    const std::pair<QString, std::string> calls[] = {
        {"trees.filter('speciez = 1');", "trees.filter: the formula 'speciez = 1' fails: Expression::parse: Error in: "
                                         "speciez = 1 : Variable 'speciez'"},
        {"trees.harvest('dbh > 0', 0 / 0);",
         "trees.harvest: the fraction of the trees to harvest is NaN; give a number from 0 to 1"},
        // JavaScript reads null as 0, which would harvest nothing, unsaid.
        {"trees.harvest('dbh > 0', null);",
         "trees.harvest: the fraction of the trees to harvest is null; give a number from 0 to 1"},
        // Set, the stand would keep its programme until the next year showed the slip.
        {"stand.stp = 'nosuch';", "stand.stp: the stp 'nosuch' is not valid, and cannot be set for stand 14; give a "
                                  "mixture type of the agent type"},
        // A sapling of 50 m would be a tree.
        {"fmengine.runPlanting(14, {species: 'piab', fraction: 0.6, height: 50, age: 4});",
         "fmengine.runPlanting: the height of the saplings (m) is 50; give a number from 0 to 4"},
        {"stand.U = null;", "stand.U: the rotation length is null; give a number of 0 or more"},
        // Set up as an activity's item, these would stop the run with no word of the call.
        {"fmengine.runPlanting(14, {species: 'piab', fraction: NaN});",
         "fmengine.runPlanting: the value of 'fraction' is NaN; give a number"},
        {"fmengine.runPlanting(14, null);",
         "fmengine.runPlanting: the planting item is null; give an object such as {species: 'piab', fraction: 0.5}"},
        // A function is called as the item plants; what it gives must be a number too, or nothing would be planted.
        {"fmengine.runPlanting(14, {species: 'piab', fraction: function() { return NaN; }});",
         "fmengine.runPlanting: the value of 'fraction' is NaN; give a number"},
        {"fmengine.runPlanting(14, {species: 'piab', pattern: 'rect2', random: true, n: function() {}});",
         "fmengine.runPlanting: the value of 'n' is undefined; give a number"},
    };
    for (const auto& [call, message] : calls) {
        SCOPED_TRACE(call.toStdString());
        const TestProject faultyResults;
        QString script;
        const Outcome faulty = runManaged(call, faultyResults, &script);
        EXPECT_EQ(faulty.exitCode, 1);
        EXPECT_THAT(faulty.output, HasSubstr("Critical: Error in year 3: S14Y3: Javascript error in event onExecute: "
                                             "Error: " +
                                             message));
        EXPECT_EQ(linesWith(faulty.output, message), 1) << faulty.output;
        EXPECT_THAT(faulty.output, HasSubstr("(" + script.toStdString() + ":38)"));

        const TestProject caughtResults;
        const Outcome caught =
            runManaged("try { " + call + " } catch (e) { print('caught: ' + e.message) }", caughtResults);
        EXPECT_EQ(caught.exitCode, 0);
        EXPECT_THAT(caughtResults.read("log.txt").toStdString(), HasSubstr("caught: " + message));
        const std::vector<std::string> unchangedRows = allRows(unchangedResults.path("output/output.sqlite"));
        EXPECT_FALSE(unchangedRows.empty());
        EXPECT_EQ(allRows(caughtResults.path("output/output.sqlite")), unchangedRows);
    }
}
