/*
 * Turns the state of a unit's stands into harvest targets for its scheduler. planUpdate() takes
 * stock, blends the final harvests planned by the scheduler with a sustained yield and keeps the
 * result as the annual target. updatePlan() then compares the harvest booked through
 * addRealizedHarvest() with that target and passes on a corrected one. It relies on the area found
 * by planUpdate() and throws while that is 0. Harvests are booked in m³ but targets are per
 * hectare, so the area links the two.
 */
#include "umo/agents/fm_unit.h"

#include "core/exception.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/lists/fm_tree_list.h"
#include "umo/logging.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

#include <algorithm>

namespace UMO {
namespace {

constexpr double matureShareOfRotation = 0.8;
constexpr double finalHarvestShare = 0.85; ///< of the whole yield; thinnings bring the rest
constexpr double smallestTarget = 0.01;    ///< m³/ha/yr; the scheduler divides by its targets

/// m³/ha/yr: the increment, scaled by how old the forest is against a normal forest, whose mean age is U / 2.
double sustainedYield(double increment, double meanAge, double U)
{
    // At a mean age of U / 2 this is the increment itself. A younger forest gets less: increment
    // 6, mean age 40 and U 100 give 2 * 6 * 40 / 100 = 4.8.
    return 2.0 * increment * meanAge / U;
}

/// The target (m³/ha/yr) that works a deviation off within the agent's rebound time.
double correctedTarget(double target, double deviation, const SchedulerOptions& options)
{
    // A positive deviation, meaning too much was cut, lowers the target: target 5, deviation 1 and
    // a rebound time of 10 give (1 - 0.2 / 10) * 5 = 4.9. A target of 0 skips the division and
    // ends at the minimum below.
    const double relativeDeviation = target != 0.0 ? deviation / target : 0.0;
    const double corrected = (1.0 - relativeDeviation / options.scheduleRebounceDuration) * target;
    return std::min(std::max(corrected, options.minScheduleHarvest), options.maxScheduleHarvest);
}

} // namespace

FMUnit::FMUnit(QString id, Agent& agent)
    : m_id(std::move(id)), m_agent(agent), m_scheduler(std::make_unique<Scheduler>(this))
{}

FMUnit::~FMUnit() = default;

void FMUnit::planUpdate()
{
    double plannedFinal = 0.0;
    double plannedThinning = 0.0;
    m_scheduler->plannedHarvests(plannedFinal, plannedThinning);
    // Both counters restart together, since harvestSinceLastUpdate() is their difference. The
    // deviation is not reset and carries over into the new plan.
    m_realizedHarvest = m_realizedAtLastUpdate = 0.0;
    m_planRequested = false;

    takeStock();
    if (m_area == 0.0)
        return;

    const double yield = sustainedYield(m_MAI, m_meanAge, m_U) * m_agent.schedulerOptions().harvestIntensity;
    const double finalYield = finalHarvestShare * yield;
    if (m_scheduler->enabled())
        qCDebug(umoLog) << "plan-update for unit" << m_id << ": h-tot:" << yield << "h_reg:" << finalYield
                        << "h_thi:" << std::max(0.0, yield - finalYield) << "of total volume:" << m_totalVolume;

    const double sustainedWeight = m_agent.useSustainableHarvest();
    // The weight blends two plans: 5000 m³ planned on 100 ha is 5 a year, and with weight 0.4 and
    // a final yield of 4 the target is 5 * 0.6 + 0.4 * 4 = 4.6.
    m_annualTarget =
        std::max(0.0, plannedFinal / yearsPerPlan / m_area * (1.0 - sustainedWeight) + sustainedWeight * finalYield);
    m_thinningTarget = plannedThinning / yearsPerPlan / m_area;
    if (m_scheduler->enabled())
        setSchedulerTargets(m_annualTarget);
}

/// The inventory of the unit's stands.
void FMUnit::takeStock()
{
    const std::vector<FMStand*> inventoried = stands();
    FMStand::reloadAll(inventoried);
    WenkScript::treeList().bindStand(nullptr);

    double increment = 0.0;
    double matureIncrement = 0.0;
    double age = 0.0;
    double volume = 0.0;
    m_area = 0.0;
    for (FMStand* stand : inventoried) {
        const double area = stand->area();
        m_area += area;
        increment += stand->calculateMAI() * area;
        age += stand->absoluteAge() * area;
        volume += stand->volume() * area;
        // The strict comparison keeps a stand of age 0 out, so the division is never by 0. The sum
        // is later spread over the whole area: 300 m³/ha at age 100 on 10 of 40 ha adds 0.75 to
        // the HDZ.
        if (stand->absoluteAge() > matureShareOfRotation * stand->U())
            matureIncrement += stand->volume() / stand->absoluteAge() * area;
    }
    if (m_area == 0.0)
        return;

    m_MAI = increment / m_area;
    m_HDZ = matureIncrement / m_area;
    m_meanAge = age / m_area;
    m_totalVolume = volume;
}

void FMUnit::updatePlan()
{
    if (m_area == 0.0)
        throw IException("FMUnit:updatePlan: unit area = 0???");
    // Read this before the next line moves the mark, or the difference would be 0. The mark moves
    // even when the scheduler is disabled.
    const double annualHarvest = harvestSinceLastUpdate();
    m_realizedAtLastUpdate = m_realizedHarvest;
    if (!m_scheduler->enabled())
        return;

    const SchedulerOptions& options = m_agent.schedulerOptions();
    const double delta = annualHarvest / m_area - m_annualTarget;
    // The new difference decays along with the old sum: 1 plus 0.5 at a rate of 0.9 leaves 1.35.
    m_deviation = (m_deviation + delta) * options.deviationDecayRate;
    qDebug() << "UMO-plan-deviation: annual harvest:" << annualHarvest << "target: " << m_annualTarget
             << "delta:" << delta << "total deviation:" << m_deviation;
    // Only the scheduler gets the corrected value. m_annualTarget stays as planned, so corrections
    // do not compound from year to year.
    setSchedulerTargets(correctedTarget(m_annualTarget, m_deviation, options));
}

void FMUnit::setSchedulerTargets(double finalHarvestTarget)
{
    m_scheduler->setHarvestTargets(std::max(smallestTarget, finalHarvestTarget),
                                   std::max(smallestTarget, m_thinningTarget));
}

void FMUnit::runAgent()
{
    if (m_stands.empty())
        throw IException("Invalid stand in FMUnit::runAgent");
    // The function runs once for the unit, but the script context takes a stand, so the one added
    // last represents the unit.
    FMStand* newest = m_stands.back();
    WenkScript::setExecutionContext(newest, /*withAgent=*/true);

    const AgentType& type = m_agent.type();
    if (const std::optional<QString> result = type.callFunction("run"))
        qCDebug(umoLog) << "running agent-function 'run' for unit" << m_id << ":" << *result;
    else if (newest->trace())
        qCDebug(umoLog) << "function 'run' is not a valid function of agent-type" << type.name();
}

double FMUnit::annualThinningHarvest() const
{
    double volume = 0.0;
    for (const FMStand* stand : stands())
        volume += stand->thinningHarvest();
    return volume;
}

void FMUnit::resetHarvestCounter()
{
    m_scheduler->resetExtraHarvest();
}

QStringList FMUnit::info() const
{
    return {QString("(accumulated) harvest: %1").arg(m_realizedHarvest),
            QString("MAI: %1").arg(m_MAI),
            QString("HDZ: %1").arg(m_HDZ),
            QString("average age: %1").arg(m_meanAge),
            QString("decadal plan: %1").arg(m_annualTarget),
            QString("current plan: %1").arg(m_scheduler->finalCutTarget())};
}

} // namespace UMO
