/*
 * Writes the soil and snag state of resource units to two database tables and reads it back
 * through the same field lists. A field list ties column names to addresses inside one row struct,
 * so table layout, inserts and reads follow one column order. Loading takes two steps:
 * constructing PendingCarbon reads and checks the rows into memory, and restore() later hands them
 * to the units. An exception while reading therefore leaves the units' soils and snags as they
 * were.
 */
#include "output/snapshot/carbon_tables.h"

#include "core/exception.h"
#include "model/unit/resource_unit.h"
#include "output/snapshot/unit_map.h"
#include "processes/water/permafrost.h"
#include "processes/water/water_cycle.h"

#include <QDebug>
#include <QSqlRecord>

namespace {

constexpr int progressInterval = 1000; // units

/// A column and the place of its value in a row. The unit's index, which comes first in both tables, is not a field.
struct Field
{
    QString column;
    double* value;
    const char* type = "real";
};
using Fields = std::vector<Field>;

// The fields point into `row`, so it must outlive the list and stay at its address. Reading
// through the list fills the row, and writing takes the values from it.
Fields fieldsOf(SavedSoil& row, bool withPermafrost = true)
{
    SoilState& soil = row.soil;
    Fields fields = {
        {"kyl", &soil.kyl},
        {"kyr", &soil.kyr},
        {"inLabC", &soil.inputLabile.C},
        {"inLabN", &soil.inputLabile.N},
        {"inLabP", &soil.inputLabile.parameter},
        {"inRefC", &soil.inputRefractory.C},
        {"inRefN", &soil.inputRefractory.N},
        {"inRefP", &soil.inputRefractory.parameter},
        {"YLC", &soil.youngLabile.C},
        {"YLN", &soil.youngLabile.N},
        {"YLAGFrac", &soil.youngLabileAbovegroundFraction},
        {"YLP", &soil.youngLabile.parameter},
        {"YRC", &soil.youngRefractory.C},
        {"YRN", &soil.youngRefractory.N},
        {"YRAGFrac", &soil.youngRefractoryAbovegroundFraction},
        {"YRP", &soil.youngRefractory.parameter},
        {"SOMC", &soil.SOM.C},
        {"SOMN", &soil.SOM.N},
        {"WaterContent", &row.waterContent},
        {"SnowPack", &row.snowPack},
    };
    // These columns come last, so that leaving them out does not shift the position of any other
    // column.
    if (withPermafrost)
        fields.insert(fields.end(), {{"MossBiomass", &row.mossBiomass},
                                     {"DeepSoilTemp", &row.groundTemperature},
                                     {"pfDepthFrozen", &row.frozenDepth},
                                     {"pfWaterFrozen", &row.frozenWater}});
    return fields;
}

// Column names are built from a name and a number that starts at 1: classes[0].SWD gives SWD1C and
// SWD1N. As for the soil, the list is valid only as long as `row` is.
Fields fieldsOf(SavedSnags& row)
{
    constexpr std::pair<const char*, double SnagClass::*> classValues[] = {
        {"NSnags", &SnagClass::numberOfSnags}, {"dbh", &SnagClass::avgDbh},         {"height", &SnagClass::avgHeight},
        {"volume", &SnagClass::avgVolume},     {"tsd", &SnagClass::timeSinceDeath}, {"ksw", &SnagClass::ksw},
        {"halflife", &SnagClass::halfLife},
    };

    SnagState& snags = row.snags;
    Fields fields = {{"climateFactor", &snags.climateFactor}};
    const auto addPool = [&fields](const QString& name, CNPair& pool) {
        fields.insert(fields.end(), {{name + 'C', &pool.C}, {name + 'N', &pool.N}});
    };
    for (int i = 0; i < snagClassCount; ++i)
        addPool("SWD" + QString::number(i + 1), snags.classes[i].SWD);
    addPool("totalSWD", snags.totalSWD);
    // The outer loop runs over the values, so NSnags stands for all classes before dbh1 follows.
    for (const auto& [name, value] : classValues)
        for (int i = 0; i < snagClassCount; ++i)
            fields.push_back({name + QString::number(i + 1), &(snags.classes[i].*value)});
    for (int i = 0; i < otherWoodPoolCount; ++i)
        addPool("branch" + QString::number(i + 1), snags.otherWood[i]);
    // A field can point only to a double, so this whole number goes through
    // SavedSnags::branchIndex, although its column is declared as integer.
    fields.push_back({"branchIndex", &row.branchIndex, "integer"});
    fields.push_back({"branchAGFraction", &snags.otherAbovegroundFraction});
    return fields;
}

SnapshotTable tableOf(const QString& name, const QString& indexColumn, const Fields& fields)
{
    SnapshotTable table{name, {{indexColumn, "integer"}}};
    for (const Field& field : fields)
        table.columns.push_back({field.column, field.type});
    return table;
}

void writeFields(RowWriter& writer, const ResourceUnit& unit, const Fields& fields)
{
    // The index goes first because tableOf() puts its column before those of the fields; the
    // values must then follow in list order.
    writer << unit.index();
    for (const Field& field : fields)
        writer << *field.value;
    writer.writeRow();
}

void readFields(const QSqlQuery& query, const Fields& fields, const SnapshotValues& values)
{
    // Column 0 holds the unit's index, which the callers read themselves to find the unit.
    int column = 1;
    for (const Field& field : fields)
        *field.value = values.number(query, column++).toDouble();
}

void saveSoilRU(ResourceUnit& unit, RowWriter& writer)
{
    const WaterCycle& water = unit.waterCycle();
    SavedSoil row{&unit, unit.soil()->state(), water.content(), water.snowPack()};
    // Without permafrost the four members keep their initial 0, and the row still fills all the
    // columns that soilTable() declares.
    if (const Water::Permafrost* permafrost = water.permafrost()) {
        row.mossBiomass = permafrost->mossBiomass();
        row.groundTemperature = permafrost->groundTemperature();
        row.frozenDepth = permafrost->frozenDepth();
        row.frozenWater = permafrost->frozenWater();
    }
    writeFields(writer, unit, fieldsOf(row));
}

void saveSnagRU(ResourceUnit& unit, RowWriter& writer)
{
    const SnagState& snags = unit.snag()->state();
    SavedSnags row{&unit, snags, double(snags.branchCounter)};
    writeFields(writer, unit, fieldsOf(row));
}

} // namespace

SnapshotTable soilTable()
{
    // The default row only gives the fields something to point to; just their names and types are
    // used.
    SavedSoil row;
    return tableOf("soil", "RUindex", fieldsOf(row));
}

SnapshotTable snagTable()
{
    SavedSnags row;
    return tableOf("snag", "RUIndex", fieldsOf(row));
}

void saveSoil(const QSqlDatabase& database, const std::vector<ResourceUnit*>& units)
{
    RowWriter writer(database, soilTable().insertStatement(),
                     "Snapshot::saveSoil: prepare:", "Snapshot::saveSoil: execute:");
    for (ResourceUnit* unit : units) {
        if (!unit->soil())
            continue;
        saveSoilRU(*unit, writer);
        reportProgress(writer.rowCount(), progressInterval, "soil resource units saved...");
    }
    qDebug() << "Snapshot: finished Soil. N=" << writer.rowCount();
}

void saveSnags(const QSqlDatabase& database, const std::vector<ResourceUnit*>& units)
{
    RowWriter writer(database, snagTable().insertStatement(),
                     "Snapshot::saveSnag: prepare:", "Snapshot::saveSnag: execute:");
    for (ResourceUnit* unit : units) {
        if (!unit->snag())
            continue;
        saveSnagRU(*unit, writer);
        reportProgress(writer.rowCount(), progressInterval, "snags saved...");
    }
    qDebug() << "Snapshot: finished Snags. N=" << writer.rowCount();
}

bool checkPermafrostContent(const QSqlDatabase& database)
{
    // This one column stands for all four of the permafrost. If the table is missing, its record
    // is empty and the answer is false.
    const bool hasPermafrost = database.record("soil").contains("MossBiomass");
    qDebug() << "Snapshot content: permafrost: " << hasPermafrost;
    return hasPermafrost;
}

// The check for permafrost columns has to come before loadSoil(), which selects its columns by the
// result. A table that does not exist is passed over, and its list stays empty.
PendingCarbon::PendingCarbon(const QSqlDatabase& database, const UnitMap& units)
    : m_hasPermafrost(checkPermafrostContent(database))
{
    if (soilTable().existsIn(database))
        loadSoil(database, units);
    if (snagTable().existsIn(database))
        loadSnags(database, units);
}

void PendingCarbon::loadSoil(const QSqlDatabase& database, const UnitMap& units)
{
    SavedSoil row;
    // The list is bound to the one `row` that is filled anew for each record and then copied into
    // m_soils. Without permafrost columns they are not selected either, and those members stay 0.
    const Fields fields = fieldsOf(row, m_hasPermafrost);
    const QString selection = tableOf("soil", "RUindex", fields).selectStatement();
    const SnapshotValues values(database, "soil", {0});
    forEachRow(database, selection, "Snapshot::loadSoil: select:", [&](const QSqlQuery& query) {
        row.unit = units.unitFor(values.number(query, 0).toInt());
        if (!row.unit)
            return;
        // A known unit without soil ends the loading, whereas loadSnags() silently passes over a
        // unit without snags.
        if (!row.unit->soil())
            throw IException("Snapshot::loadSoil: trying to load soil data but soil module is disabled.");
        readFields(query, fields, values);
        m_soils.push_back(row);
        reportProgress(static_cast<int>(m_soils.size()), progressInterval, "soil units loaded...");
    });
}

void PendingCarbon::loadSnags(const QSqlDatabase& database, const UnitMap& units)
{
    SavedSnags row;
    const Fields fields = fieldsOf(row);
    const SnapshotValues values(database, "snag", {0});
    forEachRow(database, snagTable().selectStatement(), "Snapshot::loadSnags: select:", [&](const QSqlQuery& query) {
        row.unit = units.unitFor(values.number(query, 0).toInt());
        if (!row.unit || !row.unit->snag())
            return;
        // This has to precede readFields(), which then replaces the stored part; the other way
        // round, the unit's current state would overwrite what was read.
        row.snags = row.unit->snag()->state(); // for the decomposition rates, which are not stored
        readFields(query, fields, values);
        // The condition is negated as a whole so that a NaN, for which both comparisons are false,
        // is refused too. The test precedes the cast because converting a double outside the range
        // of int is undefined. A value of 2.7 would pass and become 2.
        if (!(row.branchIndex >= 0.0 && row.branchIndex < otherWoodPoolCount))
            throw IException("Snapshot::loadSnags: invalid branchIndex");
        row.snags.branchCounter = static_cast<int>(row.branchIndex);
        m_snags.push_back(row);
        reportProgress(static_cast<int>(m_snags.size()), progressInterval, "snags loaded...");
    });
}

void PendingCarbon::restore() const
{
    for (const SavedSoil& row : m_soils) {
        row.unit->soil()->setState(row.soil);
        WaterCycle& water = row.unit->waterCycle();
        water.setContent(row.waterContent);
        water.setSnowPack(row.snowPack);
        // Both the snapshot and the unit must have permafrost. If the snapshot lacks it, the zeros
        // in the row are not applied and the unit keeps its present permafrost state.
        if (m_hasPermafrost && water.permafrost())
            water.permafrost()->setFromSnapshot(row.mossBiomass, row.groundTemperature, row.frozenDepth,
                                                row.frozenWater);
    }
    qDebug() << "Snapshot: finished soil. N=" << m_soils.size();

    // No null check is needed here, since loadSnags() keeps only rows whose unit has snags.
    for (const SavedSnags& row : m_snags)
        row.unit->snag()->setState(row.snags);
    qDebug() << "Snapshot: finished snags. N=" << m_snags.size();
}
