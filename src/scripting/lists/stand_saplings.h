#pragma once

// What scripts do with the saplings of a stand.

#include <functional>

class ListFormula;
class MapGrid;
struct SaplingCell;

/// Visits the valid sapling cells of a stand row by row. There are none while regeneration is off.
void forEachSaplingCell(const MapGrid& map, int standId, const std::function<void(SaplingCell&)>& visit);

/// Empties the stand's cohorts for which `filter` is not 0, without booking them or leaving sprouts. Returns their
/// number.
int emptyCohorts(const MapGrid& map, int standId, const ListFormula& filter);
