/*
 * Checks the tables on carbon, carbon flow, soil input, water and monthly production. The fixture
 * plants spruce and beech on one unit of 1 ha and one of 0.5 ha, so that a mix-up of totals and
 * values per hectare shows. Most tests compare one SQL query with another: unit rows with the
 * landscape row, pools with the single trees, and flows with the change of the pools. Settings
 * have to be made before runWithLosses(), because it works on the model that is then created.
 */
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "processes/soil/soil.h"
#include "support/table_checks.h"

using testing::ElementsAre;

namespace {

class ProcessTablesTest : public testing::Test
{
protected:
    ProcessTablesTest()
    {
        std::vector<TestProject::SingleTree> trees;
        // Every third tree is a beech. x runs from 3 to 142 and so covers both units; 23 and 90
        // have no common factor, which spreads y over 5 to 94.
        for (int i = 0; i < 140; ++i)
            trees.push_back({i % 3 ? "piab" : "fasy", 3.0 + i, 5.0 + i * 23 % 90, 15.0 + i % 30, 14.0 + i % 30 * 0.6});
        setOneAndAHalfHectares(project).setTrees(trees).set("model.settings.carbonCycleEnabled", true);
    }

    /// Runs three years, before which a tree on each unit dies and one is harvested.
    void runWithLosses()
    {
        // The losses are made by hand, so dead wood and harvest appear even where mortality is
        // off. The arguments of remove() take the whole stem out and leave the rest on the site.
        for (ResourceUnit* unit : project.model().units()) {
            unit->trees()[0].die();
            unit->trees()[1].remove(0.0, 0.0, 1.0);
        }
        project.run(3);
    }

    /// `summary` is an SQL aggregate of the column "%1".
    void expectLandscapeRow(const QString& table, int firstColumn, const QString& summary)
    {
        // The first columns identify the row or give its area and cannot be averaged, so they are
        // skipped.
        for (const QString& column : project.columns(table).mid(firstColumn)) {
            // The arg() with two arguments fills both places in one pass, so nothing inside the
            // inserted text is replaced again. The landscape rows and the groups both come by
            // year, one each.
            expectSameRows(project, QString("select %1 from %2 where ru = -1 and rid = -1").arg(column, table),
                           QString("select %1 from %2 where ru >= 0 group by year").arg(summary.arg(column), table),
                           1e-12);
        }
    }

    TestProject project;
};

} // namespace

TEST_F(ProcessTablesTest, CarbonOfTheLandscapeIsWeightedByAreaButWaterIsNot)
{
    project.set("model.settings.permafrost.enabled", true).enableOutputs({"carbon", "carbonflow", "water"});
    runWithLosses();
    for (const QString table : {"carbon", "carbonflow"}) {
        EXPECT_THAT(project.numbers("select area_ha from " + table + " where year = 1"), ElementsAre(1, 0.5, 1.5));
        // Values are per hectare, so the half unit counts half: 10 and 40 give (10 * 1 + 40 * 0.5)
        // / 1.5 = 20. For the water table the same values would give the plain mean, 25.
        expectLandscapeRow(table, 4, "sum(%1 * area_ha) / 1.5");
    }
    expectLandscapeRow("water", 3, "avg(%1)");

    // Moss of 50 kg/m³ is half carbon.
    EXPECT_GT(project.number("select min(mossLayer * SOLLayer * maxDepthThawed) from water"), 0);
    // A layer of 0.1 m makes 0.1 * 50 * 0.5 * 10000 = 25000 kg of carbon per hectare.
    expectSameRows(project, "select understorey_c from carbon where ru >= 0",
                   "select mossLayer * 50 * 0.5 * 10000 from water where ru >= 0");
}

TEST_F(ProcessTablesTest, CarbonTablesAgreeWithTheTreesAndEachOther)
{
    project.enableOutputs({"tree", "stand", "carbon", "carbonflow", "soilinput"});
    // Leaves the trees taken by runWithLosses() as the only ones lost.
    project.set("model.settings.mortalityEnabled", false);
    runWithLosses();

    // The C/N ratios are those of spruce and beech.
    expectSameRows(
        project,
        "select stem_c, stem_n, branch_c, branch_n, foliage_c, foliage_n, coarseRoot_c, coarseRoot_n,"
        "  fineRoot_c, fineRoot_n from carbon where ru >= 0",
        "select sum(stem * c), sum(stem * c / wood), sum(branchMass * c), sum(branchMass * c / wood),"
        "  sum(foliageMass * c), sum(foliageMass * c / leaf), sum(coarseRootMass * c),"
        "  sum(coarseRootMass * c / wood), sum(fineRootMass * c), sum(fineRootMass * c / root)"
        "from (select *, stemMass + reserve_kg stem, iif(ru = 0, 0.5, 1.0) c, iif(species = 'piab', 350, 280) wood,"
        "  iif(species = 'piab', 40, 22) leaf, iif(species = 'piab', 45, 40) root from tree where year > 0)"
        "group by year, ru");
    expectSameRows(project, "select NPP, GPP from carbonflow where ru >= 0",
                   "select sum(NPP_kg) / 2, sum(NPP_kg) / 2 / 0.47 from stand where year > 0 group by year, ru");
    // Respiration and losses are stored as negative numbers, so NEP is a plain sum. Only cumRh
    // changes the sign and grows upwards.
    expectSameRows(project, "select NEP, cumNPP, cumRh, cumNEP from carbonflow order by ru, year",
                   "select NPP + Rh + dist_loss + mgmt_loss, sum(NPP) over w, -sum(Rh) over w, sum(NEP) over w "
                   "from carbonflow window w as (partition by ru order by year) order by ru, year");
    // Makes sure that respiration takes part in the sums above and has the negative sign.
    EXPECT_LT(project.number("select max(Rh) from carbonflow"), 0);

    // What the pools gain is the net ecosystem productivity.
    expectSameRows(
        project,
        "select gain from (select year, ru, total - lag(total) over (partition by ru order by year) gain from"
        "  (select *, stem_c + branch_c + foliage_c + coarseRoot_c + fineRoot_c + snags_c + snagsOther_c +"
        "     downedWood_c + litter_c + soil_c total from carbon)) where year > 1 order by ru, year",
        "select NEP from carbonflow where year > 1 order by ru, year", 1e-4);
    // Nine rows are three years of two units and the landscape. The soil input below has no
    // landscape row and gives six.
    EXPECT_EQ(project.number("select count(*) from carbon where snagsOther_c_ag < snagsOther_c and "
                             "downedWood_c_ag < downedWood_c and litter_c_ag < litter_c and snags_n < snags_c / 10"),
              9);
    EXPECT_EQ(project.number("select count(*) from soilinput where input_lab > 0 and input_ref > 0 and re > 0 and "
                             "input_lab_ag between 0 and 1 and input_ref_ag between 0 and 1"),
              6);
}

TEST_F(ProcessTablesTest, HarvestAndDisturbanceAreLossesPerHectare)
{
    project.enableOutputs({"carbon", "carbonflow"}).set("model.settings.mortalityEnabled", false).run(1);
    ResourceUnit& half = *project.model().ru(1);
    Tree& tree = half.trees().front();
    // Has to be read before the tree is removed. Half of the biomass is carbon.
    const double stemCarbon = 0.5 * (tree.stemMass + tree.reserve);
    tree.remove(0.0, 0.0, 1.0);
    half.soil()->disturbance(0.0, 0.0, 0.1);
    // Writes a further row by hand, for year 2, without letting the model run on and change the
    // pools. The carbon table is not written again, so its only row for this unit is that of year
    // 1.
    GlobalSettings::instance().outputManager().execute("carbonflow");

    // A stem with 50 kg of carbon on 0.5 ha is a loss of 100 kg per hectare. The disturbance takes
    // a tenth of the soil carbon, and NEP contains both losses. arg() writes the number with six
    // digits, so a much smaller tolerance could fail.
    expectSameRows(
        project, "select mgmt_loss, dist_loss, NEP - NPP - Rh from carbonflow where year = 2 and ru = 1",
        QString("select %1, -0.1 * soil_c, %1 - 0.1 * soil_c from carbon where ru = 1").arg(-stemCarbon / 0.5), 1e-5);
}

TEST_F(ProcessTablesTest, UnitRowsCanBeLimitedToSomeYears)
{
    for (const QString table : {"carbon", "carbonflow", "water"})
        project.enableOutputs({table}).set("output." + table + ".conditionRU", "year=2");
    project.run(2);
    // Year 1 has the landscape row alone; year 2 has the two units followed by the landscape.
    for (const QString table : {"carbon", "carbonflow", "water"})
        EXPECT_THAT(project.numbers("select ru from " + table), ElementsAre(-1, 0, 1, -1));
}

TEST_F(ProcessTablesTest, WaterAndProductionShowTheClimate)
{
    project.changeClimate("update temperate set prec = 2, rad = 10, min_temp = 12, max_temp = 12");
    project.enableOutputs({"water", "production_month"}).run(1);

    // Every day is the same, so a year has 365 * 2 = 730 mm and 365 * 10 = 3650 of radiation. At
    // 12 degrees no snow falls, and without permafrost its columns stay 0.
    expectSameRows(project,
                   "select stockable_area, precipitation_mm, mean_annual_temp, total_radiation, snowcover_days,"
                   "  radiation_snowcover, maxDepthFrozen + maxDepthThawed + maxSnowCover + SOLLayer + mossLayer "
                   "from water where ru = 1",
                   "values (0.5, 730, 12, 3650, 0, 0, 0)");
    EXPECT_EQ(project.number("select count(*) from water where et_mm > 0 and et_mm + excess_mm < 730 and "
                             "stocked_area <= stockable_area and effective_lai > 0"),
              3);

    // Only the two species that have trees produce.
    EXPECT_EQ(project.number("select count(*) from production_month"), 2 * 2 * 12);
    // January has 31 * 10 = 310 and February 28 * 10 = 280.
    expectSameRows(project, "select month, radiation_m2 from production_month limit 3",
                   "values (1, 310), (2, 280), (3, 310)");
    // No month can use more radiation than its most limiting response allows; the factor leaves
    // room for rounding. Two units with two species give four rows for July.
    EXPECT_EQ(project.number(
                  "select count(*) from production_month where month = 7 and GPP_kg_m2 > 0 and "
                  "utilizableRadiation_m2 <= 1.000001 * radiation_m2 * min(tempResponse, waterResponse, vpdResponse)"),
              4);
}
