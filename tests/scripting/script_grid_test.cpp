/*
 * Checks the grid object of the scripts: its cells, coordinates, formulas, files and the ownership
 * of its cells. The fixture defines two script helpers and a small grid g, and the tests change g
 * step by step, so the entries of an outcome list depend on those before them. cells() turns a
 * grid into a list that can be compared as text. The last two tests also hold grids from C++, to
 * see who may replace the cells and when they are freed.
 */
#include "scripting/script_grid.h"

#include "support/raised_message.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <QPointer>

using testing::HasSubstr;
using testing::Not;

namespace {

class ScriptGridTest : public testing::Test
{
protected:
    // The grid g holds 1,2,3 in row 0 and 4,5,6 in row 1: the cell at x = 1, y = 1 gets 1 + 1 + 3
    // = 5, and cells() lists it as entry 4, since 4 % 3 = 1 and floor(4 / 3) = 1.
    ScriptGridTest()
    {
        // The world location matters where grids meet raster files; scripts and trees use
        // coordinates relative to it.
        project.set("model.world.location.x", 1000).set("model.world.location.y", 2000);
        project.setTrees({{"piab", 11, 11, 30, 25}, {"fasy", 21, 31, 20, 18}, {"piab", 71, 11, 40, 30}});
        project.script(R"(
            function make(width, height, size, formula) {
                var grid = new Grid();
                grid.create(width, height, size);
                for (var y = 0; y < height; ++y)
                    for (var x = 0; x < width; ++x)
                        grid.setValue(x, y, formula(x, y));
                return grid;
            }
            function cells(grid) {
                var values = [];
                for (var i = 0; i < grid.count; ++i)
                    values.push(grid.value(i % grid.width, Math.floor(i / grid.width)));
                return values;
            }
            var g = make(3, 2, 10, (x, y) => 1 + x + 3 * y);)");
    }

    std::string log() const { return project.log().toStdString(); }

    TestProject project;
};

TEST_F(ScriptGridTest, AGridWithoutCellsGivesNeutralValues)
{
    // The three ways to get a grid without cells must behave alike; a file that is missing raises
    // no error in the constructor.
    for (const char* empty : {"new Grid()", "Factory.newGrid()", "new Grid('missing.asc')"}) {
        project.script(QString("var e = %1").arg(empty));
        // Undefined results print as nothing, so three of them in a list give two commas. Reading
        // answers with a neutral number, while aggregate() raises an error.
        expectOutcomes({
            {"[e.isValid, e.name, e.info()]", "false,x,not valid / empty."},
            {"[e.value(0, 0), e.valueAt(0, 0), e.sum('x'), e.metricX(3), e.indexY(3)]", "-1,-1,-1,0,-1"},
            {"[e.copy(), e.resample(g), g.resample(e)]", ",,"},
            {"e.aggregate(2)", "error: ERROR in ScriptGrid::aggregate(): not a valid grid!"},
        });
    }
    expectOutcomes({{"e = new Grid(); [e.width, e.height, e.count, e.cellsize]", "-1,-1,-1,-1"}});
}

TEST_F(ScriptGridTest, CellsAreFoundByIndexAndByPoint)
{
    // With the origin at 100/-50, cell 0 has its centre at 100 + 5 = 105 and row 1 at -50 + 15 =
    // -35. The lower edge belongs to the grid and the upper does not: x = 129 is in column 2, x =
    // 130 is outside. indexY(-25) gives 2 although the last row is 1, so an index needs its own
    // check. Writes outside are ignored. create() puts the origin back to 0 but keeps the name.
    expectOutcomes({
        {"g.info()", "grid-dimensions: 3/2 (cellsize: 10, N cells: 6), grid-name='x'"},
        {"g.setOrigin(100, -50); [g.metricX(0), g.metricY(1), g.indexX(129.9), g.indexY(-25)]", "105,-35,2,2"},
        {"[g.valueAt(100, -50), g.valueAt(129, -31), g.valueAt(130, -40), g.value(3, 0)]", "1,6,-1,-1"},
        {"[g.isCoordValid(100, -30), g.isCoordValid(100, -31), g.isIndexValid(2, 1)]", "false,true,true"},
        {"g.setValueAt(115, -45, 9); g.setValueAt(99, -45, 8); g.setValue(-1, 1, 7); cells(g)", "1,9,3,4,5,6"},
        {"g.name = 'a'; var c = g.copy(); g.clear(); [c.name, c.valueAt(115, -45), g.sum('a')]", "x,9,0"},
        {"[g.create(10, 5, 2), g.metricX(0), g.name]", "true,1,a"},
    });
}

TEST_F(ScriptGridTest, FormulasWorkOnEveryCellAndFaultyOnesChangeNothing)
{
    // The variable in a formula is the name of the grid, so after setName('h') the name x is
    // unknown. Doubled, the cells add up to 42, and h>5 counts the four cells 6, 8, 10 and 12. A
    // formula that fails halfway must leave even the cells it has already computed as they were.
    // combine() with a-b subtracts the column number: 2-0, 4-1, 6-2, then 8-0, 10-1, 12-2, which
    // adds up to 36. The getter b resizes g while the arguments are read, so the sizes have to be
    // compared after that, against 9 by 9.
    expectOutcomes({
        {"g.apply('x*2'); cells(g)", "2,4,6,8,10,12"},
        {"g.setName('h'); g.apply('x*2')", "error: Error: Grid.apply: the formula 'x*2' fails: Expression::parse: "
                                           "Error in: x*2 : Variable 'x' in (strict) expression 'x*2' not available!"},
        {"[g.sum('h>5'), g.sum('h')]", "4,42"},
        {"g.sum('h*(')",
         "error: Error: Grid.sum: the formula 'h*(' fails: Expression::parse: Error in: h*( : Unexpected end of "
         "m_expression."},
        // Type 9 is no curve of sigmoid(): the formula fails in the cells above 6, after those below.
        {"try { g.apply('sigmoid(0.5, if(h > 6, 9, 0), 1, 1)') } catch (e) { e.message }",
         "Grid.apply: the formula 'sigmoid(0.5, if(h > 6, 9, 0), 1, 1)' fails: sigmoid-funktion: ungltiger kurventyp. "
         "erlaubt: 0..3"},
        {"cells(g)", "2,4,6,8,10,12"},
        {"g.combine('a-b', {a: g, b: make(3, 2, 10, x => x)}); cells(g)", "2,3,4,8,9,10"},
        {"try { g.combine('b', {a: g}) } catch (e) { [e.message, g.sum('h')].join('|') }",
         "Grid.combine: the formula 'b' fails: Expression::parse: Error in: b : Variable 'b' in (strict) expression "
         "'b' not available!|36"},
        // Grids that the formula cannot read cell by cell.
        {"try { g.combine('a', {a: make(3, 2, 5, x => 0)}) } catch (e) { [e.message, g.sum('h')].join('|') }",
         "Grid.combine: the grid 'a' has 3 by 2 cells of 5 m; give one of 3 by 2 cells of 10 m, as this grid has|36"},
        {"try { g.combine('a', {a: new Grid()}) } catch (e) { e.message }", "Grid.combine: the grid 'a' has no cells"},
        {"try { g.combine('a', {a: 1}) } catch (e) { e.message }", "Grid.combine: the grid 'a' is 1; give a Grid"},
        {"try { g.combine('a', 1) } catch (e) { e.message }",
         "Grid.combine: the second argument is 1; give an object whose properties name grids, such as {a: grid}"},
        {"var many = {}; for (var i = 0; i < 11; ++i) many['v' + i] = g;"
         "try { g.combine('0', many) } catch (e) { [e.message, g.sum('h')].join('|') }",
         "Grid.combine: 11 grids are named; a formula takes at most 10|36"},
        {"try { g.combine('a', {a: g.copy(), get b() { g.create(9, 9, 10); return g; }}) }"
         "catch (e) { [e.message, g.count].join('|') }",
         "Grid.combine: the grid 'a' has 3 by 2 cells of 10 m; give one of 9 by 9 cells of 10 m, as this grid has|81"},
    });
}

TEST_F(ScriptGridTest, ResolutionChanges)
{
    // resample() takes the cell layout of the other grid, not its values: the centre 7.5/7.5 falls
    // into the cell with 1 and 22.5/7.5 into that with 3, while y = 22.5 lies above g and gives 0.
    // aggregate(2) divides by four even at the edge, so two cells of 1 give 0.5 and a single one
    // 0.25.
    expectOutcomes({
        {"[g.resample(5), g.resample(new Grid()), cells(g)].join('|')", "||1,2,3,4,5,6"},
        {"[g.resample(make(2, 2, 15, x => 9)) === g, g.cellsize, cells(g)]", "true,15,1,3,0,0"},
        {"g = make(3, 3, 10, x => 1); g.aggregate(2); [g.cellsize, cells(g)]", "20,1,0.5,0.5,0.25"},
    });
    EXPECT_THAT(log(), HasSubstr("Grid.resample: the grid to take the cells of is 5, not a grid with cells; the grid "
                                 "stays as it was and the result is undefined"));
    EXPECT_THAT(log(), HasSubstr("Grid.resample: the grid to take the cells of is a grid without cells"));
}

TEST_F(ScriptGridTest, TreesAreSummedIntoTheCellsTheyStandOn)
{
    // Cells of 50 m split the trees at x = 50: 30 + 20 = 50 on the left, 40 on the right, and the
    // old 7 is replaced. With the origin at 60 the first two trees lie outside and are skipped. A
    // faulty formula or filter leaves the sums as they were.
    expectOutcomes({
        {"g = make(2, 1, 50, x => 7); g.sumTrees('dbh', ''); cells(g)", "50,40"},
        {"g.sumTrees('1', 'species=piab'); cells(g)", "1,1"},
        {"g.setOrigin(60, 0); g.sumTrees('height', ''); cells(g)", "30,0"},
        {"try { g.sumTrees('unknown', '') } catch (e) { [e.message, cells(g)].join('|') }",
         "Grid.sumTrees: the formula 'unknown' fails: Expression::parse: Error in: unknown : Variable 'unknown' in "
         "(strict) expression 'unknown' not available!|30,0"},
        {"g.sumTrees('1', 'speciez=piab')", "error: Error: Grid.sumTrees: the formula 'speciez=piab' fails: "
                                            "Expression::parse: Error in: speciez=piab : Variable 'speciez' in "
                                            "(strict) expression 'speciez=piab' not available!"},
    });
}

TEST_F(ScriptGridTest, RastersAreInWorldCoordinates)
{
    project.script("g.setOrigin(20, 30); g.save('my.grid.asc')");
    // The corner is the world location plus the origin, 1000 + 20 and 2000 + 30. The file starts
    // with the topmost row, so 4 5 6 comes before 1 2 3.
    EXPECT_EQ(project.read("my.grid.asc").toStdString(),
              "ncols 3\r\nnrows 2\r\nxllcorner 1020.000000\r\nyllcorner 2030.000000\r\ncellsize 10\r\n"
              "NODATA_value -9999\r\n4 5 6 \r\n1 2 3 \r\n");
    // Loading takes the world location off again: 45/45 is column 2, row 1 and holds 6. The name
    // ends at the first dot of the file name, and a failed load drops the cells but not the name.
    expectOutcomes({{"var l = new Grid('my.grid.asc'); [l.name, l.valueAt(45, 45), cells(l)]", "my,6,1,2,3,4,5,6"},
                    {"[l.load('missing.asc'), l.isValid, l.name]", "false,false,my"}});
    EXPECT_THAT(log(), HasSubstr("Grid.load: the file '" + project.path("missing.asc").toStdString() +
                                 "' cannot be read (No such file or directory); the grid has no cells and the result "
                                 "is false"));

    // The save above may have logged a success already, so the log is emptied before checking that
    // the failed one does not claim any.
    project.clearLog();
    EXPECT_EQ(raisedMessage([&] { project.script("g.save('no/such/folder.asc')"); }),
              "The raster '" + project.path("no/such/folder.asc").toStdString() +
                  "' could not be written: No such file or directory");
    EXPECT_THAT(log(), Not(HasSubstr("saved grid")));
}

TEST_F(ScriptGridTest, BorrowedCellsCanBeWrittenButNotReplaced)
{
    Grid<double> cells(10.f, 2, 2);
    ScriptGrid borrowed(cells);
    // Lending leaves the object with C++, so borrowed and cells must outlive their use by the
    // script.
    ScriptRunner::setGlobal("b", ScriptRunner::lend(&borrowed));
    // Whatever would replace the cells is refused, and aggregate() changes nothing, as the count
    // of 4 shows. A copy owns its cells and may be created anew.
    expectOutcomes({{"b.aggregate(2); [b.create(1, 1, 1), b.load('a.asc'), b.resample(g), b.count]", "false,false,,4"},
                    {"b.apply('x+1'); b.copy().create(1, 1, 1)", "true"}});
    // Adding 1 to each of the four cells reached the C++ grid itself.
    EXPECT_EQ(cells.sum(), 4.0);

    // While the cells are shared, g may not replace them. They outlive the script object too: 1 to
    // 6 still add up to 21 after the collection.
    const auto shared = ScriptGrid::from(project.script("g"))->shareGrid();
    expectOutcomes({{"g.create(1, 1, 1)", "false"}, {"g = null", "null"}});
    ScriptRunner::collectGarbage();
    EXPECT_EQ(shared->sum(), 21.0);
}

TEST_F(ScriptGridTest, AGridThatAScriptTakesEveryYearIsFreedWhenItLetsGo)
{
    project.script("function onYearEnd() { last = Globals.grid('height'); }");
    project.run(1);
    const QPointer<ScriptGrid> first = ScriptGrid::from(project.script("last"));
    // Without this check a pointer that was null from the start would pass the test below.
    ASSERT_FALSE(first.isNull());
    // The second year end overwrites last, and the run itself must free the grid that was there,
    // as no collection is asked for here.
    project.run(1);
    EXPECT_TRUE(first.isNull());
}

} // namespace
