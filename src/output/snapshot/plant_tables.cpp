#include "output/snapshot/plant_tables.h"

#include "core/exception.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/unit_map.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QSqlError>

#include <new>

namespace {

// The columns in the order of treeTable() and saplingTable().
enum TreeColumn { TreeId, TreeUnit, TreeX, TreeY, TreeSpecies, TreeAge, FirstTreeValue };
enum SaplingColumn { CohortUnit, CohortX, CohortY, CohortSpecies, CohortAge, CohortHeight, CohortStress, CohortFlags };

constexpr int finestProgressInterval = 10'000; // rows
constexpr int coarsestProgressInterval = 1'000'000;

/// Reports get rarer as the count grows.
int loadingInterval(int count)
{
    constexpr int middleInterval = 100'000;
    if (count < middleInterval)
        return finestProgressInterval;
    return count < coarsestProgressInterval ? middleInterval : coarsestProgressInterval;
}

int saplingSavingInterval(int count)
{
    return count < 10 * coarsestProgressInterval ? finestProgressInterval : coarsestProgressInterval;
}

void saveTree(const Tree& tree, RowWriter& writer)
{
    writer << tree.id << tree.resourceUnit->index() << tree.positionIndex.x() << tree.positionIndex.y()
           << tree.species->id() << tree.age;
    for (const StoredTreeValue& value : storedTreeValues)
        writer << tree.*value.field;
    writer.writeRow();
    reportProgress(writer.rowCount(), finestProgressInterval, "trees saved...");
}

/// One of the 50 rows of cells of a unit.
void saveCellRow(const ResourceUnit& unit, int row, RowWriter& writer)
{
    for (int i = row * lightCellsPerUnit; i < (row + 1) * lightCellsPerUnit; ++i) {
        const SaplingCell& cell = unit.saplingCells()[i];
        const QPoint pixel = Saplings::pixelOfCell(&unit, i);
        for (const SaplingCohort& cohort : cell.saplings) {
            if (!cohort.isOccupied() || !cell.isValid())
                continue;
            writer << unit.index() << pixel.x() << pixel.y() << cohort.species_index << cohort.age << cohort.height
                   << cohort.stress_years << cohort.flags;
            writer.writeRow();
            reportProgress(writer.rowCount(), saplingSavingInterval(writer.rowCount()), "saplings saved...");
        }
    }
}

SavedTree readTree(const QSqlQuery& row, const ResourceUnit& unit)
{
    SavedTree tree;
    tree.id = row.value(TreeId).toInt();
    tree.age = row.value(TreeAge).toInt();
    tree.lightCell = lightCellIn(unit, {row.value(TreeX).toInt(), row.value(TreeY).toInt()});
    int column = FirstTreeValue;
    for (float& value : tree.values)
        value = row.value(column++).toFloat();
    return tree;
}

SaplingCohort readCohort(const QSqlQuery& row)
{
    SaplingCohort cohort;
    cohort.species_index = static_cast<std::int16_t>(row.value(CohortSpecies).toInt());
    cohort.age = static_cast<std::uint16_t>(row.value(CohortAge).toInt());
    cohort.height = row.value(CohortHeight).toFloat();
    cohort.stress_years = static_cast<std::uint8_t>(row.value(CohortStress).toInt());
    cohort.flags = static_cast<std::uint8_t>(row.value(CohortFlags).toInt());
    return cohort;
}

} // namespace

SnapshotTable treeTable()
{
    SnapshotTable table{"trees",
                        {{"ID", "integer"},
                         {"RUindex", "integer"},
                         {"posX", "integer"},
                         {"posY", "integer"},
                         {"species", "text"},
                         {"age", "integer"}}};
    for (const StoredTreeValue& value : storedTreeValues)
        table.columns.push_back({value.column, "real"});
    return table;
}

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
    const Grid<ResourceUnit*>& units = model.unitGrid();
    for (int y = 0; y < units.sizeY() * lightCellsPerUnit; ++y)
        for (int x = 0; x < units.sizeX(); ++x)
            if (const ResourceUnit* unit = units.valueAtIndex(x, y / lightCellsPerUnit); unit && unit->saplingCells())
                saveCellRow(*unit, y % lightCellsPerUnit, writer);
    qDebug() << "Snapshot: finished saplings. N=" << writer.rowCount();
}

PendingTrees loadTrees(const QSqlDatabase& database, const Model& model, const UnitMap& units)
{
    PendingTrees trees;
    const auto readRow = [&](const QSqlQuery& row) {
        ResourceUnit* unit = units.unitFor(row.value(TreeUnit).toInt());
        if (!unit)
            return;
        const SavedTree tree = readTree(row, *unit);
        if (!model.heightGrid().valueAtIndex(heightCellOf(tree.lightCell)).isInProjectArea())
            return;
        trees.add(*unit, tree, row.value(TreeSpecies).toString());
        reportProgress(trees.count(), loadingInterval(trees.count()), "trees loaded...");
    };

    try {
        const int rows = forEachRow(database, treeTable().selectStatement(), "Snapshot::loadTrees: select:", readRow);
        qDebug() << "Snapshot: finished trees. N=" << trees.count() << "from trees in snapshot:" << rows;
    } catch (const std::bad_alloc&) {
        throw IException(QString("bad_alloc exception after %1 trees!!!!").arg(trees.count()));
    }
    return trees;
}

bool checkSaplings(const QSqlDatabase& database, const UnitMap& units)
{
    if (QSqlQuery query(database); !query.prepare(saplingTable().selectStatement())) {
        qDebug() << "Error when loading from saplings table...." << query.lastError().text();
        return false;
    }
    forEachRow(database, "select distinct RUindex, species_index from saplings",
               "Snapshot::loadSaplings: select:", [&units](const QSqlQuery& row) {
                   if (const ResourceUnit* unit = units.unitFor(row.value(0).toInt()))
                       checkSaplingSpecies(*unit, row.value(1).toInt());
               });
    return true;
}

void loadSaplings(const QSqlDatabase& database, Model& model, const UnitMap& units)
{
    model.saplings()->clearAllSaplings();
    int loaded = 0;
    const auto readRow = [&](const QSqlQuery& row) {
        const ResourceUnit* unit = units.unitFor(row.value(CohortUnit).toInt());
        if (!unit)
            return;
        SaplingCell& cell =
            unit->saplingCell(lightCellIn(*unit, {row.value(CohortX).toInt(), row.value(CohortY).toInt()}));
        if (!cell.isValid() || !restoreCohort(cell, readCohort(row)))
            return;
        ++loaded;
        reportProgress(loaded, loadingInterval(loaded), "saplings loaded...");
    };
    const int rows = forEachRow(database, saplingTable().selectStatement(), "Snapshot::loadSaplings: select:", readRow);
    qDebug() << "Snapshot: finished loading saplings. N=" << loaded << "from N in snapshot:" << rows;
}
