/*
 * Checks snapshots of single stands, which keep the trees and saplings of a stand as one binary
 * blob each in a SQLite file. Some tests save a stand, change the model and load the stand back;
 * others put hand-made records into the tables with store() and look at what the model makes of
 * them. Loading replaces the plants of the named stand and leaves other stands alone, and a failed
 * load or save must change neither the model nor the stored record. The data base stays open
 * between calls, so the order of calls decides which file is in use. Soil and snags are saved
 * separately, by resource unit.
 */
#include "output/snapshot/snapshot.h"

#include "model/unit/unit_species.h"
#include "output/snapshot/snapshot_fixture.h"
#include "output/snapshot/stand_database.h"
#include "processes/soil/soil.h"
#include "support/raised_message.h"

#include <QFile>
#include <QSqlQuery>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Each blob begins with these four bytes. A blob of nothing else is valid and stands for a stand
// without plants.
const QByteArray magic = QByteArray::fromHex("ffeeeedd");

// One tree takes 116 bytes, big-endian, with text as a byte count and UTF-16 characters. Tests
// below change it by offset: the id is at 0, the age at 32 and the reserve at 100.
const QByteArray spruceRecord = QByteArray::fromHex("0000002a"                          // id 42
                                                    "408f980000000000 40a0560000000000" // x 1011, y 2091
                                                    "00000008 0070 0069 0061 0062"      // "piab"
                                                    "00000028"                          // age 40
                                                    "4039000000000000 403e000000000000" // height 25, dbh 30
                                                    "4059000000000000 3fe0000000000000" // leaf area 100, opacity 0.5
                                                    "4030000000000000 4070000000000000" // foliage 16, stem 256
                                                    "4020000000000000 4050000000000000" // fine roots 8, coarse roots 64
                                                    "4010000000000000 3fd0000000000000"); // reserve 4, stress 0.25

// One cohort takes 32 bytes. The last byte of the species number is at offset 19, and the final
// two bytes are the stress years and the flags.
const QByteArray beechCohortRecord = QByteArray::fromHex("408f480000000000 409f4c0000000000" // x 1001, y 2003
                                                         "00000001 0007"                     // species 1, age 7
                                                         "3ff8000000000000"                  // height 1.5
                                                         "02 01");                           // two stress years, sprout

class StandSnapshotTest : public SnapshotFixture
{
protected:
    void save(int stand, const QString& file = "stands.sqlite")
    {
        const MapGrid* stands = model().standGrid();
        Snapshot().saveStandSnapshot(stand, stands, file);
    }
    void load(int stand, const QString& file = "stands.sqlite")
    {
        const MapGrid* stands = model().standGrid();
        Snapshot().loadStandSnapshot(stand, stands, file);
    }
    Rows query(const QString& sql) const { return querySqlite(project.path("stands.sqlite"), sql); }

    // Replaces all rows of the table by one for stand 1. The table must exist already, which is
    // why tests call save() before this.
    void store(const QString& content, const QByteArray& blob) const
    {
        query(QString("delete from %1_stand").arg(content));
        query(QString("insert into %1_stand values (1, x'%2')").arg(content, blob.toHex()));
    }

    /// A bare world that is all stand 1, with its corner at 1000, 2000.
    void moveWorld(double rotation = 0.0)
    {
        // The raster reaches 300 m from the world's corner to each side. The diagonal of the world
        // is about 224 m, so it stays inside the raster however it is rotated.
        project.writeRaster("everywhere.asc", {700, 1700, 600, 600}, 10, [](double, double) { return 1; });
        project.setTrees({}).set({{"model.world.standGrid.fileName", "everywhere.asc"},
                                  {"model.world.location.x", 1000},
                                  {"model.world.location.y", 2000},
                                  {"model.world.location.rotation", rotation}});
    }
};

} // namespace

TEST_F(StandSnapshotTest, RecordsAreReadAndWrittenByteForByte)
{
    moveWorld();
    save(-1);
    store("trees", magic + spruceRecord);
    store("saplings", magic + beechCohortRecord);

    load(1);
    // World coordinates become local ones by taking off the corner: 1011, 2091 is 11, 91. The
    // cohort at 1001, 2003 lies at 1, 3, which is column 0 of row 1, and with 50 cells to a row
    // that is cell 50.
    EXPECT_EQ(plants(), (Lines{"piab 11 91 42 40 30 25 100 0.5 16 256 8 64 4 0.25 ", "0 50 1 7 1.5 2 1 "}));
    // The record holds no branch mass, so loading must derive it from the dbh: 0.03 * 30^2.1 is
    // about 37.9.
    EXPECT_NEAR(model().ru(0)->trees().front().branchMass, 0.03 * std::pow(30, 2.1), 1e-4);
    // The statistics must be up to date right after loading: 100 m² of leaves on a unit of 10000
    // m² give 0.01.
    EXPECT_NEAR(model().ru(0)->unitSpecies()[0]->statistics().leafAreaIndex, 0.01, 1e-9);
    EXPECT_GT(Tree().id, 42);

    // Emptying both blobs first makes sure that the bytes compared below were written by save(1).
    store("trees", {});
    store("saplings", {});
    save(1);
    EXPECT_EQ(query("select * from trees_stand"), (Rows{{1, magic + spruceRecord}}));
    EXPECT_EQ(query("select * from saplings_stand"), (Rows{{1, magic + beechCohortRecord}}));
}

TEST_F(StandSnapshotTest, LoadingPutsOneStandBackAndCountsAsAHarvest)
{
    project.enableOutputs({"treeremoved"});
    model().saplings()->addSaplings({90, 20, 20, 4}, "piab", 1.5, 4);
    save(1);
    // The band of saplings runs from x 90 to 110, across the border of the units but inside stand
    // 1, so one load has to restore cohorts in both units.
    Lines expected = plants();
    model().ru(0)->trees().front().dbh = 50.f;
    model().saplings()->addSaplings({0, 0, 120, 100}, "fasy", 0.5, 1);

    load(1);
    EXPECT_EQ(plants(), expected);
    // The two trees that stood on stand 1 are booked as harvested when the load replaces them. The
    // beech of stand 2 is not touched.
    EXPECT_EQ(project.number("select count(*) from treeremoved where reason = 1"), 2);
}

TEST_F(StandSnapshotTest, ARecordIsLoadedOnlyIntoItsOwnStand)
{
    save(1);
    const Lines before = plants();
    EXPECT_THAT(raisedMessage([this] { load(2); }), HasSubstr("holds no trees of stand 2; the stand is left as it is"));
    // The row now claims stand 2, but the positions in it lie on stand 1. They decide, so no tree
    // is left to load, and that is an error.
    query("update trees_stand set standID = 2"); // trees that stand on stand 1
    EXPECT_THAT(raisedMessage([this] { load(2); }), HasSubstr("holds no trees of stand 2"));
    EXPECT_EQ(plants(), before);

    // A record without trees is different from no record: it loads without error and clears the
    // stand.
    query("insert into trees_stand values (1, x'ffeeeedd')"); // a stand saved without trees
    load(1);
    EXPECT_EQ(plants().size(), 1u) << "only the beech of stand 2";
}

TEST_F(StandSnapshotTest, TreesOfARecordWithOneIdTwiceGetTwoIds)
{
    moveWorld();
    save(-1);
    // The first of the two equal records keeps id 42, the second gets a new one.
    store("trees", magic + spruceRecord + spruceRecord);
    load(1);
    const std::vector<Tree>& trees = model().ru(0)->trees();
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0].id, 42);
    EXPECT_GT(trees[1].id, 42);
    EXPECT_THAT(project.log().toStdString(), HasSubstr("stand 1: 1 of its 2 trees got new ids"));
}

TEST_F(StandSnapshotTest, PositionsSurviveInARotatedWorld)
{
    moveWorld(30.0);
    // Cohorts are stored by world coordinates and must fall into the same cells when these are
    // turned back. The tree list is empty here, so the four lines counted below are the 2 by 2
    // cells of this square.
    model().saplings()->addSaplings({150, 80, 4, 4}, "piab", 1.5, 4);
    const Lines saved = plants();
    save(1);
    load(1);
    EXPECT_EQ(plants(), saved);
    EXPECT_EQ(saved.size(), 4u);
}

TEST_F(StandSnapshotTest, EachCallUsesTheFileThatItNames)
{
    const Lines saved = plants();
    save(1);
    save(2, "other.sqlite");
    load(1); // opens the first file again, for reading
    EXPECT_EQ(plants(), saved);
    save(2, "");
    // Stand 2 went to the other file at first. Its row here comes from the last save, which went
    // to the file that load(1) had opened again.
    EXPECT_EQ(query("select standID from trees_stand"), (Rows{{1}, {2}}));

    // The failed load leaves no data base open, so the call after it, which names no file, has
    // none to work with.
    EXPECT_THAT(raisedMessage([this] { load(1, "missing.sqlite"); }), HasSubstr("does not exist"));
    EXPECT_THAT(raisedMessage([] { Snapshot().loadStandCarbon(); }), HasSubstr("data base is not open"));
}

TEST_F(StandSnapshotTest, ATreeWithAnExtremeValueLivesThroughTheYear)
{
    project.set("model.settings.mortalityEnabled", false);
    moveWorld();
    save(-1);
    // The first two values are 2147483647, the largest 32-bit integer, where counting on by one
    // would overflow. An age that wrapped to a negative number would fail the check for more than
    // 40.
    const std::tuple<const char*, int, const char*> extremes[] = {
        {"largest id", 0, "7fffffff"}, {"largest age", 32, "7fffffff"}, {"reserve of 1e30", 100, "46293e5939a08cea"}};
    for (const auto& [name, position, hex] : extremes) {
        const QByteArray value = QByteArray::fromHex(hex);
        // The record is copied first because replace() changes the array in place.
        store("trees", magic + QByteArray(spruceRecord).replace(position, value.size(), value));
        load(1);
        project.run();
        ASSERT_EQ(model().ru(0)->trees().size(), 1u) << name;
        EXPECT_GT(model().ru(0)->trees().front().age, 40) << name;
    }
}

TEST_F(StandSnapshotTest, FailuresDestroyNeitherTheStandNorItsRecord)
{
    moveWorld();
    save(-1);
    store("trees", magic + spruceRecord);
    store("saplings", magic + beechCohortRecord);
    load(1);
    // The model now differs from the stored record by one year of age, so a load that got through
    // would show.
    model().ru(0)->trees().front().age = 41;
    const Lines before = plants();

    // The last two cases pair a valid but empty tree blob with bad saplings. Were the trees
    // applied before the saplings are checked, the spruce would be gone.
    const std::tuple<QByteArray, QByteArray, const char*> damages[] = {
        {"junk" + spruceRecord, magic, "invalid data for trees of stand 1"},
        {magic + spruceRecord.chopped(1), magic, "invalid data for trees of stand 1"},
        {magic + QByteArray(spruceRecord).replace('b', 'x'), magic, "Snapshot::loadTrees: Invalid species"},
        {magic, magic + beechCohortRecord.chopped(2), "invalid data for saplings of stand 1"},
        {magic, magic + QByteArray(beechCohortRecord).replace(19, 1, "\x05"),
         "Snapshot::loadSaplings: Invalid species"},
    };
    for (const auto& [trees, saplings, message] : damages) {
        store("trees", trees);
        store("saplings", saplings);
        EXPECT_THAT(raisedMessage([this] { load(1); }), HasSubstr(message));
        EXPECT_EQ(plants(), before);
    }
    store("trees", "junk" + spruceRecord);
    EXPECT_THAT(raisedMessage([this] { load(1); }), HasSubstr("invalid data for trees of stand 1 in '" +
                                                              project.path("stands.sqlite").toStdString() + "'"));
    store("trees", magic);

    // The trigger stops the save at the saplings, after the trees were written. The spruce must
    // not remain in trees_stand, so both tables have to be written in one transaction.
    query("create trigger full before insert on saplings_stand begin select raise(fail, 'disk full'); end");
    EXPECT_THAT(raisedMessage([this] { save(1); }), HasSubstr("saplings: execute:disk full"));
    EXPECT_EQ(query("select trees from trees_stand"), (Rows{{magic}}));
    query("drop table trees_stand");
    EXPECT_THAT(raisedMessage([this] { load(1); }),
                HasSubstr("stands.sqlite' is no stand snapshot: it is no SQLite database, or it has no table "
                          "'trees_stand'."));
}

// SQLite says only that the database or the disk is full, and keeps no reason of the system for it.
TEST_F(StandSnapshotTest, AFullDiskIsSaidInTheSystemsWordsAndTakesNothingBack)
{
    save(1);
    const Rows before = query("select * from trees_stand");
    // The open database may grow no further, as on a disk that is full; the saplings of the stand need more room.
    QSqlQuery(StandDatabase::current())
        .exec("pragma max_page_count = " + query("pragma page_count").at(0).at(0).toString());
    // These are 3000 cells, and at 32 bytes each the blob needs about 96 kB, far beyond the page
    // limit. That limit holds for one connection only, so it was set on the connection that save()
    // uses.
    model().saplings()->addSaplings({0, 0, 120, 100}, "fasy", 0.5, 1);
    EXPECT_THAT(raisedMessage([this] { save(1); }),
                HasSubstr("stands.sqlite' could not be written: No space left on device"));
    EXPECT_EQ(query("select * from trees_stand"), before);
    // A journal left behind would mean that the transaction was not rolled back to its end.
    EXPECT_FALSE(QFile::exists(project.path("stands.sqlite-journal")));
}

TEST_F(StandSnapshotTest, StandCarbonRestoresTheUnitsThatWereSaved)
{
    save(-1);
    // The world has units 0 and 1, so the numbers -1 and 2 match none and are passed over.
    Snapshot().saveStandCarbon(1, {1, -1, 2}, false);
    project.run();
    Snapshot().saveStandCarbon(1, {1}, false);
    // No unit answers to 99, so nothing is written. The single row in each table also shows that
    // the second save replaced the first.
    Snapshot().saveStandCarbon(1, {99}, true);
    EXPECT_EQ(query("select RUindex from soil union all select RUIndex from snag"), (Rows{{1}, {1}}));
    const double saved = model().ru(1)->soil()->totalCarbon();

    project.run();
    const double other = model().ru(0)->soil()->totalCarbon();
    // If the year had changed nothing, the comparison after loading would prove nothing.
    ASSERT_NE(model().ru(1)->soil()->totalCarbon(), saved);
    Snapshot().loadStandCarbon();
    EXPECT_EQ(model().ru(1)->soil()->totalCarbon(), saved);
    EXPECT_EQ(model().ru(0)->soil()->totalCarbon(), other);
}
