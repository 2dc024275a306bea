// A script's call with an argument that makes no sense is refused with a message that names the call, the argument and
// what would be allowed, and nothing of the call is done.

#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// A refused call, and a script whose value shows what the call would have changed ("" for a call that changes
/// nothing that a script can see).
struct Refusal
{
    // Script source, run as it stands; it may use the helpers and variables that the test defined
    // before.
    QString call;
    // The text without the "error: Error: " that scriptOutcome puts in front of a thrown Error,
    // which expectRefusals adds.
    std::string message;
    // Evaluated twice, before and after the call, so it must not change anything itself.
    QString observed;
};

/// Each call throws an Error with the message into the script, and what it would change stays as it was.
void expectRefusals(const std::vector<Refusal>& refusals)
{
    for (const auto& [call, message, observed] : refusals) {
        // Taken before the call, since the state to compare with is gone if the refusal comes too
        // late.
        const std::string before = observed.isEmpty() ? "" : scriptOutcome(observed);
        // The whole text has to match, so a changed unit, range or argument name in a message
        // fails here too.
        EXPECT_EQ(scriptOutcome(call), "error: Error: " + message) << "in: " << call.toStdString();
        if (!observed.isEmpty()) {
            // Compares the values as text; nested arrays are flattened to a comma-separated list
            // on the way.
            EXPECT_EQ(scriptOutcome(observed), before) << "after: " << call.toStdString();
        }
    }
}

/// Three hectares from west to east: stand 1, stand 2 and forest outside the project area, so two resource units.
class RefusedArguments : public testing::Test
{
protected:
    RefusedArguments()
    {
        // Unit indices run from 0 to 1, the range that the messages below quote; the third hectare
        // carries -2 and has no unit.
        project.setWorld(300, 100).setStandGrid([](double x, double) { return x < 100 ? 1 : x < 200 ? 2 : -2; });
        // Without regeneration, addSaplings answers -1 and cover() would have nothing to show.
        project.set("model.settings.regenerationEnabled", true);
        // The helpers are loaded with the project, so every test of the fixture can name them in
        // its calls and observations. stems() counts trees per hectare by summing 1 for each tree
        // on 100 m cells. cells() turns a running index into column and row: with 3 columns, i = 4
        // is the cell (1, 1).
        project.setScript(R"(
            var twoTrees = 'x;y;dbh;height;species\n15;15;30;25;piab\n55;55;20;18;fasy';
            var tenTrees = 'species;count;dbh_from;dbh_to;hd;age\npiab;10;20;22;80;40';
            function row(grid) { return [0, 1].map(x => grid.value(x, 0)); }
            function stems() {
                var grid = new Grid();
                grid.create(2, 1, 100);
                grid.sumTrees('1', '');
                return row(grid);
            }
            function cover() { return [row(Globals.grid('smallsaplingcover')), row(Globals.grid('saplingcover'))]; }
            function cells(grid) {
                var values = [];
                for (var i = 0; i < grid.count; ++i)
                    values.push(grid.value(i % grid.width, Math.floor(i / grid.width)));
                return [grid.cellsize, grid.metricX(0), grid.metricY(0), values];
            })");
        project.create();
    }

    std::string log() const { return project.log().toStdString(); }

    TestProject project;
};

// Covers calls that plant, remove, write files or look up a unit. The observed script is chosen by
// what the call would touch: stems() for trees, cover() for saplings, the existence of the file
// for gridToFile.
TEST_F(RefusedArguments, Globals)
{
    // Gives the refused calls something to spoil: 20 m x 20 m are 100 sapling cells of 2 m, a
    // cover of 0.04 on the first unit, which a removal gone through would lower. The unit object
    // is shared by all lookups, so unit.index would leave 1 if resourceUnit(NaN) went on to
    // another unit.
    project.script("Globals.addSaplings(0, 0, 0, 20, 20, 'piab', 0.5, 3); var unit = Globals.resourceUnit(1)");
    // Numbers are checked for their type as well: the text '1' and null are refused although
    // JavaScript would turn them into 1 and 0. Whole numbers, lower bounds and ranges have their
    // own wording, so a case for each is listed. A rectangle is refused only when it lies wholly
    // outside the world; one that reaches beyond it is cut instead.
    expectRefusals({
        {"Globals.addTrees(NaN, tenTrees)",
         "Globals.addTrees: the index of the resource unit is NaN; give a whole number from 0 to 1", "stems()"},
        {"Globals.addTrees(0.5, tenTrees)",
         "Globals.addTrees: the index of the resource unit is 0.5; give a whole number from 0 to 1", "stems()"},
        {"Globals.addSingleTrees(1e12, twoTrees)",
         "Globals.addSingleTrees: the index of the resource unit is 1000000000000; give a whole number from 0 to 1",
         "stems()"},
        {"Globals.addTreesOnMap(0, tenTrees)",
         "Globals.addTreesOnMap: the stand id is 0; give a whole number of 1 or more", "stems()"},
        {"Globals.addTreesOnMap(7, tenTrees)", "Globals.addTreesOnMap: there is no stand 7 on the stand grid",
         "stems()"},
        {"Globals.addSaplingsOnMap(Map, 1, 'piab', 30, 12, 3)",
         "Globals.addSaplingsOnMap: the height of the saplings (m) is 12; give a number from 0 to 4", "cover()"},
        {"Globals.addSaplingsOnMap(Map, 1, 'piab', 30, 1, -5)",
         "Globals.addSaplingsOnMap: the age of the saplings (years) is -5; give a whole number of 0 or more",
         "cover()"},
        {"Globals.addSaplingsOnMap(Map, 1, 'piab', NaN, 1, 3)",
         "Globals.addSaplingsOnMap: the number of cells per hectare is NaN; give a whole number of 0 or more",
         "cover()"},
        {"Globals.addSaplingsOnMap(Map, 9, 'piab', 30, 1, 3)",
         "Globals.addSaplingsOnMap: there is no stand 9 on the map", "cover()"},
        {"Globals.addSaplingsOnMap(Map, 1, 'abal', 30, 1, 3)", "Globals.addSaplingsOnMap: there is no species 'abal'",
         "cover()"},
        {"Globals.addSaplingsOnMap(null, 1, 'piab', 30, 1, 3)",
         "Globals.addSaplingsOnMap: the first argument is not a valid map", "cover()"},
        {"Globals.addSaplings(0, 1e12, 0, 10, 10, 'piab', 1, 3)",
         "Globals.addSaplings: the rectangle from (1000000000000, 0) to (1000000000010, 10) m lies outside the world, "
         "which spans (0, 0) to (300, 100) m",
         "cover()"},
        // Counted from the corner of stand 2 at x = 100 m.
        {"Globals.addSaplings(2, 250, 0, 100, 10, 'piab', 1, 3)",
         "Globals.addSaplings: the rectangle from (350, 0) to (450, 10) m lies outside the world, which spans (0, 0) "
         "to (300, 100) m",
         "cover()"},
        {"Globals.addSaplings(0, 0, 0, -20, 10, 'piab', 1, 3)",
         "Globals.addSaplings: the width (m) is -20; give a number of 0 or more", "cover()"},
        {"Globals.addSaplings(0, 0, 0, 20, 10, 'piab', 4.5, 3)",
         "Globals.addSaplings: the height of the saplings (m) is 4.5; give a number from 0 to 4", "cover()"},
        {"Globals.addSaplings(0, 0, 0, 20, 10, 'piab', 1, 2.5)",
         "Globals.addSaplings: the age of the saplings (years) is 2.5; give a whole number of 0 or more", "cover()"},
        {"Globals.addSaplings(3, 0, 0, 20, 10, 'piab', 1, 3)",
         "Globals.addSaplings: there is no stand 3 on the stand grid", "cover()"},
        {"Globals.removeSaplings(0, Infinity, 0, 20, 10)", "Globals.removeSaplings: x (m) is Infinity; give a number",
         "cover()"},
        {"Globals.removeSaplings(0, 0, 0, 20, 'ten')",
         "Globals.removeSaplings: the height of the rectangle (m) is the text 'ten'; give a number of 0 or more",
         "cover()"},
        {"Globals.addSaplings(0, null, 0, 20, 10, 'piab', 1, 3)", "Globals.addSaplings: x (m) is null; give a number",
         "cover()"},
        {"Globals.gridToFile('height', 'height.asc', null)",
         "Globals.gridToFile: the height above the ground (m) is null; give a number of 0 or more",
         "Globals.fileExists(Globals.path('height.asc'))"},
        {"Globals.removeSaplings('1', 0, 0, 20, 10)",
         "Globals.removeSaplings: the stand id is the text '1'; give a whole number", "cover()"},
        {"Globals.resourceUnit(NaN)",
         "Globals.resourceUnit: the index of the resource unit is NaN; give a whole number", "unit.index"},
        {"Globals.gridToFile('height', 'height.asc', -1)",
         "Globals.gridToFile: the height above the ground (m) is -1; give a number of 0 or more",
         "Globals.fileExists(Globals.path('height.asc'))"},
        {"Globals.wait(-1)", "Globals.wait: the time to wait (ms) is -1; give a whole number of 0 or more", ""},
        {"Globals.debugOutputFilter([0, 5])",
         "Globals.debugOutputFilter: the index of a resource unit is 5; give a whole number from 0 to 1", ""},
        {"Globals.setViewport(NaN, 0, 1)", "Globals.setViewport: x (m) is NaN; give a number", ""},
    });
}

// The first argument Map is valid throughout, so the refusal comes from the numbers alone.
TEST_F(RefusedArguments, Map)
{
    // Stand 2 lies between x = 100 and 200, so painting 'x < 150' under a shortened id 1 would
    // take half of its 10000 m² and show up here.
    const QString areas = "[Map.area(1), Map.area(2)]";
    // Infinity is refused for a corner of the rectangle, whereas a huge finite number such as 1e30
    // is accepted and cut to the source.
    expectRefusals({
        {"Map.area(NaN)", "Map.area: the stand id is NaN; give a whole number", ""},
        {"Map.createStand(1.5, 'x < 150', false)", "Map.createStand: the stand id is 1.5; give a whole number", areas},
        {"Map.copyPolygonFromRect(Map, 1, NaN, 100, 0, 0, 0, 50, 50)",
         "Map.copyPolygonFromRect: the new stand id is NaN; give a whole number", areas},
        {"Map.copyPolygonFromRect(Map, 1e10, 2, 100, 0, 0, 0, 50, 50)",
         "Map.copyPolygonFromRect: the stand id to copy is 10000000000; give a whole number", areas},
        {"Map.copyPolygonFromRect(Map, 1, 2, 100, 0, 0, 0, Infinity, 50)",
         "Map.copyPolygonFromRect: x2 (m) is Infinity; give a number", areas},
        {"Map.paint(NaN, 1)", "Map.paint: the lowest value is NaN; give a number", ""},
    });
}

// Calls that write are checked against the whole grid, calls that only read have an empty
// observation.
TEST_F(RefusedArguments, Grids)
{
    // One cell differs from 0, so a grid that was created anew, overwritten or aggregated by a
    // refused call no longer matches.
    project.script("var g = new Grid(); g.create(3, 2, 10); g.setValue(1, 1, 5)");
    // Includes cell size and the position of the first cell, so that a refused create or setOrigin
    // is noticed even where the values stay the same.
    const QString grid = "cells(g)";
    // The limits belong together: 65536 x 65536 is 4294967296, more than the 2147483647 cells
    // allowed, and would wrap to 0 in 32 bits. 46340 squared is 2147395600 and still fits, 46341
    // squared does not.
    expectRefusals({
        {"g.create(0, 1, 1)", "Grid.create: the number of columns is 0; give a whole number of 1 or more", grid},
        {"g.create(1, 1, -2)", "Grid.create: the cell size (m) is -2; give a whole number of 1 or more", grid},
        {"g.create(65536, 65536, 1)",
         "Grid.create: 65536 x 65536 cells are more than a grid holds; give at most 2147483647 cells", grid},
        {"g.value(NaN, 0)", "Grid.value: the column is NaN; give a whole number", ""},
        {"g.setValue(0, 1e12, 5)", "Grid.setValue: the row is 1000000000000; give a whole number", grid},
        {"g.setValue(0, 0, NaN)", "Grid.setValue: the value is NaN; give a number", grid},
        {"g.setValueAt(NaN, 5, 1)", "Grid.setValueAt: x (m) is NaN; give a number", grid},
        {"g.setValueAt(5, 5, -Infinity)", "Grid.setValueAt: the value is -Infinity; give a number", grid},
        {"g.valueAt(5, undefined)", "Grid.valueAt: y (m) is undefined; give a number", ""},
        // JavaScript reads null as 0: the cell (0, 0) would be written.
        {"g.setValue(null, null, null)", "Grid.setValue: the column is null; give a whole number", grid},
        {"g.setValue(0, 0, null)", "Grid.setValue: the value is null; give a number", grid},
        {"g.isIndexValid(0, NaN)", "Grid.isIndexValid: the row is NaN; give a whole number", ""},
        {"g.metricX(0.5)", "Grid.metricX: the column is 0.5; give a whole number", ""},
        {"g.setOrigin(0, NaN)", "Grid.setOrigin: y (m) is NaN; give a number", grid},
        {"g.aggregate(0)", "Grid.aggregate: the factor is 0; give a whole number from 1 to 46340", grid},
        {"g.aggregate(1.5)", "Grid.aggregate: the factor is 1.5; give a whole number from 1 to 46340", grid},
    });
}

TEST_F(RefusedArguments, Analyses)
{
    // Both objects get a valid result first. Without it, the comparison after a refused call would
    // only set nothing against nothing.
    project.script("var d = Factory.newDBHDistribution(); d.addStand(1);"
                   "function standFile() { d.saveStandInfo('stands.csv'); return Globals.loadTextFile('stands.csv'); }"
                   "SpatialAnalysis.patches(Globals.grid('valid'), 0)");
    // Joined to a text, so the list itself is compared, not just its length.
    const QString patches = "SpatialAnalysis.patchsizes.join()";
    // A smallest patch of 0 is allowed, as the preparation above uses it; -1 is the first whole
    // number to be refused. For the distribution, the saved file is read back, since its stands
    // are seen there.
    expectRefusals({
        {"SpatialAnalysis.patches(Globals.grid('valid'), -1)",
         "SpatialAnalysis.patches: the smallest patch (cells) is -1; give a whole number of 0 or more", patches},
        {"SpatialAnalysis.patches(Globals.grid('valid'), NaN)",
         "SpatialAnalysis.patches: the smallest patch (cells) is NaN; give a whole number of 0 or more", patches},
        {"d.addStand(7)", "DBHDistribution.addStand: there is no stand 7 on the stand grid", "standFile()"},
        {"d.addStand(NaN)", "DBHDistribution.addStand: the stand id is NaN; give a whole number", "standFile()"},
    });
}

// A refusal is an ordinary JavaScript exception: the loop goes on to the next index after the
// catch.
TEST_F(RefusedArguments, AScriptThatCatchesTheErrorGoesOn)
{
    // The result joins the message for NaN, the 10 trees that the call for unit 0 reports, and the
    // stems of both units, 10 and 0. More than 10 stems would mean that the refused call had
    // planted as well.
    EXPECT_EQ(
        scriptOutcome("var seen = [];"
                      "for (var index of [NaN, 0])"
                      "    try { seen.push(Globals.addTrees(index, tenTrees)); } catch (e) { seen.push(e.message); }"
                      "seen.concat(stems()).join(' | ')"),
        "Globals.addTrees: the index of the resource unit is NaN; give a whole number from 0 to 1 | 10 | 10 | 0");
}

// An argument of the right kind that names nothing is treated differently from a senseless one:
// the call returns its failure value, the script is not interrupted, and the log tells why.
TEST_F(RefusedArguments, ACallWithADocumentedFailureValueKeepsItAndWarns)
{
    // In the last step, column 2 does not exist in a grid of 2 x 2 cells; the sum of 0 shows that
    // the value did not land in another cell.
    expectOutcomes({
        {"Globals.resourceUnit(5).valid", "false"},
        {"Map.area(9)", "0"},
        {"Globals.grid('nothing')", "undefined"},
        {"Globals.startOutput('debug_nothing')", "false"},
        {"SpatialAnalysis.patches(1, 3)", "undefined"},
        {"var g = new Grid(); g.create(2, 2, 10); g.setValue(2, 0, 1); g.sum('x')", "0"},
    });
    // One warning for each step above, in the same order. They are searched in the log of the
    // whole test, so the order in the log is not checked.
    for (const char* warning :
         {"Globals.resourceUnit: there is no resource unit with index 5", "Map.area: there is no stand 9 on the map",
          "invalid grid specified: \"nothing\"", "cannot start debug output \"debug_nothing\"",
          "SpatialAnalysis.patches: the first argument is no grid with cells",
          "Grid.setValue: the cell (2, 0) is not in the grid 'x'; nothing is set."})
        EXPECT_THAT(log(), HasSubstr(warning));
}

// The project script includes a file, and the scripted management has one of its own: each defines onYearEnd.
TEST(HooksOfSeveralScripts, AreSaidOnceAndTheLastOneRuns)
{
    TestProject project;
    project.setStandGrid([](double, double) { return 1; });
    // The management script is loaded after the project script, so its onYearEnd has the last
    // word.
    project.set({{"model.management.enabled", true}, {"model.management.file", "manage.js"}});
    // A function declaration takes effect before the first statement runs. The project's onYearEnd
    // therefore exists already when include loads the library, and the library's replaces it
    // although the project's stands later in the text. The array ran is global, so all three
    // versions could write to it.
    project.setScript("var ran = []; Globals.include('library.js'); function onYearEnd() { ran.push('project'); }");
    const QString library = project.write("library.js", "function onYearEnd() { ran.push('library'); }");
    const QString management =
        project.write("manage.js", "function manage() {} function onYearEnd() { ran.push('management'); }");
    project.run(2);
    // Two years give two entries, both from the management: the replaced functions are not called
    // in addition.
    EXPECT_EQ(project.script("ran.join()").toString().toStdString(), "management,management");
    const QString log = project.log();
    // Three definitions make two replacements. The count stays 2 after two years, so the message
    // comes with the definition and not with each run.
    EXPECT_EQ(log.count("The function onYearEnd is defined in"), 2) << log.toStdString();
    // Each pair names the definition replaced and the one replacing it, in the order of loading:
    // project, library, management.
    for (const auto& [earlier, later] :
         {std::pair(project.path("project.js"), library), std::pair(library, management)})
        EXPECT_EQ(log.count(QString("The function onYearEnd is defined in '%1' and again in '%2'; only the one in '%2' "
                                    "runs.")
                                .arg(earlier, later)),
                  1)
            << log.toStdString();
}

} // namespace
