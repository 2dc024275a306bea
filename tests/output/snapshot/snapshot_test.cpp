/*
 * Checks that a snapshot of the whole model brings back the trees, soil, snags and saplings that
 * were saved. The tests save the model, alter it or the database, then load and compare, either
 * with plants() from the fixture or by SQL on the file itself. A snapshot is a SQLite database
 * with a raster of the same base name beside it, which tells where the resource units lie. Other
 * tests damage the database or keep a file from being written, and expect an error that leaves the
 * model or the earlier snapshot as it was.
 */
#include "output/snapshot/snapshot.h"

#include "output/snapshot/snapshot_fixture.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"
#include "support/raised_message.h"

#include <QDir>
#include <QScopeGuard>
#include <gmock/gmock.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using testing::HasSubstr;

namespace {

// Snapshot is handed nothing but a file name, so save() and load() ask for the model first to have
// one in place. query() works on the file directly, and tests also use it to change a saved
// snapshot.
class SnapshotTest : public SnapshotFixture
{
protected:
    QString file(const QString& name = "state") const { return project.path(name + ".sqlite"); }
    void save(const QString& name = "state")
    {
        model();
        Snapshot().createSnapshot(file(name));
    }
    void load(const QString& name = "state")
    {
        model();
        Snapshot().loadSnapshot(file(name));
    }
    Rows query(const QString& sql, const QString& name = "state") const { return querySqlite(file(name), sql); }
};

} // namespace

// The snapshot is loaded twice: first by create() through the initialization settings, then by
// load() into a model that already holds the same plants.
TEST_F(SnapshotTest, ANewModelStartsWhereTheSavedOneStood)
{
    project.set("model.settings.permafrost.enabled", true);
    model().saplings()->addSaplings({90, 20, 20, 4}, "potr", 1.5, 4);
    model().ru(1)->trees().back().die();
    project.run(3);
    // The high id must push the id counter on: a Tree made after loading has to get an id above
    // 5000.
    model().ru(0)->trees().front().id = 5000;
    model().ru(1)->trees().front().remove(); // still in the list
    save();
    const Lines saved = plants();
    const double soilCarbon = model().ru(1)->soil()->totalCarbon();
    const double snagCarbon = model().ru(1)->snag()->totalSWD().C;
    const double leafArea = model().ru(0)->trees().front().leafArea;

    project.set({{"model.initialization.mode", "snapshot"}, {"model.initialization.file", file()}}).create();
    EXPECT_EQ(plants(), saved);
    EXPECT_EQ(model().ru(1)->soil()->totalCarbon(), soilCarbon);
    EXPECT_EQ(model().ru(1)->snag()->totalSWD().C, snagCarbon);
    EXPECT_GT(Tree().id, 5000);

    load();
    EXPECT_EQ(plants(), saved) << "loading replaces";
    // Unit 0 has one tree, so its leaf area sum equals that tree's. A second copy left by the load
    // would double it.
    EXPECT_DOUBLE_EQ(model().ru(0)->aggregatedLeafArea(), leafArea);
    // Saving what was just loaded must give the same rows, which also covers columns that plants()
    // does not show, such as those of the snags.
    save("again");
    for (const QString table : {"trees", "soil", "snag", "saplings"})
        EXPECT_EQ(query("select * from " + table, "again"), query("select * from " + table)) << qPrintable(table);
    project.run();
}

// All three trees get id 7 in the file. One keeps it and two draw new ids, which makes three
// distinct ids, and the next Tree must not draw any of these again.
TEST_F(SnapshotTest, TreesThatShareAnIdGetIdsOfTheirOwn)
{
    save();
    query("update trees set ID = 7");
    project.set({{"model.initialization.mode", "snapshot"}, {"model.initialization.file", file()}}).create();
    std::set<int> ids;
    for (const ResourceUnit* unit : model().units())
        for (const Tree& tree : unit->trees())
            ids.insert(tree.id);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(7), 1u);
    EXPECT_EQ(ids.count(Tree().id), 0u) << "a tree planted afterwards";
    EXPECT_THAT(project.log().toStdString(), HasSubstr("2 of its 3 trees got new ids"));
}

TEST_F(SnapshotTest, TablesAndRasterHaveTheirStoredLayout)
{
    model().saplings()->addSaplings({98, 0, 4, 4}, "fasy", 0.5, 3);
    // Array positions count from 0 and columns from 1: classes[1].timeSinceDeath is stored as tsd2
    // and otherWood[4].N as branch5N.
    SnagState snags;
    snags.classes[1].timeSinceDeath = 7;
    snags.otherWood[4].N = 2.5;
    snags.branchCounter = 3;
    model().ru(1)->snag()->setState(snags);
    save();

    const auto columns = [this](const QString& table) {
        return query("select group_concat(name, ' ') from pragma_table_info('" + table + "')")[0][0]
            .toString()
            .toStdString();
    };
    EXPECT_EQ(columns("trees"), "ID RUindex posX posY species age height dbh leafArea opacity foliageMass woodyMass "
                                "fineRootMass coarseRootMass NPPReserve stressIndex");
    EXPECT_EQ(columns("soil"), "RUindex kyl kyr inLabC inLabN inLabP inRefC inRefN inRefP YLC YLN YLAGFrac YLP YRC YRN "
                               "YRAGFrac YRP SOMC SOMN WaterContent SnowPack MossBiomass DeepSoilTemp pfDepthFrozen "
                               "pfWaterFrozen");
    EXPECT_EQ(columns("snag"),
              "RUIndex climateFactor SWD1C SWD1N SWD2C SWD2N SWD3C SWD3N totalSWDC totalSWDN NSnags1 "
              "NSnags2 NSnags3 dbh1 dbh2 dbh3 height1 height2 height3 volume1 volume2 volume3 tsd1 tsd2 "
              "tsd3 ksw1 ksw2 ksw3 halflife1 halflife2 halflife3 branch1C branch1N branch2C branch2N "
              "branch3C branch3N branch4C branch4N branch5C branch5N branchIndex branchAGFraction");
    // Positions are stored as 2 m cells with an offset of 30: x 11 lies in cell 5 and becomes 35,
    // y 91 lies in cell 45 and becomes 75.
    EXPECT_EQ(query("select posX, posY, dbh, height from trees where species = 'piab'"), (Rows{{35, 75, 30.0, 25.0}}));
    EXPECT_EQ(query("select YLC, YRC, SOMC from soil where RUindex = 1"), (Rows{{12.0, 25.0, 90.0}}));
    EXPECT_EQ(query("select tsd2, branch5N, branchIndex from snag where RUIndex = 1"), (Rows{{7.0, 2.5, 3}}));
    // The 4 m square from x 98 covers cells 49 and 50, stored as 79 and 80. The border between the
    // units runs through it, so each unit gets two cohorts.
    EXPECT_EQ(query("select * from saplings"), (Rows{{0, 79, 30, 1, 3, 0.5, 0, 0},
                                                     {1, 80, 30, 1, 3, 0.5, 0, 0},
                                                     {0, 79, 31, 1, 3, 0.5, 0, 0},
                                                     {1, 80, 31, 1, 3, 0.5, 0, 0}}));
    EXPECT_TRUE(project.read("state.asc").simplified().endsWith("-9999 0 1"));
}

// With the raster at hand, units are matched by where they lie in the world; without it, by their
// index.
TEST_F(SnapshotTest, UnitsAreMatchedByTheirPlaceInTheWorld)
{
    project.setTrees({}).set("model.world.standGrid.enabled", false);
    const auto moveTo = [this](double x, double y, double rotation) {
        project.set({{"model.world.location.x", x},
                     {"model.world.location.y", y},
                     {"model.world.location.rotation", rotation}});
        project.create();
    };
    const auto saplingHeights = [this] {
        load();
        return std::pair(Saplings::topHeight(model().ru(0)), Saplings::topHeight(model().ru(1)));
    };
    const auto plantAndSave = [this] {
        model().saplings()->addSaplings({0, 0, 2, 2}, "piab", 1.0, 1);
        model().saplings()->addSaplings({100, 0, 2, 2}, "piab", 2.0, 1);
        save();
    };

    moveTo(1000.1, 0, 0);
    plantAndSave();
    // The world moves 100 m east, so its unit 0 lies where unit 1 was saved and takes height 2.
    // Nothing was saved for the place of the new unit 1, which stays at 0.
    moveTo(1100.1, 0, 0);
    EXPECT_EQ(saplingHeights(), std::pair(2.0, 0.0));
    // A shift by half a unit fits no saved unit. Once the raster is gone, the same world loads by
    // index and gets heights 1 and 2.
    moveTo(1050.1, 0, 0);
    EXPECT_THAT(raisedMessage([this] { load(); }), HasSubstr("(1050.1/0) is not a multiple of the resource unit size"));
    QFile::remove(project.path("state.asc"));
    EXPECT_EQ(saplingHeights(), std::pair(1.0, 2.0));

    // At coordinates of this size a single-precision float moves in steps of 0.5 m, and the
    // rotation adds rounding of its own. The units must still find their places.
    moveTo(4512345.6, 5312345.6, 120);
    plantAndSave();
    EXPECT_EQ(saplingHeights(), std::pair(1.0, 2.0));
}

TEST_F(SnapshotTest, WhatTheModelOrTheSnapshotLacksIsLeftOut)
{
    // Regeneration is off while saving, so the saplings table is there but has no rows.
    project.set("model.settings.regenerationEnabled", false);
    save();
    EXPECT_EQ(query("select * from saplings"), Rows());
    query("alter table soil drop column MossBiomass");
    query("drop table saplings");

    // The value -1 puts the land from x 150 on outside the project area, so the beech at 191 is
    // dropped. The new model plants no trees, so the two that are counted come from the snapshot.
    project.setTrees({}).setStandGrid([](double x, double) { return x < 150 ? 1 : -1; });
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.permafrost.enabled", true}}).create();
    model().saplings()->addSaplings({0, 0, 2, 2}, "piab", 1.0, 1);
    // The file no longer has a column for the moss, so the value from before the load must stay.
    const double moss = model().ru(0)->waterCycle().permafrost()->mossBiomass();
    load();
    EXPECT_EQ(plants().size(), 2u + 1u) << "the beech lies outside the project area, the cohort stays";
    EXPECT_EQ(model().ru(0)->waterCycle().permafrost()->mossBiomass(), moss);
}

TEST_F(SnapshotTest, ADamagedSnapshotLeavesTheModelAsItWas)
{
    model().saplings()->addSaplings({0, 0, 4, 4}, "fasy", 0.5, 3);
    save("sound");
    // A year passes after the save, so anything taken over from the file before the error would
    // show as a difference.
    project.run();
    const Lines before = plants();
    const double soilCarbon = model().ru(0)->soil()->totalCarbon();

    // Even when only a later table is damaged, the sound rows of the others must not be applied. A
    // branchIndex of 5 is one past the five branch pools, 0 to 4, and 65536 would turn into the
    // valid index 0 if it were cut to 16 bits.
    const std::pair<QString, const char*> damages[] = {
        {"drop table trees", "Snapshot::loadTrees: select:no such table"},
        {"update trees set species = 'oak' where species = 'fasy'", "Snapshot::loadTrees: Invalid species"},
        {"alter table soil drop column SOMC", "Snapshot::loadSoil: select:"},
        {"update snag set branchIndex = 5", "Snapshot::loadSnags: invalid branchIndex"},
        {"update saplings set species_index = 65536", "Snapshot::loadSaplings: Invalid species"},
    };
    for (const auto& [damage, message] : damages) {
        // Each round starts from a fresh copy, or the damages would pile up and the first would
        // hide the others.
        project.write("state.sqlite", project.read("sound.sqlite"));
        query(damage);
        EXPECT_THAT(raisedMessage([this] { load(); }), HasSubstr(message));
        EXPECT_EQ(plants(), before);
        EXPECT_EQ(model().ru(0)->soil()->totalCarbon(), soilCarbon);
    }
    EXPECT_THAT(raisedMessage([this] { load("missing"); }), HasSubstr("does not exist"));

    project.set("model.settings.carbonCycleEnabled", false).create();
    EXPECT_THAT(raisedMessage([this] { load("sound"); }), HasSubstr("soil module is disabled"));
}

TEST_F(SnapshotTest, AFailedSaveKeepsTheEarlierSnapshot)
{
    save();
    const Rows trees = query("select * from trees");
    project.run();

    // A directory with the raster's name keeps the raster from being written, and the database
    // must then stay the earlier one too.
    QFile::remove(project.path("state.asc"));
    QDir().mkdir(project.path("state.asc"));
    EXPECT_THAT(raisedMessage([this] { save(); }),
                testing::ContainsRegex("The raster '.*state.asc' could not be written"));
    EXPECT_EQ(query("select * from trees"), trees);

    const QByteArray text(200, 'x');
    project.write("notes.sqlite", text);
    EXPECT_THAT(raisedMessage([this] { save("notes"); }),
                HasSubstr("notes.sqlite' could not be written: it is no SQLite database"));
    EXPECT_EQ(project.read("notes.sqlite"), text);
}

TEST_F(SnapshotTest, AFileThatMayGrowNoMoreIsAWriteErrorWithTheSystemsReason)
{
    // The model is made before the limit is set, because the limit holds for every file that the
    // process writes.
    model();
    // Smaller than the four tables of a snapshot; a write beyond it fails instead of ending the process.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // SIGXFSZ ends the process by default, so it is ignored before the limit drops. The guard goes
    // back in reverse, limit first and handler second.
    const auto restore = qScopeGuard([&before, signal = std::signal(SIGXFSZ, SIG_IGN)] {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal);
    });
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
    // afterwards.
    const rlimit small{8192, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const std::function<void()> saves[] = {[this] { save("limited"); },
                                           [this] { Snapshot().saveStandSnapshot(-1, nullptr, file("limited")); }};
    for (const auto& saveSnapshot : saves) {
        QFile::remove(file("limited"));
        try {
            saveSnapshot();
            ADD_FAILURE() << "no error";
        } catch (const WriteError& error) {
            EXPECT_THAT(error.message().toStdString(), HasSubstr("snapshot '" + file("limited").toStdString() +
                                                                 "' could not be written: File too large"));
        }
        EXPECT_FALSE(QFile::exists(file("limited"))); // a snapshot that was to be made is not there at all
    }
}
