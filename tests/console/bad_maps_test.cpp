// Runs of zarvoc on stand grids, elevation models, stamp files and snapshots with a fault: each stops before the first
// year with a message that names the file, the cell or row, the column and the text, and leaves the output database as
// it was. Maps and snapshots that do not fit the landscape keep working, with one warning on the console.

#include "output/snapshot/snapshot.h"
#include "support/run_example.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>

using testing::HasSubstr;
using testing::Not;

namespace {

/// A change to a file, and the message that it must give, with %1 for the path of the file.
struct Fault
{
    // An SQL statement, which the snapshot test runs on the saved database to make the fault.
    QByteArray change;
    QString message;
};

/// A raster of 10 m cells over the world's first hectare: its header lines 1 to 6, then a line for each row, the
/// northern one first.
struct HandWrittenRaster
{
    QList<QByteArray> header = {"ncols 10",    "nrows 10",    "xllcorner 0",
                                "yllcorner 0", "cellsize 10", "NODATA_value -9999"};
    QList<QList<QByteArray>> rows;

    // Each row has five cells of `west` and five of `east`, so the value changes at x = 50 m.
    HandWrittenRaster(const QByteArray& west, const QByteArray& east)
    {
        for (int row = 0; row < 10; ++row)
            rows.append({west, west, west, west, west, east, east, east, east, east});
    }

    QByteArray text() const
    {
        // Lines end in CR LF, so the last value of a row has a carriage return behind it that the
        // reader must not take for part of the number.
        QByteArray text = header.join("\r\n") + "\r\n";
        for (const QList<QByteArray>& row : rows)
            text += row.join(' ') + "\r\n";
        return text;
    }
};

// Holds a project and the bytes of its output database after a good run. A test of refusals writes
// its good files, calls runOnce() and then calls expectRefused() for each fault; without runOnce()
// there is nothing to compare the database with.
class BadMaps : public testing::Test
{
protected:
    BadMaps()
    {
        project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand"});
        project.set("system.database.out", "result.sqlite");
    }

    /// Runs the project on sound files, whose output database the faulty ones must leave as it is.
    void runOnce()
    {
        const Outcome run = tryZarvoc(project, 1);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        databaseBefore = project.read(database);
        ASSERT_FALSE(databaseBefore.isEmpty());
    }

    // `path` replaces %1 in `message`. The run must end with exit code 1, and the database must
    // match that of runOnce() byte for byte, so even an emptied or newly made file counts as a
    // change.
    void expectRefused(const QString& path, const QString& message)
    {
        const Outcome run = tryZarvoc(project, 1);
        const std::string expected = message.arg(path).toStdString();
        EXPECT_EQ(run.exitCode, 1) << expected;
        EXPECT_THAT(run.output, HasSubstr(expected));
        EXPECT_THAT(run.output, Not(HasSubstr("simulating year")));
        EXPECT_EQ(project.read(database), databaseBefore) << expected;
    }

    // Must match the name that the constructor gives system.database.out, below the output folder.
    const QString database = "output/result.sqlite";
    QByteArray databaseBefore;
    TestProject project;
};

// The good rasters are run once, then each change is made to a fresh copy, so one fault is on disk
// at a time.
TEST_F(BadMaps, ACellOrAHeaderThatDoesNotFitItsRasterStopsTheRun)
{
    project.set("model.world.standGrid.enabled", true).set("model.world.standGrid.fileName", "stands.asc");
    project.set("model.world.DEM", "elevation.asc");
    const HandWrittenRaster stands("11", "12");
    const HandWrittenRaster heights("500", "510");
    const QString standFile = project.write("stands.asc", stands.text());
    const QString heightFile = project.write("elevation.asc", heights.text());
    runOnce();

    using Change = std::function<void(HandWrittenRaster&)>;
    const std::pair<Change, QString> standFaults[] = {
        {[](auto& r) { r.rows[2][4] = "x"; }, "'%1', line 9, row 3, column 5: 'x' is not a number."},
        {[](auto& r) { r.rows[9][9] = "12x"; }, "'%1', line 16, row 10, column 10: '12x' is not a number."},
        {[](auto& r) { r.rows[2][0] = "nan"; }, "'%1', line 9, row 3, column 1: 'nan' is not a number."},
        {[](auto& r) { r.rows[4][6] = "1e12"; },
         "'%1', line 11, row 5, column 7: '1e12' is no id: an id is a number from -2147483648 to 2147483647."},
        {[](auto& r) { r.header[1] = "nrows 8"; }, "'%1', line 15: more values of data than nrows 8 times ncols 10."},
        {[](auto& r) { r.header[1] = "nrows 12"; },
         "GISGrid: Unexpected End of File! '%1' holds 100 values of data, but nrows 12 times ncols 10 is 120."},
        {[](auto& r) { r.rows[3].removeLast(); },
         "GISGrid: Unexpected End of File! '%1' holds 99 values of data, but nrows 10 times ncols 10 is 100."},
        {[](auto& r) { r.header[0] = "ncols 9"; }, "'%1', line 16: more values of data than nrows 10 times ncols 9."},
        {[](auto& r) { r.header[4] = "cellsize ten"; }, "'%1', line 5, key 'cellsize': 'ten' is not a number."},
        {[](auto& r) { r.header[4] = "cellsize 0"; },
         "'%1', line 5, key 'cellsize': 0 is no size of a cell; it must be above 0."},
        {[](auto& r) { r.header[4] = "cellsize -10"; },
         "'%1', line 5, key 'cellsize': -10 is no size of a cell; it must be above 0."},
        {[](auto& r) { r.header[2] = "xllcenter 0"; }, "GISGrid: invalid key xllcenter. ('%1', line 3)"},
    };
    for (const auto& [change, message] : standFaults) {
        HandWrittenRaster faulty = stands;
        change(faulty);
        project.write("stands.asc", faulty.text());
        expectRefused(standFile, message);
    }
    // The last stand fault is still on disk and could stop the run before the elevation model is
    // read.
    project.write("stands.asc", stands.text());

    const std::pair<Change, QString> heightFaults[] = {
        {[](auto& r) { r.rows[0][0] = "abc"; }, "'%1', line 7, row 1, column 1: 'abc' is not a number."},
        {[](auto& r) { r.rows[1][2] = "5OO"; }, "'%1', line 8, row 2, column 3: '5OO' is not a number."},
        {[](auto& r) { r.rows[5][5] = "inf"; }, "'%1', line 12, row 6, column 6: 'inf' is not a number."},
    };
    for (const auto& [change, message] : heightFaults) {
        HandWrittenRaster faulty = heights;
        change(faulty);
        project.write("elevation.asc", faulty.text());
        expectRefused(heightFile, message);
    }
}

TEST_F(BadMaps, AStampFileOfRandomBytesIsNamed)
{
    runOnce();
    QByteArray bytes;
    // A linear congruential generator from a fixed start gives the same bytes in each run. It
    // counts on unsigned arithmetic wrapping at 32 bits and takes the top byte, as the low bits of
    // such a generator repeat quickly. The first state is 1103527590, whose top byte is 65.
    for (unsigned state = 1; bytes.size() < 2000;) {
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 24);
    }
    const QString path = project.write("random.bin", bytes);
    project.set("model.species.reader", path);
    expectRefused(path, "key 'model.species.reader': StampContainer: invalid file type! '%1' is no stamp file, or it "
                        "is damaged.");
}

TEST_F(BadMaps, AStandGridSmallerThanTheWorldShrinksTheProjectAreaWithAWarning)
{
    // The same project area twice: a map of the western hectare, and one of the world with no stand in the east.
    project.setWorld(200, 100).enableOutputs({"stand", "landscape"}).set("model.world.standGrid.enabled", true);
    // -1 marks a cell without a stand. In the small raster, which ends at x = 100, all cells get
    // 1.
    const auto westOnly = [](double x, double) { return x < 100 ? 1 : -1; };
    project.set("model.world.standGrid.fileName", project.writeRaster("west.asc", {0, 0, 100, 100}, 10, westOnly));
    const Outcome small = tryZarvoc(project, 2);
    // Read before the next run, which writes to the same database.
    const Rows smallStands = project.rows("select * from stand");
    const Rows smallLandscape = project.rows("select * from landscape");
    project.setStandGrid(westOnly);
    const Outcome full = tryZarvoc(project, 2);

    ASSERT_EQ(small.exitCode, 0) << small.output;
    ASSERT_EQ(full.exitCode, 0) << full.output;
    // The world is 200 m by 100 m, 2 ha; the raster covers 1 ha, which leaves 100 m by 100 m, or
    // 100 cells of 10 m, outside.
    const std::string warning = QString("The stand grid '%1' is smaller than the world: 100 cells of 10 m (1 of 2 ha) "
                                        "lie outside it and are not part of the project area.")
                                    .arg(project.path("west.asc"))
                                    .toStdString();
    EXPECT_EQ(occurrences(small.output, warning), 1) << small.output;
    EXPECT_THAT(full.output, Not(HasSubstr("is smaller than the world")));
    EXPECT_EQ(smallStands, project.rows("select * from stand"));
    EXPECT_EQ(smallLandscape, project.rows("select * from landscape"));
    // Two empty tables would be equal too.
    EXPECT_FALSE(smallStands.isEmpty());
}

/// A snapshot of two trees on one hectare, with the carbon cycle, which the project then starts from.
class BadSnapshots : public BadMaps
{
protected:
    BadSnapshots()
    {
        project.set("model.settings.carbonCycleEnabled", true).enableOutputs({"tree"});
        project.setTrees({{"piab", 11, 91, 30, 25}, {"fasy", 51, 51, 40, 28}});
    }

    /// Saves the landscape as it is created and makes the project start from that snapshot.
    QString saveSnapshot(const QString& name)
    {
        // The landscape must exist before the snapshot is taken, and the initialization mode is
        // changed only afterwards: set earlier, it would ask for a file that is not there yet.
        project.create();
        const QString path = project.path(name);
        Snapshot().createSnapshot(path);
        project.destroy();
        project.set("model.initialization.mode", "snapshot").set("model.initialization.file", path);
        return path;
    }
};

TEST_F(BadSnapshots, AValueThatNoForestHasStopsTheRun)
{
    const QString path = saveSnapshot("state.sqlite");
    const QByteArray sound = project.read("state.sqlite");
    // Run after saveSnapshot(), so that the database to compare with comes from the unchanged
    // snapshot.
    runOnce();

    const QString tree = "Snapshot '%1', table 'trees', row ID 7, ";
    // Each update of a tree also sets its ID to 7, so the row in the message is known. SQLite
    // turns 0.0 / 0.0 into NULL and reads -9e999 as minus infinity, hence those texts in the
    // messages. Soil and snag rows are named by the index of their resource unit, 0 for the single
    // hectare.
    const Fault faults[] = {
        {"update trees set ID = 7, dbh = null where species = 'fasy'", tree + "column 'dbh': NULL is not a number."},
        {"update trees set ID = 7, stressIndex = 0.0 / 0.0 where species = 'fasy'",
         tree + "column 'stressIndex': NULL is not a number."},
        {"update trees set ID = 7, height = 'tall' where species = 'fasy'",
         tree + "column 'height': 'tall' is not a number."},
        {"update trees set ID = 7, leafArea = -9e999 where species = 'piab'",
         tree + "column 'leafArea': '-inf' is not a number."},
        {"update trees set ID = 7, age = '40 years' where species = 'piab'",
         tree + "column 'age': '40 years' is not a number."},
        {"update trees set ID = 7, dbh = -30 where species = 'fasy'",
         tree + "column 'dbh': a tree's dbh must be above 0, not -30."},
        {"update trees set ID = 7, height = 0 where species = 'piab'",
         tree + "column 'height': a tree's height must be above 0, not 0."},
        {"update trees set ID = 7, species = 'oak' where species = 'fasy'",
         "Snapshot::loadTrees: Invalid species 'oak'. Snapshot '%1', table 'trees', row ID 7, column 'species'."},
        {"update soil set SOMC = null",
         "Snapshot '%1', table 'soil', row RUindex 0, column 'SOMC': NULL is not a number."},
        {"update snag set dbh2 = 'thick'",
         "Snapshot '%1', table 'snag', row RUIndex 0, column 'dbh2': 'thick' is not a number."},
    };
    for (const Fault& fault : faults) {
        // The update before this one changed the file itself, so the saved bytes are put back
        // first.
        project.write("state.sqlite", sound);
        querySqlite(path, fault.change);
        expectRefused(path, fault.message);
    }
}

TEST_F(BadSnapshots, TreesThatDoNotFitTheLandscapeAreLeftOutWithAWarning)
{
    // Saved on two hectares; loaded into the first, whose western 40 m are outside the project area.
    project.setWorld(200, 100).setTrees({{"piab", 11, 91, 30, 25}, {"potr", 111, 5, 20, 18}, {"fasy", 51, 51, 40, 28}});
    const QString path = saveSnapshot("state.sqlite");
    // Of the three trees, the potr at x = 111 has no resource unit in a world 100 m wide, the piab
    // at x = 11 is on cells with -1, and the fasy at x = 51 stays: 2 of 3 are left out.
    project.setWorld(100, 100).setStandGrid([](double x, double) { return x < 40 ? -1 : 1; });

    const Outcome run = tryZarvoc(project, 1);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string warning = QString("Snapshot '%1': 2 of its 3 trees are not loaded: 1 stand on resource units "
                                        "that the landscape does not have, 1 outside the project area.")
                                    .arg(path)
                                    .toStdString();
    EXPECT_EQ(occurrences(run.output, warning), 1) << run.output;
    EXPECT_EQ(project.rows("select distinct species from tree"), Rows{{"fasy"}});
}

} // namespace
