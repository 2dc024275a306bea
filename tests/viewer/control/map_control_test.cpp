/*
 * Checks the map of the viewer through the window: what mouse, keys, menu and scripts do to the
 * view, the selection and the painted picture. Points are given in metres and turned into screen
 * positions by the current viewport, then the tests read back the selected tree, the data pane,
 * the legend or single pixels. Project settings come before openAndCreate(), because the model is
 * built from them there. The last test feeds the data pane directly and needs no model.
 */
#include "viewer/window_fixture.h"

#include "model/unit/resource_unit.h"
#include "viewer/control/view_options.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The helpers ask the viewport for the screen position at each call, so they still hit the same
// point in metres after a zoom or a pan.
class MapControlTest : public WindowFixture
{
protected:
    const Viewport& viewport() const { return window->map().viewport(); }
    Tree* selected() const { return window->map().selectedTree(); }
    // Writes the data pane as text: name=value, then children in square brackets, as in "a= 1[b=
    // 2[c= ] ] ".
    std::string details() const { return outline(form().dataTree->invisibleRootItem()); }

    // Sends a press and a release with no move between them, so the two end points alone decide
    // the result. With equal points it is a click.
    void drag(const QPointF& from, const QPointF& to)
    {
        QTest::mousePress(form().PaintWidget, Qt::LeftButton, {}, viewport().toScreen(from));
        QTest::mouseRelease(form().PaintWidget, Qt::LeftButton, {}, viewport().toScreen(to));
    }
    void click(const QPointF& point) { drag(point, point); }

    /// The second line of the label under the mouse.
    QString valueAt(const QPointF& point)
    {
        // The signal is emitted directly, so the label is filled without a real pointer over the
        // widget.
        emit form().PaintWidget->mouseMove(viewport().toScreen(point));
        return form().fonValue->text().section("\n ", 1);
    }

    // Call it before openAndCreate(). The raster holds 500 everywhere, so a height read from it
    // does not depend on the point chosen.
    void useTerrain()
    {
        project.writeRaster("dem.asc", {0, 0, 100, 100}, 10, [](double, double) { return 500; });
        project.set("model.world.DEM", "dem.asc");
    }
};

} // namespace

TEST_F(MapControlTest, AClickShowsTheTreeWithinFiveMetresOrTheUnit)
{
    // Without this output the year run below would leave no debug values to show for the flagged
    // tree.
    project.set("system.settings.debugOutput", DebugTreeNpp);
    openAndCreate();
    // The tree stands at (71, 51): this click is 6 m away and misses, the next is 3 m away and
    // selects it.
    click({71, 57});
    EXPECT_EQ(selected(), nullptr);
    click({71, 54});
    ASSERT_NE(selected(), nullptr);
    EXPECT_THAT(details(), testing::AllOf(HasSubstr(" dbh=40.000000 "), HasSubstr(" species=fasy ")));
    emit form().pbSetAsDebug->clicked();
    EXPECT_TRUE(selected()->hasFlag(TreeDebugging));

    press(form().actionRun_one_year);
    // Running a year drops the selection, so the tree must be clicked again before its details are
    // read.
    EXPECT_EQ(selected(), nullptr);
    click({71, 51});
    EXPECT_THAT(details(), HasSubstr(" LRI=")) << "the tree's debug values";

    form().visResourceUnits->click();
    click({10, 10});
    EXPECT_THAT(details(), testing::AllOf(StartsWith("year=2 "), HasSubstr(" climate=temperate ")));
    // A double click on a row copies its name into the tree expression; the first row is the year.
    emit form().dataTree->itemDoubleClicked(form().dataTree->topLevelItem(0), 1);
    EXPECT_EQ(form().lTreeExpr->text(), "year");
}

TEST_F(MapControlTest, TheSelectionFollowsItsTreeThroughTheList)
{
    openAndCreate();
    ResourceUnit& unit = *model()->ru(0);
    click({71, 51});
    // The clicked tree is not the first in the list. Once the first is removed and the list
    // cleaned, it has moved to the front, and the selection must point to its new place.
    unit.trees().front().remove();
    unit.cleanTreeList();
    EXPECT_EQ(selected(), &unit.trees().front());
    // Emptying the list takes the selected tree away, so the selection must become null instead of
    // pointing at a slot no longer in use.
    unit.truncateTreeList(0);
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(MapControlTest, OneDragMovesTheSelectedTreeWithinItsUnitAndOthersPan)
{
    project.setWorld(200, 100);
    openAndCreate();
    const Tree& tree = model()->ru(0)->trees().front();
    // The first point lies in the neighbouring unit, the second outside the world. Neither may
    // receive the tree.
    for (const QPointF outside : {QPointF(151, 51), QPointF(-21, 51)}) {
        click({31, 51});
        drag({31, 51}, outside);
        EXPECT_EQ(tree.position(), QPointF(31, 51));
    }

    click({31, 51});
    const double left = viewport().viewRect().left();
    // The arrow key pans even while a tree is selected. It shifts the view by 20 pixels, which is
    // 20 / scale metres.
    QTest::keyClick(form().PaintWidget, Qt::Key_Right);
    EXPECT_EQ(tree.position(), QPointF(31, 51));
    EXPECT_NEAR(viewport().viewRect().left(), left + 20 / viewport().scale(), 1e-9);

    click({31, 51});
    drag({31, 51}, {35, 85});
    EXPECT_EQ(tree.position(), QPointF(35, 85));
    EXPECT_EQ(valueAt({35, 85}), "25m (N=1)") << "the light pass has run again";
    // The move before has used up the selection. Without a new click this drag pans, and the tree
    // stays where it is.
    drag({35, 85}, {15, 85});
    EXPECT_EQ(tree.position(), QPointF(35, 85));
}

TEST_F(MapControlTest, TheWheelTheMenuAndScriptsZoom)
{
    openAndCreate();
    const double fullScale = viewport().scale();
    // The factor is 1 - 0.2 * steps, but at least 0.2: one step gives 0.8, one step back 1.2, and
    // ten steps would give -1 and are held at 0.2. The scale is divided by it, so ten steps
    // enlarge five times.
    for (const auto& [steps, factor] : {std::pair(1, 0.8), {-1, 1.2}, {10, 0.2}}) {
        emit form().PaintWidget->mouseWheel({10, 10}, steps);
        EXPECT_DOUBLE_EQ(viewport().scale(), fullScale / factor);
        // Back to the full extent, so that each case starts from the same scale.
        form().actionShow_full_extent->trigger();
    }
    enterCommand("Globals.setViewport(30, 50, 20)");
    EXPECT_DOUBLE_EQ(viewport().scale(), 20);
    EXPECT_NEAR(viewport().viewRect().center().x(), 30, 1);
    // A scale of 0 asks for the full extent.
    enterCommand("Globals.setViewport(30, 50, 0)");
    EXPECT_DOUBLE_EQ(viewport().scale(), fullScale);
}

TEST_F(MapControlTest, RegisteredGridsCanBeChosenAndReadAndGoWithTheModel)
{
    useTerrain();
    openAndCreate();
    QTreeWidget& grids = *form().otherGridTree;
    // The entries of this tree begin with a space, which belongs to the name searched for.
    grids.setCurrentItem(grids.findItems(" height", Qt::MatchRecursive).value(0));
    // Choosing an entry switches the map to that grid without a click on the button.
    EXPECT_TRUE(form().visOtherGrid->isChecked());
    EXPECT_EQ(valueAt({50, 50}), "500");

    // Another view is shown when the model goes, so the list must be emptied even though no
    // registered grid is on the map.
    form().visFon->click();
    press(form().actionModelDestroy);
    EXPECT_EQ(grids.topLevelItemCount(), 0);
    EXPECT_EQ(window->map().layers().current().kind, PaintItem::None);
}

// Before the first storm no tree has been killed anywhere, and before the first beetle no pixel is infested. A scheme
// whose low end is the white of the background shows the single value in its middle colour.
TEST_F(MapControlTest, ALayerWhoseCellsAllHoldOneValueIsPaintedInAColourThatShows)
{
    struct Case
    {
        // Settings that switch on the module whose grid is tested, with the parameters it is given
        // here.
        std::vector<std::pair<QString, QVariant>> keys;
        QString layer;
        const char* color;
    };
    const Case cases[] = {
        {{{"modules.wind.enabled", true},
          {"modules.wind.speciesParameter", "wind"},
          {"modules.wind.soilFreezeMode", "no"}},
         "treesKilled",
         "#0c0cf2"}, // the blue end of the rainbow
        {{{"modules.barkbeetle.enabled", true},
          {"modules.barkbeetle.referenceClimate.tableName", "temperate"},
          {"modules.barkbeetle.referenceClimate.seasonalPrecipSum", "216,216,216,204"},
          {"modules.barkbeetle.referenceClimate.seasonalTemperatureAverage", "4,13,4,-5"}},
         "infested",
         "#ffff00"}, // heat: white, yellow, red
    };
    for (const auto& [keys, layer, color] : cases) {
        // The cases share one project. Both modules are switched off first, or wind would stay on
        // in the bark beetle case.
        project.set({{"modules.wind.enabled", false}, {"modules.barkbeetle.enabled", false}});
        for (const auto& [key, value] : keys)
            project.set(key, value);
        openAndCreate();
        QTreeWidget& grids = *form().otherGridTree;
        grids.setCurrentItem(grids.findItems(' ' + layer, Qt::MatchRecursive).value(0));
        const QImage map = window->map().screenshot();

        const Colors& legend = window->map().legend();
        EXPECT_EQ(legend.caption(), layer);
        EXPECT_EQ(legend.colors(), QStringList(color)) << qPrintable(layer);
        // With a single value there is no range to divide: the middle one of the five labels
        // carries it and the others stay empty.
        EXPECT_EQ(legend.labels(), QStringList({"", "", "0", "", ""})) << qPrintable(layer);
        EXPECT_EQ(map.pixelColor(viewport().toScreen(QPointF(50, 50))).name(), color) << qPrintable(layer);
    }
}

// Destroy, and a Reload that fails, leave no picture of the model that is gone, and none of its units in "Data".
TEST_F(MapControlTest, WithoutAModelTheMapIsGreyAndSaysSo)
{
    // True for a light grey corner, at least one pure black pixel, which stands for the message,
    // and a legend without a caption.
    const auto showsNoModel = [&] {
        const QImage map = window->map().screenshot();
        int black = 0;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                black += map.pixelColor(x, y) == Qt::black;
        return map.pixelColor(0, 0) == Qt::lightGray && black > 0 && window->map().legend().caption().isEmpty();
    };
    for (const bool reload : {false, true}) {
        openAndCreate();
        // Proves that the check can fail: with a model it must be false.
        EXPECT_FALSE(showsNoModel());
        form().visResourceUnits->click();
        click({10, 10});
        EXPECT_GT(form().dataTree->topLevelItemCount(), 0);
        // The element is never closed, so reading the project fails after the old model has been
        // given up.
        if (reload)
            form().initFileName->setText(project.write("broken.xml", "<project>"));
        press(reload ? form().actionReload : form().actionModelDestroy);
        EXPECT_EQ(model(), nullptr);
        EXPECT_TRUE(showsNoModel()) << (reload ? "Reload" : "Destroy");
        EXPECT_EQ(form().dataTree->topLevelItemCount(), 0) << "the unit of the model that is gone";
    }
    // One message for the two rounds: Destroy succeeds silently, and the failed Reload reports its
    // error once.
    EXPECT_THAT(user.takeMessages(), ElementsAre(StartsWith("Error in xml-file!")));
}

// A filter given with Enter is applied at once: to the trees drawn, and to the legend, which says a filter that fails.
TEST_F(MapControlTest, AFilterGivenWithEnterIsAppliedAtOnce)
{
    openAndCreate();
    form().visImpact->click();
    form().cbDrawFiltered->click();
    // Kept as a reference so that colorAt reads the picture as last painted, not a copy from
    // before the filter.
    const QImage& map = form().PaintWidget->image();
    const auto colorAt = [&](const QPointF& point) { return map.pixelColor(viewport().toScreen(point)); };
    const auto enterFilter = [&](const QString& filter) {
        form().expressionFilter->setText(filter);
        QTest::keyClick(form().expressionFilter, Qt::Key_Return);
        // Gives the event loop time to repaint before a pixel is read.
        QTest::qWait(50);
    };
    QTest::qWait(50);
    // The tree must be visible before the filter is set, or the white pixel below would prove
    // nothing.
    ASSERT_NE(colorAt({31, 51}), Qt::white);

    form().editStack->setCurrentWidget(form().editStackExpressions);
    enterFilter("dbh>35"); // only the beech
    EXPECT_EQ(colorAt({31, 51}), Qt::white);
    EXPECT_NE(colorAt({71, 51}), Qt::white);
    enterFilter("dbh>");
    EXPECT_THAT(window->map().legend().description().toStdString(), StartsWith("Error in expression 'dbh>'"));
}

TEST_F(MapControlTest, ScriptsSetTheViewOptions)
{
    using View = DisplayOptions::View;
    useTerrain();
    openAndCreate();
    // Returns the options read back from the form, so the checks show that its controls follow the
    // script.
    const auto set = [&](const QString& options) {
        enterCommand("Globals.viewOptions = {" + options + "}");
        return displayOptions(form());
    };

    // The order matters: 'other' is expected to leave the view as it is, and that is the one 'ru'
    // has just set.
    for (const auto& [type, view] : {std::pair("lif", View::LightField),
                                     {"dom", View::DominantHeight},
                                     {"regeneration", View::Regeneration},
                                     {"seed", View::Seeds},
                                     {"ru", View::ResourceUnits},
                                     {"other", View::ResourceUnits}})
        EXPECT_EQ(set(QString("type: '%1'").arg(type)).view, view) << type;

    DisplayOptions shown = set("type: 'ru', species: 'fasy', clip: true, shade: true");
    EXPECT_TRUE(shown.speciesShares && shown.clipToStands && shown.shading && !shown.autoScale);
    EXPECT_EQ(shown.speciesId, "fasy");
    // Shading is not named here and stays on from the call before. Species given as true means
    // colours by species and clears the chosen 'fasy', so the joined text below is the filter
    // alone.
    shown = set("type: 'trees', species: true, transparent: true, autoscale: true, clip: false, filter: 'dbh>35'");
    EXPECT_TRUE(shown.speciesColors && shown.transparent && shown.autoScale && shown.drawFiltered && shown.shading);
    EXPECT_FALSE(shown.clipToStands);
    EXPECT_EQ(shown.speciesId + shown.filter, "dbh>35");
    // An empty filter switches filtering off, and an expression takes the place of the species
    // colours.
    shown = set("type: 'trees', expression: 'height', filter: '', minValue: 2, maxValue: 30");
    EXPECT_FALSE(shown.speciesColors || shown.drawFiltered);
    EXPECT_EQ(shown.expression, "height");
    // Five labels span the given range in steps of (30 - 2) / 4 = 7.
    EXPECT_EQ(window->map().legend().labels(), QStringList({"2", "9", "16", "23", "30"}));

    // A grid name is enough to choose the view, and it returns to automatic scaling after the
    // fixed range above.
    EXPECT_EQ(set("grid: 'DEM - slope'").view, View::OtherGrid);
    EXPECT_EQ(window->map().legend().caption(), "DEM - slope");
    EXPECT_TRUE(window->map().legend().autoScale());
    set("grid: 'nothing'");
    EXPECT_THAT(user.takeMessages(), ElementsAre(StartsWith("The name 'nothing' is not a valid name for a grid")));
}

TEST_F(MapControlTest, AScriptedScreenshotShowsTheViewJustChosen)
{
    openAndCreate();
    // Both statements run in one command, with no return to the event loop between them, so the
    // screenshot cannot rely on a repaint that is still pending.
    enterCommand("Globals.viewOptions = {type: 'ru', expression: '1'}; Globals.screenshot('map.png')");
    const QColor unit = QImage(project.path("map.png")).pixelColor(viewport().toScreen(QPointF(10, 10)));
    EXPECT_EQ(unit.hue(), 0) << "the red end of the rainbow";
}

TEST_F(MapControlTest, DetailsNestAndSurviveTooManyClosings)
{
    open();
    // "-" opens a level below the entry before it and "/-" closes one. Two are opened and three
    // closed; the surplus closing is ignored, so d lands at the top level. An entry without a
    // colon gets an empty value, and the space after a colon is kept.
    DataPane(*form().dataTree).showDetails({"a: 1", "-", "b: 2", "-", "c", "/-", "/-", "/-", "d:x"});
    EXPECT_EQ(details(), "a= 1[b= 2[c= ] ] d=x ");
}
