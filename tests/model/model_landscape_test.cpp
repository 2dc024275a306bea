/*
 * Checks the landscape that a model builds from its settings: height and light grids, resource
 * units, stand grid, area mask and terrain. Further tests cover the messages for bad input, the
 * tree iterator, the number of threads and the default settings. They set keys of a TestProject,
 * create or load it and inspect the result. The default world is 100 m square with a buffer of 60
 * m, in height cells of 10 m and light cells of 2 m.
 */
#include "model/model.h"

#include "core/viewer_interface.h"
#include "model/model_controller.h"
#include "model/model_settings.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "support/test_project.h"

#include <QRegularExpression>
#include <QThread>
#include <gmock/gmock.h>

using testing::HasSubstr;

TEST(ModelLandscape, TheForestInTheBufferShadesTheEdgeOfTheWorld)
{
    TestProject project;
    const Model& model = project.create();
    const HeightGrid& cells = model.heightGrid();
    EXPECT_EQ(cells.sizeX(), 22);
    // 60 + 100 + 60 m are 22 cells, of which the inner 10 * 10 are the project area.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), std::mem_fn(&HeightGridCell::isForestOutside)), 22 * 22 - 100);
    // These form the ring directly around the project area: 12 * 12 - 10 * 10 = 44.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), std::mem_fn(&HeightGridCell::isRadiating)), 44);
    EXPECT_EQ(cells.valueAt(55, 55).height, 4.f);

    // The radiating cell's centre is the light cell at x = -5 m.
    const std::pair<float, float> lightByX[] = {{-1, 1},      {1, 3.f / 7}, {3, 4.f / 7},
                                                {7, 6.f / 7}, {9, 1},       {99, 3.f / 7}};
    // The light is the distance in light cells divided by 7, up to 1. x = 1 is 6 m or 3 cells from
    // -5, which gives 3/7, and x = 9 is 7 cells away. x = 99 is 3 cells from the radiating centre
    // at 105. The cell at -1 lies outside the world and stays at 1.
    for (const auto& [x, light] : lightByX)
        EXPECT_EQ(model.lightGrid().valueAt(x, 51), light) << x;

    project.set("model.parameter.torus", true);
    // On a torus the world has no edge that could be shaded.
    EXPECT_EQ(project.create().lightGrid().min(), 1.f);
}

TEST(ModelLandscape, TheStandGridOutlinesTheProjectArea)
{
    // From west to east: open land, stand 5 from 150 to 300 m, and forest that is not simulated.
    TestProject project;
    project.setWorld(400, 100).setStandGrid([](double x, double) { return x < 150 ? -1 : x < 300 ? 5 : -2; });
    const Model& model = project.create();

    // Stand 5 covers half of the unit from 100 to 200 m and the whole of the next, so 5000 + 10000
    // m² make 1.5 ha. The outer two units are not created, and index 0 is the unit that starts at
    // 100 m.
    ASSERT_EQ(model.units().size(), 2u);
    EXPECT_EQ(model.ru(0)->stockableArea(), 5000);
    EXPECT_EQ(model.ru(1)->stockableArea(), 10000);
    EXPECT_EQ(model.totalStockableArea(), 1.5);

    // The open land in the west casts no shade. The forest in the east does, but only from the
    // cell next to the stand, with its centre at 305 m.
    EXPECT_EQ(model.lightGrid().valueAt(151, 51), 1.f);
    EXPECT_EQ(model.lightGrid().valueAt(299, 51), 3.f / 7);
    EXPECT_FALSE(model.heightGrid().valueAt(315, 55).isRadiating());

    EXPECT_EQ(model.ru(QPointF(110, 50)), model.ru(0));
    EXPECT_EQ(model.ruById(0), model.ru(0));
    for (const ResourceUnit* none :
         {model.ru(QPointF(50, 50)), model.ru(QPointF(200, -1)), model.ru(-1), model.ru(2), model.ruById(7)})
        EXPECT_EQ(none, nullptr);
}

TEST(ModelLandscape, TheViewerReadsTheAreaMaskAndGetsTheTerrain)
{
    struct Viewer : ViewerInterface
    {
        // The viewer is installed for its own lifetime only, so no pointer to it is left behind
        // after the test.
        Viewer() { install(this); }
        ~Viewer() override { install(nullptr); }

        // With 6 cells of buffer, index (6, 7) is the cell from 0 to 10 m in x and from 10 to 20 m
        // in y. The unequal indices would reveal swapped axes.
        void loadImage(FloatGrid& grid, const QString&) override { grid.valueAtIndex(6, 7) = 1.f; }
        void paintGrid(const FloatGrid*, const QString& name, GridViewType, double, double) override { layers << name; }

        QStringList layers;
    };
    TestProject project;
    project.writeRaster("dem.asc", {0, 0, 100, 100}, 10, [](double x, double) { return 500 + x; });
    project.set({{"model.world.areaMask.enabled", true},
                 {"model.world.areaMask.imageFile", "mask.png"},
                 {"model.world.DEM", "dem.asc"}});
    EXPECT_NE(project.tryCreate(), "") << "only the viewer can read pictures";

    Viewer viewer;
    const Model& model = project.create();
    EXPECT_TRUE(model.heightGrid().valueAt(5, 15).isInProjectArea());
    EXPECT_FALSE(model.heightGrid().valueAt(15, 5).isInProjectArea());
    EXPECT_EQ(model.totalStockableArea(), 1.0);
    EXPECT_EQ(viewer.layers, QStringList({"DEM - height", "DEM - slope", "DEM - aspect", "DEM - view"}));
}

TEST(ModelLandscape, BadInputEndsTheCreationWithAMessageThatNamesIt)
{
    struct Case
    {
        std::vector<std::pair<QString, QVariant>> settings;
        const char* message;
    };
    const char* world = "key 'model.world': setup of the world: 'width' and 'height' need to be multiple of 100, "
                        "'buffer' a multiple of 20 (>0); they are ";
    // -100 and 0 are multiples too, so a negative height and an empty buffer need cases of their
    // own. A width of 0 passes this check and fails later, for want of resource units.
    const Case cases[] = {
        {{{"model.world.width", 150}}, world},
        {{{"model.world.height", -100}}, world},
        {{{"model.world.buffer", 0}}, world},
        {{{"model.world.buffer", 50}}, world},
        {{{"model.world.cellSize", 4}}, "'cellSize' needs to be 2"},
        {{{"model.world.width", 0}}, "Setup of Model: no resource units present!"},
        {{{"model.world.resourceUnitsAsGrid", false}}, "resourceUnitsAsGrid MUST be set to true"},
        {{{"model.world.standGrid.enabled", true}, {"model.world.standGrid.fileName", "lost.asc"}}, "lost.asc"},
        {{{"model.world.DEM", "lost.asc"}}, "lost.asc"},
        {{{"model.world.timeEventsEnabled", true}, {"model.world.timeEventsFile", "lost.csv"}}, "lost.csv"},
        {{{"system.database.in", "lost.sqlite"}}, "lost.sqlite does not exist!"},
        {{{"system.database.climate", "lost.sqlite"}}, "lost.sqlite does not exist!"},
        {{{"system.database.out", "no/such/folder.sqlite"}}, "folder.sqlite"},
        {{{"system.database.out", "../damaged"}}, "damaged"},
        {{{"model.species.source", "lost"}}, "Error loading species set"},
        {{{"system.path.lip", "."}, {"model.species.reader", "damaged"}}, "invalid file type"},
        {{{"model.initialization.file", "lost.txt"}}, "lost.txt"},
    };
    for (const auto& [settings, message] : cases) {
        TestProject project;
        // This is neither a database nor a reader, for the cases where a file exists but has the
        // wrong content.
        project.write("damaged", QByteArray(2000, 'x'));
        EXPECT_THAT(project.set(settings).tryCreate().toStdString(), HasSubstr(message));
        EXPECT_FALSE(project.controller().canRun()) << message;
    }
}

TEST(ModelLandscape, TheIteratorWalksTheUnitsInOrder)
{
    TestProject project;
    project.setWorld(300, 100);
    EXPECT_EQ(LandscapeTreeIterator(project.create()).next(), nullptr);

    project.setTrees({{"piab", 251, 51, 30, 25}, {"piab", 11, 11, 10, 9}, {"fasy", 51, 51, 20, 18}});
    const Model& model = project.create();
    // This is the tree with dbh 20. It stays in the list of its unit, so next still returns it
    // while nextLiving passes over it.
    model.ru(0)->trees().back().die();

    LandscapeTreeIterator all(model);
    // The tree at x = 251 was entered first but comes last, as its unit does. Unit 1 has no trees
    // and is skipped.
    for (const float dbh : {10.f, 20.f, 30.f})
        EXPECT_EQ(all.next()->dbh, dbh);
    EXPECT_EQ(all.currentUnit(), model.ru(2));
    // Both calls are made, since the first gives null: the iterator has to stay at its end.
    EXPECT_FALSE(all.next() || all.next());

    LandscapeTreeIterator living(model);
    for (const float dbh : {10.f, 30.f})
        EXPECT_EQ(living.nextLiving()->dbh, dbh);
    EXPECT_EQ(living.nextLiving(), nullptr);
}

TEST(ModelLandscape, TheLogGivesTheNumberOfThreadsThatWillWork)
{
    const struct
    {
        bool multithreading;
        int threadCount;
        // A count of -1 leaves the number to the machine. Without multithreading the count is
        // ignored.
        int threads;
    } cases[] = {{true, 3, 3}, {false, 3, 1}, {false, -1, 1}, {true, -1, QThread::idealThreadCount()}};
    TestProject project;
    for (const auto& [multithreading, threadCount, threads] : cases) {
        SCOPED_TRACE(testing::Message() << multithreading << " " << threadCount);
        project.set({{"system.settings.multithreading", multithreading}, {"system.settings.threadCount", threadCount}});
        // The match takes the first such line in the log, which would otherwise come from an
        // earlier case.
        project.clearLog();
        project.create();
        const QRegularExpressionMatch line = QRegularExpression("thread count: (\\d+)").match(project.log());
        ASSERT_TRUE(line.hasMatch());
        EXPECT_EQ(line.captured(1).toInt(), threads);
    }
}

TEST(ModelSettings, MissingKeysGiveTheDefaultsEvenAfterAnotherProject)
{
    TestProject project;
    ModelSettings settings;
    project.set({{"model.settings.epsilon", 2.5}, {"model.world.latitude", -30}, {"model.parameter.torus", true}})
        .load();
    settings.loadModelSettings();
    EXPECT_EQ(settings.epsilon, 2.5);
    // The key is in degrees and the member in radians. The default 0.837758 further down is 48
    // degrees.
    EXPECT_DOUBLE_EQ(settings.latitude, -pi / 6);
    EXPECT_TRUE(settings.torus);

    // The same object is loaded again, so a missing key has to overwrite the value of the previous
    // project.
    project.remove("model").load();
    settings.loadModelSettings();
    EXPECT_EQ(settings.epsilon, 1.8);
    EXPECT_NEAR(settings.latitude, 0.837758, 1e-6);
    EXPECT_TRUE(settings.growthEnabled && settings.mortalityEnabled && !settings.torus);
}
