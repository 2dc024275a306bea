// The spread of one fire: a cellular automaton in which every burning cell has one chance to light its neighbours.

#include "plugins/fire/fire_module.h"

#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "model/landscape/dem.h"
#include "model/model.h"
#include "model/unit/trees_by_cell.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Neighbour
{
    QPoint offset;
    double direction; ///< degrees, as the wind term takes it
    double distance;  ///< m
};

constexpr double diagonal = 28.2842712; // m

/// Most of these directions are not those of the compass. Fire shapes and calibrated fire sizes rest on them.
constexpr std::array<Neighbour, 8> neighbours{{
    {{0, 1}, 0.0, fireCellSize},
    {{1, 0}, 90.0, fireCellSize},
    {{-1, 0}, 180.0, fireCellSize},
    {{0, -1}, 270.0, fireCellSize},
    {{1, 1}, 45.0, diagonal},
    {{-1, 1}, 135.0, diagonal},
    {{1, -1}, 225.0, diagonal},
    {{-1, -1}, 315.0, diagonal},
}};

/// The probability that at least one of two independent chances comes true. It stays below 1, which in the spread
/// grid stands for a burning cell.
float combinedChance(float first, double second)
{
    const auto combined = float(1.0 - (1.0 - std::min(second, 1.0)) * (1.0 - first));
    return std::min(combined, std::nextafter(1.f, 0.f));
}

} // namespace

/// The front of one fire. Its cells are always taken row by row, which fixes the order of the random draws.
class FireModule::Spread
{
public:
    explicit Spread(FireModule& fire)
        : m_fire(fire), m_grid(fire.m_spreadGrid), m_terrain(*GlobalSettings::instance().model()->dem())
    {}

    /// Sets a cell on fire; false when it has too little fuel.
    bool light(int cell)
    {
        m_fire.markCell(cell, burning);
        return m_fire.burnPixel(cell, m_trees);
    }

    void planSize(int start);
    /// Spreads from the cells of `front`, of which `cellsBurned` have had fuel.
    void probabilisticSpread(std::vector<int> front, int cellsBurned);

private:
    bool advance();
    bool threatenNeighbours();
    void calcSpreadProbability(const QPoint& source, double elevation, double rLand, const Neighbour& neighbour);
    void igniteThreatenedCells();
    bool keepsBurning(int cell);
    void finish();

    float elevationOf(const QPoint& cell) const;
    QRect spreadArea() const;
    int maxCells() const { return wholePart(m_plannedSize / fireCellArea); }
    float doneState() const { return float(m_iteration + 1); }

    FireModule& m_fire;
    const FloatGrid& m_grid;
    const DEM& m_terrain;
    TreesByCell m_trees{fireCellSize};

    std::vector<int> m_front;
    std::vector<int> m_threatened;
    int m_iteration = 1;
    int m_cells = 0; ///< that have caught fire

    // Each cell that catches fire votes for the size that the fire would have had if it had started on that unit.
    double m_plannedSize = 0.0;  ///< m², the mean of the votes
    double m_relativeSize = 0.0; ///< the drawn size over the average one of the first unit
    double m_sizeVotes = 0.0;    ///< m², summed
};

void FireModule::spreadFromCell(int start)
{
    Spread spread(*this);
    spread.planSize(start);
    if (spread.light(start))
        spread.probabilisticSpread({start}, 1);
}

void FireModule::spreadFromBorder(int start, const std::vector<int>& border)
{
    Spread spread(*this);
    int cellsBurned = 0;
    for (const int cell : border)
        cellsBurned += spread.light(cell);
    qDebug() << "burn-in:" << cellsBurned << "of" << border.size() << "px could burn (enough veg/fuel)";
    spread.planSize(start);
    spread.probabilisticSpread(border, std::max(cellsBurned, 1));
}

void FireModule::Spread::planSize(int start)
{
    const FireRUData& data = m_fire.dataOf(start);
    const double drawnSize = m_fire.calculateFireSize(data); // also for a prescribed size, for the sake of the script
    m_plannedSize = m_fire.m_prescribedFireSize >= 0.0 ? m_fire.m_prescribedFireSize : drawnSize;
    m_relativeSize = m_plannedSize / data.averageFireSize;

    FireEvent& event = m_fire.m_event;
    event = {event.origin, event.wind}; // the totals start from 0
    event.plannedSize = wholePart(std::round(m_plannedSize));
}

void FireModule::Spread::probabilisticSpread(std::vector<int> front, int cellsBurned)
{
    m_front = std::move(front);
    m_cells = cellsBurned;
    m_sizeVotes = m_cells * m_plannedSize;
    while (m_cells < maxCells())
        if (!advance())
            break;
    finish();
}

/// One iteration; false when the fire is over.
bool FireModule::Spread::advance()
{
    constexpr int maxIterations = 10000;
    const int cellsBefore = m_cells;
    if (!threatenNeighbours())
        return false;
    igniteThreatenedCells();

    m_plannedSize = m_sizeVotes / m_cells;
    if (m_cells >= maxCells())
        return false;
    qDebug() << "Iter: " << m_iteration << "cells burned:" << m_cells << "(from " << maxCells()
             << "), spread-rect:" << spreadArea();

    ++m_iteration;
    if (m_cells == cellsBefore) {
        qDebug() << "Firespread: a round without new burning cells - exiting!";
        return false;
    }
    if (m_iteration > maxIterations) {
        qDebug() << "Firespread: maximum number of iterations (10000) reached!";
        return false;
    }
    return true;
}

/// The front burns out and leaves its neighbours their chances of catching fire. False when it meets unknown terrain.
bool FireModule::Spread::threatenNeighbours()
{
    m_threatened.clear();
    for (const int cell : m_front) {
        const QPoint source = m_grid.indexOf(cell);
        const float elevation = elevationOf(source);
        if (elevation == DEM::noHeight) {
            const QPointF centre = m_grid.cellCenterPoint(source);
            qDebug() << "Fire-Spread: invalid elevation at " << centre.x() << "/" << centre.y();
            qDebug() << "value is: " << elevation;
            return false;
        }
        const double rLand = m_fire.dataOf(cell).rLand;
        for (const Neighbour& neighbour : neighbours)
            calcSpreadProbability(source, elevation, rLand, neighbour);
        m_fire.markCell(cell, doneState());
    }
    std::sort(m_threatened.begin(), m_threatened.end());
    m_threatened.erase(std::unique(m_threatened.begin(), m_threatened.end()), m_threatened.end());
    return true;
}

void FireModule::Spread::calcSpreadProbability(const QPoint& source, double elevation, double rLand,
                                               const Neighbour& neighbour)
{
    const QPoint target = source + neighbour.offset;
    if (!m_grid.isIndexValid(target) || m_grid.valueAtIndex(target) >= burning)
        return;
    const float targetElevation = elevationOf(target);
    if (targetElevation == DEM::noHeight)
        return;

    const double slope = (targetElevation - elevation) / neighbour.distance;
    const double reach = windFactor(m_fire.m_event.wind, neighbour.direction) + slopeFactor(slope);
    const double probability = spreadProbability(reach, neighbour.distance) * rLand;
    const int cell = m_grid.linearIndex(target);
    m_fire.markCell(cell, combinedChance(m_grid.valueAtIndex(cell), probability));
    m_threatened.push_back(cell);
}

void FireModule::Spread::igniteThreatenedCells()
{
    m_front.clear();
    for (const int cell : m_threatened) {
        const float chance = m_grid.valueAtIndex(cell);
        if (!(chance > 0.f))
            continue;
        if (chance <= drandom() || !m_fire.dataOf(cell).ru)
            m_fire.markCell(cell, 0.f);
        else if (keepsBurning(cell))
            m_front.push_back(cell);
        else
            m_fire.markCell(cell, doneState());
    }
}

/// Burns a cell that has caught fire, and tells whether it will pass the fire on.
bool FireModule::Spread::keepsBurning(int cell)
{
    const FireRUData& data = m_fire.dataOf(cell);
    ++m_cells;
    m_sizeVotes += m_relativeSize * data.averageFireSize;
    if (!light(cell))
        return false;
    const bool mayGoOut = data.fireExtinctionProb > 0.0 && m_cells * fireCellArea > data.minFireSize;
    return !(mayGoOut && data.fireExtinctionProb > drandom());
}

void FireModule::Spread::finish()
{
    const double burnedArea = m_cells * fireCellArea;
    qDebug() << "Fire:probabilistic spread: used " << m_iteration
             << "iterations. Planned (ha/cells):" << m_plannedSize / squareMetresPerHectare << "/" << maxCells()
             << "burned (ha/cells):" << burnedArea / squareMetresPerHectare << "/" << m_cells;
    m_fire.m_event.iterations = m_iteration - 1;
    m_fire.m_event.burnedArea = wholePart(burnedArea);
}

float FireModule::Spread::elevationOf(const QPoint& cell) const
{
    const float* elevation = m_terrain.cellAt(m_grid.cellCenterPoint(cell));
    return elevation ? *elevation : DEM::noHeight;
}

/// The cells that the front can reach in its next step.
QRect FireModule::Spread::spreadArea() const
{
    QRect area;
    for (const int cell : m_front)
        area |= QRect(m_grid.indexOf(cell) - QPoint(1, 1), QSize(3, 3));
    return area & QRect(0, 0, m_grid.sizeX(), m_grid.sizeY());
}
