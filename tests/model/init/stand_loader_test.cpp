/*
 * Checks how tree lists and diameter-class tables become trees on units and stands. Tests either
 * name a file in the project settings, which is loaded while the model is created, or call the
 * loader directly on a finished model through addClasses(). Settings have to be made before the
 * first call that reaches for the model, such as trees(). Results are read from the tree lists of
 * the units, and several tests rely on the random sequence or on statistical bounds.
 */
#include "core/random/random_custom_pdf.h"
#include "core/random/random_generator.h"
#include "model/init/stand_loader.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The common header for class tables. Tables for several stands put "stand_id;" in front of it, so
// the column order of the rows must follow this line.
const QByteArray classCaptions = "count;species;dbh_from;dbh_to;hd;age;density\n";

class StandLoading : public testing::Test
{
protected:
    void setInit(const QString& key, const QVariant& value) { project.set("model.initialization." + key, value); }

    void useFile(const QString& mode, const QString& type, const QByteArray& content)
    {
        setInit("mode", mode);
        setInit("type", type);
        setInit("file", project.write("init.csv", content));
    }

    std::vector<Tree>& trees(int unit = 0) { return project.model().ru(unit)->trees(); }

    int addClasses(const QByteArray& rows, int standId = 0)
    {
        Model& model = project.model();
        return StandLoader(model).loadDistributionList(classCaptions + rows, standId ? nullptr : model.ru(0), standId,
                                                       "text");
    }

    /// The number of trees in each 10 m cell of the first unit that has any.
    std::map<int, int> treesByPixel(const QString& speciesId = "piab")
    {
        // The key is the column plus ten times the row: a tree at (35, 72) counts for 3 + 10 * 7 =
        // 73. Pixels without a tree have no entry, so the size of the map is the number of
        // occupied pixels.
        std::map<int, int> counts;
        for (const Tree& tree : trees())
            if (tree.species->id() == speciesId)
                ++counts[int(tree.position().x() / 10) + 10 * int(tree.position().y() / 10)];
        return counts;
    }

    TestProject project;
};

} // namespace

TEST_F(StandLoading, SingleTreesStandRelativeToEachUnit)
{
    project.setWorld(200, 100);
    // Where both names of a column exist, `bhdfrom` and `treeheight` win over `dbh` and `height`;
    // the latter is in centimetres, so 2500 becomes 25 m. The row at x = -110 has a species that
    // does not exist, but it is outside for both units and is dropped before that matters.
    useFile("unit", "tavik",
            "<stand><trees>\nx;y;dbh;bhdfrom;height;treeheight;species;age\n"
            "10;20;1;30;1;2500;17;55\n"
            "-110;20;1;30;1;2500;unknown;55\n"
            "1e9;20;1;30;1;2500;piab;55\n"
            "99;0;1;20;1;1800;piab;old\n</trees></stand>");

    ASSERT_EQ(trees(1).size(), 2u) << "rows outside the world are skipped";
    const Tree& beech = trees(1)[0];
    EXPECT_EQ(std::tuple(beech.dbh, beech.height, beech.age), std::tuple(30.f, 25.f, 55));
    EXPECT_EQ(beech.species->id(), "fasy");
    // Unit 1 starts at x = 100, so (10, 20) becomes (110, 20), and the tree stands at the centre
    // of its 2 m cell, (111, 21).
    EXPECT_EQ(beech.position(), QPointF(111, 21));
    // The age 'old' is no number, so the age is estimated from the height of 18 m.
    EXPECT_EQ(trees(1)[1].age, trees(1)[1].species->estimateAge(18.f));
    EXPECT_EQ(trees(0)[1].position(), QPointF(99, 1));
}

TEST_F(StandLoading, ASingleUnitTakesItsFileAndTheDebugTreesAreFlagged)
{
    useFile("single", "single", "x;y;dbh;height;species\n5;5;40;25;piab\n15;5;41;25;fasy");
    // The filter is strict: the tree with a dbh of 40 stays unflagged, the one with 41 is flagged.
    project.set("model.parameter.debug_tree", "dbh>40");
    ASSERT_EQ(trees().size(), 2u);
    EXPECT_EQ(std::pair(trees()[0].id, trees()[0].hasFlag(TreeDebugging)), std::pair(1, false));
    EXPECT_EQ(std::pair(trees()[1].id, trees()[1].hasFlag(TreeDebugging)), std::pair(2, true));
}

TEST_F(StandLoading, ABadSingleTreeLeavesNothingBehind)
{
    StandLoader loader(project.model());
    const auto load = [&](const QString& rows) {
        return raisedMessage([&] { loader.loadSingleTreeList("x;y;dbh;height;species\n" + rows, nullptr, "text"); });
    };
    // The first row gives units in place of numbers and is skipped, so one tree is planted. It is
    // the only one that the count at the end may find.
    EXPECT_EQ(load("m;m;cm;m;name\n5;5;30;25;piab"), "nothing raised");
    // A species written as a number is read as a Tavik id, so an unknown one gets a different
    // message from an unknown name.
    EXPECT_EQ(load("5;5;30;25;5"), "Loading init-file: invalid Tavik-species-id. Species: 5 in file 'text', line 2.");
    EXPECT_EQ(load("5;5;30;25;PIAB"),
              "Loading init-file: either resource unit or species invalid. Species: 'PIAB' in file 'text', line 2.");
    // The first row is good, yet must not be planted, because a later one is wrong.
    EXPECT_EQ(load("5;5;30;25;piab\n5;5;0;25;piab"),
              "'text', line 3, column 'dbh': '0' is no size that a tree can have; it must be above 0.");
    EXPECT_EQ(load("5;5;inf;25;piab"), "'text', line 2, column 'dbh': 'inf' is not a number.");
    // 1e300 is a valid number but not a possible height, so the complaint is about the size and
    // not about the format.
    EXPECT_EQ(load("5;5;30;1e300;piab"),
              "'text', line 2, column 'height': '1e300' is no size that a tree can have; it must be above 0.");
    EXPECT_EQ(trees().size(), 1u) << "a list whose numbers are wrong plants nothing";
}

TEST_F(StandLoading, AUnitsTreeFollowsFromTheRandomSequence)
{
    project.create();
    // From here to the slot, the test draws the same random numbers as the loader, in the same
    // order: diameter, patterned position, even position, slot. The second seeding lets the loader
    // start from the same state, so an additional or reordered draw in either place breaks the
    // comparison.
    RandomGenerator::seed(5);
    TRandomCustomPDF density;
    density.setup("1-x^2");
    const float dbh = float(20 + 10 * drandom());
    // The density is -0.25, so a quarter of the pixel rank comes from this pattern and three
    // quarters from an even draw. The pattern is drawn first and therefore needs a statement of
    // its own.
    const double patterned = 1 - density.get();
    const int cell = int(100 * (drandom() * 0.75 + patterned * 0.25));
    const int evenUnitSlots[] = {11, 13, 7,  17, 1,  19, 5, 21, 9,  23, 3,  15, 6,
                                 18, 2,  10, 4,  24, 12, 0, 8,  14, 20, 22, 16};
    // Squaring favours the front of the list: a draw of 0.5 gives int(25 * 0.25) = 6 and thus slot
    // 5.
    const int slot = evenUnitSlots[int(25 * square(drandom()))];

    RandomGenerator::seed(5);
    ASSERT_EQ(addClasses("1;piab;20;30;80;40;-0.25"), 1);
    EXPECT_EQ(trees()[0].dbh, dbh);
    EXPECT_FLOAT_EQ(trees()[0].height, dbh * 0.8f);
    // Both numbers run along y first. Cell 42 with slot 13 gives x = 40 + 2 * 2 + 1 = 45 and y =
    // 20 + 3 * 2 + 1 = 27.
    EXPECT_EQ(trees()[0].position(), QPointF(cell / 10 * 10 + slot / 5 * 2 + 1, cell % 10 * 10 + slot % 5 * 2 + 1));
}

TEST_F(StandLoading, CountsRoundUpOnAUnitAndArePerHectareOnAStand)
{
    project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; });
    EXPECT_EQ(addClasses("0.5;piab;20;30;80;40;0\n0.5;piab;20;30;80;40;0"), 0);
    // The result is the number per hectare, 200, while stand 2 covers half a hectare and receives
    // 100 trees.
    EXPECT_EQ(addClasses("200;piab;20;30;80;40;0\n0.9;piab;20;30;80;40;0", 2), 200);
    EXPECT_EQ(project.model().standGrid()->trees(2).size(), 100u);
    EXPECT_EQ(addClasses("2.5;piab;20;30;80;40;0\n0;piab;20;30;80;40;0"), 2);
    // 100 trees stand on stand 2 and 3 come from the loads on the unit, where 2.5 is rounded up.
    // The returned count of 2 is cut off instead, so it is not the number planted.
    EXPECT_EQ(trees().size(), 103u);
}

TEST_F(StandLoading, DensitySpreadsOrClustersTheTrees)
{
    project.setStandGrid([](double, double) { return 1; });
    // Returns the variance of the number of trees per pixel: 1000 trees on 100 pixels have a mean
    // of 10. Empty pixels are missing from the map but would add zero to the sum of squares, so
    // dividing by 100 stays right. Trees of the previous call are removed first.
    const auto variance = [&](const QByteArray& density, int standId) {
        project.model().ru(0)->truncateTreeList(0);
        addClasses("1000;piab;20;20;80;40;" + density, standId);
        double squares = 0.0;
        for (const auto& [pixel, count] : treesByPixel())
            squares += square(count);
        return squares / 100 - square(10.0);
    };
    for (const int standId : {0, 1}) {
        // Trees thrown at random follow a Poisson distribution, whose variance equals its mean.
        // Density 1 evens the numbers out, -1 heaps them up.
        EXPECT_NEAR(variance("0", standId), 10.0, 4.0) << "as in a Poisson distribution";
        EXPECT_LT(variance("1", standId), 4.0);
    }
    EXPECT_GT(variance("-1", 0), 25.0);
}

TEST_F(StandLoading, TreesShareALightCellOnlyWhenTheirPixelIsFull)
{
    // Stand 1 is a single 10 m pixel with 25 light cells of 2 m.
    project.setStandGrid([](double x, double y) { return x < 10 && y < 10 ? 1 : 2; });
    for (const int count : {18, 25, 26}) {
        project.model().ru(0)->truncateTreeList(0);
        // A class holds no more trees than the pixel has slots, but two classes may.
        const QByteArray half = QByteArray::number(count * 50) + ";piab;10;10;80;40;0";
        // The pixel is 0.01 ha, so a count of 18 gives 900 per hectare and 9 trees for each of the
        // two classes. With 26, each class plants 13, and the last tree finds all 25 cells taken.
        addClasses(half + "\n" + half, 1);
        std::set<int> cells;
        for (const Tree& tree : trees())
            cells.insert(project.model().lightGrid().linearIndex(tree.positionIndex));
        EXPECT_EQ(int(cells.size()), std::min(count, 25));
    }
    // Slot 11 leads the list for even units: x = 11 / 5 * 2 + 1 = 5 and y = 11 % 5 * 2 + 1 = 3.
    EXPECT_EQ(trees().back().position(), QPointF(5, 3)) << "the last tree takes the first slot of an even unit";
}

TEST_F(StandLoading, TreesDrawnOutsideTheProjectAreaNeverExisted)
{
    // The eastern half has the value -1 and is no project area. The trees are drawn over the
    // entire unit, so about half of the 1000 are lost.
    project.setStandGrid([](double x, double) { return x < 50 ? 1 : -1; });
    project.setStand({{"piab", 1000, 10, 20}}).enableOutputs({"treeremoved"});
    project.set("model.settings.mortalityEnabled", false).run(1);

    EXPECT_NEAR(trees().size(), 500, 60);
    EXPECT_EQ(project.model().standGrid()->trees(1).size(), trees().size());
    // Trees that fell outside must not be booked as removed. Mortality is off, so no other process
    // can add rows or change the count.
    EXPECT_EQ(project.number("select count(*) from treeremoved"), 0);
}

TEST_F(StandLoading, OtherSpeciesAvoidAPatch)
{
    project.setStandGrid([](double, double) { return 1; });
    // A density above 1 is the size of a patch in pixels: 30 for spruce, 20 for beech. Pine has
    // none and must avoid both.
    addClasses("600;piab;20;30;80;40;30\n600;fasy;20;30;80;40;20\n300;pico;20;30;80;40;0", 1);

    const std::map<int, int> spruce = treesByPixel("piab");
    const std::map<int, int> beech = treesByPixel("fasy");
    EXPECT_EQ(spruce.size(), 30u);
    EXPECT_EQ(beech.size(), 20u);
    int intruders = 0;
    for (const auto& [pixel, count] : beech)
        EXPECT_EQ(spruce.count(pixel), 0u);
    for (const auto& [pixel, count] : treesByPixel("pico"))
        intruders += spruce.count(pixel) || beech.count(pixel) ? count : 0;
    // The patches cover 50 of 100 pixels, so each attempt of a pine fails with a chance of one
    // half; 300 / 512 is about 0.6 trees.
    EXPECT_LE(intruders, 4) << "only after nine failed attempts: 300 / 2^9 trees are expected";
}

TEST_F(StandLoading, AHeightMapSteersTreesToWhereTheyFit)
{
    project.setStandGrid([](double, double) { return 1; });
    useFile("standgrid", "", "stand_id;" + classCaptions + "1;200;piab;30;30;80;40;0\n1;200;fasy;10;10;80;40;0");
    setInit("heightGrid.enabled", true);
    setInit("heightGrid.maxTries", 40);
    // Spruce of 30 cm with an hd of 80 is 24 m high, beech of 10 cm is 8 m. The ratio to the map
    // is 1 in the matching half and 3 or 1/3 in the other, so the formula accepts only one half
    // for each.
    setInit("heightGrid.fitFormula", "x>0.9 and x<1.1");
    setInit("heightGrid.fileName",
            project.writeRaster("heights.asc", {0, 0, 100, 100}, 10, [](double, double y) { return y < 50 ? 24 : 8; }));

    ASSERT_EQ(trees().size(), 400u);
    for (const Tree& tree : trees())
        ASSERT_EQ(tree.species->id(), tree.position().y() < 50 ? "piab" : "fasy");
}

TEST_F(StandLoading, StandsAreFilledInAscendingOrderFromOneTable)
{
    project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 100 ? 30 : 4; });
    project.set("model.parameter.debug_tree", "dbh>25");
    useFile("standgrid", "",
            "stand_id;" + classCaptions + "30;1;piab;30;30;80;40;0\n9;5;piab;20;20;80;40;0\n4;1;fasy;20;20;80;40;0");

    ASSERT_EQ(trees(0).size() + trees(1).size(), 2u);
    // Stand 4 in the east is filled before stand 30, although its row comes last, so its beech
    // gets id 1. Stand 9 is not on the grid, and its row uses up no ids.
    EXPECT_THAT((std::vector{trees(1)[0].id, trees(0)[0].id}), ElementsAre(1, 2));
    EXPECT_TRUE(trees(0)[0].hasFlag(TreeDebugging));
    EXPECT_FALSE(trees(1)[0].hasFlag(TreeDebugging));
}

TEST_F(StandLoading, AMapTableNamesTheFileOfEachStand)
{
    project.setStandGrid([](double x, double) { return int(x / 25); });
    useFile("map", "zarvo", classCaptions + "100;piab;20;30;80;40;0");
    setInit("mapFileName", project.write("map.csv", "id;filename\n0;init.csv\n1;init.csv\n2;\n3;init.csv"));

    const MapGrid& map = *project.model().standGrid();
    // The stand grid has 10 m pixels, and columns with centres at 25, 35 and 45 m belong to stand
    // 1: 30 pixels, or 0.3 ha, take 30 of 100 trees per hectare. Stand 0 stays empty although the
    // table names a file for it, stand 2 because its file name is empty.
    EXPECT_THAT((std::vector{map.trees(0).size(), map.trees(1).size(), map.trees(2).size(), map.trees(3).size()}),
                ElementsAre(0, 30, 0, 30));
}

TEST_F(StandLoading, EachUnitTakesTheSpeciesOfItsOwnSet)
{
    project.setWorld(200, 100).setStandGrid([](double, double) { return 1; });
    project.changeSpecies("create table others as select * from species where shortName <> 'piab'");
    project.set("model.world.environmentEnabled", true).set("model.world.environmentMode", "matrix");
    project.set("model.world.environmentFile",
                project.write("environment.csv", "x;y;model.species.source\n0;0;species\n1;0;others"));

    addClasses("50;fasy;20;30;80;40;0", 1);
    // The index counts within a species set. Without spruce, beech moves from 1 to 0, so an index
    // looked up in one set must not be used for a tree on a unit with another.
    EXPECT_EQ(trees(0).front().species->index(), 1);
    EXPECT_EQ(trees(1).front().species->index(), 0);

    // Spruce is known to the western unit but not to the eastern one. That is enough to refuse the
    // whole list, and the 100 beeches from before remain alone.
    EXPECT_EQ(raisedMessage([&] { addClasses("50;fasy;20;30;80;40;0\n50;piab;20;30;80;40;0", 1); }),
              "load-ini-file: unknown speices 'piab' in file 'text', line 3.");
    EXPECT_EQ(trees(0).size() + trees(1).size(), 100u);
}

TEST_F(StandLoading, AFailedDistributionAddsNoTree)
{
    const auto failure = [&](const QByteArray& row, int standId = 0) {
        return raisedMessage([&] { addClasses("10;piab;20;30;80;40;0\n" + row, standId); });
    };
    EXPECT_EQ(failure("1;piab;20;30;80;40;-1.5"),
              "load-ini-file: invalid value for density. Allowed range is -1..1: '-1.5' in file 'text', line 3.");
    // The species is looked up even if the class has no trees.
    EXPECT_EQ(failure("0;oak;20;30;80;40;0"), "load-ini-file: unknown speices 'oak' in file 'text', line 3.");
    EXPECT_THAT(failure("1e30;piab;20;30;80;40;0"), HasSubstr("more trees per hectare than the ground can hold"));
    for (const char* row : {"1;piab;20;30;0;40;0", "1;piab;20;30;nan;0;0", "1;piab;20;30;inf;0;0"})
        EXPECT_THAT(failure(row), HasSubstr("column 'hd'")) << row;
    // The added row is empty here, so the stand id alone causes the failure: the project has no
    // stand grid, and -1 is no stand at all.
    EXPECT_THAT(failure("", 1), HasSubstr("no valid stand grid"));
    EXPECT_THAT(failure("", -1), HasSubstr("neither a resource unit nor a valid stand id"));
    EXPECT_TRUE(trees().empty());
}

TEST_F(StandLoading, WrongSettingsEndTheCreationWithAReason)
{
    struct Case
    {
        QString mode, type, reason;
    };
    const Case cases[] = {{"", "single", "invalid initalization.mode!"},
                          {"single", "single", "more than one resource unit"},
                          {"map", "zarvo", "there is no valid stand grid defined"},
                          {"unit", "other", "unknown initalization.type:other"},
                          {"unit", "single", "Required columns are: x,y"},
                          {"unit", "zarvo", "containts not all required fields"}};
    // With two units, the mode "single" is refused, as one file cannot serve both.
    project.setWorld(200, 100);
    for (const Case& wrong : cases) {
        // Every case gets the same table without usable columns. The first four fail on the
        // settings; only the last two get as far as its captions.
        useFile(wrong.mode, wrong.type, "a;b\n1;2");
        EXPECT_TRUE(project.tryCreate().contains(wrong.reason)) << qPrintable(wrong.reason);
    }
    // Mode and type are still those of the last case, so just the missing file is new.
    setInit("file", "absent.csv");
    EXPECT_TRUE(project.tryCreate().contains("absent.csv does not exist!"));
}
