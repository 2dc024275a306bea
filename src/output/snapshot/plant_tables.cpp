/*
 * Writes the trees and sapling cohorts of the model into snapshot tables and reads them back.
 * Saving pushes the values of each plant into a RowWriter, where only their order ties them to the
 * columns, so the table definitions, the column enums and the pushes have to agree. Loading finds
 * the present unit for a saved unit index through UnitMap. Trees are only gathered in
 * PendingTrees, which leaves the model untouched, whereas loadSaplings() writes straight into the
 * cells after clearing them. That is why checkSaplings() has to run before it.
 */
#include "output/snapshot/plant_tables.h"

#include "core/exception.h"
#include "core/input_number.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/unit_map.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QSqlError>

#include <new>

namespace {

// The columns in the order of treeTable() and saplingTable().
enum TreeColumn { TreeId, TreeUnit, TreeX, TreeY, TreeSpecies, TreeAge, FirstTreeValue };
// These are positions in the result of saplingTable().selectStatement(). A change of order has to
// be made here, in saplingTable() and in the pushes of saveCellRow() together.
enum SaplingColumn { CohortUnit, CohortX, CohortY, CohortSpecies, CohortAge, CohortHeight, CohortStress, CohortFlags };

constexpr int finestProgressInterval = 10'000; // rows
constexpr int coarsestProgressInterval = 1'000'000;

/// Reports get rarer as the count grows.
int loadingInterval(int count)
{
    // Each limit is a multiple of the interval that begins there, so the reports pass it without a
    // gap: 90,000, 100,000, 200,000 and so on to 1,000,000, then 2,000,000.
    constexpr int middleInterval = 100'000;
    if (count < middleInterval)
        return finestProgressInterval;
    return count < coarsestProgressInterval ? middleInterval : coarsestProgressInterval;
}

// Up to 10,000,000 rows there is a report every 10,000, and from there on every 1,000,000.
int saplingSavingInterval(int count)
{
    return count < 10 * coarsestProgressInterval ? finestProgressInterval : coarsestProgressInterval;
}

void saveTree(const Tree& tree, RowWriter& writer)
{
    // These six follow TreeColumn up to TreeAge. The species is stored by its id text, not by an
    // index.
    writer << tree.id << tree.resourceUnit->index() << tree.positionIndex.x() << tree.positionIndex.y()
           << tree.species->id() << tree.age;
    // treeTable() and readTree() run through the same array, so a new entry there reaches the
    // table, the saving and the loading at once.
    for (const StoredTreeValue& value : storedTreeValues)
        writer << tree.*value.field;
    writer.writeRow();
    reportProgress(writer.rowCount(), finestProgressInterval, "trees saved...");
}

/// One of the 50 rows of cells of a unit.
void saveCellRow(const ResourceUnit& unit, int row, RowWriter& writer)
{
    // Cells are numbered row by row within the unit: with 50 cells to a row, row 3 covers the
    // indices 150 to 199.
    for (int i = row * lightCellsPerUnit; i < (row + 1) * lightCellsPerUnit; ++i) {
        const SaplingCell& cell = unit.saplingCells()[i];
        const QPoint pixel = Saplings::pixelOfCell(&unit, i);
        for (const SaplingCohort& cohort : cell.saplings) {
            // Free slots and cells that are not valid give no row. The slot number is not stored
            // either, and a load fills the first free slot.
            if (!cohort.isOccupied() || !cell.isValid())
                continue;
            // The species goes in as its index in the species set, so a load finds the same
            // species only if the set of the unit has it at the same index.
            writer << unit.index() << pixel.x() << pixel.y() << cohort.species_index << cohort.age << cohort.height
                   << cohort.stress_years << cohort.flags;
            writer.writeRow();
            reportProgress(writer.rowCount(), saplingSavingInterval(writer.rowCount()), "saplings saved...");
        }
    }
}

/// The table's values of a tree, checked; the position is still that in the saved landscape.
SavedTree readTree(const QSqlQuery& row, const SnapshotValues& values)
{
    SavedTree tree;
    tree.id = values.number(row, TreeId).toInt();
    tree.age = values.number(row, TreeAge).toInt();
    // The caller has to pass this through lightCellIn() before it is used as a position in the
    // present landscape.
    tree.lightCell = {values.number(row, TreeX).toInt(), values.number(row, TreeY).toInt()};
    for (std::size_t i = 0; i < storedTreeValues.size(); ++i) {
        const int column = FirstTreeValue + static_cast<int>(i);
        const float value = values.number(row, column).toFloat();
        const StoredTreeValue& stored = storedTreeValues[i];
        // The test is made on the float, so a stored number too small for a float, such as 1e-50,
        // has become 0 and is refused too. The two values are recognised by their field, not by
        // their place in the array.
        if ((stored.field == &Tree::dbh || stored.field == &Tree::height) && !(value > 0.f))
            values.refuse(row, column, QString(": a tree's %1 must be above 0, not %2.").arg(stored.column).arg(value));
        tree.values[i] = value;
    }
    return tree;
}

// The unit and the position of the row are left to loadSaplings(), which needs them to find the
// cell.
SaplingCohort readCohort(const QSqlQuery& row, const SnapshotValues& values)
{
    SaplingCohort cohort;
    cohort.species_index = static_cast<std::int16_t>(values.number(row, CohortSpecies).toInt());
    cohort.age = static_cast<std::uint16_t>(values.number(row, CohortAge).toInt());
    cohort.height = values.number(row, CohortHeight).toFloat();
    cohort.stress_years = static_cast<std::uint8_t>(values.number(row, CohortStress).toInt());
    cohort.flags = static_cast<std::uint8_t>(values.number(row, CohortFlags).toInt());
    return cohort;
}

/// Trees of a snapshot that the landscape has no place for.
struct DroppedTrees
{
    // A tree counts in one of the two numbers at most, since loadTrees() leaves the row at the
    // first reason to drop it. The sum is therefore the number of dropped trees.
    int withoutUnit = 0;
    int outsideProjectArea = 0;

    void report(const QString& fileName, int rows) const
    {
        if (withoutUnit + outsideProjectArea == 0)
            return;
        qWarning().noquote() << QString("Snapshot '%1': %2 of its %3 trees are not loaded: %4 stand on resource units "
                                        "that the landscape does not have, %5 outside the project area.")
                                    .arg(fileName)
                                    .arg(withoutUnit + outsideProjectArea)
                                    .arg(rows)
                                    .arg(withoutUnit)
                                    .arg(outsideProjectArea);
    }
};

} // namespace

// The ID has to stay first, because SnapshotTable::recreate() puts the primary key on the first
// column when asked for one.
SnapshotTable treeTable()
{
    SnapshotTable table{"trees",
                        {{"ID", "integer"},
                         {"RUindex", "integer"},
                         {"posX", "integer"},
                         {"posY", "integer"},
                         {"species", "text"},
                         {"age", "integer"}}};
    // The six columns above take the indices 0 to 5, so these start at FirstTreeValue: height is
    // column 6, dbh column 7.
    for (const StoredTreeValue& value : storedTreeValues)
        table.columns.push_back({value.column, "real"});
    return table;
}

// There is no id column. Messages name a row by its unit and position, which the cohorts of one
// cell share.
SnapshotTable saplingTable()
{
    return {"saplings",
            {{"RUindex", "integer"},
             {"posx", "integer"},
             {"posy", "integer"},
             {"species_index", "integer"},
             {"age", "integer"},
             {"height", "float"},
             {"stress_years", "integer"},
             {"flags", "integer"}}};
}

// The table has to exist already, since the insert is prepared before the first tree is visited.
void saveTrees(const QSqlDatabase& database, const Model& model)
{
    RowWriter writer(database, treeTable().insertStatement(),
                     "Snapshot::saveTrees: prepare:", "Snapshot::saveTrees: execute:");
    for (const ResourceUnit* unit : model.units())
        for (const Tree& tree : unit->trees())
            if (!tree.isDead())
                saveTree(tree, writer);
    qDebug() << "Snapshot: finished trees. N=" << writer.rowCount();
}

void saveSaplings(const QSqlDatabase& database, const Model& model)
{
    RowWriter writer(database, saplingTable().insertStatement(),
                     "Snapshot::saveSaplings: prepare:", "Snapshot::saveSaplings: execute:");
    // The loops below follow the rows of the light grid across all units, not unit after unit. For
    // y = 120 and 50 cells per unit, y / 50 picks unit row 2 and y % 50 its cell row 20. Places
    // without a unit, and units without sapling cells, are passed over.
    const Grid<ResourceUnit*>& units = model.unitGrid();
    for (int y = 0; y < units.sizeY() * lightCellsPerUnit; ++y)
        for (int x = 0; x < units.sizeX(); ++x)
            if (const ResourceUnit* unit = units.valueAtIndex(x, y / lightCellsPerUnit); unit && unit->saplingCells())
                saveCellRow(*unit, y % lightCellsPerUnit, writer);
    qDebug() << "Snapshot: finished saplings. N=" << writer.rowCount();
}

PendingTrees loadTrees(const QSqlDatabase& database, const Model& model, const UnitMap& units)
{
    const SnapshotValues values(database, "trees", {TreeId});
    PendingTrees trees;
    DroppedTrees dropped;
    const auto readRow = [&](const QSqlQuery& row) {
        // The numbers are checked before the unit is looked up, so a bad number raises an
        // exception even in a tree that would be dropped.
        SavedTree tree = readTree(row, values);
        ResourceUnit* unit = units.unitFor(values.number(row, TreeUnit).toInt());
        if (!unit) {
            ++dropped.withoutUnit;
            return;
        }
        // The project area is that of the present landscape, so the cell has to be translated
        // before the test below.
        tree.lightCell = lightCellIn(*unit, tree.lightCell);
        if (!model.heightGrid().valueAtIndex(heightCellOf(tree.lightCell)).isInProjectArea()) {
            ++dropped.outsideProjectArea;
            return;
        }
        // PendingTrees::add() would refuse an unknown species as well, but only here can the
        // message name the row. Trees dropped above never get this far, so their species does not
        // matter.
        const QString speciesId = row.value(TreeSpecies).toString();
        if (!unit->speciesSet()->species(speciesId))
            throw IException(QString("Snapshot::loadTrees: Invalid species %1. %2.")
                                 .arg(quotedInput(speciesId), values.place(row, TreeSpecies)));
        trees.add(*unit, tree, speciesId);
        reportProgress(trees.count(), loadingInterval(trees.count()), "trees loaded...");
    };

    // Running out of memory is reported as an IException with the number of trees gathered so far.
    // The model still has its old trees at that point.
    try {
        // `rows` includes the dropped trees, trees.count() does not.
        const int rows = forEachRow(database, treeTable().selectStatement(), "Snapshot::loadTrees: select:", readRow);
        qDebug() << "Snapshot: finished trees. N=" << trees.count() << "from trees in snapshot:" << rows;
        dropped.report(database.databaseName(), rows);
    } catch (const std::bad_alloc&) {
        throw IException(QString("bad_alloc exception after %1 trees!!!!").arg(trees.count()));
    }
    return trees;
}

bool checkSaplings(const QSqlDatabase& database, const UnitMap& units)
{
    // Preparing the full selection tests for the table and all its columns without reading a row.
    // On false, the caller skips loadSaplings().
    if (QSqlQuery query(database); !query.prepare(saplingTable().selectStatement())) {
        qDebug() << "Error when loading from saplings table...." << query.lastError().text();
        return false;
    }
    const SnapshotValues values(database, "saplings", {0});
    // Many cohorts share a unit and a species, so the distinct pairs are far fewer than the rows.
    // The columns 0 and 1 below belong to this short selection, not to SaplingColumn.
    forEachRow(database, "select distinct RUindex, species_index from saplings",
               "Snapshot::loadSaplings: select:", [&](const QSqlQuery& row) {
                   const int speciesIndex = values.number(row, 1).toInt();
                   const ResourceUnit* unit = units.unitFor(values.number(row, 0).toInt());
                   // A unit that the landscape lacks is no error, since loadSaplings() passes over
                   // its cohorts.
                   if (unit && !unit->speciesSet()->species(speciesIndex))
                       throw IException(QString("Snapshot::loadSaplings: Invalid species %1. %2.")
                                            .arg(speciesIndex)
                                            .arg(values.place(row, 1)));
               });
    return true;
}

void loadSaplings(const QSqlDatabase& database, Model& model, const UnitMap& units)
{
    // Cohorts go into free slots, so old ones left standing would mix with the loaded ones and
    // take their places.
    model.saplings()->clearAllSaplings();
    const SnapshotValues values(database, "saplings", {CohortUnit, CohortX, CohortY});
    int loaded = 0;
    const auto readRow = [&](const QSqlQuery& row) {
        const SaplingCohort cohort = readCohort(row, values);
        const QPoint savedCell(values.number(row, CohortX).toInt(), values.number(row, CohortY).toInt());
        const ResourceUnit* unit = units.unitFor(values.number(row, CohortUnit).toInt());
        if (!unit)
            return;
        SaplingCell& cell = unit->saplingCell(lightCellIn(*unit, savedCell));
        // A cohort for an invalid or full cell is left out without a warning; it shows only as the
        // difference between the two numbers in the closing message.
        if (!cell.isValid() || !restoreCohort(cell, cohort))
            return;
        ++loaded;
        reportProgress(loaded, loadingInterval(loaded), "saplings loaded...");
    };
    const int rows = forEachRow(database, saplingTable().selectStatement(), "Snapshot::loadSaplings: select:", readRow);
    qDebug() << "Snapshot: finished loading saplings. N=" << loaded << "from N in snapshot:" << rows;
}
