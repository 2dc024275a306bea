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

/// How many units apart two units must be, in x or in y, for their trees never to touch the same cell. `reach` is how
/// far trees act beyond their unit, in light cells.
int independentSpacing(int reach)
{
    const int unitsBetween = (2 * reach + lightCellsPerUnit - 1) / lightCellsPerUnit;
    return unitsBetween + 1;
}

} // namespace

void Model::groupUnitsForStamping()
{
    int reach = lightCellsPerHeightCell; // a crown raises the next height cell
    for (const auto& speciesSet : m_speciesSets)
        reach = std::max(reach, speciesSet->maxStampOffset());
    const int spacing = independentSpacing(reach);

    m_stampingGroups.assign(spacing * spacing, {});
    for (ResourceUnit* unit : m_units) {
        const QPoint cell = m_unitGrid.indexAt(unit->boundingBox().center());
        m_stampingGroups[cell.x() % spacing + cell.y() % spacing * spacing].push_back(unit);
    }
}

void Model::applyPattern()
{
    const DebugTimer timer("applyPattern()");
    initializeGrid();
    ParallelRunner::runGrid(
        [](HeightGridCell* first, HeightGridCell* end) {
            std::for_each(first, end, [](HeightGridCell& cell) { cell.clearTrees(); });
        },
        m_heightGrid.begin(), m_heightGrid.end());
    runProcess(&ResourceUnit::applyPattern, m_stampingGroups);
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
