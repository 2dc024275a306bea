#pragma once

// The columns that the tables "stand", "landscape", "standdead" and "management" have in common.

#include "output/column.h"

#include <vector>

struct StandAggregates;

/// Declared as integer, although a count per hectare has a fraction.
Column<StandAggregates> countColumn(const QString& description);
/// Mean diameter, mean height and volume.
std::vector<Column<StandAggregates>> sizeColumns();
Column<StandAggregates> basalAreaColumn();
/// Net primary production, in all and above ground.
std::vector<Column<StandAggregates>> nppColumns();

/// The columns from "count_ha" to "cohort_count_ha" of the tables of living trees.
std::vector<Column<StandAggregates>> livingStandColumns(const QString& laiDescription);

/// kg/ha, roots and saplings included.
double livingCarbon(const StandAggregates& stand);
/// The sapling cohorts per hectare without the fraction, as the tables show them.
int wholeCohorts(const StandAggregates& stand);
