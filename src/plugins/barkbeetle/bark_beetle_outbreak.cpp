// The start of the bark beetle's season: what the weather allows, what survives the winter, and where outbreaks begin.

#include "plugins/barkbeetle/bark_beetle_module.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "plugins/barkbeetle/bark_beetle_generations.h"
#include "processes/climate/climate.h"
#include "umo/forest_management_engine.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int monthsPerSeason = 3;

/// Spring begins with March; winter is made of December, January and February of the same year.
SeasonalValues seasonalSums(const MonthlyValues& months)
{
    // Months count from 0, so 2 is March. At i = 9 the index is (2 + 9) % 12 = 11, December, and i
    // = 10 and 11 wrap round to January and February, which fills the last season.
    constexpr int march = 2;
    SeasonalValues sums{};
    for (int i = 0; i < monthsPerYear; ++i)
        sums[i / monthsPerSeason] += months[(march + i) % monthsPerYear];
    return sums;
}

/// The probability whose odds are `factor` times those of `probability`.
double withScaledOdds(double probability, double factor)
{
    // The odds of a certain event are infinite, and the division below would be by zero. Only a
    // factor of 0 or less brings such a probability down.
    if (probability >= 1.0)
        return factor > 0.0 ? 1.0 : 0.0;
    // A probability of 0.2 has odds of 0.25; a factor of 2 makes them 0.5, and 0.5 / 1.5 gives
    // 0.33. However large the factor, the result does not exceed 1.
    const double odds = probability / (1.0 - probability) * factor;
    return odds / (odds + 1.0);
}

} // namespace

void BarkBeetleModule::calculateGenerations()
{
    const DebugTimer timer("BB:generations");
    const std::vector<ResourceUnit*>& units = GlobalSettings::instance().model()->units();
    ParallelRunner::forEach(units.size(), [&](std::size_t i) {
        const BarkBeetleGenerations season(*units[i]->climate(), units[i]->leafAreaIndex());
        BarkBeetleRUCell& cell = cellOf(*units[i]);
        cell.scanned = false;
        cell.hasKilledPixels = false;
        cell.generations = season.generations();
        cell.addSisterBrood = season.hasSisterBrood();
        // A winter spans two calendar years, so the late frost days stored by the previous call
        // are added to this year's early ones. This must happen before the next line overwrites
        // them: 12 stored and 20 early days give 32.
        cell.coldDays = cell.coldDaysLate + season.frostDaysEarly();
        cell.coldDaysLate = season.frostDaysLate();
    });

    // Gathered after the parallel loop, in one thread, as the tasks would otherwise compete for
    // the same maximum. The cast drops the fraction, so 2.6 generations count as 2.
    m_statistics.maxGenerations = 0;
    for (const BarkBeetleRUCell& cell : m_ruGrid)
        m_statistics.maxGenerations = std::max(m_statistics.maxGenerations, int(cell.generations));
}

void BarkBeetleModule::calculateOutbreakFactor()
{
    const ReferenceClimate& reference = m_parameters.referenceClimate;
    SeasonalValues rain = seasonalSums(m_referenceClimate->monthlyPrecipitation());
    SeasonalValues warmth = seasonalSums(m_referenceClimate->monthlyTemperature());
    // Rain becomes a ratio of sums and warmth a difference of means, so a season like the
    // reference gives 1 and 0. Rain of 240 mm against 200 mm gives 1.2; monthly means of 8, 12 and
    // 16 °C average 12, which is 2 above a reference of 10.
    for (std::size_t season = 0; season < rain.size(); ++season) {
        rain[season] /= reference.precipitation[season];
        warmth[season] = warmth[season] / monthsPerSeason - reference.temperature[season];
    }
    // The values are matched by position, so their order must be that in which
    // climateSensitivity() adds the variables.
    const double factor = m_parameters.outbreakClimateSensitivityFormula.execute(
        {rain[0], rain[1], rain[2], rain[3], warmth[0], warmth[1], warmth[2], warmth[3]});
    // Negative odds have no meaning. At 0, a background probability can start no outbreak this
    // year.
    m_outbreakFactor = std::max(factor, 0.0);
    qDebug() << "Barkbeelte: rc:" << m_outbreakFactor;
}

void BarkBeetleModule::startSpots(int iteration)
{
    for (int pixel = 0; pixel < m_grid.count(); ++pixel) {
        BarkBeetleCell& cell = m_grid.valueAtIndex(pixel);
        // The branches exclude each other, so a pixel that dies out over winter gets no background
        // outbreak in the same pass.
        if (cell.infested)
            overwinter(pixel);
        else if (cell.isHost())
            tryOutbreak(cell);

        cell.n = 0;
        cell.nLanded = 0;
        cell.outbreakYearSum = 0.f;
        cell.killed = false;
        cell.killedIteration = 0;
        // A repeated run keeps the colonisation probabilities it finds; the other spread results
        // start afresh in every run.
        if (iteration == 0)
            cell.pColonize = 0.f;
    }

    // Must come before activateDeadwood(), which infests all windthrow that is left without a
    // further draw.
    dropUnsuitableWindthrow();
    activateDeadwood();
    if (alertManagement())
        activateDeadwood(); // there may be trap trees now
}

void BarkBeetleModule::overwinter(int pixel)
{
    ++m_statistics.infestedAtStart;
    bool diesOut = m_parameters.baseWinterMortality > drandom();
    // The frost draw is made only for pixels that survive the base mortality, so the two combine:
    // 0.5 and 0.3 give 0.5 + 0.5 * 0.3 = 0.65. Pixels in the buffer have no unit and count as
    // having no cold days.
    if (!diesOut) {
        const BarkBeetleRUCell* unit = unitCellOf(pixel);
        const double frostMortality = m_parameters.winterMortalityFormula.calculate(unit ? unit->coldDays : 0);
        diesOut = frostMortality > drandom();
    }
    if (diesOut) {
        m_grid.valueAtIndex(pixel).infested = false;
        ++m_statistics.winterMortality;
    }
}

void BarkBeetleModule::tryOutbreak(BarkBeetleCell& cell)
{
    constexpr int initialOutbreakAges = 4; // 0 to 3 years
    // In year 1 a positive initial probability replaces the background one for all hosts. The
    // start is backdated, to a year from -2 to 1.
    if (m_year == 1 && m_parameters.initialInfestationProbability > 0.0) {
        if (m_parameters.initialInfestationProbability > drandom())
            cell.infest(float(m_year - irandom(initialOutbreakAges)));
    } else if (cell.backgroundInfestationProbability > 0.f) {
        if (withScaledOdds(cell.backgroundInfestationProbability, m_outbreakFactor) > drandom())
            cell.infest(float(m_year));
    }
    if (cell.infested)
        ++m_statistics.backgroundActivations;
}

void BarkBeetleModule::dropUnsuitableWindthrow()
{
    // Nothing could be dropped at 1 or above, so no random numbers are spent.
    if (m_parameters.stormInfestationProbability >= 1.0)
        return;
    for (BarkBeetleCell& cell : m_grid)
        if (cell.deadwood == Deadwood::Windthrow && drandom() > m_parameters.stormInfestationProbability)
            cell.deadwood = Deadwood::None;
}

/// Windthrow is infested, and all breeding material draws in the beetles around it. Also counts the infested pixels.
void BarkBeetleModule::activateDeadwood()
{
    // Both counts restart from 0 because startSpots() may call this twice, and the second pass
    // counts every pixel again.
    m_statistics.stormActivations = 0;
    for (BarkBeetleRUCell& unit : m_ruGrid)
        unit.infestedPixels = 0;

    for (int pixel = 0; pixel < m_grid.count(); ++pixel) {
        BarkBeetleCell& cell = m_grid.valueAtIndex(pixel);
        if (cell.deadwood == Deadwood::Windthrow || cell.deadwood == Deadwood::TrapTrees)
            markVicinity(m_grid.indexOf(pixel));
        if (cell.deadwood == Deadwood::Windthrow) {
            cell.infest(float(m_year));
            ++m_statistics.stormActivations;
        }
        // Counted after the infestation above, so this year's windthrow is included. Pixels in the
        // buffer belong to no unit and are left out.
        if (BarkBeetleRUCell* unit = cell.infested ? unitCellOf(pixel) : nullptr)
            ++unit->infestedPixels;
    }
}

// Covers a square of 5 x 5 pixels, cut off at the edge of the grid. Only pixels without deadwood
// change, so windthrow and trap trees keep their kind where squares overlap.
void BarkBeetleModule::markVicinity(const QPoint& centre)
{
    constexpr int reach = 2; // pixels
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            if (m_grid.isIndexValid(x, y) && m_grid.valueAtIndex(x, y).deadwood == Deadwood::None)
                m_grid.valueAtIndex(x, y).deadwood = Deadwood::Vicinity;
}

/// Tells the management engine of the units on which beetles are about to fly. True if any stand has reacted.
bool BarkBeetleModule::alertManagement()
{
    UMO::ForestManagementEngine* management = UMO::ForestManagementEngine::current();
    if (!management)
        return false;
    bool reacted = false;
    // Relies on the pixel counts of activateDeadwood(). The |= calls the engine for every unit
    // that qualifies, where || would stop notifying after the first stand that reacts.
    for (const ResourceUnit* unit : GlobalSettings::instance().model()->units())
        if (const BarkBeetleRUCell& cell = cellOf(*unit); cell.generations >= 1.0 && cell.infestedPixels > 0)
            reacted |= management->notifyBarkBeetleAttack(unit, cell.generations, cell.infestedPixels);
    return reacted;
}
