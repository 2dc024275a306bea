// The competition for light: every tree stamps its shade onto the light grid, then reads what the others have left it.

#include "model/model.h"

#include "core/constants.h"
#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/landscape/project_area.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

#include <algorithm>

namespace {

/// Up to how many units apart, in x or in y, the trees of two units can touch the same cell.
int stampingDistance(const Model& model)
{
    int reach = lightCellsPerHeightCell; // a crown raises the next height cell
    for (const auto& speciesSet : model.speciesSets())
        reach = std::max(reach, speciesSet->maxStampOffset());
    return (2 * reach + lightCellsPerUnit - 1) / lightCellsPerUnit;
}

ParallelRunner::Neighbours unitsWithin(int distance, const Grid<ResourceUnit*>& unitGrid)
{
    return [distance, &unitGrid](const ResourceUnit* unit) {
        const QPoint centre = unitGrid.indexAt(unit->boundingBox().center());
        std::vector<ResourceUnit*> units;
        for (int y = centre.y() - distance; y <= centre.y() + distance; ++y)
            for (int x = centre.x() - distance; x <= centre.x() + distance; ++x)
                if (unitGrid.isIndexValid(x, y))
                    units.push_back(unitGrid.valueAtIndex(x, y));
        return units;
    };
}

} // namespace

void Model::applyPattern()
{
    const DebugTimer timer("applyPattern()");
    initializeGrid();
    ParallelRunner::runGrid(
        [](HeightGridCell* first, HeightGridCell* end) {
            std::for_each(first, end, [](HeightGridCell& cell) { cell.clearTrees(); });
        },
        m_heightGrid.begin(), m_heightGrid.end());
    runProcess(&ResourceUnit::applyPattern, unitsWithin(stampingDistance(*this), m_unitGrid));
    GlobalSettings::instance().runStatistics().applyPattern += timer.elapsed();
}

/// Full light everywhere, but for the shade of the forest outside the project area.
void Model::initializeGrid()
{
    ParallelRunner::runGrid([](float* first, float* end) { std::fill(first, end, 1.f); }, m_lightGrid.begin(),
                            m_lightGrid.end());
    const int radiatingCells = shadeForestEdge(m_lightGrid, m_heightGrid);
    if (GlobalSettings::logLevelDebug())
        qDebug() << "initialize grid:" << radiatingCells << "radiating pixels...";
}

void Model::readPattern()
{
    const DebugTimer timer("readPattern()");
    runProcess(&ResourceUnit::readPattern);
    GlobalSettings::instance().runStatistics().readPattern += timer.elapsed();
}
