/*
 * Checks the tables on single trees, stands, the landscape, harvest and removals. Tests plant a
 * few trees with distinct diameters, find them again with treeWithDbh() and let them die or be
 * removed, or run the model for some years. Where possible the sums are compared with the tree
 * tables themselves, so the stand and landscape tables have to agree with the single rows. Trees
 * that die or are removed are recorded at that moment, so their fields and flags have to be set
 * beforehand.
 */
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/output.h"
#include "output/output_manager.h"
#include "support/table_checks.h"

using testing::ElementsAre;

namespace {

// Three trees stand on the first hectare and the last on the second. The diameters are unique and
// exact as float, as treeWithDbh() needs.
const std::vector<TestProject::SingleTree> fourTrees = {
    {"piab", 10.2, 57.9, 40, 30, 80}, {"piab", 50, 20, 20, 18}, {"fasy", 80, 80, 10, 12}, {"piab", 120, 30, 35, 27}};

// Compares exactly, so a diameter like 9.9 has to be passed as float. The reference belongs to the
// current model and must not be used after the next create(). A missing tree throws, which ends
// the test with a message.
Tree& treeWithDbh(TestProject& project, float dbh)
{
    for (ResourceUnit* unit : project.model().units()) {
        for (Tree& tree : unit->trees()) {
            if (tree.dbh == dbh)
                return tree;
        }
    }
    throw std::runtime_error("no such tree");
}

} // namespace

TEST(TreeTables, RowDescribesTheTree)
{
    TestProject project;
    setOneAndAHalfHectares(project).setTrees(fourTrees).enableOutputs({"tree", "treeremoved"});
    project.set("output.tree.filter", "dbh>30 and species=piab").create();

    // Spruce has the form factor 0.48.
    expectSameRows(project, "select year, ru, species, x, y, dbh, height, basalArea, volume_m3 from tree",
                   "values (0, 0, 'piab', 11, 57, 40, 30, 0.12566371, 1.8095574),"
                   "       (0, 1, 'piab', 121, 31, 35, 27, 0.09621128, 1.2468981)");

    Tree& tree = treeWithDbh(project, 40);
    // Each field gets its own number, rising in the order of the columns, so that two exchanged
    // columns would show.
    tree.leafArea = 1, tree.foliageMass = 2, tree.stemMass = 3, tree.branchMass = 4, tree.fineRootMass = 5;
    tree.coarseRootMass = 6, tree.lightResourceIndex = 7, tree.lightResponse = 8, tree.stressIndex = 9;
    tree.reserve = 10;
    tree.setFlag(MarkForHarvest);
    tree.die();
    // The row is there without a run, because die() writes it. It has year 1, the year after the
    // one written by create(), and reason 0 for a natural death. The flags 1025 = 1024 + 1 are the
    // bits of the mark and of the death.
    expectSameRows(project, "select * from treeremoved",
                   "select 1, ru, rid, species, id, 0, x, y, dbh, height, basalArea, volume_m3, 80,"
                   "       1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1025 from tree where dbh = 40");
}

TEST(TreeTables, StandAndLandscapeSumUpTheTrees)
{
    TestProject project;
    setOneAndAHalfHectares(project).setTrees(fourTrees).enableOutputs({"tree", "stand", "landscape"});
    project.set("model.settings.mortalityEnabled", false).run(2);

    // Here a is the area in hectares, which turns sums into values per hectare; means are not
    // divided. Half of the biomass is carbon. Nothing is removed, so the last column, for gwl_m3,
    // equals the standing volume.
    const QString sums =
        "count(*) / a, sum(volume_m3) / a, sum(basalArea) / a, sum(leafArea_m2) / a / 10000,"
        "sum(foliageMass + stemMass + branchMass + fineRootMass + coarseRootMass + reserve_kg) / 2 / a,"
        "avg(dbh), avg(height), sum(volume_m3) / a";
    const QString columns =
        "count_ha, volume_m3, basal_area_m2, LAI, total_carbon_kg, dbh_avg_cm, height_avg_m, gwl_m3";
    expectSameRows(project, "select year, ru, rid, species, area_ha, " + columns + " from stand order by 1, 2, 4",
                   "select year, ru, rid, species, a, " + sums +
                       " from (select *, iif(ru = 0, 1.0, 0.5) a from tree) group by 1, 2, 4");
    expectSameRows(project, "select year, species, area, area_100m, " + columns + " from landscape",
                   "select year, species, a, 2, " + sums + " from (select *, 1.5 a from tree) group by 1, 2");
    expectSameRows(
        project, "select NPP_kg, NPPabove_kg from landscape",
        "select sum(NPP_kg * area_ha) / 1.5, sum(NPPabove_kg * area_ha) / 1.5 from stand group by year, species");
    // Two species on the first unit and one on the second give three rows a year. Year 0 has no
    // production, so the two years make six.
    EXPECT_EQ(project.number("select count(*) from stand where NPP_kg > NPPabove_kg and NPPabove_kg > 0"), 6);
}

TEST(TreeTables, EveryTreeIsStillThereOrWasRemovedOnce)
{
    // The same balance has to hold when units are processed in parallel, where a removal could be
    // lost or recorded twice.
    for (const bool threads : {false, true}) {
        TestProject project;
        project.setWorld(400, 200).setStand({{"piab", 60, 20, 40}, {"fasy", 40, 8, 15}});
        // The low maximum age makes enough trees die within four years for the comparisons to mean
        // something.
        project.set("system.settings.multithreading", threads).setSpeciesParameter("", "maximumAge", 60);
        project.set("output.landscape_removed.includeNatural", true);
        project.enableOutputs({"tree", "treeremoved", "standdead", "landscape_removed"}).run(4);

        EXPECT_GT(project.number("select count(*) from treeremoved"), 50);
        // Every id of year 0 has to come up exactly once, either among the living of year 4 or
        // among the removed. "union all" keeps duplicates, so a tree recorded twice would fail.
        expectSameRows(project, "select id from tree where year = 4 union all select id from treeremoved order by 1",
                       "select id from tree where year = 0 order by 1", 0.0);
        // The units have 1 ha, so the sums need no division by area.
        expectSameRows(project,
                       "select year, ru, species, count_ha, dbh_avg_cm, height_avg_m, volume_m3, basal_area_m2"
                       "  from standdead order by 1, 2, 3",
                       "select year, ru, species, count(*), avg(dbh), avg(height), sum(volume_m3), sum(basalArea)"
                       "  from treeremoved group by 1, 2, 3");
        expectSameRows(project, "select * from landscape_removed order by 1, 2",
                       "select year, species, 0, 'N', count(*), sum(volume_m3), sum(basalArea),"
                       "  sum(foliageMass + stemMass + branchMass + fineRootMass + coarseRootMass + reserve_kg) / 2,"
                       "  sum(stemMass + reserve_kg) / 2, sum(branchMass) / 2, sum(foliageMass) / 2"
                       "  from treeremoved group by 1, 2");
    }
}

TEST(TreeTables, RemovalsAreSortedByReasonAndDiameter)
{
    TestProject project;
    project.setTrees({{"piab", 10, 10, 9.9, 10},
                      {"piab", 30, 10, 10, 10},
                      {"piab", 50, 10, 12.75, 12},
                      {"piab", 70, 10, 13, 12},
                      {"piab", 50, 50, 60, 35}});
    project.enableOutputs({"treeremoved", "landscape_removed"}).set("output.treeremoved.filter", "dbh>=10");
    const auto removeAll = [&project] {
        project.create();
        // Each tree leaves in another way: N for death, H for removal, D for disturbance. A
        // disturbed tree that carries the harvest flag becomes S, and a removed one with the flag
        // to kill and drop becomes C.
        treeWithDbh(project, 9.9f).die();
        treeWithDbh(project, 10).remove();
        treeWithDbh(project, 12.75f).removeDisturbance(1, 0, 1, 0, 1);
        treeWithDbh(project, 13).setFlag(TreeHarvested);
        treeWithDbh(project, 13).removeDisturbance(0, 0, 1, 0, 1);
        treeWithDbh(project, 60).setFlag(TreeDeadKillAndDrop);
        // Far above the last limit, to see that the top class is open. The tree has to be looked
        // up by its new diameter from here on.
        treeWithDbh(project, 60).dbh = 250;
        treeWithDbh(project, 250).remove();
    };
    const auto classesAndReasons = [&project] {
        project.run(2);
        QStringList rows;
        for (const QVariantList& row : project.rows("select dbh_class || reason || count from landscape_removed"))
            rows << row[0].toString();
        return rows.join(' ').toStdString();
    };

    project.set("output.landscape_removed.includeNatural", true)
        .set("output.landscape_removed.dbhClasses", "10, 12.5,50");
    removeAll();
    // Three limits make the classes 0 to 3. 9.9 is below the first limit, 10 belongs to the class
    // above it, 12.75 is counted in class 1 and 13 in class 2.
    EXPECT_EQ(classesAndReasons(), "0N1 1H1 1D1 2S1 3C1");
    // The filter drops the tree of 9.9 cm, which would have reason 0. The others appear in the
    // order of their removal, as H, D, S and C.
    EXPECT_THAT(project.numbers("select reason from treeremoved"), ElementsAre(1, 2, 3, 5));

    // Neither the classes nor removals that were never written reach the next model.
    removeAll();
    // Removing the section also removes its enabled setting, so the output has to be switched on
    // again. Without limits there is only class 0, and without includeNatural the dead tree is
    // left out.
    project.remove("output.landscape_removed").enableOutputs({"landscape_removed"});
    removeAll();
    EXPECT_EQ(classesAndReasons(), "0H1 0D1 0S1 0C1");

    project.set("output.landscape_removed.includeHarvest", false);
    removeAll();
    // Switching harvest off drops H, S and C alike, so only the disturbance remains.
    EXPECT_EQ(classesAndReasons(), "0D1");
}

TEST(TreeTables, RemovalsAreRecordedOnceTheOutputIsSwitchedOn)
{
    TestProject project;
    project.setWorld(200, 100).setTrees(fourTrees);
    treeWithDbh(project, 40).die();
    // The change acts on the running model. The tree that died before is not recorded afterwards.
    GlobalSettings::instance().outputManager().find("treeremoved")->setEnabled(true);
    treeWithDbh(project, 20).die();
    EXPECT_THAT(project.numbers("select dbh from treeremoved"), ElementsAre(20));
}

TEST(TreeTables, HarvestIsGivenPerHectare)
{
    TestProject project;
    setOneAndAHalfHectares(project).setTrees(fourTrees).enableOutputs({"management", "standdead"});
    project.write("manage.js", "function manage(year) { if (year == 1) { management.load('dbh=35');"
                               "                                         management.manageAll(); } }");
    project.set({{"model.management.enabled", true}, {"model.management.file", "manage.js"}});
    project.set("model.settings.mortalityEnabled", false).run(2);
    // One tree of 35 cm on 0.5 ha counts as 2 per hectare, and its volume and basal area are
    // doubled in the same way. Diameter and height are means and stay as they are.
    expectSameRows(project, "select * from management",
                   "values (1, 1, 2, 'piab', 2, 35, 27, 2 * 1.2468981, 2 * 0.09621128)");
    // Harvested trees are not among the dead.
    EXPECT_EQ(project.number("select count(*) from standdead"), 0);
}

TEST(TreeTables, VanishedSpeciesKeepsItsLandscapeRowWithinItsModel)
{
    TestProject project;
    project.setWorld(200, 100).setTrees(fourTrees).enableOutputs({"stand", "landscape"});
    // The lookup creates the model and so writes year 0 while the beech is still alive.
    treeWithDbh(project, 10).die();
    project.run(1);
    // One beech on 2 ha gives 0.5. In year 1 the landscape has a row with 0, while the stand table
    // has none.
    EXPECT_THAT(project.numbers("select count_ha from landscape where species = 'fasy'"), ElementsAre(0.5, 0));
    EXPECT_THAT(project.numbers("select year from stand where species = 'fasy'"), ElementsAre(0));

    project.setTrees({fourTrees[0]}).create();
    // The species remembered by the old model must not give the new one an empty row.
    EXPECT_EQ(project.rows("select species from landscape"), Rows{{"piab"}});
}

TEST(TreeTables, UnitsAreLeftOutByFilterOrWithoutId)
{
    TestProject project;
    project.setWorld(300, 100).setStand({{"piab", 30, 20, 30}}).enableOutputs({"stand", "landscape", "water"});
    project.set("output.stand.rufilter", "index>0").set("model.settings.mortalityEnabled", false);
    // Year 0 has been written by then with the unit's old id, so the checks look at year 1.
    project.model().ru(2)->setId(-1);
    project.run(1);
    EXPECT_THAT(project.numbers("select ru from stand where year = 1"), ElementsAre(1));
    // The water table has no such filter and loses only the unit without an id; the last -1 is the
    // landscape row.
    EXPECT_THAT(project.numbers("select ru from water"), ElementsAre(0, 1, -1));
    // The filter of the stand table does not change the landscape. Two units with 30 trees each
    // count, but the area is still that of all three: 60 / 3 = 20.
    expectSameRows(project, "select area_100m, count_ha from landscape where year = 1", "values (3, 20)");
}

TEST(TreeTables, BadSettingsAreErrors)
{
    TestProject project;
    project.setTrees({fourTrees[0]}).enableOutputs({"tree"}).set("output.tree.filter", "girth>3");
    EXPECT_TRUE(project.tryCreate().contains("girth"));
    // This also removes the enabled setting, and the missing section is still an error.
    project.remove("output.tree");
    EXPECT_TRUE(project.tryCreate().contains("TreeOut::setup(): no parameter section in init file!"));
}
