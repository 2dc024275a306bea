/*
 * Runs the `disturbances` example once for ten years and checks that the deaths reported by wind,
 * bark beetles and fire agree with the removed trees of the same run.
 */
#include "model/tree/tree.h"
#include "support/run_example.h"
#include "support/table_checks.h"

namespace {

TEST(Examples, StormBeetlesAndFireStrikeWithinTenYearsAndReportTheTreesTheyKill)
{
    const TestProject results;
    runExample("disturbances", 10, results, {"output.treeremoved.enabled=true"});

    // Builds the count per year by testing the flag bit of one cause; a year without such trees
    // gives no row at all.
    const auto removedBy = [](TreeFlags cause) {
        return QString("select year, count(*) from treeremoved where treeFlags & %1 group by year").arg(cause);
    };
    expectSameRows(results, "select year, killedTrees from wind", removedBy(TreeDeadWind));
    // Years without kills are left out here because the grouped count has no row for them.
    expectSameRows(results, "select year, killedTrees from barkbeetle where killedTrees > 0",
                   removedBy(TreeDeadBarkBeetle));
    expectSameRows(results, "select year, sum(n_trees_died) from fire where n_trees_died > 0 group by year",
                   removedBy(TreeDeadFire));

    EXPECT_GT(results.number("select count(*) from treeremoved where treeFlags & 32 and species = 'piab' and x < 150"),
              100);
    EXPECT_EQ(results.number("select min(year) from barkbeetle where killedTrees > 0"),
              results.number("select min(year) from wind"));
    EXPECT_GT(results.number("select count(*) from fire where n_trees_died > 0"), 0);
}

} // namespace
