/*
 * Keeps the trees and saplings of stands in an SQLite file, as one BLOB for each stand in either
 * of two tables, over a single named connection that Qt holds between calls. Opening reuses that
 * connection where it already has the right file in a mode that will do, and otherwise sets it up
 * anew. A save opens for writing, checks the file's size and makes missing tables before a stand's
 * BLOB can be replaced; a load opens for reading and decodes the BLOB. The caller puts the
 * transaction around its saves.
 */
#include "output/snapshot/stand_database.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/sql.h"
#include "output/snapshot/carbon_tables.h"
#include "output/snapshot/snapshot_table.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <sys/resource.h>

namespace {

constexpr auto connectionName = "snapshotstand";

// The `false` keeps Qt from opening a closed connection merely because it is asked for. Before the
// first snapshot the name is unknown, and the invalid object that comes back reports that it is
// not open.
QSqlDatabase currentConnection()
{
    return QSqlDatabase::database(connectionName, false);
}

bool isReadOnly(const QSqlDatabase& database)
{
    return database.connectOptions().contains("QSQLITE_OPEN_READONLY");
}

/// Opens the file unless it is open already, in a mode that will do.
QSqlDatabase openStandDatabase(const QString& fileName, bool readOnly)
{
    GlobalSettings& hub = GlobalSettings::instance();
    const QString openFile = StandDatabase::isOpen() ? currentConnection().databaseName() : QString();
    QString file = hub.path(fileName);
    // An empty name is recognised by resolving to the same path as an empty string; the open
    // database, if there is one, then takes its place.
    if (file == hub.path({}) && !openFile.isEmpty())
        file = openFile;
    // A connection open for writing also serves a load, but a read-only one does not serve a save:
    // saving to a file that was just loaded falls through and sets the connection up again for
    // writing.
    if (file == openFile && (readOnly || !isReadOnly(currentConnection())))
        return currentConnection();
    if (readOnly)
        return openForReading(connectionName, file);
    hub.setupDatabaseConnection(connectionName, file, readOnly);
    return currentConnection();
}

/// Raises IException where the file is larger already than the process may write a file (`ulimit -f`): SQLite could
/// not write back the pages beyond that limit which a failed save had begun to change, and would leave its journal
/// beside the file.
void requireWithinSizeLimit(const QString& fileName)
{
    rlimit limit{};
    const qint64 size = QFileInfo(fileName).size();
    // A missing file has size 0 and passes. The limit itself is still allowed: where it is 1000
    // bytes, a file of 1000 passes and one of 1001 is refused.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= qint64(limit.rlim_cur))
        return;
    throw IException(QString("%1: it holds %2 bytes, and this run may write files of no more than %3 bytes (ulimit "
                             "-f), so that a failed save could not be undone there")
                         .arg(Helper::systemReason(EFBIG))
                         .arg(size)
                         .arg(qint64(limit.rlim_cur)));
}

/// The table with one BLOB of "trees" or "saplings" for each stand.
SnapshotTable blobTable(const QString& content)
{
    return {content + "_stand", {{"standID", "integer"}, {content, "BLOB"}}};
}

// The BLOB tables have no primary key, so an insertion alone would add a second row for the stand;
// the old row must go first. Both statements belong in one transaction of the caller, or a failed
// insertion would lose the stand's earlier data.
void replaceBlob(const QSqlDatabase& database, const SnapshotTable& table, int standId, const QByteArray& blob,
                 const QString& prepareError, const QString& executeError)
{
    RowWriter deletion(database, QString("delete from %1 where standID=?").arg(table.name), prepareError, executeError);
    deletion << standId;
    deletion.writeRow();

    RowWriter insertion(database, table.insertStatement(), prepareError, executeError);
    insertion << standId << QVariant(blob);
    insertion.writeRow();
}

/// Nothing for a stand that was never saved.
template <class Record>
std::optional<std::vector<Record>> readBlob(const QSqlDatabase& database, const QString& content, int standId,
                                            const QString& error)
{
    if (const SnapshotTable table = blobTable(content); !table.existsIn(database))
        throw IException(QString("'%1' is no stand snapshot: it is no SQLite database, or it has no table '%2'.")
                             .arg(database.databaseName(), table.name));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Both marks %1 take the content: for the trees of stand 7 it reads `select trees from
    // trees_stand where standID=7`.
    if (query.exec(QString("select %1 from %1_stand where standID=%2").arg(content).arg(standId))) {
        if (!query.next())
            return std::nullopt;
        // An empty BLOB lacks the magic number and so ends in the exception below, unlike a
        // missing row.
        if (auto records = decodeRecords<Record>(query.value(0).toByteArray()))
            return records;
    }
    throw IException(QString("%1 %2 in '%3'").arg(error).arg(standId).arg(database.databaseName()));
}

} // namespace

StandDatabase::StandDatabase(const QString& fileName, bool readOnly)
    : m_connection(openStandDatabase(fileName, readOnly))
{}

StandDatabase StandDatabase::forLoading(const QString& fileName)
{
    return {fileName, true};
}

StandDatabase StandDatabase::forSaving(const QString& fileName)
{
    StandDatabase database(fileName, false);
    // The connection is asked for the name, because an empty `fileName` is resolved only by the
    // opening.
    requireWithinSizeLimit(database.m_connection.databaseName());
    database.createMissingTables();
    return database;
}

QSqlDatabase StandDatabase::current()
{
    return currentConnection();
}

bool StandDatabase::isOpen()
{
    return currentConnection().isOpen();
}

void StandDatabase::createMissingTables() const
{
    const SnapshotTable trees = blobTable("trees");
    const SnapshotTable saplings = blobTable("saplings");
    // If either table is missing, all four are dropped and made empty, also the other one of these
    // two and those of soil and snags.
    if (trees.existsIn(m_connection) && saplings.existsIn(m_connection))
        return;

    SqlTransaction transaction(m_connection);
    if (!trees.recreate(m_connection) || !saplings.recreate(m_connection) ||
        !soilTable().recreate(m_connection, true) || !snagTable().recreate(m_connection, true))
        throw IException("the tables could not be made");
    transaction.commit();
}

void StandDatabase::saveTrees(int standId, const std::vector<TreeRecord>& trees) const
{
    replaceBlob(m_connection, blobTable("trees"), standId, encodeRecords(trees),
                "Snapshot::saveTrees: prepare:", "Snapshot::saveStandSnapshot, Trees: execute:");
}

void StandDatabase::saveSaplings(int standId, const std::vector<SaplingRecord>& saplings) const
{
    replaceBlob(m_connection, blobTable("saplings"), standId, encodeRecords(saplings),
                "Snapshot::saveSaplings: prepare:", "Snapshot::saveStandSnapshot, saplings: execute:");
}

std::optional<std::vector<TreeRecord>> StandDatabase::trees(int standId) const
{
    return readBlob<TreeRecord>(m_connection, "trees", standId, "loadStandSnapshot: invalid data for trees of stand");
}

std::vector<SaplingRecord> StandDatabase::saplings(int standId) const
{
    return readBlob<SaplingRecord>(m_connection, "saplings", standId,
                                   "loadStandSnapshot: invalid data for saplings of stand")
        .value_or(std::vector<SaplingRecord>());
}
