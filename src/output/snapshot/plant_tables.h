#pragma once

// The tables "trees" and "saplings" of a model snapshot, with a row for each tree and each cohort.

#include "output/snapshot/saved_plants.h"
#include "output/snapshot/snapshot_table.h"

#include <QSqlDatabase>

class Model;
class UnitMap;

SnapshotTable treeTable();
SnapshotTable saplingTable();

/// The living trees, unit by unit.
void saveTrees(const QSqlDatabase& database, const Model& model);
/// The cohorts, in the order of the light grid.
void saveSaplings(const QSqlDatabase& database, const Model& model);

/// The trees that fall into the project area.
PendingTrees loadTrees(const QSqlDatabase& database, const Model& model, const UnitMap& units);

/// Whether there is a table of saplings to load. Raises IException for a cohort that the model cannot take. Cohorts can
/// be too many to be held twice, so they are checked in a pass of their own.
bool checkSaplings(const QSqlDatabase& database, const UnitMap& units);
/// Replaces the whole sapling layer.
void loadSaplings(const QSqlDatabase& database, Model& model, const UnitMap& units);
