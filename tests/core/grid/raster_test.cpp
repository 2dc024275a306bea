/*
 * Checks writing and reading of ESRI ASCII rasters and the change between model and world
 * coordinates. A file begins with its northern row while a grid stores the southern one first, so
 * rows turn over in both directions. The transformation is static, which is why the fixture sets
 * it to zero before and after each test. Reading tolerates a loose layout but refuses wrong
 * content with a message that names the place.
 */
#include "core/grid/gis_grid.h"
#include "core/grid/grid_io.h"
#include "core/grid/layered_grid.h"
#include "core/helper.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/raised_message.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <vector>

using testing::ElementsAre;

namespace {

class Raster : public testing::Test
{
protected:
    Raster() { GisGrid::setupGISTransformation(0, 0, 0, 0); }
    ~Raster() override { GisGrid::setupGISTransformation(0, 0, 0, 0); }

    const QString& fileWith(const QString& text)
    {
        // One file is reused, so each call overwrites the text of the one before.
        Helper::saveToTextFile(path, text);
        return path;
    }

    LogCapture log;
    QTemporaryDir directory;
    // It is built from the folder and so must be declared after it.
    const QString path = directory.filePath("raster.asc");
};

} // namespace

TEST_F(Raster, IsWrittenNorthFirstWithItsCornerInTheWorld)
{
    FloatGrid grid(QRectF(-10, 20, 20, 20), 10.0);
    const float cells[] = {0.5f, -1.f, 1e6f, 1234.5678f};
    std::copy_n(cells, 4, grid.begin());
    GisGrid::setupGISTransformation(1000.25, 2000, 0, 0);

    // The corner is the grid's own plus the shift, -10 + 1000.25 = 990.25 and 20 + 2000 = 2020.
    // Cell values have six digits, so 1234.5678 becomes 1234.57.
    const QString expected = "ncols 2\r\nnrows 2\r\nxllcorner 990.250000\r\nyllcorner 2020.000000\r\ncellsize 10\r\n"
                             "NODATA_value -9999\r\n1e+06 1234.57 \r\n0.5 -1 \r\n";
    saveEsriAscii(path, grid);
    EXPECT_EQ(Helper::loadFile(path), expected.toLatin1());
    EXPECT_EQ(gridToEsriAscii(grid), expected);
}

TEST_F(Raster, WritesIntegersInFullAndLayersAsReals)
{
    Grid<int> ids(10.f, 2, 1);
    ids.valueAtIndex(0) = 1234567;
    const auto half = [](int id) { return id / 2.0; };
    const LayeredGrid<int> layers(ids, {{"half", "", GridViewGray, half}});

    EXPECT_EQ(gridToString(ids), "1234567;0;\r\n");
    // 617283.5 is written as 617284, a real of six digits, whereas the integer above keeps its
    // seven.
    EXPECT_EQ(gridToString({ids, half}), "617284;0;\r\n");
    EXPECT_TRUE(gridToEsriAscii(layers, "half").endsWith("-9999\r\n617284 0 \r\n"));
    EXPECT_EQ(gridToEsriAscii(layers, "absent"), "");
}

TEST_F(Raster, AFailedWriteIsRaisedWithTheFileAndTheReason)
{
    const std::pair<QString, QString> cases[] = {{directory.filePath("absent/raster.asc"), "No such file or directory"},
                                                 {"/dev/full", "No space left on device"}};
    for (const auto& [unwritable, reason] : cases) {
        try {
            saveEsriAscii(unwritable, FloatGrid(2.f, 3, 3));
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "no error for " << unwritable.toStdString();
        } catch (const WriteError& error) {
            EXPECT_EQ(error.message(), QString("The raster '%1' could not be written: %2").arg(unwritable, reason));
        }
    }
}

TEST_F(Raster, IsReadWhateverItsLayout)
{
    Grid<double> grid;
    // The 3.9 columns are cut to 3, a comma may serve as decimal point, and values are counted off
    // without regard to line ends: -9999, 1.5 and 20 form the northern row, 4, 6 and 7 the
    // southern one, which comes first in the grid.
    ASSERT_TRUE(loadGridFromFile(grid, fileWith("# a comment\r\n\r\n  NCOLS \t 3.9\r\nnRows 2\nxllcorner 500\n"
                                                "yllcorner -20\ncellsize 5\n-9999\t1,5\r\n\n  +2e1 4\n6 7 \r\n\n")));
    EXPECT_EQ(grid.metricRect(), QRectF(500, -20, 15, 10));
    EXPECT_THAT(std::vector(grid.begin(), grid.end()), ElementsAre(4, 6, 7, -9999, 1.5, 20));

    // The first row of data may begin with what no header line begins with.
    ASSERT_TRUE(loadGridFromFile(grid, fileWith("ncols 1\nnrows 2\ncellsize 1\n.5\n+.25\n")));
    EXPECT_THAT(std::vector(grid.begin(), grid.end()), ElementsAre(0.25, 0.5));
}

TEST_F(Raster, BadFilesAreRefusedWithTheirLineRowAndColumn)
{
    const std::string file = "'" + path.toStdString() + "'";
    const QString invalidHeader =
        QString("GISGrid: invalid header in file %1: it must give ncols, nrows and cellsize, and at most 2147483647 "
                "cells.")
            .arg(path);
    const QString header = "ncols 3\nnrows 2\ncellsize 1\n";
    const std::pair<QString, std::string> cases[] = {
        {"ncols 1\nXLLCENTER 5\n1", "GISGrid: invalid key xllcenter. (" + file + ", line 2)"},
        {"ncols 1\nnrows 1\ncellsize 1\n", "GISGrid: unexpected end of file " + path.toStdString()},
        {"ncols nan\nnrows 1\ncellsize 1\n1", file + ", line 1, key 'ncols': 'nan' is not a number."},
        {"ncols 1\nnrows 1\n\ncellsize 10m\n1", file + ", line 4, key 'cellsize': '10m' is not a number."},
        {header + "1 2 3\n4 12x 6\n", file + ", line 5, row 2, column 2: '12x' is not a number."},
        {header + "x 2 3\n4 5 6\n", file + ", line 4, row 1, column 1: 'x' is not a number."},
        {header + "1 - 3\n4 5 6\n", file + ", line 4, row 1, column 2: '-' is not a number."},
        {header + "1 2 3\n\n4 5 +-6\n", file + ", line 6, row 2, column 3: '+-6' is not a number."},
        {header + "1 nan 3\n4 5 6\n", file + ", line 4, row 1, column 2: 'nan' is not a number."},
        {header + "1 2 3\n-inf 5 6\n", file + ", line 5, row 2, column 1: '-inf' is not a number."},
        {header + "1 2 3\n4 5 1e999\n", file + ", line 5, row 2, column 3: '1e999' is not a number."},
        {header + "1 2 3 4 5\n6 7 8\n", file + ", line 5: more values of data than nrows 2 times ncols 3."},
        {header + "1 2 3\n4 5 6\n\n7 8 9\n", file + ", line 7: more values of data than nrows 2 times ncols 3."},
        {header + "100 200 300\n4\n",
         "GISGrid: Unexpected End of File! " + file + " holds 4 values of data, but nrows 2 times ncols 3 is 6."},
        {"ncols 46000\nnrows 46000\ncellsize 1\n1",
         "GISGrid: Unexpected End of File! " + file + " is too short for 46000 rows (nrows) of 46000 values (ncols)."},
        {"ncols 47000\nnrows 47000\ncellsize 1\n1", invalidHeader.toStdString()},
        {"ncols 1\ncellsize 1\n1", invalidHeader.toStdString()},
        {"ncols -1\nnrows -1\ncellsize 1\n1",
         file + ", line 1, key 'ncols': -1 is no number of columns; there must be 1 or more."},
        {"ncols 1\nnrows 0.5\ncellsize 1\n1",
         file + ", line 2, key 'nrows': 0.5 is no number of rows; there must be 1 or more."},
        {"ncols 1\nnrows 1\ncellsize 0\n1",
         file + ", line 3, key 'cellsize': 0 is no size of a cell; it must be above 0."},
        {"ncols 1\nnrows 1\n# size\ncellsize -10\n1",
         file + ", line 4, key 'cellsize': -10 is no size of a cell; it must be above 0."},
    };
    for (const auto& [text, message] : cases) {
        fileWith(text);
        EXPECT_EQ(raisedMessage([&] { GisGrid().loadFromFile(path); }), message) << qPrintable(text);
    }

    // Ids (of stands, of rows of a table) must fit an int, unless they are the no-data value.
    const std::pair<QString, std::string> idCases[] = {
        {header + "1 2 3\n4 1e12 6\n",
         file + ", line 5, row 2, column 2: '1e12' is no id: an id is a number from -2147483648 to 2147483647."},
        {header + "-2147483649 2 3\n4 5 6\n",
         file + ", line 4, row 1, column 1: '-2147483649' is no id: an id is a number from -2147483648 to "
                "2147483647."},
        {header + "inf 2 3\n4 5 6\n", file + ", line 4, row 1, column 1: 'inf' is not a number."},
    };
    for (const auto& [text, message] : idCases) {
        fileWith(text);
        EXPECT_EQ(raisedMessage([&] { GisGrid().loadFromFile(path, EsriRaster::Cells::ids); }), message)
            << qPrintable(text);
    }
    GisGrid ids;
    // -3.4e38 fits no int and passes because it is the no-data value; the two limits of int pass
    // as well.
    ASSERT_TRUE(ids.loadFromFile(fileWith(header + "NODATA_value -3.4e38\n-3.4e38 2147483647 -2147483648\n4 5 6\n"),
                                 EsriRaster::Cells::ids));
    // With whole numbers, value takes column and row, here the first cell of the northern row.
    EXPECT_TRUE(ids.isNoData(ids.value(0, 1)));
    EXPECT_EQ(std::pair(ids.value(1, 1), ids.value(2, 1)), std::pair(2147483647.0, -2147483648.0));
    EXPECT_EQ(GisGrid().loadFromFile(fileWith(header + "1 2 3\n4 1e12 6\n")), true) << "a measure may be large";

    Grid<double> grid;
    // A file that breaks off in its header raises an error, whereas an empty or absent one gives
    // false.
    EXPECT_EQ(raisedMessage([&] { loadGridFromFile(grid, fileWith("ncols 1")); }),
              "Grid load from ASCII file: unexpected end of file. File: " + path.toStdString());
    EXPECT_FALSE(loadGridFromFile(grid, fileWith("")));
    EXPECT_FALSE(loadGridFromFile(grid, directory.filePath("absent.asc")));
    EXPECT_FALSE(GisGrid().loadFromFile(directory.filePath("absent.asc")));
}

TEST_F(Raster, AFileOfGdalAnswersForModelPoints)
{
    // 3 x 2 cells of 28.3 m; no data, given as the lowest float, in the middle of the northern row.
    GisGrid::setupGISTransformation(4500000.5, 5200000.25, 500, 0);
    GisGrid raster;
    ASSERT_TRUE(raster.loadFromFile(ZARVO_TESTS_PATH "/core/grid/data/written_by_gdal.asc"));

    EXPECT_EQ(raster.value(0, 0), 800.0);
    // Real numbers are metres: the raster measures 84.9 by 56.6, so this point lies in its
    // north-eastern cell.
    EXPECT_EQ(raster.value(84.8, 56.5), 790.25);
    // The no-data value stays out of the range.
    EXPECT_EQ(std::pair(raster.minValue(), raster.maxValue()), std::pair(790.25, 1000.0));
    EXPECT_LT(raster.value(1, 1), -1e38);
    // -1 answers for the no-data cell, in which (40, 40) lies, and for points outside. 1e30 fits
    // no int, so it has to be refused before it is turned into an index.
    for (const QPointF point : {QPointF(40, 40), QPointF(-0.1, 5), QPointF(85, 5), QPointF(5, 56.7), QPointF(1e30, 5)})
        EXPECT_EQ(raster.value(point), -1.0);

    // Column 1 and row 0 have their centre at 1.5 * 28.3 and 0.5 * 28.3; z is 0 less the 500 of
    // the transformation.
    const Vector3D centre = raster.coord(1, 0);
    EXPECT_NEAR(centre.x, 42.45, 1e-6);
    EXPECT_NEAR(centre.y, 14.15, 1e-6);
    EXPECT_EQ(centre.z, -500.0);
}

TEST_F(Raster, TheWorldIsTheModelTurnedClockwiseAndShifted)
{
    GisGrid::setupGISTransformation(1000, 2000, 0, 90);
    // A quarter turn takes (1, 2) to (2, -1), and the shift takes that to (1002, 1999).
    EXPECT_EQ(GisGrid::modelToWorld({1, 2}), QPointF(1002, 1999));
    EXPECT_EQ(GisGrid::worldToModel({1002, 1999}), QPointF(1, 2));
}
