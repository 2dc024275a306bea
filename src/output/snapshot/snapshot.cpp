#include "output/snapshot/snapshot.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/file_writer.h"
#include "core/global_settings.h"
#include "core/sql.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/carbon_tables.h"
#include "output/snapshot/plant_tables.h"
#include "output/snapshot/unit_map.h"

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

Model& currentModel()
{
    Model* model = GlobalSettings::instance().model();
    if (!model)
        throw IException("Snapshot: there is no model.");
    return *model;
}

QSqlDatabase openDatabase(const QString& fileName, bool readOnly)
{
    GlobalSettings::instance().setupDatabaseConnection("snapshot", fileName, readOnly);
    return QSqlDatabase::database("snapshot");
}

WriteError cannotWrite(const QString& fileName, const QString& reason)
{
    return WriteError(QString("Snapshot::createSnapshot: cannot write '%1': %2").arg(fileName, reason));
}

void createTables(const QSqlDatabase& database)
{
    for (const SnapshotTable& table : {treeTable(), soilTable(), snagTable(), saplingTable()})
        if (!table.recreate(database))
            throw IException(QString("the table '%1' could not be made").arg(table.name));
    qDebug() << "Snapshot - tables created. Database" << database.databaseName();
}

/// The raster replaces an earlier one only once the database has been committed, so the two always belong together.
void commitWithRaster(SqlTransaction& transaction, const QString& fileName, const Model& model)
{
    FileWriter raster(unitRasterFileName(fileName));
    raster.writeText(unitRasterText(model));
    if (!raster.flush())
        throw cannotWrite(raster.fileName(), raster.reason());
    transaction.commit();
    if (const QString reason = raster.commit(); !reason.isEmpty())
        throw cannotWrite(raster.fileName(), reason);
    qDebug() << "saved grid to " << raster.fileName();
}

void restoreLandscape(const QString& fileName, Model& model)
{
    QSqlDatabase database = openDatabase(fileName, true);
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
    const bool isNew = !QFileInfo::exists(fileName);
    QSqlDatabase database;
    const auto closer = qScopeGuard([&database] { database.close(); });
    try {
        database = openDatabase(fileName, false);
        SqlTransaction transaction(database);
        createTables(database);
        saveTrees(database, m_model);
        saveSoil(database, m_model.units());
        saveSnags(database, m_model.units());
        saveSaplings(database, m_model);
        commitWithRaster(transaction, fileName, m_model);
    } catch (const IException& cause) {
        // The transaction has taken back what it wrote, so an earlier snapshot stays as it was.
        const QString message =
            dynamic_cast<const WriteError*>(&cause)
                ? cause.message()
                : cannotWrite(fileName, withSystemError(cause.message().trimmed(), database)).message();
        if (isNew) {
            database.close();
            removeDatabaseFile(fileName);
        }
        throw WriteError(message);
    }
    return true;
}

void Snapshot::requireModelSnapshot(const QString& fileName, const QString& place)
{
    const QString trees = treeTable().name;
    if (!QFileInfo(fileName).isFile())
        throw IException(QString("%1: the model snapshot '%2' does not exist.").arg(place, fileName));
    QSqlDatabase database = openDatabase(fileName, true);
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
