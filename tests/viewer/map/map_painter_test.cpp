/*
 * Paints each kind of view into an image and reads back single pixels at places given in metres. A
 * test sets options, calls paint() and then compares colours and the text and range of the legend,
 * which the same paint fills in. The first paint creates the model if needed and fits the viewport
 * to it; later ones keep the viewport as it is. The registry supplies the grids for the views of
 * other grids. Options and legend settings persist within a test, so the later steps build on the
 * earlier ones.
 */
#include "viewer/map/map_painter.h"

#include "core/exception.h"
#include "core/grid/layered_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "processes/regeneration/saplings.h"
#include "support/test_project.h"
#include "viewer/legend/colors.h"
#include "viewer/map/layer_registry.h"
#include "viewer/map/viewport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <numeric>

namespace {

using View = DisplayOptions::View;

const QString white = "#ffffff";
// Blue and red are the two ends of the rainbow and green its middle. Most views run from blue at
// the lowest value to red at the highest; the light field runs the other way.
const QString blue = "#0c0cf2";
const QString green = "#0cf20c";
const QString red = "#f20c0c";

// A handler that the registry calls by name: it returns a grid of class numbers and fills in the
// name and colour of each class. The grid is a member, so the returned pointer is good for as long
// as the handler lives. The name "broken" raises before anything is filled in.
class TwoClasses : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE Grid<double>* paintGrid(QString what, QStringList& names, QStringList& colors)
    {
        if (what == "broken")
            throw IException("no such grid");
        names << "young"
              << "old";
        colors << "#00ff00"
               << "#0000ff";
        m_grid.valueAtIndex(1) = 1.0;
        return &m_grid;
    }

private:
    Grid<double> m_grid{100.f, 2, 1};
};

/// Two hectares side by side, at two pixels per metre.
class MapPainterTest : public testing::Test
{
protected:
    MapPainterTest()
    {
        project.setWorld(200, 100).setTrees({{"piab", 51, 51, 50, 25},
                                             {"fasy", 151, 51, 20, 20},
                                             {"piab", 171, 21, 19, 18},
                                             {"pico", 121, 81, 19, 18}});
    }

    void paint(View view)
    {
        // The world rectangle is empty until a model has been shown. Fitting on every paint would
        // undo the view point that some tests set in between.
        if (viewport.worldRect().isEmpty()) {
            project.model();
            mapPainter.showModel(image.rect());
        }
        options.view = view;
        QPainter painter(&image);
        EXPECT_TRUE(mapPainter.repaintArea(painter, image.rect(), options, selected));
    }
    void paintEntry(const QString& name)
    {
        registry.setPaintGrid(name);
        paint(View::OtherGrid);
    }
    QString colorAt(double x, double y) const { return image.pixelColor(viewport.toScreen(QPointF(x, y))).name(); }
    QString colorOf(const QString& species) { return project.model().speciesSet()->species(species)->displayColor(); }
    void fixRange(double min, double max)
    {
        legend.setAutoScale(false);
        legend.setMinValue(min);
        legend.setMaxValue(max);
    }
    QString legendRange() const { return legend.labels().first() + ".." + legend.labels().last(); }

    TestProject project;
    // With 60 m of buffer on each side the world measures 320 by 220 m, which fills this image at
    // two pixels per metre.
    QImage image{640, 440, QImage::Format_ARGB32_Premultiplied};
    DisplayOptions options;
    const Tree* selected = nullptr;
    Viewport viewport;
    Colors legend;
    LayerRegistry registry{project.controller()};
    // Holds on to the registry, the viewport and the legend, so it is declared after them and
    // destroyed before them.
    MapPainter mapPainter{project.controller(), registry, viewport, legend};
};

TEST_F(MapPainterTest, PaintsTheLightField)
{
    FloatGrid& light = project.model().lightGrid();
    light.initialize(0.5f);
    // Darkens one cell; its neighbours to the east and north must keep their colour.
    light.valueAt(11, 21) = 0.f;
    paint(View::LightField);
    EXPECT_EQ(colorAt(11, 21) + colorAt(13, 21) + colorAt(11, 23), red + green + green);
    EXPECT_EQ(legend.meterPerPixel(), 0.5);

    options.autoScale = true;
    paint(View::LightField);
    // The range now ends at the highest value found, 0.5, so the same light moves from the middle
    // to the end.
    EXPECT_EQ(colorAt(13, 21), blue);
    fixRange(0.5, 3);
    paint(View::LightField);
    EXPECT_EQ(colorAt(13, 21), red);
    EXPECT_EQ(legendRange(), "0.5..3");

    light.initialize(0.f);
    paint(View::LightField);
    EXPECT_EQ(colorAt(13, 21), white);
}

TEST_F(MapPainterTest, PaintsDominantHeights)
{
    paint(View::DominantHeight);
    EXPECT_EQ(colorAt(55, 55), green) << "25 of 50 m";

    options.stemHeights = options.autoScale = true;
    paint(View::DominantHeight);
    // The tallest tree, 25 m, now sets the top of the range, and a place without trees is at the
    // bottom.
    EXPECT_EQ(colorAt(55, 55) + colorAt(5, 5), red + blue);

    fixRange(10, 40);
    paint(View::DominantHeight);
    // The beech is 20 m high, half of 40: the minimum of 10 that was set is not used, as the
    // legend confirms.
    EXPECT_EQ(colorAt(155, 55), green);
    EXPECT_EQ(legendRange(), "0..40");
}

TEST_F(MapPainterTest, PaintsResourceUnits)
{
    options.autoScale = true;
    paint(View::ResourceUnits);
    EXPECT_EQ(colorAt(50, 50) + colorAt(150, 50) + colorAt(-30, 50), blue + red + white);
    EXPECT_EQ(legendRange(), "1..2");

    // The beech leads on the second unit, but with less than half of the basal area.
    options.speciesShares = true;
    // Basal area goes with the square of the diameter: on the second unit the beech has 400 of 400
    // + 361 + 361, about 36 percent. Such a unit is hatched, while the first, with spruce alone,
    // is filled.
    paint(View::ResourceUnits);
    EXPECT_EQ(colorAt(50, 50) + colorAt(50.5, 50), colorOf("piab") + colorOf("piab"));
    QSet<QString> hatching;
    // Steps of half a metre are single pixels, so these two rows catch both the lines and the
    // gaps.
    for (double x = 150; x < 152; x += 0.5)
        hatching << colorAt(x, 50) << colorAt(x, 50.5);
    EXPECT_EQ(hatching, QSet<QString>({white, colorOf("fasy")}));
    EXPECT_EQ(legend.factorLabels().size(), 5);

    options.speciesId = "fasy";
    paint(View::ResourceUnits);
    // There is no beech on the first unit, which turns grey.
    EXPECT_EQ(colorAt(50, 50) + colorAt(150, 50), "#dcdcdc#0b6f13");
}

TEST_F(MapPainterTest, PaintsAndFiltersSingleTrees)
{
    options.expression = "dbh";
    fixRange(20, 80);
    paint(View::Trees);
    // A diameter of 50 is (50 - 20) / 60 = 0.5 of the range, and 20 is its lower end.
    EXPECT_EQ(colorAt(51, 51) + colorAt(151, 51) + colorAt(71, 51), green + blue + white);
    EXPECT_EQ(legendRange(), "20..80");

    options.speciesColors = options.drawFiltered = true;
    options.speciesId = "piab";
    options.filter = "dbh<30";
    paint(View::Trees);
    // The first tree is too thick for the filter, the second is of another species, and the last
    // passes both.
    EXPECT_EQ(colorAt(51, 51) + colorAt(151, 51) + colorAt(171, 21), white + white + colorOf("piab"));

    selected = &project.model().firstResourceUnit()->trees().front();
    paint(View::Trees);
    // The selected tree is marked although the filter hides it.
    EXPECT_EQ(colorAt(50.5, 51), "#000000");
}

TEST_F(MapPainterTest, ABadFormulaIsLoggedOnceAndSaidInTheLegendUntilAGoodOneReplacesIt)
{
    options.expression = "nonsense";
    paint(View::Trees);
    // Four trees are in view, and the formula fails for each, but the log has it once.
    EXPECT_EQ(project.log().count("Expression error while painting: "), 1);
    EXPECT_EQ(colorAt(51, 51), blue);
    EXPECT_TRUE(legend.description().startsWith("Error in expression 'nonsense', painted as 0: "))
        << qPrintable(legend.description());
    EXPECT_TRUE(legend.description().contains("nonsense")) << qPrintable(legend.description());

    options.expression = "dbh";
    paint(View::Trees);
    EXPECT_EQ(legend.description(), "result of expression: 'dbh'");

    // Where no tree is visible, the formula is not evaluated, and yet it is said.
    options.expression = "1+*(";
    // Moves the view far away from the world.
    viewport.setViewPoint({5000, 5000}, 1.0);
    paint(View::Trees);
    EXPECT_TRUE(legend.description().startsWith("Error in expression '1+*(', painted as 0: "))
        << qPrintable(legend.description());

    options.expression = "idd";
    paint(View::ResourceUnits);
    EXPECT_TRUE(legend.description().startsWith("Error in expression 'idd', painted as 0: "))
        << qPrintable(legend.description());
    options.expression = "id";
    paint(View::ResourceUnits);
    EXPECT_EQ(legend.description(), "Result of expression: 'id'");

    options.expression = "dbh";
    options.drawFiltered = true;
    // The expression is fine here; the legend names the filter that failed.
    options.filter = "dbh<";
    paint(View::Trees);
    EXPECT_TRUE(legend.description().startsWith("Error in expression 'dbh<', painted as 0: "))
        << qPrintable(legend.description());
}

TEST_F(MapPainterTest, PaintsRegenerationAndSeeds)
{
    options.speciesId = "piab";
    for (const View view : {View::Seeds, View::Regeneration}) {
        paint(view);
        EXPECT_EQ(colorAt(11, 11), white) << "regeneration is off";
    }

    project.set("model.settings.regenerationEnabled", true);
    // The setting takes effect with a new model, and the saplings belong to that one.
    Saplings& saplings = *project.create().saplings();
    saplings.addSaplings({110, 10, 10, 10}, "fasy", 4.0, 9);
    saplings.addSaplings({110, 10, 10, 10}, "piab", 2.0, 1);
    paint(View::Regeneration);
    // The spruce saplings are 2 m high, half of the 4 m that end the range here. Without a species
    // the taller beech counts, which gives red.
    EXPECT_EQ(colorAt(111, 11) + colorAt(109, 11), green + blue);
    options.speciesId.clear();
    options.clipToStands = true;
    paint(View::Regeneration);
    EXPECT_EQ(colorAt(111, 11) + colorAt(-11, 11), red + white);
    options.establishedOnly = true;
    paint(View::Regeneration);
    // The square of 10 m holds 5 by 5 cells of 2 m, and each adds 1 whatever its height.
    EXPECT_EQ(mapPainter.regenerationGrid()->sum(), 25);

    // The painter keeps a regeneration grid between paints, so it has to let go before the model
    // is replaced; otherwise the old saplings could show up again.
    mapPainter.forgetModel();
    project.create();
    paint(View::Regeneration);
    EXPECT_EQ(mapPainter.regenerationGrid()->sum(), 0);

    options.speciesId = "potr";
    paint(View::Seeds);
    EXPECT_EQ(colorAt(11, 11), "#646464");
}

TEST_F(MapPainterTest, ShadesOnlyWhereThereIsTerrain)
{
    // A slope that falls by one metre per metre towards the east, so the shading has something to
    // darken.
    project.writeRaster("dem.asc", {-100, -100, 400, 300}, 10, [](double x, double) { return 500 - x; });
    project.set("model.world.DEM", "dem.asc");
    FloatGrid beyondTheWorld(QRectF(-500, -500, 1000, 1000), 50);
    beyondTheWorld.initialize(1.f);
    project.create();
    registry.paintGrid(&beyondTheWorld, "flat", GridViewGray);
    options.shading = true;
    paint(View::OtherGrid);
    // Brings x = -200 into the picture, which the fitted view does not reach. The grid has values
    // there, but there is no terrain, so nothing is painted.
    viewport.zoomTo(image.rect().center(), 3.0);
    paint(View::OtherGrid);
    EXPECT_LT(QColor(colorAt(75, 75)).value(), 250);
    EXPECT_EQ(colorAt(-200, 75), white);
}

TEST_F(MapPainterTest, PaintsTheSameCellsAsALoopOverAllOfThem)
{
    FloatGrid grid(QRectF(-7, 3, 210, 90), 1.5);
    // Each cell holds its own index, so neighbours differ in colour and a cell painted in the
    // wrong place shows.
    std::iota(grid.begin(), grid.end(), 0.f);
    project.create();
    registry.paintGrid(&grid, "numbers", GridViewPaired);
    // Without this paint the first one in the loop would fit the view to the model and discard the
    // view point.
    paint(View::OtherGrid);
    // The cells of 1.5 m are smaller than a pixel at one end of these scales and many pixels wide
    // at the other.
    for (const double scale : {0.3, 1.7, 23.0}) {
        viewport.setViewPoint({190, 20}, scale);
        paint(View::OtherGrid);

        QImage expected(image.size(), image.format());
        expected.fill(Qt::white);
        QPainter painter(&expected);
        // Where several cells share a pixel the last one painted wins, so the order of the cells
        // is part of what is compared.
        for (int i = 0; i < grid.count(); ++i)
            painter.fillRect(viewport.toScreen(grid.cellRect(grid.indexOf(i))),
                             Colors::paletteColor(i, GridViewPaired));
        painter.setPen(Qt::lightGray);
        painter.drawRect(viewport.toScreen(grid.metricRect()));
        EXPECT_TRUE(image == expected) << scale;
    }
}

TEST_F(MapPainterTest, PaintsRegisteredLayers)
{
    FloatGrid grid(QRectF(-100, 0, 300, 100), 100);
    // The cells hold 1, 2 and 3 from west to east, the two ends and the middle of the rainbow.
    std::iota(grid.begin(), grid.end(), 1.f);
    const auto value = [](float cell) { return cell; };
    const LayeredGrid<float> layers(grid,
                                    {{"fuel", "kg/ha", GridViewRainbow, value}, {"stage", "", GridViewPaired, value}});
    registry.addLayers(&layers, "fire");
    paintEntry("fire - fuel");
    EXPECT_EQ(colorAt(-30, 50) + colorAt(50, 50) + colorAt(150, 50), blue + green + red);
    EXPECT_EQ(legend.caption() + ' ' + legend.description() + ' ' + legendRange(), "fuel kg/ha 1..3");
    paintEntry("fire - stage");
    EXPECT_EQ(colorAt(150, 50), "#33a02c");
    // A palette of classes is labelled from 0 up to the highest value, 3.
    EXPECT_EQ(legend.factorLabels().size(), 4);

    TwoClasses handler;
    registry.addPaintLayers(&handler, {"stages", "broken"}, {GridViewCustom});
    paintEntry("stages");
    EXPECT_EQ(legend.factorLabels().join(' '), "young old");
    paintEntry("broken");
    // The exception is caught and logged within the paint, which still reports success.
    EXPECT_TRUE(project.log().contains("no such grid"));
    EXPECT_EQ(colorAt(50, 50) + colorAt(150, 50), "#00ff00#0000ff") << "the last picture stays";

    registry.paintGrid(&grid, "unnamed classes", GridViewTerrain, 0, 2);
    paint(View::OtherGrid);
    // Without names the classes get numbered labels, here two for the range from 0 to 2.
    EXPECT_EQ(legend.factorLabels().join(' '), "Label 0 Label 1");
}

} // namespace

#include "map_painter_test.moc"
