// The flight of the bark beetle: generation by generation, cohorts leave the infested pixels and attack others.

#include "plugins/barkbeetle/bark_beetle_module.h"

#include "core/debug_timer.h"
#include "core/grid/grid_runner.h"
#include "core/random/random_generator.h"
#include "scripting/script_support.h"
#include "umo/forest_management_engine.h"

#include <algorithm>
#include <cmath>

namespace {

int roundHalfUp(double value)
{
    return wholePart(std::floor(value + 0.5));
}

/// The probability that at least one of several cohorts overcomes the defence of the trees.
double colonizationProbability(double perCohort, int cohorts)
{
    return 1.0 - std::pow(1.0 - limit(perCohort, 0.0, 1.0), cohorts);
}

/// The offset in pixels of a flight over `distance` (m) at `angle` (radians, clockwise from north).
QPoint flightOffset(double distance, double angle)
{
    return {roundHalfUp(std::sin(angle) * distance / heightCellSize),
            roundHalfUp(std::cos(angle) * distance / heightCellSize)};
}

/// The first host among the neighbours of a pixel, searching from a random one; null if there is none.
BarkBeetleCell* findHostNextTo(Grid<BarkBeetleCell>& grid, const QPoint& pixel)
{
    GridRunner runner(grid);
    runner.setPosition(pixel);
    const auto neighbours = runner.neighbours8();
    const std::size_t first = irandom(int(neighbours.size()));
    for (std::size_t i = 0; i < neighbours.size(); ++i)
        if (BarkBeetleCell* neighbour = neighbours[(first + i) % neighbours.size()]; neighbour && neighbour->isHost())
            return neighbour;
    return nullptr;
}

} // namespace

/// Pixels are always taken row by row, which fixes the order of the random draws.
void BarkBeetleModule::barkbeetleSpread(int iteration)
{
    const DebugTimer timer("BBSpread");
    const double outbreakDuration =
        std::max(drandomRange(m_parameters.outbreakDurationMin, m_parameters.outbreakDurationMax), 1.0);

    std::vector<int> infested;
    std::vector<int> attacked;
    for (int pixel = 0; pixel < m_grid.count(); ++pixel) {
        const BarkBeetleCell& cell = m_grid.valueAtIndex(pixel);
        if (cell.infested)
            infested.push_back(pixel);
        if (cell.n > 0) // cohorts that a management script has just put there
            attacked.push_back(pixel);
    }

    for (int generation = 1; generation <= m_statistics.maxGenerations; ++generation) {
        for (const int pixel : infested) {
            BarkBeetleRUCell* unit = unitCellOf(pixel);
            if (!unit || unit->generations < generation)
                continue; // the brood stays until next year
            BarkBeetleCell& cell = m_grid.valueAtIndex(pixel);
            const int cohorts = emergingCohorts(cell, *unit, outbreakDuration);
            m_statistics.spreadCohorts += cohorts;
            killPixel(cell, *unit, iteration > 0 ? iteration + 1 : generation);
            if (!sanitationTreatment(m_grid.cellCenterPoint(pixel)))
                sendCohorts(pixel, cohorts, attacked);
        }

        std::sort(attacked.begin(), attacked.end());
        infested.clear();
        for (const int pixel : attacked)
            if (colonize(m_grid.valueAtIndex(pixel)))
                infested.push_back(pixel);
        attacked.clear();
    }
}

/// Fewer cohorts emerge as an outbreak ages and the beetle's enemies catch up.
int BarkBeetleModule::emergingCohorts(const BarkBeetleCell& cell, const BarkBeetleRUCell& unit,
                                      double outbreakDuration) const
{
    const bool withSisterBrood = unit.generations < 2.0 && unit.addSisterBrood;
    const int bred = withSisterBrood ? m_parameters.cohortsPerSisterbrood : m_parameters.cohortsPerGeneration;
    const double relativeAge = limit((m_year - double(cell.outbreakYear)) / outbreakDuration, 0.0, 1.0);
    return roundHalfUp((1.0 - m_parameters.outbreakDurationMortalityFormula.calculate(relativeAge)) * bred);
}

void BarkBeetleModule::killPixel(BarkBeetleCell& cell, BarkBeetleRUCell& unit, int killedIteration)
{
    cell.infested = false;
    cell.killed = true;
    cell.killedIteration = killedIteration;
    ++cell.nEvents;
    unit.hasKilledPixels = true;
    ++m_statistics.killedPixels;
    m_statistics.maxKilledIteration = std::max(m_statistics.maxKilledIteration, killedIteration);
}

/// Whether the infested trees at a point are taken away before the beetles leave them.
bool BarkBeetleModule::sanitationTreatment(const QPointF& point) const
{
    if (m_parameters.sanitationTreatmentProbability > 0.0)
        return m_parameters.sanitationTreatmentProbability > drandom();
    const UMO::ForestManagementEngine* management = UMO::ForestManagementEngine::current();
    return management && management->checkSanitation(point);
}

/// Adds the pixels that get their first cohort of this generation to `attacked`.
void BarkBeetleModule::sendCohorts(int source, int cohorts, std::vector<int>& attacked)
{
    for (int cohort = 0; cohort < cohorts; ++cohort) {
        BarkBeetleCell* host = flyFrom(m_grid.indexOf(source));
        if (!host)
            continue;
        if (++host->n == 1)
            attacked.push_back(int(host - m_grid.begin()));
        ++host->nLanded;
        host->outbreakYearSum += m_grid.valueAtIndex(source).outbreakYear;
    }
}

/// The host pixel on which one cohort lands; null when it is lost.
BarkBeetleCell* BarkBeetleModule::flyFrom(const QPoint& source)
{
    const double distance = m_parameters.spreadKernel.get();
    const QPoint target = source + flightOffset(distance, 2.0 * pi * drandom());
    if (target == source || !m_grid.isIndexValid(target))
        return nullptr;
    BarkBeetleCell& cell = m_grid.valueAtIndex(target);
    if (cell.deadwood != Deadwood::None && m_parameters.deadTreeSelectivity > drandom())
        return nullptr;
    return cell.isHost() ? &cell : findHostNextTo(m_grid, target);
}

/// Whether the cohorts that have landed on a pixel succeed.
bool BarkBeetleModule::colonize(BarkBeetleCell& cell)
{
    m_statistics.landedCohorts += cell.n;
    ++m_statistics.landedPixels;
    const double probability =
        colonizationProbability(m_parameters.colonizeProbabilityFormula.calculate(cell.treeStress), cell.n);
    cell.pColonize = std::max(cell.pColonize, float(probability));

    if (probability > drandom()) {
        cell.infest(cell.outbreakYearSum / float(cell.n));
        ++m_statistics.newlyInfested;
    }
    cell.n = 0;
    cell.outbreakYearSum = 0.f;
    return cell.infested;
}
