#pragma once

// The tables "soil" and "snag", with a row for each resource unit. Model and stand snapshots share them.

#include "output/snapshot/snapshot_table.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"

#include <QSqlDatabase>

#include <vector>

class ResourceUnit;
class UnitMap;

SnapshotTable soilTable();
SnapshotTable snagTable();

// Units without soil or dead wood, as all are without the carbon cycle, get no row.
void saveSoil(const QSqlDatabase& database, const std::vector<ResourceUnit*>& units);
void saveSnags(const QSqlDatabase& database, const std::vector<ResourceUnit*>& units);

/// Whether the table "soil" has the columns of the permafrost, which may be missing.
bool checkPermafrostContent(const QSqlDatabase& database);

/// A row of the table "soil".
struct SavedSoil
{
    ResourceUnit* unit = nullptr;
    SoilState soil;
    double waterContent = 0.0; ///< mm
    double snowPack = 0.0;     ///< mm

    // All 0 without permafrost.
    double mossBiomass = 0.0;       ///< kg/m²
    double groundTemperature = 0.0; ///< °C
    double frozenDepth = 0.0;       ///< m
    double frozenWater = 0.0;       ///< mm
};

/// A row of the table "snag".
struct SavedSnags
{
    ResourceUnit* unit = nullptr;
    SnagState snags;
    double branchIndex = 0.0;
};

/// Soils and dead wood that have been read and checked, and wait until the rest of the snapshot has proved sound too.
class PendingCarbon
{
public:
    /// Reads the rows of the units that the map knows. Raises IException for any that the model cannot take.
    PendingCarbon(const QSqlDatabase& database, const UnitMap& units);

    void restore() const;

private:
    void loadSoil(const QSqlDatabase& database, const UnitMap& units);
    void loadSnags(const QSqlDatabase& database, const UnitMap& units);

    bool m_hasPermafrost;
    std::vector<SavedSoil> m_soils;
    std::vector<SavedSnags> m_snags;
};
