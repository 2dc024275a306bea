#include "output/snapshot/snapshot.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/file_writer.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/sql.h"
#include "core/stop_signals.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/carbon_tables.h"
#include "output/snapshot/plant_tables.h"
#include "output/snapshot/unit_map.h"

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>

namespace {

Model& currentModel()
{
    Model* model = GlobalSettings::instance().model();
    if (!model)
        throw IException("Snapshot: there is no model.");
    return *model;
}

constexpr auto connectionName = "snapshot";

/// Tables that a model snapshot makes anew.
const std::vector<SnapshotTable>& snapshotTables()
{
    static const std::vector<SnapshotTable> tables{treeTable(), soilTable(), snagTable(), saplingTable()};
    return tables;
}

void createTables(const QSqlDatabase& database)
{
    for (const SnapshotTable& table : snapshotTables())
        if (!table.recreate(database))
            throw IException(QString("the table '%1' could not be made").arg(table.name));
    qDebug() << "Snapshot - tables created. Database" << database.databaseName();
}

/// "The model snapshot '...' could not be written: " and the reason.
WriteError cannotReplace(const QString& fileName, const QString& reason)
{
    return WriteError(QString("The model snapshot '%1' could not be written: %2").arg(fileName, reason));
}

/// Raises WriteError where the earlier snapshot `target` must not be replaced: a folder, a device or a pipe, which a
/// file would take the place of (a pipe would even hold up the read of its tables), and a file that is kept from being
/// written.
void requireReplaceableFile(const QString& fileName, const QString& target)
{
    const QFileInfo info(target);
    if (info.isDir())
        throw cannotReplace(fileName, Helper::systemReason(EISDIR));
    if (!info.isFile())
        throw cannotReplace(fileName, "it is a device or a pipe, which cannot hold a snapshot");
    if (!info.isWritable())
        throw cannotReplace(fileName, Helper::systemReason(EACCES));
}

/// Raises WriteError where the earlier snapshot, open in `earlier`, is no SQLite database, or where the journal of a
/// write that did not end lies beside it, for SQLite would take that journal for the new file's and undo it there.
void requireReplaceableDatabase(const QString& fileName, const QString& target, const QSqlDatabase& earlier)
{
    switch (readability(earlier)) {
    case Readability::HeldByJournal:
        throw cannotReplace(
            fileName,
            QString("it %1. The new snapshot would take that journal for its own.").arg(unfinishedWriteText(target)));
    case Readability::NoDatabase:
        throw cannotReplace(fileName, "it is no SQLite database, which a snapshot would replace");
    case Readability::Readable:
        break;
    }
}

/// Copies the earlier snapshot into `newFile` where it holds tables that are none of a snapshot's, so that they stay.
void keepOtherTables(const QSqlDatabase& earlier, const QString& newFile)
{
    const auto isSnapshotTable = [](const QString& name) {
        const auto& tables = snapshotTables();
        return std::any_of(tables.begin(), tables.end(),
                           [&name](const SnapshotTable& table) { return table.name == name; });
    };
    const QStringList names = earlier.tables();
    if (std::none_of(names.begin(), names.end(), [&](const QString& name) { return !isSnapshotTable(name); }))
        return;
    QSqlQuery copy(earlier);
    copy.prepare("vacuum into ?");
    copy.addBindValue(newFile);
    if (!copy.exec())
        throw IException(copy.lastError().text());
}

/// Begins the new file that is to replace the earlier snapshot `target`, if there is one, or raises WriteError where
/// that must not be replaced.
void beginReplacement(const QString& fileName, const QString& target, const QString& newFile, QSqlDatabase& earlier)
{
    if (!QFileInfo::exists(target))
        return;
    requireReplaceableFile(fileName, target);
    GlobalSettings::instance().setupDatabaseConnection(connectionName, target, true);
    earlier = QSqlDatabase::database(connectionName);
    requireReplaceableDatabase(fileName, target, earlier);
    keepOtherTables(earlier, newFile);
    earlier.close();
    earlier = QSqlDatabase();
}

/// The new file, to be written without a journal: after a failure it is removed, and nothing in it is to be undone.
QSqlDatabase openNewFile(const QString& newFile, const QString& target)
{
    // Made here, so that a folder which takes no new file is said in the system's words.
    if (QFile file(newFile); !QFileInfo::exists(newFile) && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw IException(file.errorString());
    GlobalSettings::instance().setupDatabaseConnection(connectionName, newFile, false);
    QSqlDatabase database = QSqlDatabase::database(connectionName);
    QSqlQuery(database).exec("PRAGMA journal_mode = OFF");
    if (QFileInfo::exists(target))
        QFile::setPermissions(newFile, QFileInfo(target).permissions());
    return database;
}

void restoreLandscape(const QString& fileName, Model& model)
{
    QSqlDatabase database = openForReading(connectionName, fileName);
    const auto closer = qScopeGuard([&database] { database.close(); });

    const UnitMap units = UnitMap::byLocation(model, fileName);
    PendingTrees trees = loadTrees(database, model, units);
    const PendingCarbon carbon(database, units);
    const bool hasSaplings = model.saplings() && checkSaplings(database, units);

    for (ResourceUnit* unit : model.units())
        unit->truncateTreeList(0);
    trees.plant(model);
    trees.reportNewIds(QString("Snapshot '%1'").arg(fileName));
    carbon.restore();
    if (hasSaplings)
        loadSaplings(database, model, units);
}

} // namespace

Snapshot::Snapshot() : m_model(currentModel()) {}

bool Snapshot::createSnapshot(const QString& fileName)
{
    // The snapshot is written beside its file, which it replaces, with its raster, only once it is whole. A failed save
    // leaves the earlier snapshot as it was, and no snapshot where there was none.
    const QString target = replacedFileOf(fileName);
    const QString newFile = newFileBeside(target);
    const StopSignals::UnfinishedFile unfinished(newFile);
    QSqlDatabase database;
    const auto removeNewFile = qScopeGuard([&database, &newFile] {
        database.close();
        removeDatabaseFile(newFile);
    });
    try {
        beginReplacement(fileName, target, newFile, database);
        database = openNewFile(newFile, target);
        SqlTransaction transaction(database);
        createTables(database);
        saveTrees(database, m_model);
        saveSoil(database, m_model.units());
        saveSnags(database, m_model.units());
        saveSaplings(database, m_model);
        FileWriter raster(unitRasterFileName(fileName));
        raster.writeText(unitRasterText(m_model));
        if (!raster.flush())
            raster.commitOrRaise("raster");
        transaction.commit();
        database.close();
        if (const QString reason = replaceFile(target, newFile); !reason.isEmpty())
            throw IException(reason);
        raster.commitOrRaise("raster");
        qDebug() << "saved grid to " << raster.fileName();
    } catch (const WriteError&) {
        throw;
    } catch (const IException& cause) {
        throw notWritten("model snapshot", fileName, cause.message(), database);
    }
    return true;
}

void Snapshot::requireModelSnapshot(const QString& fileName, const QString& place)
{
    const QString trees = treeTable().name;
    if (!QFileInfo(fileName).isFile())
        throw IException(QString("%1: the model snapshot '%2' does not exist.").arg(place, fileName));
    QSqlDatabase database;
    try {
        database = openForReading(connectionName, fileName);
    } catch (const IException& error) {
        throw IException(place + ": " + error.message());
    }
    const bool holdsTrees = database.tables().contains(trees);
    database.close();
    if (!holdsTrees)
        throw IException(QString("%1: '%2' is no model snapshot: it is no SQLite database, or it has no table '%3'.")
                             .arg(place, fileName, trees));
}

bool Snapshot::loadSnapshot(const QString& fileName)
{
    const DebugTimer timer("loadSnapshot");
    restoreLandscape(fileName, m_model);

    m_model.applyPattern();
    m_model.readPattern();
    qDebug() << "applied light pattern...";
    for (ResourceUnit* unit : m_model.units())
        unit->recreateStandStatistics(true);
    qDebug() << "created stand statistics...";

    qDebug() << "loading of snapshot completed.";
    return true;
}
