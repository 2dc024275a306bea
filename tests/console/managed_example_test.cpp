/*
 * Runs the managed example for 30 years and checks that each kind of treatment yields timber and
 * that the management tables agree with the removed trees and with each other.
 */
#include "support/run_example.h"
#include "support/table_checks.h"

namespace {

TEST(Examples, TheManagedForestSeesEveryTreatmentAndItsTablesAgree)
{
    const TestProject results;
    runExample("managed", 30, results, {"output.treeremoved.enabled=true", "output.sapling.enabled=true"});

    const std::pair<const char*, const char*> treatments[] = {{"tending", "volumeThinning"},
                                                              {"selection", "volumeThinning"},
                                                              {"lateThinning", "volumeThinning"},
                                                              {"clearCut", "volumeFinal"},
                                                              {"salvage", "volumeSalvaged"}};
    // An activity that never took place gives a total of 0, not NULL, and so fails the check.
    for (const auto& [activity, volume] : treatments)
        EXPECT_GT(results.number(
                      QString("select total(%2) from umoStandRemoval where activity = '%1'").arg(activity, volume)),
                  0)
            << activity;
    // The forest starts without saplings, so after one year only planted ones can be this old.
    EXPECT_GT(results.number("select max(age_avg) from sapling where year = 1 and species = 'piab'"), 2);

    // A comparison is 1 or 0 in SQLite, so a tree of 2 m3 with reason 3 adds 0 to the first sum
    // and 2 to the second.
    const QString felled = "select year, sum(volume_m3 * (reason = 1)), sum(volume_m3 * (reason = 3)) from treeremoved "
                           "where reason in (1, 3) group by year";
    expectSameRows(results,
                   "select year, sum((volumeThinning + volumeFinal) * area), sum(volumeSalvaged * area) "
                   "from umoStandRemoval group by year",
                   felled);
    // Years without harvest are dropped, because the query on the removed trees has no row for
    // them.
    expectSameRows(results,
                   "select year, round(sum((thinningHarvest + finalHarvest) * area), 6), sum(salvageHarvest * area) "
                   "from umoUnit group by year having sum(realizedHarvest) > 0",
                   felled);
    expectSameRows(results, "select year, unitid, sum(area) from umoStand group by 1, 2",
                   "select year, id, area from umoUnit order by 1, 2");
}

} // namespace
