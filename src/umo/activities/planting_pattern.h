#pragma once

#include <QString>

#include <string_view>
#include <vector>

namespace UMO {

/// The shape of a planted group, on a square of 2 m cells.
struct PlantingPattern
{
    QString name;
    int size;              ///< cells along a side
    std::string_view mask; ///< row after row, '1' for a cell to plant; empty for the full square

    bool covers(int column, int row) const { return mask.empty() || mask[row * size + column] == '1'; }
};

const std::vector<PlantingPattern>& plantingPatterns();

} // namespace UMO
