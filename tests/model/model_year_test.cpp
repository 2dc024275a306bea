/*
 * Runs small forests through whole simulated years and compares what they leave behind. The tests
 * set a TestProject up, run it and read its output tables or grids back. Three of them demand
 * exact equality between repeated runs or thread settings, so even a changed order of random draws
 * or float operations can fail them. The last one compares the tables of a single run with each
 * other, by tree ids and by sums.
 */
#include "model/model.h"

#include "core/global_settings.h"
#include "model/unit/resource_unit.h"
#include "support/table_checks.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// The list gives 300 + 200 + 20 = 520 stems per hectare. The thread test below counts on that sum,
// so a changed number here has to be changed there too.
void plantMixedForest(TestProject& project, double width, double height)
{
    project.setWorld(width, height).setStand({{"piab", 300, 10, 30}, {"fasy", 200, 5, 20}, {"Psme", 20, 60, 90, 60}});
}

/// Every table of a run of four years with all processes on.
Rows tablesOfFullRun(int seed)
{
    const QStringList tables{"tree", "treeremoved", "stand", "landscape", "sapling", "carbon", "water"};
    TestProject project;
    plantMixedForest(project, 200, 100);
    project.set({{"model.settings.regenerationEnabled", true},
                 {"model.settings.carbonCycleEnabled", true},
                 {"system.settings.randomSeed", seed}});
    project.enableOutputs(tables).run(4);
    Rows rows;
    // The rows of all seven tables end up in one list and are read without a sort, so comparing
    // two results also covers the number and the order of the rows.
    for (const QString& table : tables)
        rows << project.rows("select * from " + table);
    return rows;
}

} // namespace

TEST(ModelYear, ASeedGivesTheSameTablesWhateverRanBeforeInTheProcess)
{
    const Rows first = tablesOfFullRun(7);
    {
        // The block ends this project before the next run begins. Only state that outlives a
        // project, such as the GlobalSettings singleton, could then still carry its changes over.
        TestProject other;
        plantMixedForest(other, 400, 200);
        other.changeSpecies("delete from species where shortName = 'pico'");
        // The settings reach into many parts of the model, from climate and site to threading. One
        // that survived its project could show up as a difference in the run after it.
        other.set({{"model.parameter.torus", true},
                   {"model.parameter.gpp_per_year", 3},
                   {"model.site.deltaAvailableNitrogen", -30},
                   {"model.climate.tableName", "cold"},
                   {"model.climate.co2concentration", 700},
                   {"model.climate.randomSamplingEnabled", true},
                   {"model.world.location.x", 5000},
                   {"model.settings.regenerationEnabled", true},
                   {"system.settings.expressionLinearizationEnabled", true},
                   {"system.settings.multithreading", true}});
        other.enableOutputs({"landscape", "landscape_removed", "treeremoved"}).run(2);
    }
    EXPECT_TRUE(tablesOfFullRun(7) == first);
    // Another seed has to change the tables. Otherwise the equality above would also hold for
    // empty tables or for a model that ignores its seed.
    EXPECT_FALSE(tablesOfFullRun(8) == first);
}

TEST(ModelYear, EightThreadsStampExactlyTheGridsOfOne)
{
    TestProject project;
    plantMixedForest(project, 600, 600);
    // Both grids are kept as objects of their own, not as references, because create() is called
    // again below and the comparison needs the state from before that call.
    const FloatGrid light = project.create().lightGrid();
    const HeightGrid heights = project.model().heightGrid();
    // Makes sure that the trees really darken the grid. Two grids without shade would agree
    // whatever the threads did.
    ASSERT_LT(light.mean(), 0.9);

    Model& model = project.set({{"system.settings.multithreading", true}, {"system.settings.threadCount", 8}}).create();
    // Threads can meet in a different order each time, so a single agreement proves little. The
    // repeats also require that applyPattern() starts afresh, as shade and tree counts would
    // otherwise pile up.
    for (int repeat = 0; repeat < 5; ++repeat) {
        model.applyPattern();
        ASSERT_TRUE(std::equal(light.begin(), light.end(), model.lightGrid().begin()));
        // With three iterators std::equal takes the length from the first range, so the second
        // grid must have at least as many cells. Here both belong to the same world.
        ASSERT_TRUE(std::equal(heights.begin(), heights.end(), model.heightGrid().begin(), [](auto& a, auto& b) {
            return a.height == b.height && a.treeCount == b.treeCount && a.maxTreeHeight == b.maxTreeHeight;
        }));
    }

    project.run(1);
    const auto addTrees = [](int sum, const HeightGridCell& cell) { return sum + cell.treeCount; };
    // A world of 600 by 600 m has 36 units of one hectare, hence 36 * 520 = 18720 trees. A count
    // lost between two threads would make the sum over the cells smaller.
    EXPECT_EQ(std::accumulate(model.heightGrid().begin(), model.heightGrid().end(), 0, addTrees), 36 * 520);
    EXPECT_EQ(GlobalSettings::instance().runStatistics().treeCount, 36 * 520);
}

TEST(ModelYear, TreesOnTheGroundOfAnotherUnitGiveTheSameTablesOnEveryThreadedRun)
{
    // Each unit plants the list, half of whose trees stand on the unit north of it. In a landscape ten units wide that
    // unit runs at the same time, and the seeds of both fall on its cells.
    QByteArray list = "x,y,species,dbh,height,age\n";
    const char* const species[] = {"piab", "fasy", "Psme"};
    // The factors 37 and 53 scatter the trees: tree 1 stands at (37.5, 53.5), tree 2 at (74.5,
    // 106.5) and thus beyond the 100 m of its unit. The positions repeat after 200 trees, which
    // puts two trees on each spot.
    for (int i = 0; i < 400; ++i) {
        const double dbh = 25 + i % 20;
        list += QString("%1,%2,%3,%4,%5,80\n")
                    .arg((i * 37) % 100 + 0.5)
                    .arg((i * 53) % 200 + 0.5)
                    .arg(species[i % 3])
                    .arg(dbh)
                    .arg(0.8 * dbh)
                    .toUtf8();
    }
    const auto standTable = [&] {
        TestProject project;
        project.setWorld(1000, 800).set({{"model.initialization.mode", "unit"},
                                         {"model.initialization.type", "single"},
                                         {"model.initialization.file", project.write("trees.csv", list)},
                                         {"model.settings.regenerationEnabled", true},
                                         {"system.settings.multithreading", true},
                                         {"system.settings.threadCount", 8}});
        project.enableOutputs({"stand"}).run(10);
        std::vector<std::string> rows;
        for (const QVariantList& row : project.rows("select * from stand"))
            rows.push_back(exactly(row));
        return rows;
    };
    // The reference is a threaded run as well. The test asks for repeatable results, not for those
    // of a single thread.
    const std::vector<std::string> first = standTable();
    for (int run = 0; run < 5; ++run)
        EXPECT_TRUE(standTable() == first) << "run " << run;
}

TEST(ModelYear, TablesAgreeAndEveryTreeStaysOrIsRemovedOnce)
{
    for (const bool multithreading : {false, true}) {
        SCOPED_TRACE(multithreading);
        TestProject project;
        plantMixedForest(project, 400, 200);
        project.setStandGrid([](double x, double) { return x < 50 ? -1 : 1; }); // two units are half stockable
        project.setSpeciesParameter("", "probIntrinsic", 1e-9);
        project.set("system.settings.multithreading", multithreading);
        project.enableOutputs({"tree", "treeremoved", "stand", "landscape"}).run(3);

        ASSERT_GT(project.number("select count(*) from treeremoved"), 20);
        for (int year = 1; year <= 3; ++year) {
            // The living trees of one year must be found again in the next, either alive or
            // removed: ids 1, 2, 3 before match 1, 3 in tree plus 2 in treeremoved. The "union
            // all" keeps duplicates, so a tree that is in both tables breaks the equality, and so
            // would a newly grown one.
            const QString before = QString("select id from tree where year = %1 order by 1").arg(year - 1);
            const QString after = QString("select id from tree where year = %1 union all "
                                          "select id from treeremoved where year = %1 order by 1")
                                      .arg(year);
            EXPECT_TRUE(project.numbers(before) == project.numbers(after)) << year;
        }

        // On the left is the value of a single tree, on the right what it adds up to per hectare.
        // Means are multiplied by the stem count first: two trees of 20 and 30 cm have a mean of
        // 25, and 25 * 2 gives back their sum of 50.
        const std::pair<QString, QString> sums[] = {{"1", "count_ha"},
                                                    {"basalArea", "basal_area_m2"},
                                                    {"volume_m3", "volume_m3"},
                                                    {"dbh", "dbh_avg_cm * count_ha"},
                                                    {"height", "height_avg_m * count_ha"}};
        for (const auto& [ofTree, perHectare] : sums) {
            const auto total = [&](const QString& value, const QString& table) {
                return project.number(QString("select sum(%1) from %2 where year = 3").arg(value, table));
            };
            const double expected = total(ofTree, "tree");
            // Per hectare values times the area are absolute sums again, also where only half a
            // unit is stockable: 260 trees on 0.5 ha are 520 per hectare, and 520 * 0.5 = 260.
            EXPECT_NEAR(total(perHectare + " * area_ha", "stand"), expected, expected * 1e-5) << qPrintable(ofTree);
            EXPECT_NEAR(total(perHectare + " * area", "landscape"), expected, expected * 1e-5) << qPrintable(ofTree);
        }
    }
}
