/*
 * Runs small managed projects and reads their output tables back by SQL, to show that the tables
 * agree. A helper defines stands, programme and storm and runs eleven years; volumes are then
 * compared by stand, by unit and by removed tree, with and without multithreading. A second case
 * checks which years an output condition lets through.
 */
#include "support/table_checks.h"
#include "umo/managed_project.h"

namespace {

/// Stands of unequal size in two units, which grow and die, and are thinned, cut and salvaged.
void manageAndDisturb(ManagedProject& project)
{
    // The strips are 130, 70 and 150 wide and the fourth stand takes the rest, so volumes per area
    // agree between tables only after multiplying by the right area.
    project.setStandGrid([](double x, double) { return x < 130 ? 1 : x < 200 ? 2 : x < 350 ? 3 : 4; });
    project.set({{"model.settings.growthEnabled", true}, {"model.settings.mortalityEnabled", true}});
    project.write("stands.csv", "id,unit,agentType,age\n1,a,owner,40\n2,a,owner,41\n3,b,owner,33\n4,b,owner,37\n");
    project.define(R"(
        thin: {type: 'general', schedule: 42, action() { trees.loadAll(); trees.harvest('dbh > 15', 0.3); return true }},
        cut: {type: 'scheduled', schedule: 44, onCreate() { activity.finalHarvest = true },
              onEvaluate() { trees.loadAll(); trees.harvest(); return true }},
        salvage: {type: 'salvage', schedule: {repeat: true}, disturbanceCondition: 'dbh > 25'})");
    project.run();
    project.storm([](double, double y) { return y < 8; });
    project.run(10);
}

} // namespace

TEST(ManagementTables, AgreeWithEachOtherAndWithTheRemovedTrees)
{
    for (const bool multithreading : {false, true}) {
        ManagedProject project(8);
        project.set("system.settings.multithreading", multithreading).set("system.settings.threadCount", 3);
        manageAndDisturb(project);

        // Salvaged trees (reason 3) count as disturbed too (reason > 1), so the disturbed volume
        // includes the salvaged one.
        expectSameRows(project,
                       "select year, sum((volumeThinning + volumeFinal) * area), sum(volumeSalvaged * area), "
                       "sum(volumeDisturbed * area) from umoStandRemoval group by year",
                       "select year, total(volume_m3 * (reason = 1)), total(volume_m3 * (reason = 3)), "
                       "total(volume_m3 * (reason > 1)) from treeremoved where reason > 0 group by year");
        expectSameRows(project,
                       "select year, id, realizedHarvest * area, thinningHarvest * area, round(finalHarvest * area, 6),"
                       "salvageHarvest * area from umoUnit where realizedHarvest > 0 order by year, id",
                       "select year, unitid, sum((volumeThinning + volumeFinal + volumeSalvaged) * area), "
                       "sum(volumeThinning * area), round(sum(volumeFinal * area), 6), sum(volumeSalvaged * area) "
                       "from umoStandRemoval group by year, unitid");
        // Stand 3 starts at 33, hence 35 in year 2, 42 in year 9 and 44 in year 11, the last year
        // run. Salvage takes dbh > 25 only, so more is disturbed than salvaged.
        EXPECT_EQ(project.rows("select year, age, activity, volumeThinning > 0, volumeFinal > 0, "
                               "volumeDisturbed > volumeSalvaged from umoStandRemoval where standid = 3"),
                  (Rows{{2, 35.0, "salvage", 0, 0, 1}, {9, 42.0, "thin", 1, 0, 0}, {11, 44.0, "cut", 0, 1, 0}}));
    }
}

TEST(ManagementTables, ConditionsChooseTheYears)
{
    ManagedProject project;
    project.define("").enableOutputs({"umoStandDetail"});
    // Of the years 1 to 4, 1 and 4 leave the remainder 1. The detail table has a row for each of
    // two species, so year 2 appears twice.
    project.set("output.umoStand.condition", "mod(year,3)=1").set("output.umoStandDetail.condition", "year=2").run(4);
    EXPECT_EQ(project.numbers("select year from umoStand"), (std::vector<double>{1, 4}));
    EXPECT_EQ(project.numbers("select year from umoStandDetail"), (std::vector<double>{2, 2}));
}
