/*
 * Runs the numbered developer routines without a window and checks what they log, paint and save.
 * Routines is a fixture over the project type, so the same run() serves plain and managed
 * projects. NotingViewer takes the viewer's place and records requests, while DialogAnswerer
 * replies to the dialogs that a routine opens. Several routines read input files with fixed names,
 * which the tests write before they run them.
 */
#include "viewer/developer/developer_tests.h"

#include "core/viewer_interface.h"
#include "model/model_controller.h"
#include "umo/managed_project.h"
#include "viewer/developer/mwc_generator.h"
#include "viewer/dialog_answerer.h"
#include "viewer/map/grid_image.h"

#include <QFileInfo>
#include <gmock/gmock.h>

#include <stdexcept>

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;

/// Notes the names of the grids and screenshots that it is asked for.
struct NotingViewer : ViewerInterface
{
    // Registers itself for as long as it lives; the destructor withdraws it, so that no later call
    // reaches a dead object.
    NotingViewer() { install(this); }
    ~NotingViewer() override { install(nullptr); }

    // A null grid withdraws the layer of that name.
    void paintGrid(const FloatGrid* grid, const QString& name, GridViewType, double, double) override
    {
        if (grid)
            grids << name;
        else
            grids.removeAll(name);
    }
    // Claims success without writing a file. Only the file name is kept, because the folder
    // differs from project to project.
    bool saveScreenshot(const QString& fileName) override
    {
        screenshots << QFileInfo(fileName).fileName();
        return true;
    }
    void loadImage(FloatGrid& grid, const QString& fileName) override { loadFromImage(grid, fileName); }

    QStringList grids;
    QStringList screenshots;
};

template <class Project>
class Routines : public testing::Test
{
protected:
    /// What the routine logs.
    std::string run(int number)
    {
        project.clearLog();
        tests.run(number);
        // A message box counts as a failure here, so tests that expect one call tests.run()
        // directly.
        EXPECT_THAT(user.takeMessages(), IsEmpty()) << "routine " << number;
        return project.log().toStdString();
    }

    // Members are destroyed in reverse order: the routines go before the project whose controller
    // they use, and the viewer and the dialog answerer outlive both.
    NotingViewer viewer;
    DialogAnswerer user;
    Project project;
    DeveloperTests tests{project.controller(), nullptr};
};

using DeveloperRoutines = Routines<TestProject>;
using ManagementRoutines = Routines<ManagedProject>;

TEST_F(DeveloperRoutines, SayWhenTheyLackAModel)
{
    project.load();
    // The numbers missing here are 22, which asks for the management engine, and those of the next
    // test, which work without a model. 25 and -1 are no routines and log nothing.
    for (const int number : {0, 1, 2, 3, 4, 5, 6, 8, 10, 13, 16, 17, 18, 19, 20, 21})
        EXPECT_THAT(run(number), HasSubstr("needs a model")) << number;
    EXPECT_THAT(run(22), HasSubstr("needs the management engine"));
    EXPECT_EQ(run(25) + run(-1), "");
}

TEST_F(DeveloperRoutines, CheckComponentsThatNeedNoModel)
{
    project.load();
    project.write("temp/test_table.txt", "a;b\n1;2\n");
    project.write("debug_carboncycle.csv", "iLabC;iLabN;iKyl;iRefC;iRefN;iKyr;re;kyl;kyr;ylC;ylN;yrC;yrN;somC;somN\n"
                                           "0;0;0;0;0;0;1;0.5;0.1;10;1;20;1;50;2\n"
                                           "0;0;0;0;0;0;2;0;0;0;0;0;0;0;0\n");
    const std::pair<int, const char*> results[] = {
        {7, R"(row col 0 "b" value "2")"},
        {9, "irandom test (0,5): "},
        {11, "sum 7.62057e+07 0"},
        {12, "nativ"},
        {14, "runner rectangle metric, expected: 25: 25"},
        {15, "PASSED."},
        {23, "finsihed timers"},
        {24, "test e:differenczes 0"},
    };
    // The texts are compared letter by letter and have to be spelled just as the routines log
    // them.
    for (const auto& [number, text] : results)
        EXPECT_THAT(run(number), HasSubstr(text));
    // The pool ylC starts with 10, and kyl of 0.5 times re of 2 gives an exponent of 1, so 10 / e
    // = 3.678794 is left.
    EXPECT_THAT(project.read("temp/test_soil_replay.txt").toStdString(), HasSubstr(";3.678794")) << "10 t / e";
}

TEST_F(DeveloperRoutines, CopeWithABareModel)
{
    project.create();
    // The logs are ignored; what counts is that no routine opens a message box and that the model
    // can still run a year.
    for (int number = 0; number < 23; ++number)
        run(number);
    EXPECT_EQ(project.tryRun(), "");
}

TEST_F(DeveloperRoutines, ShowAnErrorAndLeaveTheModelUsable)
{
    project.setStandGrid([](double, double) { return 1; }).setStand({{"piab", 100, 20, 30}}).create();
    tests.run(21);
    EXPECT_THAT(user.takeMessages(), testing::SizeIs(1)) << "the project has no management script";
    EXPECT_EQ(project.tryRun(), "");
}

TEST_F(DeveloperRoutines, WorkOnAForest)
{
    project.setWorld(300, 100).setStand({{"piab", 100, 20, 30}}).set("model.settings.regenerationEnabled", true);
    project.writeRaster("gis/test_stands.asc", {0, 0, 300, 100}, 10, [](double x, double) { return x < 50 ? 127 : 3; });
    project.writeRaster("gis/test_dem.asc", {0, 0, 300, 100}, 10, [](double, double) { return 700; });
    project.write("test_environment.txt", "x;y\n0;0\n1;0\n2;0\n");
    project.write("test_stands.xml", "<t><inputpath/><outputpath>temp</outputpath><stands>\n one.csv\n</stands></t>");
    project.write("one.csv", "x;y;dbh;height;species\n51;51;30;25;fasy\n");
    project.create();
    // A single source cell in a grid of 9 by 9. After the dispersal a pixel near it must no longer
    // be black.
    FloatGrid seedTree(1.f, 9, 9);
    seedTree.valueAtIndex(5, 5) = 1.f;
    saveImage(gridToImage(seedTree, 0, 1), project.path("temp/test_seeds.png"));

    // The order matters: 100 trees per hectare on 3 ha are 300, routine 1 kills 8 of them and
    // routine 2 then finds 292. The 5000 of routine 16 are the 50 m by 100 m strip that the raster
    // marks with 127. The empty patterns match any log, so those routines only have to run without
    // a message.
    const std::pair<int, const char*> results[] = {
        {0, "count 3000"},
        {1, "killed 8 trees"},
        {2, "of 292 left"},
        {3, "climate 100yrs"},
        {4, "1 trees loaded"},
        {5, "Phenology is the key:\n0;0\n"},
        {6, "\n11;[0-9]"},
        {8, "invalid coordinates.*20m/200m"},
        {10, ""},
        {13, ""},
        {14, "n: 2500"},
        {16, "has an area of 5000"},
        {17, "at point 100 0 height 700"},
        {20, "surface area test triangle 10280"},
    };
    for (const auto& [number, pattern] : results)
        EXPECT_THAT(run(number), ContainsRegex(pattern)) << number;
    EXPECT_TRUE(project.read("temp/out_one.csv").contains(";fasy;"));
    EXPECT_GT(qGray(QImage(project.path("temp/test_seeds_after.png")).pixel(6, 5)), 0);

    user.number = 2;
    run(17);
    EXPECT_EQ(viewer.grids, QStringList("aspect"));
    // Has to paint the layer once more with a null grid, since this is how NotingViewer drops a
    // name.
    tests.forgetModel();
    EXPECT_THAT(viewer.grids, IsEmpty());
}

TEST_F(DeveloperRoutines, DriveFireAndWind)
{
    project.setWorld(800, 700).setStand({{"piab", 20, 30, 40}});
    project.set({{"model.settings.carbonCycleEnabled", true},
                 {"modules.fire.enabled", true},
                 {"modules.wind.enabled", true},
                 {"modules.wind.speciesParameter", "wind"},
                 {"modules.wind.soilFreezeMode", "no"}});
    project.writeRaster("dem.asc", {0, 0, 800, 700}, 10, [](double, double) { return 700; });
    project.set("model.world.DEM", "dem.asc").create();
    EXPECT_THAT(run(18), HasSubstr("fire event starting at position QPoint(36,30)"));
    EXPECT_EQ(project.script("Fire.id").toInt(), 20);
    // Stops the test here if the number is wrong, because last() must not be called on an empty
    // list.
    ASSERT_EQ(viewer.screenshots.size(), 20);
    EXPECT_EQ(viewer.screenshots.last(), "270_4.png");

    EXPECT_THAT(run(19), HasSubstr("fetch finished."));
    user.sayYes = true;
    // This call asks a question, which run() would report as a failure. The yes shows in the log
    // as a second iteration.
    tests.run(19);
    EXPECT_THAT(user.takeMessages(), testing::ElementsAre("next iteration (yes) or stop (no)?"));
    EXPECT_TRUE(project.log().contains(".... iteration ... 2"));
}

TEST_F(ManagementRoutines, SetUpAndStepTheEngine)
{
    project.define(
        "a: {type: 'general', schedule: {repeat: true, repeatInterval: 1}, action: function() { note('a') }}");
    project.create();
    // Sets up the engine that routine 22 then steps, so the two cannot be swapped.
    run(21);
    EXPECT_THAT(run(22), HasSubstr("running UMO year 0"));
    EXPECT_EQ(project.tryRun(), "");
    EXPECT_THAT(project.notes(), HasSubstr(":a"));
}

TEST(MwcGenerator, DrawsFromItsPublishedDefaultState)
{
    // The values depend on the initial state and on the order of the draws: another draw in
    // between would change the second one.
    MwcGenerator generator;
    EXPECT_NEAR(generator.normal(10, 2), 9.03389157795144, 1e-12);
    EXPECT_NEAR(generator.logNormal(1, 0.25), 2.48837939396659, 1e-12);
    EXPECT_THROW(generator.normal(0, 0), std::invalid_argument);
}

} // namespace
