// What the wind finds: the forest of each cell, its edges, and the open land in front of them.

#include "plugins/wind/wind_module.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "plugins/module_trees.h"
#include "processes/climate/climate.h"

#include <QDebug>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

/// How far upwind an obstacle can shelter a tree, in tree heights.
constexpr double longestFetch = 10.0;

// Brings a cell back to the state before any tree is entered. Outside the project area the age
// becomes -1, which initializeEdgeAge() and incrementEdgeAge() both pass over. Forest out there
// still gets a height, so that it can stop the wind in fetchAlongLine() and does not look like
// open land to isEdge().
void resetCell(WindCell& cell, const HeightGridCell& area)
{
    cell.clearForest();
    cell.clearStorm();
    if (area.isInProjectArea())
        return;
    cell.edgeAge = -1;
    if (area.isForestOutside())
        cell.height = WindCell::forestOutsideHeight;
}

// Adds to what the cell already holds, so resetCell() must have run before the first tree. Each
// tree counts towards the basal area, but only the tallest is copied; of two equally tall trees
// the first one entered stays.
void addTree(WindCell& cell, const Tree& tree)
{
    cell.basalArea = float(cell.basalArea + tree.basalArea());
    if (cell.tallestTree && tree.height <= cell.tallestTree.height)
        return;
    cell.tallestTree = {
        tree.species,       tree.dbh,        tree.height, tree.stemMass + tree.reserve, tree.lightResourceIndex,
        tree.crownRadius(), tree.basalArea()};
    cell.height = tree.height;
}

bool soilFrozenEstimate(const ResourceUnit& unit, int dayOfYear)
{
    const Climate& climate = *unit.climate();
    if (climate.daysOfYear() < 1) // a script may ask before the weather is loaded
        return false;
    // The monthly values are counted from 0, so June is 5. Means of 15, 18 and 18 °C give a summer
    // mean of 17 °C.
    enum Month { June = 5, July, August };
    const auto& monthly = climate.monthlyTemperature();
    AirTemperatures air;
    air.yearMean = climate.annualMeanTemperature();
    air.summerMean = (monthly[June] + monthly[July] + monthly[August]) / 3.0;
    // The day is held within the loaded year: day 365 of a year with 365 days reads the last
    // entry, 364.
    air.dayMean = climate.dayOfYear(limit(dayOfYear, 0, climate.daysOfYear() - 1)).temperature;
    return soilTemperature(air, unit.statistics().leafAreaIndex, dayOfYear) <= 0.0;
}

} // namespace

// Takes a new survey of the forest. All cells must be reset before the trees are loaded, because
// addTree() adds to the sums it finds. The event's totals start again here as well, and
// damageCell() then adds to them through all iterations until the next survey.
void WindModule::resetGrid()
{
    const DebugTimer timer("wind:init");
    const Model& model = *GlobalSettings::instance().model();
    m_dayOfYear = GlobalSettings::instance().settings().valueInt("modules.wind.dayOfYear");
    m_event.pixelsAffected = m_event.treesKilled = 0;
    m_event.basalAreaKilled = m_event.volumeKilled = 0.0;

    ParallelRunner::forEach(m_grid.sizeY(), [&](int y) {
        for (int x = 0; x < m_grid.sizeX(); ++x)
            resetCell(m_grid.valueAtIndex(x, y), model.heightGrid().valueAtIndex(x, y));
    });
    ParallelRunner::forEach(model.units().size(), [&](std::size_t i) { loadCellTrees(*model.units()[i]); });
}

void WindModule::loadCellTrees(const ResourceUnit& unit)
{
    enterLivingTrees(unit, [this](const Tree& tree) {
        // Trees whose height cell lies outside the wind grid are skipped.
        if (const QPoint index = heightCellOf(tree.positionIndex); m_grid.isIndexValid(index))
            addTree(m_grid.valueAtIndex(index), tree);
    });
    m_ruGrid.valueAt(unit.boundingBox().center()).soilFrozen = isSoilFrozen(unit);
}

// The climate is needed only for the estimate; the two fixed modes answer without looking at it.
bool WindModule::isSoilFrozen(const ResourceUnit& unit) const
{
    if (m_settings.soilFreezeMode == WindSettings::EstimateFrost)
        return soilFrozenEstimate(unit, m_dayOfYear);
    return m_settings.soilFreezeMode == WindSettings::Frozen;
}

/// With `markOnly`, earlier marks are dropped and no new edge starts to age.
void WindModule::markEdges(bool markOnly)
{
    const DebugTimer timer("wind:edges");
    // The outermost rows and columns are left out because isEdge() reads all eight neighbours: 100
    // rows give y from 1 to 98. The rows can run in parallel since isEdge() reads only heights and
    // basal areas, while this loop writes only marks and ages.
    ParallelRunner::forEach(m_grid.sizeY() - 2, [&](int row) {
        for (int x = 1, y = row + 1; x < m_grid.sizeX() - 1; ++x) {
            WindCell& cell = m_grid.valueAtIndex(x, y);
            const bool edge = isEdge(x, y);
            // Without `markOnly`, a stable edge stays stable, and max() keeps a value that is
            // already above Edge, such as a fetch measured in an earlier iteration.
            if (markOnly)
                cell.edge = edge ? WindCell::Edge : WindCell::NoEdge;
            else if (edge && cell.edge != WindCell::StableEdge)
                cell.edge = std::max(cell.edge, WindCell::Edge);

            if (m_simulationMode)
                continue;
            // Ageing begins at 1, since incrementEdgeAge() passes over cells with an age of 0.
            if (edge && !markOnly && cell.edgeAge == 0)
                cell.edgeAge = 1;
            if (cell.edgeAge > 0 && cell.edge == WindCell::NoEdge)
                cell.edgeAge = 0;
        }
    });
}

/// An edge is tall forest with at least three clearly lower neighbours.
bool WindModule::isEdge(int x, int y) const
{
    constexpr int minLowerNeighbours = 3;
    const WindCell& cell = m_grid.valueAtIndex(x, y);
    // With a threshold of 10 m, a cell 25 m high counts neighbours below 15 m as lower. A cell of
    // 8 m would get -2 m and can be no edge, as no neighbour is lower than that.
    const double lowHeight = cell.height - m_settings.edgeDetectionThreshold;
    if (!(cell.basalArea > 0.f && cell.height > WindCell::minEdgeHeight && lowHeight > 0.0))
        return false;

    int lowerNeighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            lowerNeighbours += (dx != 0 || dy != 0) && m_grid.valueAtIndex(x + dx, y + dy).height < lowHeight;
    return lowerNeighbours >= minLowerNeighbours;
}

// Ages below 0 are taken as 0. In simulation mode markEdges() leaves ages alone, so cells that are
// no edge then keep theirs.
void WindModule::initializeEdgeAge(int years)
{
    // Replaces older marks such as StableEdge or a fetch, which the comparison with Edge below
    // would miss.
    markEdges(true);
    int count = 0;
    for (WindCell& cell : m_grid) {
        if (cell.edgeAge >= 0 && cell.edge == WindCell::Edge) {
            cell.edgeAge = std::max(years, 0);
            ++count;
        }
    }
    qDebug() << "Wind:initializeEdgeAge: set" << count << "edges to" << years << "years.";
}

/// Trees adapt to an edge over the years, so its age decides whether a storm can start there.
void WindModule::incrementEdgeAge()
{
    int startEdges = 0;
    int stableEdges = 0;
    for (WindCell& cell : m_grid) {
        if (cell.edgeAge <= 0)
            continue;
        // An edge that has lost its trees, or whose trees are too low, has to start ageing from
        // the beginning.
        if (!cell.tallestTree || cell.height < WindCell::minEdgeHeight) {
            cell.edgeAge = 0;
            continue;
        }
        // At a probability of 0 the draw is skipped, so that it uses up no random number.
        if (m_settings.edgeBackgroundProbability > 0.0 && drandom() < m_settings.edgeBackgroundProbability) {
            cell.edge = WindCell::StartEdge;
            ++startEdges;
        }
        if (cell.edge <= WindCell::Edge) {
            const double stability = m_settings.edgeProbability.calculate(cell.edgeAge);
            if (drandom() < stability) {
                cell.edge = WindCell::StableEdge;
                ++stableEdges;
            }
        }
        // Adds 1, or 0 once the age has reached the largest int, so that it cannot overflow.
        cell.edgeAge += cell.edgeAge < std::numeric_limits<int>::max();
    }
    qDebug() << "Wind:incrementEdgeAge: background activation of" << startEdges
             << "potential start edges (with trees), protection not active for" << stableEdges << "px.";
}

void WindModule::measureFetch()
{
    const DebugTimer timer("wind:fetch");
    std::atomic<int> processed = 0;
    const auto measureChunk = [&](WindCell* first, WindCell* end) {
        // Each chunk counts on its own and touches the shared atomic only once, at its end.
        int count = 0;
        for (WindCell* cell = first; cell != end; ++cell) {
            if (cell->isExposed()) {
                measureFetch(*cell);
                ++count;
            }
        }
        processed += count;
    };
    ParallelRunner::runGrid(measureChunk, m_grid.begin(), m_grid.end());
    qDebug() << "calculated fetch for" << processed << "pixels";
}

/// A fetch never shrinks during a storm; a new edge with hardly any open land in front of it is sheltered.
void WindModule::measureFetch(WindCell& cell)
{
    constexpr float shortestFetch = 10.f; // m
    // In radians, like the variation. Each cell draws its own deviation: a variation of 0.2 shifts
    // the angle by between -0.2 and 0.2.
    double angle = m_event.direction;
    if (m_settings.directionVariation > 0.0)
        angle += drandomMax(2.0 * m_settings.directionVariation) - m_settings.directionVariation;

    // A tree of 30 m looks 300 m upwind for anything taller than 20 m, if the threshold is 10 m.
    const float fetch = fetchAlongLine(m_grid.indexOf(&cell), angle, cell.height * longestFetch,
                                       cell.height - m_settings.edgeDetectionThreshold);
    if (cell.edge > WindCell::Edge)
        cell.edge = std::max(fetch, cell.edge);
    else
        cell.edge = fetch < shortestFetch ? WindCell::NoEdge : fetch;
}

/// Walks upwind along Bresenham's line to the first cell taller than `threshold`; without one the fetch is
/// `maxDistance`. An obstacle d cells away counts as the root of 10 d², which is what the edge settings are calibrated
/// to, not as 10 d metres.
float WindModule::fetchAlongLine(const QPoint& start, double angle, double maxDistance, double threshold) const
{
    // In cells. The extra half rounds the end point where int() would cut it off: 300 m give 30.5,
    // so at angle 0 the line ends 30 cells further along y.
    const double length = maxDistance / heightCellSize + 0.5;
    // NaN or infinity must not reach the conversions to int below, where the result would be
    // undefined.
    if (!std::isfinite(angle * length))
        return float(maxDistance);
    const QPoint end(int(std::sin(angle) * length + start.x()), int(std::cos(angle) * length + start.y()));
    const int dx = std::abs(end.x() - start.x());
    const int dy = std::abs(end.y() - start.y());
    const int stepX = start.x() < end.x() ? 1 : -1;
    const int stepY = start.y() < end.y() ? 1 : -1;

    int error = dx - dy;
    // A line that leaves the grid without meeting an obstacle also ends in `maxDistance`.
    for (QPoint at = start; m_grid.isIndexValid(at);) {
        // The start is skipped because its own height lies above a threshold derived from it. An
        // obstacle 3 cells straight ahead gives √90, about 9.5, which measureFetch() treats as
        // sheltered for a new edge; 4 cells give about 12.6.
        if (at != start && m_grid.valueAtIndex(at).height > threshold)
            return float(std::sqrt(heightCellSize * QPoint::dotProduct(at - start, at - start)));
        if (at == end)
            break;
        // Taken once before either step, so that both tests see the same error. When both hold,
        // the walk moves diagonally.
        const int doubledError = 2 * error;
        if (doubledError > -dy) {
            error -= dy;
            at.rx() += stepX;
        }
        if (doubledError < dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
    return float(maxDistance);
}

// Takes degrees, unlike the storm's own direction, and uses a fixed height difference and no
// random deviation. It overwrites the Edge marks with the fetches, so a second call finds only
// cells that still hold Edge.
void WindModule::testFetch(double degrees)
{
    constexpr double heightDifference = 10.0; // m
    int count = 0;
    for (WindCell& cell : m_grid) {
        if (cell.edge != WindCell::Edge)
            continue;
        cell.edge = fetchAlongLine(m_grid.indexOf(&cell), toRadians(degrees), cell.height * longestFetch,
                                   cell.height - heightDifference);
        ++count;
    }
    qDebug() << "calculated fetch for" << count << "pixels";
}
