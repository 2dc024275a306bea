/*
 * Exercises the calls of Globals that change or show the landscape: planting trees and saplings,
 * reading grids, writing rasters, and saving and loading snapshots. Each test first adjusts the
 * settings, then creates or runs the project, and then sends scripts whose results are compared as
 * text. The steps of a test share one landscape, so the numbers expected later include what
 * earlier steps planted. The stems() helper gives the trees per hectare from west to east, and
 * most results are checked through it or through a grid.
 */
#include "support/script_steps.h"
#include "support/test_project.h"

#include <QFile>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Three hectares from west to east: stand 1, stand 2 and forest outside the project area.
class GlobalsLandscapeTest : public testing::Test
{
protected:
    GlobalsLandscapeTest()
    {
        // The constructor does not create the project, because some tests still change settings
        // that have to be in place before that.
        project.setWorld(300, 100).setStandGrid([](double x, double) { return x < 100 ? 1 : x < 200 ? 2 : -2; });
        project.set("model.settings.regenerationEnabled", true).set("model.settings.carbonCycleEnabled", true);
        project.setScript(R"(
            var twoTrees = 'x;y;dbh;height;species\n15;15;30;25;piab\n55;55;20;18;fasy';
            var tenTrees = 'species;count;dbh_from;dbh_to;hd;age\npiab;10;20;22;80;40';
            function row(grid) { return [0, 1, 2].map(x => grid.value(x, 0)); }
            function stems() {
                var grid = new Grid();
                grid.create(3, 1, 100);
                grid.sumTrees('1', '');
                return row(grid);
            })");
    }

    std::string log() const { return project.log().toStdString(); }

    TestProject project;
};

TEST_F(GlobalsLandscapeTest, TreesArePlantedOnUnitsAndStands)
{
    project.create();
    // Unit 1 gets 2 single trees, then stand 2, which covers the same hectare, gets 10 more: 12.
    expectOutcomes({
        {"[Globals.addSingleTrees(1, twoTrees), Globals.addTrees(0, tenTrees), stems()]", "2,10,10,2,0"},
        {"[Globals.addTreesOnMap(2, tenTrees), stems()]", "10,10,12,0"},
    });
}

TEST_F(GlobalsLandscapeTest, SaplingsCoverTheirRectangleWithinTheProjectArea)
{
    project.create();
    // Sapling cells are 2 m wide. 20 m x 10 m give 50 cells or 200 m², a cover of 0.02. For stand
    // 2 the rectangle starts at x = 180 and is cut at 200, which leaves 20 m x 20 m, 100 cells and
    // 0.04. Removing 10 m x 10 m takes 25 cells and halves the first cover. However many saplings
    // are asked for, a hectare takes no more than its 2500 cells.
    expectOutcomes({
        {"Globals.addSaplings(0, 0, 0, 20, 10, 'piab', 0.5, 3)", "50"},
        // Stand 2 begins at x = 100 m; the project area ends at 200 m.
        {"Globals.addSaplings(2, 80, 0, 100, 20, 'fasy', 2, 9)", "100"},
        {"[row(Globals.grid('smallsaplingcover')), row(Globals.grid('saplingcover'))]", "0.02,0,0,0,0.04,0"},
        {"Globals.removeSaplings(1, 0, 0, 10, 10); row(Globals.grid('smallsaplingcover'))", "0.01,0,0"},
        {"Globals.addSaplingsOnMap(Map, 1, 'piab', 30, 2.5, 10)", "30"},
        {"Globals.addSaplingsOnMap(Map, 1, 'fasy', 2e9, 3, 10)", "2500"},
        {"Globals.addSaplingsOnMap(Map, 2, 'fasy', 10, 4, 0)", "10"},
        // Of a rectangle that reaches beyond the world, the cells within the project area get saplings.
        {"Globals.addSaplings(0, 190, 80, 200, 40, 'piab', 0.5, 3)", "50"},
    });
    // Cutting the rectangle is allowed but logged; the remaining 10 m x 20 m explain the 50 cells
    // of the last step.
    EXPECT_THAT(log(), HasSubstr("Globals.addSaplings: the rectangle from (190, 80) to (390, 120) m reaches beyond the "
                                 "world, which spans (0, 0) to (300, 100) m; only its part inside is used"));
}

TEST_F(GlobalsLandscapeTest, WhatIsSwitchedOffGivesANeutralValueOrAMessage)
{
    // Both switches are off at once. The order of the checks shows: with stand 0 addSaplings
    // answers -1 for the missing regeneration, with stand 1 the missing stand grid is reported
    // first.
    project.set("model.settings.regenerationEnabled", false).set("model.world.standGrid.enabled", false).create();
    expectOutcomes({
        {"Globals.removeSaplings(0, 0, 0, 9, 9); Globals.addSaplings(0, 0, 0, 9, 9, 'piab', 1, 1)", "-1"},
        {"Globals.addSaplings(1, 0, 0, 9, 9, 'piab', 1, 1)", "error: addSaplings - no stand grid available!"},
        {"Globals.addTreesOnMap(1, tenTrees)", "error: addTreesOnMap: no stand grid or invalid stand id (1)"},
        {"Globals.grid('standgrid')", "error: Error in Globals.grid(): a valid stand grid is not available!"},
        {"row(Globals.grid('saplingcover'))", "0,0,0"},
        {"[Globals.seedMapToFile('piab', 'a.asc'), Globals.saveStandSnapshot(1, 'a.db'), Map.valid]", "false,false,0"},
        {"Globals.loadStandSnapshot(1, 'a.db')", "false"},
    });
    for (const char* call : {"saveStandSnapshot", "loadStandSnapshot"})
        EXPECT_THAT(log(), HasSubstr(std::string("Globals.") + call +
                                     ": the project has no stand grid; the call does nothing"));
}

TEST_F(GlobalsLandscapeTest, GridsShowTheStateOfTheLandscape)
{
    // Without mortality, the two trees are sure to be there after the simulated year.
    project.set("model.settings.mortalityEnabled", false).enableOutputs({"stand", "water"});
    // Tree coordinates count from the corner of the unit: 15;15 on unit 1 is (115, 15) in the
    // world.
    project.script("Globals.addSingleTrees(1, twoTrees)");
    project.run(1);
    project.script("function at(type, x, y) { return Globals.grid(type).valueAt(x, y); }");
    // The tree planted with 25 m grows by less than a metre, and where no tree stands the height
    // grid gives 4. For 'count+1', the empty unit gives 1, the unit with two trees 3, and the
    // hectare without a unit stays 0. Unknown names give undefined, which leaves only the comma in
    // the joined text.
    expectOutcomes({
        {"[Math.floor(at('height', 115, 15)), at('height', 5, 95), at('count', 115, 15)]", "25,4,1"},
        {"['valid', 'forestoutside', 'standgrid'].map(type => [at(type, 150, 5), at(type, 250, 5)])", "1,0,0,1,2,-2"},
        {"Globals.grid('swc').info()", "grid-dimensions: 3/1 (cellsize: 100, N cells: 3), grid-name='swc'"},
        {"[at('swc', 5, 5) > 0, at('swc_gs', 5, 5) < at('swc_pot', 5, 5), at('swc_pot', 250, 5)]", "true,true,0"},
        {"var units = Globals.resourceUnitGrid('count+1'); [units.name, row(units)]", "ru,1,3,0"},
        {"[Globals.grid('none'), Globals.speciesShareGrid('none')]", ","},
    });
    EXPECT_EQ(scriptOutcome("Globals.resourceUnitGrid('none')"),
              "error: Error: Globals.resourceUnitGrid: the formula 'none' fails: Expression::parse: Error in: none : "
              "Variable 'none' in (strict) expression 'none' not available!");
    // Despite its name, the grid holds the volume of the species in m³, the same figure as in the
    // stand output.
    EXPECT_NEAR(project.script("Globals.speciesShareGrid('fasy').value(1, 0)").toNumber(),
                project.number("select volume_m3 from stand where year = 1 and ru = 1 and species = 'fasy'"), 1e-6);
}

TEST_F(GlobalsLandscapeTest, GridsAreWrittenAsRasters)
{
    // Makes the corrected light differ from the plain one, so that 'lif' and 'lifc' cannot be
    // mixed up: 1 against 1.5 for a height of 2 m.
    project.set("model.species.lightResponse.LRImodifier", "lri+relativeHeight").create();
    expectOutcomes({
        {"['height', 'lif', 'lifc', 'none'].map(type => Globals.gridToFile(type, type + '.asc', 2))",
         "true,true,true,false"},
        {"['height', 'lif', 'lifc'].map(type => new Grid(type + '.asc')).map(g => [g.cellsize, g.valueAt(50, 50)])",
         "10,4,2,1,10,1.5"},
        {"Globals.gridToFile('height', 'no/such/folder.asc')", "error: The raster '" +
                                                                   project.path("no/such/folder.asc").toStdString() +
                                                                   "' could not be written: No such file or directory"},
        {"[Globals.seedMapToFile('piab', 'seeds.asc'), Globals.seedMapToFile('none', 'a.asc')]", "true,false"},
    });
    // The call only registers the request and returns true; the file is written in the course of
    // the next simulated year.
    EXPECT_FALSE(QFile::exists(project.path("seeds.asc")));
    project.run(1);
    EXPECT_EQ(scriptOutcome("new Grid('seeds.asc').cellsize"), "20");
}

TEST_F(GlobalsLandscapeTest, ThereIsOneUnitObjectForAllUnits)
{
    project.create();
    // u is never assigned again, yet it follows each lookup: after resourceUnit(1) its index is 1,
    // after resourceUnit(2), which does not exist, it is invalid. Scripts cannot keep two units
    // side by side. The memory address in info() differs from run to run and is masked.
    expectOutcomes({
        {"var u = Globals.resourceUnit(0); [Globals.resourceUnit(1) === u, u.index, u.valid]", "true,1,true"},
        {"u.info().replace(/0x[0-9a-f]+/, '@') == `RU @: id: ${u.id} index: 1`", "true"},
        {"[u.expr('year+1'), u.expr('none')]", "2,-1"},
        {"Globals.resourceUnit(2); [u.valid, u.id, u.index, u.expr('1'), u.info()]",
         "false,-1,-1,-1,invalid resource unit!"},
    });
}

TEST_F(GlobalsLandscapeTest, SnapshotsBringBackTheTrees)
{
    project.script(
        "Globals.addTrees(0, tenTrees); function plant() { [0, 1].map(i => Globals.addTrees(i, tenTrees)) }");
    // The carbon calls take no file name; they write to the database that saveStandSnapshot
    // opened, so they must come after it. After plant() the units hold 20 and 10 trees: loading
    // stand 1 brings back its 10 and leaves stand 2 alone. After the second plant(), the model
    // snapshot replaces everything, hence 10, 0, 0.
    expectOutcomes({
        {"[Globals.saveModelSnapshot('all.db'), Globals.saveStandSnapshot(1, 'stands.db')]", "true,true"},
        {"[Globals.saveStandCarbon(1, [Globals.resourceUnit(0).id]), Globals.saveStandCarbon(2, [1], false)]",
         "true,true"},
        {"plant(); [Globals.loadStandSnapshot(1, 'stands.db'), Globals.loadStandCarbon(), stems()]",
         "true,true,10,10,0"},
        {"plant(); [Globals.loadModelSnapshot('all.db'), stems()]", "true,10,0,0"},
        {"try { Globals.loadModelSnapshot('missing.db') } catch (e) { /^Globals.loadModelSnapshot: .*does not exist/"
         ".test(e.message) }",
         "true"},
        {"stems()", "10,0,0"},
    });
    // One record for each of the two saveStandCarbon calls.
    EXPECT_EQ(querySqlite(project.path("stands.db"), "select count(*) from soil"), Rows{{2}});
    EXPECT_THAT(log(), HasSubstr("Scripterror:"));
}

TEST_F(GlobalsLandscapeTest, SnapshotCallsRefuseStandsAndUnitsThatNameNothing)
{
    // The database holds stand 1 only, so a request for stand 2 finds no trees and must not empty
    // the stand.
    project.script("Globals.addTrees(0, tenTrees); Globals.saveStandSnapshot(1, 'stands.db')");
    // Turns a thrown error into its message, and gives 'done' if the call goes through, which
    // matches none of the expected texts.
    const auto caught = [](const QString& call) { return "try { " + call + "; 'done' } catch (e) { e.message }"; };
    const std::string noStand = "give the id of a stand of the stand grid";
    expectOutcomes({
        {caught("Globals.loadStandSnapshot(NaN, 'stands.db')"),
         "Globals.loadStandSnapshot: the stand id is NaN; give a whole number"},
        {caught("Globals.loadStandSnapshot('1', 'stands.db')"),
         "Globals.loadStandSnapshot: the stand id is the text '1'; give a whole number"},
        {caught("Globals.loadStandSnapshot(3, 'stands.db')"),
         "Globals.loadStandSnapshot: the stand id is 3; " + noStand},
        {caught("Globals.saveStandSnapshot(1.5, 'stands.db')"),
         "Globals.saveStandSnapshot: the stand id is 1.5; give a whole number"},
        {caught("Globals.saveStandSnapshot(3, 'stands.db')"),
         "Globals.saveStandSnapshot: the stand id is 3; " + noStand},
        {caught("Globals.saveStandCarbon(1, [0, NaN])"),
         "Globals.saveStandCarbon: the id of a resource unit is NaN; give a whole number"},
        {caught("Globals.saveStandCarbon(1, 5, false)"),
         "Globals.saveStandCarbon: the list of resource units is 5; give an array of whole numbers"},
        {caught("Globals.loadStandSnapshot(2, 'stands.db')"),
         "Globals.loadStandSnapshot: the stand snapshot '" + project.path("stands.db").toStdString() +
             "' holds no trees of stand 2; the stand is left as it is"},
        {"[Globals.saveStandCarbon(1, [99]), Globals.saveStandCarbon(1, [-1, 3], false)]", "false,false"},
        {"[Globals.saveStandSnapshot(-1, 'stands.db'), stems()]", "true,10,0,0"},
    });
    EXPECT_THAT(project.log().toStdString(),
                HasSubstr("Globals.saveStandSnapshot: the stand id -1 names no stand; no stand is saved, only the "
                          "database '" +
                          project.path("stands.db").toStdString() + "' is opened"));
    // Neither the refused calls nor the one with -1 added a stand or removed the saved one.
    EXPECT_EQ(querySqlite(project.path("stands.db"), "select standID from trees_stand"), Rows{{1}});
    // Lists with an unknown unit give false and leave no carbon record behind.
    EXPECT_EQ(querySqlite(project.path("stands.db"), "select count(*) from soil"), Rows{{0}});
}

} // namespace
