// Places a diameter distribution on one resource unit.

#include "model/init/stand_loader.h"

#include "model/init/tree_placement.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <cmath>

namespace {

constexpr int pixelsPerUnit = heightCellsPerUnit * heightCellsPerUnit;

/// The 10 m cells of a unit, column by column.
std::vector<InitPixel> pixelsOf(ResourceUnit& unit, const HeightGrid& heightGrid)
{
    const QPoint corner = heightGrid.indexAt(unit.boundingBox().topLeft());
    std::vector<InitPixel> pixels;
    pixels.reserve(pixelsPerUnit);
    // Cell (x, y) of the unit becomes pixel x * heightCellsPerUnit + y. Cells outside the project
    // area are included, so they take their part of the trees.
    for (int x = 0; x < heightCellsPerUnit; ++x)
        for (int y = 0; y < heightCellsPerUnit; ++y)
            pixels.push_back({corner + QPoint(x, y), &unit});
    return pixels;
}

int treesOnUnit(const InitFileItem& item)
{
    // Rounds up, so a count of 0.2 still gives one tree.
    return item.count > 0.0 ? int(std::ceil(item.count)) : 0;
}

} // namespace

void StandLoader::executeZarvoInit(const std::vector<InitFileItem>& items, ResourceUnit& unit)
{
    const HeightGrid& heightGrid = m_model.heightGrid();
    TreePlacement placement(pixelsOf(unit, heightGrid), unit.index());

    double expectedTrees = 0.0;
    for (const InitFileItem& item : items)
        expectedTrees += treesOnUnit(item);
    placement.reserve(expectedTrees);

    for (const InitFileItem& item : items) {
        const int trees = treesOnUnit(item);
        for (int number = 0; number < trees; ++number) {
            const float dbh = drawDiameter(item);
            // The sign picks the direction of the pattern, the size its weight: density -0.4, a
            // pattern value of 0.1 and a uniform 0.5 give 0.5 * 0.6 + 0.9 * 0.4 = 0.66.
            const double position = drawPosition(*m_densityGenerator, item.density < 0.0, std::abs(item.density));
            placement.addTree(item, dbh, placement.pixelAt(position));
            placement.sortIfDue(number);
        }
        // The next class draws its first pixel before sortIfDue runs again, so the ranking must be
        // current here.
        if (trees > 0)
            placement.ranking().sortByBasalArea();
    }

    // Trees outside the project area are discarded rather than dealt again, which keeps the
    // density inside as drawn.
    for (int number = 0; number < pixelsPerUnit; ++number) {
        const QPoint cell = placement.pixel(number).cell;
        if (heightGrid.isIndexValid(cell) && heightGrid.valueAtIndex(cell).isInProjectArea())
            placement.assignSlots(number);
        else
            placement.discardTrees(number);
    }
    placement.finish();
}
