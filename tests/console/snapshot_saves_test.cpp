// Snapshots that zarvoc cannot save, and snapshots beside which lies the journal of a write that did not end. A failed
// save names the file and the system's reason, and leaves the earlier snapshot as it was, with nothing beside it, so
// that a run from it gives the tables that it gave before.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

using testing::HasSubstr;

namespace {

/// A snapshot's save and load through the console. `{file}` stands for the snapshot's file.
struct SnapshotKind
{
    const char* name;
    QString file;
    /// The call that saves the snapshot, at the end of a run.
    QString save;
    /// What the run that saves it again plants first, so that the snapshot outgrows the file-size limit.
    QString planting;
    /// The command-line setting of a run that starts from the snapshot.
    QStringList load;
};

// The model snapshot of the valley takes 7.5 MB, of which the save beside it gets no further than the limit.
const SnapshotKind modelSnapshot{"model snapshot",
                                 "snap.sqlite",
                                 "Globals.saveModelSnapshot('{file}')",
                                 {},
                                 {"model.initialization.mode=snapshot", "model.initialization.file={file}"}};
// Stand 1 takes some 300 kB, well below the limit: a stand is saved into the database itself, which can be put back
// as it was only where the limit leaves room for it. With 4000 beeches a hectare more, it takes some 5 MB.
const SnapshotKind standSnapshot{
    "stand snapshot",
    "stands.sqlite",
    "Globals.saveStandSnapshot(1, '{file}')",
    "Globals.addTreesOnMap(1, 'count;species;dbh_from;dbh_to;hd;age\\n4000;fasy;5;6;100;10');",
    {"onCreate=Globals.loadStandSnapshot(1, '{file}')"}};

/// The valley of the examples, whose snapshots are saved at the end of a run. No file of a run may grow beyond 4 MB:
/// its output database takes some 200 kB.
class SnapshotSaves : public testing::Test
{
protected:
    static constexpr const char* limit = "8000"; // blocks of 512 bytes

    /// The text with `{file}` standing for the snapshot's file, or for `file`.
    QString withFile(QString text, const SnapshotKind& snapshot, const QString& file = {}) const
    {
        return text.replace("{file}", results.path(file.isEmpty() ? snapshot.file : file));
    }

    /// zarvoc on the valley for `years`; with `blocks`, no file may grow beyond so many blocks of 512 bytes.
    Outcome run(int years, const QStringList& overrides, const char* blocks = nullptr) const
    {
        const QStringList arguments = projectArguments("examples/landscape", years, results, overrides);
        if (!blocks)
            return zarvoc(arguments);
        const QString withLimit = R"(trap '' XFSZ; ulimit -f "$0"; exec "$@")";
        return runProgram("sh", QStringList{"-c", withLimit, blocks, ZARVOC_PATH} + arguments);
    }

    /// Every row of the tables of two years from the snapshot.
    std::vector<std::string> tablesFrom(const SnapshotKind& snapshot) const
    {
        QStringList load;
        for (const QString& setting : snapshot.load)
            load << withFile(setting, snapshot);
        const Outcome outcome = run(2, load);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        return allRows(results.path("output/output.sqlite"));
    }

    /// The files whose names begin with that of `file` without its extension: a snapshot, a model snapshot's raster,
    /// a journal, a new file beside them.
    QStringList filesOf(const QString& file) const
    {
        return QDir(results.path()).entryList({QFileInfo(file).completeBaseName() + ".*"}, QDir::Files);
    }
    std::string namesOf(const QString& file) const { return filesOf(file).join(' ').toStdString(); }

    /// The earlier snapshot, with the tables of a run from it.
    std::vector<std::string> saveEarlier(const SnapshotKind& snapshot) const
    {
        const Outcome saved = run(1, {"onFinish=" + withFile(snapshot.save, snapshot)});
        EXPECT_EQ(saved.exitCode, 0) << saved.output;
        return tablesFrom(snapshot);
    }

    /// The later run that plants and saves the snapshot again, to `file`, at the file-size limit.
    Outcome saveLater(const SnapshotKind& snapshot, const QString& file) const
    {
        return run(2, {"onFinish=" + snapshot.planting + withFile(snapshot.save, snapshot, file)}, limit);
    }

    TestProject results;
};

/// Leaves the database with the journal of a write that did not end beside it: the copies of both files, taken while
/// the write is under way and has already changed the file. The bytes of both.
QByteArray leaveUnfinishedWrite(const QString& fileName, const char* change)
{
    const QString copy = fileName + ".copy";
    QFile::copy(fileName, copy);
    sqlite3* connection = nullptr;
    sqlite3_open(QFile::encodeName(copy).constData(), &connection);
    const auto closer = qScopeGuard([connection, &copy] {
        sqlite3_close(connection);
        QFile::remove(copy);
    });
    // With room for few pages, the changes reach the file before the end of the transaction.
    const QString statements = QString("pragma cache_size = 2; begin; %1;").arg(change);
    EXPECT_EQ(sqlite3_exec(connection, statements.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::remove(fileName);
    EXPECT_TRUE(QFile::copy(copy, fileName));
    EXPECT_TRUE(QFile::copy(copy + "-journal", fileName + "-journal"));
    QFile database(fileName), journal(fileName + "-journal");
    database.open(QIODevice::ReadOnly);
    journal.open(QIODevice::ReadOnly);
    return database.readAll() + journal.readAll();
}

QByteArray bytesOf(const QStringList& files, const TestProject& project)
{
    QByteArray bytes;
    for (const QString& file : files)
        bytes += project.read(file);
    return bytes;
}

} // namespace

TEST_F(SnapshotSaves, ASaveThatFailsLeavesTheEarlierSnapshotAsItWasAndNothingBesideIt)
{
    for (const SnapshotKind* snapshot : {&modelSnapshot, &standSnapshot}) {
        SCOPED_TRACE(snapshot->name);
        const std::vector<std::string> before = saveEarlier(*snapshot);
        const QStringList files = filesOf(snapshot->file);
        ASSERT_EQ(files.size(), snapshot == &modelSnapshot ? 2 : 1) << namesOf(snapshot->file);
        const QByteArray earlier = bytesOf(files, results);

        const Outcome failed = saveLater(*snapshot, snapshot->file);
        EXPECT_EQ(failed.exitCode, 1);
        const std::string said = QString("The %1 '%2' could not be written: File too large\n")
                                     .arg(snapshot->name, results.path(snapshot->file))
                                     .toStdString();
        EXPECT_EQ(occurrences(failed.output, said), 1) << failed.output;
        EXPECT_EQ(namesOf(snapshot->file), files.join(' ').toStdString());
        EXPECT_EQ(bytesOf(files, results), earlier);
        EXPECT_EQ(tablesFrom(*snapshot), before);

        // Where there was no snapshot, there is none.
        const Outcome none = saveLater(*snapshot, "none.sqlite");
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_THAT(none.output, HasSubstr("none.sqlite' could not be written: File too large"));
        EXPECT_EQ(namesOf("none.sqlite"), "");
    }
}

// A stand is saved into its database, whose pages SQLite could not put back beyond the file-size limit: a database that
// has outgrown the limit already is left alone.
TEST_F(SnapshotSaves, AStandDatabaseBeyondTheFileSizeLimitIsNotWritten)
{
    const std::vector<std::string> before = saveEarlier(standSnapshot);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(results.path("stands.sqlite")).constData(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, "create table photos (image); insert into photos values (randomblob(4500000))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);
    const QByteArray earlier = results.read("stands.sqlite");

    const Outcome refused = saveLater(standSnapshot, "stands.sqlite");
    EXPECT_EQ(refused.exitCode, 1);
    const std::string said = QString("The stand snapshot '%1' could not be written: File too large: it holds %2 bytes, "
                                     "and this run may write files of no more than %3 bytes")
                                 .arg(results.path("stands.sqlite"))
                                 .arg(earlier.size())
                                 .arg(QString(limit).toInt() * 512)
                                 .toStdString();
    EXPECT_EQ(occurrences(refused.output, said), 1) << refused.output;
    EXPECT_EQ(namesOf("stands.sqlite"), "stands.sqlite");
    EXPECT_EQ(results.read("stands.sqlite"), earlier);
    EXPECT_EQ(tablesFrom(standSnapshot), before);
}

// A table of the user's own in an earlier model snapshot stays when the snapshot is saved anew, also under a name with
// a quote in it.
TEST_F(SnapshotSaves, ATableOfTheUsersOwnStaysWhenTheModelSnapshotIsSavedAnew)
{
    const QString file = "o'clock.sqlite";
    // The script's string is in single quotes, in which the quote of the name is escaped.
    const QString save =
        QString("onFinish=Globals.saveModelSnapshot('%1')").arg(results.path(file).replace("'", "\\'"));
    ASSERT_EQ(run(1, {save}).exitCode, 0);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(results.path(file)).constData(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, "create table notes (text); insert into notes values ('thinned in 1990')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);

    const Outcome again = run(2, {save});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    const auto notes = querySqlite(results.path(file), "select text from notes");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front().at(0).toString(), "thinned in 1990");
    EXPECT_GT(querySqlite(results.path(file), "select count(*) from trees").front().at(0).toInt(), 0);
    EXPECT_EQ(namesOf(file), "o'clock.asc o'clock.sqlite");
}

TEST_F(SnapshotSaves, ASnapshotBesideTheJournalOfAnUnfinishedWriteIsNeitherReadNorChanged)
{
    saveEarlier(modelSnapshot);
    saveEarlier(standSnapshot);
    const QByteArray model = leaveUnfinishedWrite(results.path("snap.sqlite"), "update trees set dbh = dbh + 1");
    const QByteArray stands = leaveUnfinishedWrite(results.path("stands.sqlite"), "delete from trees_stand");

    const QString journal = "has a journal beside it, left by a write that did not end ('%1-journal')";
    const std::pair<const SnapshotKind*, QString> cases[] = {
        {&modelSnapshot, modelSnapshot.load.join('\n')},
        {&modelSnapshot, "onCreate=Globals.loadModelSnapshot('{file}')"},
        {&standSnapshot, standSnapshot.load.join('\n')},
        // A new model snapshot would take the journal for its own.
        {&modelSnapshot, "onFinish=" + modelSnapshot.save},
    };
    for (const auto& [snapshot, settings] : cases) {
        SCOPED_TRACE(settings.toStdString());
        const Outcome refused = run(1, withFile(settings, *snapshot).split('\n'));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(occurrences(refused.output + refused.errors, journal.arg(results.path(snapshot->file)).toStdString()),
                  1)
            << refused.output << refused.errors;
        EXPECT_EQ(bytesOf({"snap.sqlite", "snap.sqlite-journal"}, results), model);
        EXPECT_EQ(bytesOf({"stands.sqlite", "stands.sqlite-journal"}, results), stands);
    }
}

TEST_F(SnapshotSaves, ASnapshotIsNeitherSavedInThePlaceOfAFolderOrAPipeNorReadFromAPipe)
{
    ASSERT_TRUE(QDir(results.path()).mkdir("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(results.path("pipe")).constData(), 0644), 0);
    // Open at both ends, so that nothing waits for the other end of the pipe.
    const int pipeEnds = ::open(QFile::encodeName(results.path("pipe")).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipeEnds, 0);
    const auto closer = qScopeGuard([pipeEnds] { ::close(pipeEnds); });

    // The setting, the file and what is said of it.
    const std::tuple<QString, const char*, QString> cases[] = {
        {"onFinish=" + modelSnapshot.save, "folder",
         "The model snapshot '{file}' could not be written: Is a directory"},
        {"onFinish=" + modelSnapshot.save, "pipe",
         "The model snapshot '{file}' could not be written: it is a device or a pipe, which cannot hold a snapshot"},
        {standSnapshot.load.join('\n'), "pipe",
         "Globals.loadStandSnapshot: Error setting up database connection: {file} is a device or a pipe, not a file"},
    };
    for (const auto& [settings, file, said] : cases) {
        SCOPED_TRACE(settings.toStdString());
        const Outcome refused = run(1, withFile(settings, modelSnapshot, file).split('\n'));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(occurrences(refused.output + refused.errors, withFile(said, modelSnapshot, file).toStdString()), 1)
            << refused.output << refused.errors;
        EXPECT_EQ(namesOf(file), "");
    }
    EXPECT_TRUE(QFileInfo(results.path("folder")).isDir());
    struct stat pipe = {};
    ASSERT_EQ(::stat(QFile::encodeName(results.path("pipe")).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}
