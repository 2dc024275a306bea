/*
 * Checks the tables that the standard outputs write: their columns, their contents as table and as
 * file, and the years and species they cover. One map of expected layouts drives the tests, and
 * enableAllTables() switches on each output in it along with the settings that give the outputs
 * something to report. Tests then change single settings, which must happen after that call,
 * because it would set them again. Where no fixed result is known, one output is checked against
 * another that reports the same trees.
 */
#include "support/table_checks.h"

#include <gmock/gmock.h>

#include <map>

namespace {

// The trailing space lets a layout go straight on with its own columns. This must stay above the
// map, which uses it while it is being initialized.
const QString unitKeys = "year:integer ru:integer rid:integer ";

/// What users' scripts rely on. A column without a type is real.
const std::map<QString, QString> layouts = {
    {"tree",
     unitKeys +
         "species:text id:integer x y dbh height basalArea volume_m3 age:integer leafArea_m2 foliageMass stemMass "
         "branchMass fineRootMass coarseRootMass lri lightResponse stressIndex reserve_kg treeFlags:integer"},
    {"treeremoved", unitKeys + "species:text id:integer reason:integer x y dbh height basalArea volume_m3 age:integer "
                               "leafArea_m2 foliageMass stemMass branchMass fineRootMass coarseRootMass lri "
                               "lightResponse stressIndex reserve_kg treeFlags:integer"},
    {"stand", unitKeys + "species:text area_ha count_ha:integer dbh_avg_cm height_avg_m volume_m3 total_carbon_kg "
                         "gwl_m3 basal_area_m2 NPP_kg NPPabove_kg LAI cohort_count_ha:integer cohort_basal_area"},
    {"dynamicstand", unitKeys + "species:text dbh_mean height_max"},
    {"production_month", unitKeys + "species:text month:integer tempResponse waterResponse vpdResponse co2Response "
                                    "nitrogenResponse radiation_m2 utilizableRadiation_m2 GPP_kg_m2"},
    {"standdead",
     unitKeys + "species:text count_ha:integer dbh_avg_cm height_avg_m volume_m3 basal_area_m2 NPP_kg NPPabove_kg"},
    {"management", unitKeys + "species:text count_ha:integer dbh_avg_cm height_avg_m volume_m3 basal_area_m2"},
    {"soilinput", unitKeys + "input_lab input_lab_ag input_ref input_ref_ag re"},
    {"sapling",
     unitKeys +
         "species:text count_ha:integer count_small_ha:integer cohort_count_ha:integer height_avg_m age_avg LAI"},
    {"saplingdetail", unitKeys + "species:text position:integer n_represented dbh height age:integer"},
    {"carbon",
     unitKeys + "area_ha stem_c stem_n branch_c branch_n foliage_c foliage_n coarseRoot_c coarseRoot_n fineRoot_c "
                "fineRoot_n regeneration_c regeneration_n snags_c snags_n snagsOther_c snagsOther_n snagsOther_c_ag "
                "downedWood_c downedWood_n downedWood_c_ag litter_c litter_n litter_c_ag soil_c soil_n understorey_c"},
    {"carbonflow", unitKeys + "area_ha GPP NPP Rh dist_loss mgmt_loss NEP cumNPP cumRh cumNEP"},
    {"landscape", "year:integer area area_100m species:text count_ha:integer dbh_avg_cm height_avg_m volume_m3 "
                  "total_carbon_kg gwl_m3 basal_area_m2 NPP_kg NPPabove_kg LAI cohort_count_ha:integer"},
    {"landscape_removed", "year:integer species:text dbh_class:integer reason:text count:integer volume_m3 "
                          "basal_area_m2 total_carbon stem_c branch_c foliage_c"},
    {"water", unitKeys + "stocked_area stockable_area precipitation_mm mean_annual_temp et_mm excess_mm "
                         "snowcover_days:integer total_radiation radiation_snowcover:integer effective_lai mean_swc_mm "
                         "mean_swc_gs_mm maxDepthFrozen maxDepthThawed maxSnowCover SOLLayer mossLayer"},
    {"kavuri", "year:integer count_trees:integer count_saplings:integer filename:text"},
    {"qemstate", unitKeys + "stateId:integer previousStateId:integer previousTime:integer l_piab m_piab l_fasy m_fasy "
                            "l_Psme m_Psme l_pico m_pico l_potr m_potr"},
    {"qemindicator", unitKeys + "stateId:integer time:integer crownCover"},
    {"qemuniquestate", "stateId:integer composition:text structure:integer functioning:integer description:text"},
    {"devstage", "year:integer stage:text ncells:integer percent_area"},
};

// The mode goes to every output alike, and \"file\" makes them write CSV files. The function can
// be called again on the same project to change the mode.
void enableAllTables(TestProject& project, const QString& mode)
{
    project.set("model.settings.regenerationEnabled", true).set("model.settings.carbonCycleEnabled", true);
    // The columns of this output come from its settings: dbh.mean becomes dbh_mean and height.max
    // becomes height_max in the layout above.
    project.set("output.dynamicstand.columns", "dbh.mean, height.max");
    project.set("model.settings.qemStates.enabled", true).set("output.qemindicator.indicators.crownCover", true);
    // The handler named for devstage is looked up by this name, so the script has to define the
    // same variable.
    project.setScript("var stages = {types: {1: {name: 'young'}, 2: {name: 'old'}}};");
    project.set("output.devstage.handler", "stages");
    project.setStand({{"piab", 150, 25, 35}, {"fasy", 100, 8, 12}});
    for (const auto& [table, layout] : layouts)
        project.enableOutputs({table}).set("output." + table + ".mode", mode);
}

// Runs four years with a script that fells trees of more than 34 cm dbh, so that the outputs of
// removed trees have rows. The script must be written before create() builds the model with
// management on.
void runWithHarvest(TestProject& project)
{
    project.write("manage.js", "function manage() { management.load('dbh>34'); management.manageAll(); }");
    project.set({{"model.management.enabled", true}, {"model.management.file", "manage.js"}}).create();
    project.run(4);
}

} // namespace

// No year is run, because the tables have their columns as soon as the model is created.
TEST(StandardOutputs, HaveTheirColumnsInOrder)
{
    TestProject project;
    enableAllTables(project, "");
    project.create();
    for (const auto& [table, layout] : layouts) {
        QStringList columns;
        // Each column becomes name:type, and the type real is dropped as in the layouts: id and
        // integer give id:integer, x and real give just x.
        for (const QVariantList& row : project.rows("select name, lower(type) from pragma_table_info('" + table + "')"))
            columns << QVariant(row).toStringList().join(':').remove(":real");
        EXPECT_EQ(columns.join(' ').toStdString(), layout.toStdString());
    }
}

// The same simulation runs twice, first into tables and then into files. The values are compared
// as text, so both runs must come out alike to the last digit.
TEST(StandardOutputs, FilesHoldTheSameAsTables)
{
    TestProject project;
    enableAllTables(project, "");
    runWithHarvest(project);
    std::map<QString, Rows> tables;
    // The column names go in as row 0, to match the header line of a file. The rows are copied
    // here, before the second model is created.
    for (const auto& [table, layout] : layouts)
        tables[table] = Rows{QVariant(project.columns(table)).toList()} + project.rows("select * from " + table);

    // The second model must also find the outputs as the first one did.
    enableAllTables(project, "file");
    runWithHarvest(project);
    for (const auto& [table, rows] : tables) {
        SCOPED_TRACE(table.toStdString());
        // Row 0 is the header, so more than one row means that the output wrote data. An output
        // that stays empty in both modes would otherwise pass.
        EXPECT_GT(rows.size(), 1);
        // Trimming takes off the final line break, which would count as one more line.
        const QStringList lines = QString(project.read("output/" + table + ".csv")).trimmed().split('\n');
        // This has to stop the test when the counts differ, because the loop below uses one index
        // for both lists.
        ASSERT_EQ(lines.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            ASSERT_EQ(lines[i].toStdString(), QVariant(rows[i]).toStringList().join(';').toStdString());
    }
}

// The condition in(year,2,4) is true in two of the four years. Rows of any other year, a starting
// state included, would add a number to the list.
TEST(StandardOutputs, ConditionPicksTheYears)
{
    const QStringList tables = {"stand",  "landscape",  "dynamicstand", "sapling", "saplingdetail",
                                "carbon", "carbonflow", "water",        "kavuri"};
    TestProject project;
    enableAllTables(project, "");
    for (const QString& table : tables)
        project.set("output." + table + ".condition", "in(year,2,4)");
    project.run(4);
    for (const QString& table : tables)
        EXPECT_THAT(project.numbers("select distinct year from " + table), testing::ElementsAre(2, 4))
            << table.toStdString();
}

// The tables must still exist, or the count itself would fail; they just get no rows.
TEST(StandardOutputs, ProcessesThatAreOffLeaveTheirTablesEmpty)
{
    TestProject project;
    enableAllTables(project, "");
    // These come after enableAllTables(), which turns both processes on.
    project.set("model.settings.regenerationEnabled", false).set("model.settings.carbonCycleEnabled", false).run(1);
    for (const QString table : {"sapling", "saplingdetail", "carbon", "carbonflow", "soilinput"})
        EXPECT_EQ(project.number("select count(*) from " + table), 0) << table.toStdString();
}

// A sum by position in the species list would mix beech in one unit with another species in the
// other, so the outputs have to go by species id.
TEST(StandardOutputs, GoBySpeciesIdWhenUnitsHaveDifferentSpeciesSets)
{
    // Beech is the second species of the western unit and the only one of the eastern unit.
    TestProject project;
    enableAllTables(project, "");
    project.changeSpecies("create table beech as select * from species where shortName = 'fasy'");
    // The two lines give the western unit, 0 0, the full species table and the eastern unit, 1 0,
    // the table with beech alone.
    project.write("sets.txt", "x y model.species.source\n0 0 species\n1 0 beech\n");
    project.set({{"model.world.environmentEnabled", true},
                 {"model.world.environmentMode", "matrix"},
                 {"model.world.environmentFile", "sets.txt"},
                 {"output.dynamicstand.by_ru", false}});
    // Only beech is planted and regeneration is off, so a second species in any output would come
    // from a mix-up of positions.
    project.setWorld(200, 100).setStand({{"fasy", 100, 25, 35}}).set("model.settings.regenerationEnabled", false);
    runWithHarvest(project);

    // With by_ru off there is one row for each year and species over both units, so the mean must
    // equal that of all single trees.
    expectSameRows(project, "select year, species, dbh_mean from dynamicstand",
                   "select year, species, avg(dbh) from tree group by 1, 2");
    // The two outputs write the same reason differently: a harvest is 'H' in one and 1 in the
    // other.
    expectSameRows(project, "select year, species, count from landscape_removed where reason = 'H'",
                   "select year, species, count(*) from treeremoved where reason = 1 group by 1, 2");
    // The columns for single species, l_piab and those after it, are left out here because the
    // units share no common species list.
    EXPECT_EQ(project.columns("qemstate").last(), "previousTime");
    EXPECT_EQ(project.rows("select distinct composition from qemuniquestate"), (Rows{{"unforested"}, {"FASY"}}));

    EXPECT_TRUE(project.script("Globals.saveModelSnapshot('state.sqlite')").toBool());
    project.set({{"model.initialization.mode", "snapshot"}, {"model.initialization.file", "state.sqlite"}});
    // The rows are fetched before create(), which starts the outputs anew. Afterwards the tree
    // table holds just the loaded state, so the second query needs no year.
    const Rows lastYear = project.rows("select ru, species, id, x, y, dbh from tree where year = 4");
    project.create();
    EXPECT_EQ(project.rows("select ru, species, id, x, y, dbh from tree"), lastYear);
}
