/*
 * Saves single stands to the stand database and loads them back, and does the same for the soil
 * and snags of chosen resource units. A stand is saved as records in world coordinates, written in
 * one transaction whose failure is turned into a WriteError. A load first reads the records and
 * finds a place for each in the present model, and only then removes what grows on the stand and
 * plants the saved trees and cohorts. The carbon operations name no file, so they need the
 * connection that an earlier stand operation left open.
 */
#include "output/snapshot/snapshot.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/sql.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/tree/tree_handle.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/carbon_tables.h"
#include "output/snapshot/snapshot_table.h"
#include "output/snapshot/stand_database.h"
#include "output/snapshot/unit_map.h"
#include "processes/regeneration/sapling_cell_runner.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

using PendingCohorts = std::vector<std::pair<SaplingCell*, SaplingCohort>>;

const MapGrid& required(const MapGrid* standGrid)
{
    if (!standGrid)
        throw IException("Snapshot: stand snapshots need a stand grid.");
    return *standGrid;
}

void requireOpenDatabase(const QString& operation)
{
    if (!StandDatabase::isOpen())
        throw IException(operation + ": stand snapshot data base is not open. Please use 'saveStandSnapshot' to set up "
                                     "the data base connection.");
}

std::vector<TreeRecord> treeRecords(int standId, const MapGrid& standGrid)
{
    std::vector<TreeRecord> records;
    for (const Tree* tree : standGrid.trees(standId)) {
        SavedTree saved{tree->id, tree->age, tree->positionIndex};
        // `storedTreeValues` alone decides which values are saved and in what order, so a change
        // to it changes the format of the BLOB.
        for (std::size_t i = 0; i < storedTreeValues.size(); ++i)
            saved.values[i] = tree->*storedTreeValues[i].field;
        // The species goes by its text id here, whereas saplings store the index of their species.
        records.push_back({GisGrid::modelToWorld(tree->position()), tree->species->id(), saved});
    }
    return records;
}

// Gives a record to each occupied slot, so a cell with three cohorts yields three records with the
// same position.
std::vector<SaplingRecord> saplingRecords(int standId, const MapGrid& standGrid)
{
    std::vector<SaplingRecord> records;
    SaplingCellRunner cells(standId, &standGrid);
    while (const SaplingCell* cell = cells.next())
        for (const SaplingCohort& cohort : cell->saplings)
            if (cohort.isOccupied())
                records.push_back({GisGrid::modelToWorld(cells.currentCoord()), cohort.species_index, cohort});
    return records;
}

// A place exists only where there is a resource unit, so `unit` is not null.
struct Place
{
    ResourceUnit* unit;
    QPoint lightCell;
};

/// Where the trees and cohorts of one stand's record come to stand: only on that stand.
class StandPlaces
{
public:
    StandPlaces(int standId, const MapGrid& standGrid, const Model& model)
        : m_standId(standId), m_standGrid(standGrid), m_model(model)
    {}

    /// Nothing where the model has no resource unit or where the stand grid has another stand.
    std::optional<Place> of(const QPointF& worldPosition)
    {
        const QPointF point = GisGrid::worldToModel(worldPosition);
        // The grid is asked whether it covers the point before the unit is looked up. Plants that
        // fall outside or where no unit is are dropped without being counted, unlike those on
        // another stand.
        ResourceUnit* unit = m_model.unitGrid().coordValid(point) ? m_model.ru(point) : nullptr;
        if (!unit)
            return std::nullopt;
        const QPoint lightCell = m_model.lightGrid().indexAt(point);
        if (m_standGrid.standIdFromLightCell(lightCell) != m_standId) {
            ++m_onOtherStands;
            return std::nullopt;
        }
        return Place{unit, lightCell};
    }

    /// Trees and cohorts that `of()` has found on another stand.
    int onOtherStands() const { return m_onOtherStands; }

private:
    int m_standId;
    const MapGrid& m_standGrid;
    const Model& m_model;
    int m_onOtherStands = 0;
};

// Collects the trees by resource unit and changes nothing in the model yet. The records are taken
// by value because each gets its light cell here, which the file does not hold.
PendingTrees placeTrees(std::vector<TreeRecord> records, StandPlaces& places)
{
    PendingTrees trees;
    for (TreeRecord& record : records) {
        if (const auto place = places.of(record.position)) {
            record.tree.lightCell = place->lightCell;
            trees.add(*place->unit, record.tree, record.speciesId);
        }
    }
    return trees;
}

PendingCohorts placeCohorts(const std::vector<SaplingRecord>& records, StandPlaces& places, const Model& model)
{
    PendingCohorts cohorts;
    for (const SaplingRecord& record : records) {
        const auto place = places.of(record.position);
        if (SaplingCell* cell = place ? model.saplings()->cellAt(place->lightCell) : nullptr) {
            // Checked here, while the stand still has its old plants, because restoring the
            // cohorts comes after their removal.
            checkSaplingSpecies(*cell->ru, record.speciesIndex);
            cohorts.emplace_back(cell, record.cohort);
        }
    }
    return cohorts;
}

/// A harvest that leaves nothing above the ground. Returns the number of trees.
int harvestStand(int standId, const MapGrid& standGrid)
{
    std::vector<TreeHandle> trees; // a script that hears of a removal may plant trees, which moves the others
    for (const Tree* tree : standGrid.trees(standId))
        trees.emplace_back(*tree);
    // A handle may no longer lead to a tree, as a removal can set off further changes; such a tree
    // still counts in the result.
    for (const TreeHandle& handle : trees)
        if (Tree* tree = handle.get())
            tree->remove(1.0, 1.0, 1.0);
    return static_cast<int>(trees.size());
}

/// Returns the number of cohorts.
int clearSaplings(int standId, const MapGrid& standGrid)
{
    int cohorts = 0;
    SaplingCellRunner cells(standId, &standGrid);
    while (SaplingCell* cell = cells.next()) {
        // Counted first, as clearing empties the slots.
        cohorts += cell->occupiedSlots();
        Saplings::clearSaplings(cell, cells.ru(), true, false);
    }
    return cohorts;
}

/// Whether a save to `fileName` (empty for the open database) is to create the file.
bool createsFile(const QString& fileName)
{
    // Has to be asked before the database is opened, since opening for writing creates the file.
    return !fileName.isEmpty() && !QFileInfo::exists(GlobalSettings::instance().path(fileName));
}

/// Runs `body`, which writes to the stand database and keeps it in `database`. Whatever fails is raised as a
/// WriteError that names the file. The transaction has taken back what it wrote, and SQLite undoes from the journal
/// what had already reached the file, so that an earlier file stays as it was, without a journal beside it; a file
/// that the save was to create (`isNew`) is removed.
template <class Body>
void writeStandDatabase(bool isNew, const QString& fileName, std::optional<StandDatabase>& database, const Body& body)
{
    try {
        body();
    } catch (const IException& cause) {
        QSqlDatabase connection = StandDatabase::current();
        // Where the opening itself failed there may be no open connection to give the name, so the
        // caller's is used.
        const QString file = connection.isOpen() ? connection.databaseName() : fileName;
        // Built before the connection is closed below, because the reason for the failure is taken
        // from it.
        WriteError error = notWritten("stand snapshot", file, cause.message(), connection);
        if (isNew) {
            // The file is removed only after the object has let go of the connection and the
            // connection is closed.
            database.reset();
            connection.close();
            removeDatabaseFile(file);
        } else if (connection.isOpen() && !undoFailedWrite(connection)) {
            error.add(QString("Its journal '%1' stays beside it; SQLite undoes the failed write from it when the file "
                              "is next opened for writing.")
                          .arg(journalOf(file)));
        }
        throw error;
    }
}

} // namespace

bool Snapshot::saveStandSnapshot(int standId, const MapGrid* standGrid, const QString& fileName)
{
    const DebugTimer timer("saveStandSnapshot");
    // Determined once for both writes: if the tables are made but saving the trees then fails, the
    // file still counts as new and is removed.
    const bool isNew = createsFile(fileName);
    std::optional<StandDatabase> database;
    writeStandDatabase(isNew, fileName, database, [&] { database.emplace(StandDatabase::forSaving(fileName)); });
    // A negative id only sets up the file and leaves its connection open, for instance for
    // saveStandCarbon.
    if (standId < 0)
        return true;

    const MapGrid& stands = required(standGrid);
    writeStandDatabase(isNew, fileName, database, [&] {
        // Trees and saplings share one transaction, so a failure in the second keeps the stand's
        // earlier trees too.
        SqlTransaction transaction(database->connection());
        database->saveTrees(standId, treeRecords(standId, stands));
        if (m_model.saplings())
            database->saveSaplings(standId, saplingRecords(standId, stands));
        transaction.commit();
    });
    return true;
}

bool Snapshot::loadStandSnapshot(int standId, const MapGrid* standGrid, const QString& fileName)
{
    const MapGrid& stands = required(standGrid);
    const StandDatabase database = StandDatabase::forLoading(fileName);
    const QString source =
        QString("Stand snapshot '%1', stand %2").arg(database.connection().databaseName()).arg(standId);
    const std::optional<std::vector<TreeRecord>> records = database.trees(standId);
    // One object serves both trees and cohorts, so its count of plants on other stands covers the
    // two together.
    StandPlaces places(standId, stands, m_model);
    PendingTrees trees = records ? placeTrees(*records, places) : PendingTrees();
    // A stand that was saved empty is accepted and its load clears the stand. Refused are a stand
    // without a row and one whose trees all miss it: 12 records with none placed raise, 0 records
    // do not.
    if (!records || (trees.count() == 0 && !records->empty()))
        throw IException(QString("the stand snapshot '%1' holds no trees of stand %2; the stand is left as it is")
                             .arg(database.connection().databaseName())
                             .arg(standId));
    const bool withSaplings = m_model.saplings() != nullptr;
    const PendingCohorts cohorts =
        withSaplings ? placeCohorts(database.saplings(standId), places, m_model) : PendingCohorts();
    if (places.onOtherStands() > 0)
        qWarning().noquote() << QString("%1: %2 of its trees and cohorts lie on other stands and are not loaded.")
                                    .arg(source)
                                    .arg(places.onOtherStands());

    // From here on the model changes. Reading, decoding and placing are done by now, so an
    // exception from them leaves the stand untouched.
    const int removedTrees = harvestStand(standId, stands);
    const int removedCohorts = withSaplings ? clearSaplings(standId, stands) : 0;
    const std::vector<ResourceUnit*> plantedUnits = trees.plant(m_model);
    trees.reportNewIds(source);
    // The cells were found before the clearing, which empties them but leaves them where they are,
    // so the pointers still hold.
    for (const auto& [cell, cohort] : cohorts)
        restoreCohort(*cell, cohort);

    // The removed trees leave the lists before the statistics of the planted units are built anew
    // from them.
    m_model.cleanTreeLists(true);
    for (ResourceUnit* unit : plantedUnits)
        unit->recreateStandStatistics(true);
    qDebug() << "load stand snapshot for stand " << standId << ": trees (removed/loaded): " << removedTrees << "/"
             << trees.count() << ", saplings (removed/loaded):" << removedCohorts << "/" << cohorts.size();
    return true;
}

bool Snapshot::saveStandCarbon(int standId, const std::vector<int>& units, bool byId)
{
    requireOpenDatabase("Snapshot::saveStandCarbon");
    qDebug() << "Trying to save snags and soil pools for" << units.size() << "resource units. stand_id:" << standId
             << "using:" << (byId ? "RID" : "ruindex");

    std::vector<ResourceUnit*> found;
    // Unknown keys are skipped: of units 3 and 99, where only 3 exists, 3 is saved. The call gives
    // up only if a list that is not empty yields no unit at all.
    for (const int key : units)
        if (ResourceUnit* unit = byId ? m_model.ruById(key) : m_model.ru(key))
            found.push_back(unit);
    if (found.empty() && !units.empty()) {
        qWarning().noquote() << QString("Snapshot::saveStandCarbon: none of the %1 resource units given by %2 exists; "
                                        "nothing is saved.")
                                    .arg(units.size())
                                    .arg(byId ? "id" : "index");
        return false;
    }

    std::optional<StandDatabase> database;
    // The database is open already, so it is never treated as new and a failed save does not
    // remove it. The empty name stands for that open file.
    writeStandDatabase(false, {}, database, [&] {
        // Opens the file again for writing if the last operation was a load that opened it
        // read-only.
        database.emplace(StandDatabase::forSaving({}));
        SqlTransaction transaction(database->connection());
        saveSoil(database->connection(), found);
        saveSnags(database->connection(), found);
        transaction.commit();
    });
    return true;
}

bool Snapshot::loadStandCarbon()
{
    requireOpenDatabase("Snapshot::loadStandCarbon");
    qDebug() << "loading snags/carbon pools from the stand snapshot...";
    // Rows are matched by the index of the unit alone, so the model must number its units as it
    // did when they were saved. The temporary database lives to the end of the statement and thus
    // through restore().
    PendingCarbon(StandDatabase::forLoading({}).connection(), UnitMap::byIndex(m_model)).restore();
    qDebug() << "finished loading stand carbon...";
    return true;
}
