/*
 * Checks the tables on young trees and the visualisation file that lists trees and cohorts. The
 * tests share plantAndWrite(), which puts cohorts into chosen cells of a new model, renews the
 * statistics and executes the outputs by hand; each test chooses its tables by enabling them
 * beforehand. The last test uses a project of its own to see what happens when the file cannot be
 * written.
 */
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "processes/regeneration/sapling_cell.h"
#include "support/table_checks.h"

#include <QFile>

using testing::ElementsAre;

namespace {

class SaplingTablesTest : public testing::Test
{
protected:
    SaplingTablesTest()
    {
        setOneAndAHalfHectares(project).set("model.settings.regenerationEnabled", true);
        // With this ratio the diameter in cm equals the height in m, so a sapling of 2 m has 2 cm.
        project.setSpeciesParameter("", "sapHDSapling", 100);
    }

    /// Plants cohorts into a new model and writes the tables, as year 1. Species 0 is spruce, 1 is beech.
    void plantAndWrite()
    {
        Model& model = project.create();
        // The ids differ from the indices, and id 0 belongs to index 1, so a table or condition
        // that confuses the two gives a visible error.
        model.ru(0)->setId(11);
        model.ru(1)->setId(0);
        // A unit has 50 by 50 cells of 2 m, counted row by row. Cell 49 ends the first row, 51 is
        // the second cell of the second row and 2499 is the last. The heights are exact as float,
        // so they can be read back unchanged.
        model.ru(0)->saplingCells()[49].addSapling(2.f, 9, 0);
        model.ru(0)->saplingCells()[2499].addSapling(0.0625f, 1, 1);
        model.ru(1)->saplingCells()[51].addSapling(2.f, 7, 0);
        model.ru(1)->saplingCells()[51].addSapling(0.5f, 3, 0);
        // Has to follow the planting, since the stand table would otherwise not know the new
        // cohorts.
        model.createStandStatistics();
        for (const char* table : {"stand", "sapling", "saplingdetail", "kavuri"})
            GlobalSettings::instance().outputManager().execute(table);
    }

    TestProject project;
};

} // namespace

TEST_F(SaplingTablesTest, CohortsOfACellShareItsStems)
{
    project.enableOutputs({"stand", "sapling", "saplingdetail"});
    plantAndWrite();
    expectSameRows(project, "select ru, rid, species, position, dbh, height, age from saplingdetail",
                   "values (0, 11, 'piab', 49, 2, 2, 9), (0, 11, 'fasy', 2499, 0.0625, 0.0625, 1),"
                   "       (1, 0, 'piab', 51, 2, 2, 7), (1, 0, 'piab', 51, 0.5, 0.5, 3)");

    // Reineke: 1200 * (2 cm / 25 cm)^-1.605 stems on the 2500 cells of a hectare.
    expectSameRows(project, "select n_represented from saplingdetail where height = 2",
                   "values (27.6555), (27.6555 / 2)", 1e-4);
    expectSameRows(project, "select ru, species, cohort_count_ha, height_avg_m, age_avg from sapling order by 1, 2",
                   "select ru, species, count(*), avg(height), avg(age) from saplingdetail group by 1, 2");
    // Cohorts are not counted as trees, so count_ha stays 0. Two cohorts on 0.5 ha make 4 per
    // hectare.
    expectSameRows(project, "select ru, species, count_ha, cohort_count_ha from stand",
                   "values (0, 'piab', 0, 1), (0, 'fasy', 0, 1), (1, 'piab', 0, 4)");
}

TEST_F(SaplingTablesTest, ConditionKnowsTheUnitIdAndMinDbhDropsThinCohorts)
{
    project.enableOutputs({"sapling", "saplingdetail"}).set("output.saplingdetail.minDbh", 1);
    project.set("output.sapling.condition", "year=1 and ru=0").set("output.saplingdetail.condition", "ru=11");
    plantAndWrite();
    // In the conditions `ru` is the id: ru=0 selects the unit with index 1, and ru=11 the one with
    // index 0. There the cohort of 0.0625 cm falls below minDbh, which leaves position 49.
    EXPECT_THAT(project.numbers("select ru from sapling"), ElementsAre(1));
    EXPECT_THAT(project.numbers("select position from saplingdetail"), ElementsAre(49));
}

TEST_F(SaplingTablesTest, VisualisationFileListsTreesAndCohorts)
{
    project.setTrees({{"fasy", 120, 30, 35.5, 27.25}}).enableOutputs({"kavuri"});
    plantAndWrite();
    const Tree& tree = project.model().ru(1)->trees().front();
    const QString treeLine = QString("%1 fasy 121 31 27.25 %2 35.5 0\n").arg(tree.id).arg(tree.crownRadius());
    // Positions are centres of 2 m cells, so the tree planted at 120, 30 is listed at 121, 31 and
    // cell 49 at 99, 1. Each list follows its count, padded to ten characters. Of the four cohorts
    // the one of 0.0625 m is not listed.
    const QString start = "2.0\n1\n1         \n" + treeLine + "3         \n" +
                          "99 1 piab 2 2 27.6555\n103 3 piab 2 2 13.8278\n103 3 piab 0.5 0.5 ";
    EXPECT_THAT(project.read("output/pdb_1.pdb").toStdString(), testing::StartsWith(start.toStdString()));
    EXPECT_EQ(project.rows("select * from kavuri"),
              (Rows{{0, 2, 0, "output/pdb_0.pdb"}, {1, 2, 6, "output/pdb_1.pdb"}}));
}

TEST(KavuriOut, AFileThatCannotBeWrittenStopsTheYearWithoutItsRow)
{
    TestProject project;
    // Both signs are replaced by the year, so year 1 goes to 1/1.pdb. The files called "other"
    // only make sure that the folders exist.
    project.enableOutputs({"kavuri"}).set("output.kavuri.fileName", "$/$.pdb");
    project.write("0/other", "");
    project.write("1/1.pdb", "last run's longer content, which must not shine through");
    project.write("2/other", "");
    // This Linux device can be opened but refuses all data, so the error comes from writing and
    // not from opening.
    ASSERT_TRUE(QFile::link("/dev/full", project.path("2/2.pdb")));
    EXPECT_EQ(project.tryRun(2), QString("Error in year 2: The file '%1' could not be written: No space left on device")
                                     .arg(project.path("2/2.pdb")));
    // The row for a year is added only after its file has been written, so year 2 has none.
    EXPECT_THAT(project.numbers("select year from kavuri"), ElementsAre(0, 1));
    EXPECT_EQ(project.read("1/1.pdb"), "2.0\n1\n0         \n0         \n");
}
