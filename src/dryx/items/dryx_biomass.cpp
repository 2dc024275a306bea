/*
 * Works out for an active cell how much host biomass it holds, what agent biomass follows from it
 * and whether the cell dies this year. readDefinition() prepares the formulas and creates the
 * grids that the other methods write to, and beginYear() resets the yearly values before the cells
 * are processed. The agent's biomass comes from the growth model, where it feeds on the hosts in
 * steps, or else from the script's handler. notify() clears the biomass of a cell that has died.
 */
#include "dryx/items/dryx_biomass.h"

#include "core/exception.h"
#include "core/random/random_generator.h"
#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"

#include <cmath>

namespace DRYX {

namespace {

/// The host biomass eaten in `duration` years by an agent whose biomass changes evenly from `before` to `after`.
double consumedBiomass(double before, double after, double consumption, double duration)
{
    // The mean biomass times the rate and the time: from 10 to 20 at a consumption of 4 in half a
    // year gives 30 * 4 * 0.5 * 0.5 = 30.
    return (before + after) * consumption * 0.5 * duration;
}

} // namespace

QStringList DryxBiomass::allowedProperties() const
{
    return {"description",        "hostTrees",        "hostBiomass", "mortality",  "growthFunction",
            "growthRateFunction", "growthIterations", "verbose",     "consumption"};
}

void DryxBiomass::readDefinition(const Definition& definition, DryxEvents& events)
{
    m_hostTrees = definition.text("hostTrees");
    m_hostBiomassFormula =
        DryxDynamicExpression(definition.required("hostBiomass", "'hostBiomass' is a required property"));
    if (!definition.optional("growthFunction").isUndefined())
        readGrowthModel(definition);
    m_mortality = DryxDynamicExpression(definition.required("mortality", "'mortality' is a required property"));
    m_verbose = definition.optional("verbose").toBool();

    m_hostBiomass = &agent().createVariable("hostBiomass");
    m_agentBiomass = &agent().createVariable("agentBiomass");
    m_agentImpact = &agent().createVariable("agentImpact");
    events.setup(definition.object(), {Event::Calculate, Event::Exit, Event::Setup, Event::Mortality});
}

void DryxBiomass::readGrowthModel(const Definition& definition)
{
    const auto mandatory = [&](const QString& key) {
        return definition.required(key, QString("'%1' is mandatory if 'growthFunction' is used!").arg(key));
    };
    // The order must match the values that feed() passes to execute(): agent biomass, capacity,
    // growth rate and step length.
    for (const char* variable : {"M", "K", "r", "t"})
        m_growthFunction.addVar(variable);
    m_growthFunction.setExpression(definition.text("growthFunction"));
    // An empty formula leaves the growth model off, but the properties below stay mandatory.
    m_hasGrowthModel = !m_growthFunction.isEmpty();

    m_growthRate = DryxDynamicExpression(mandatory("growthRateFunction"));
    m_growthIterations = mandatory("growthIterations").toInt();
    // feed() divides the year by this number, so it has to be at least 1.
    if (m_growthIterations < 1)
        throw IException("Invalid value: growthIterations < 1!");
    m_consumption = DryxDynamicExpression(mandatory("consumption"));
    if (!m_consumption.isValid())
        throw IException("'consumption' is not a valid expression!");
}

bool DryxBiomass::needsModelThread() const
{
    // A single handler or formula that needs the model's thread binds the whole item to it.
    return events().hasEvent(Event::Calculate) || events().hasEvent(Event::Mortality) ||
           events().hasEvent(Event::Exit) || m_hostBiomassFormula.needsModelThread() ||
           m_mortality.needsModelThread() || m_growthRate.needsModelThread() || m_consumption.needsModelThread() ||
           usesRunningSum(m_growthFunction);
}

void DryxBiomass::beginYear()
{
    // grow() writes no impact for a cell without hosts, which would otherwise keep the value of an
    // earlier year.
    m_agentImpact->initialize(0.0);
    m_hasLoggedInaction = false;
}

void DryxBiomass::processCell(DryxCell& cell)
{
    if (!cell.active)
        return;
    const double hostBiomass = measureHosts(cell);
    m_hostBiomass->valueAtIndex(cell.index) = hostBiomass;
    if (m_hasGrowthModel)
        grow(cell, hostBiomass);
    else
        askForAgentBiomass(cell);
    applyMortality(cell);
    // The biomass is read from the grid again after the mortality step, so a cell that notify()
    // has cleared adds 0.
    cell.group->stats.agentBiomass += m_agentBiomass->valueAtIndex(cell.index);
    events().run(Event::Exit, cell);
}

double DryxBiomass::measureHosts(DryxCell& cell) const
{
    UMO::FMTreeList& trees = cell.checkTreesLoaded();
    const int before = trees.count();
    // The filter works on the cell's own list, held by reference, so it has to run before the
    // formula is evaluated for the cell.
    const int hosts = trees.filter(m_hostTrees);
    if (verbose())
        qCDebug(dryxLog) << "Biomass: filter trees with" << m_hostTrees << "N before:" << before
                         << ", after: " << hosts;

    const double biomass = m_hostBiomassFormula.total(cell);
    // NaN would pass the test for 0 in grow() and spread into the grids and the yearly sum.
    if (std::isnan(biomass))
        throw IException("DryxBiomass: host biomass is NaN! Expr:" + m_hostBiomassFormula.dump());
    if (verbose())
        qCDebug(dryxLog) << "host biomass (cell):" << biomass;
    return biomass;
}

void DryxBiomass::askForAgentBiomass(DryxCell& cell)
{
    double& biomass = m_agentBiomass->valueAtIndex(cell.index);
    const double before = biomass;
    if (events().hasEvent(Event::Calculate)) {
        // Single precision; whatever does not read as a number gives 0.
        const float answer = events().run(Event::Calculate, cell).toString().toFloat();
        if (std::isnan(answer))
            throw IException("DryxBiomass: agent biomass (return of onCalculate) is NaN!");
        biomass = answer;
    } else if (!m_hasLoggedInaction && !m_hasLoggedInaction.exchange(true)) {
        // Without a growth function or a handler the biomass stays as it is; the debug line, in the engine's own
        // words, says once that the item had nothing to compute.
        qCDebug(dryxLog) << "no action... TODO...";
    }
    if (verbose())
        qCDebug(dryxLog) << "biomass before:" << before << ", new biomass:" << biomass;
}

void DryxBiomass::grow(DryxCell& cell, double hostBiomass)
{
    double& agentBiomass = m_agentBiomass->valueAtIndex(cell.index);
    const Budget spring{agentBiomass, hostBiomass};
    const double growthRate = m_growthRate.evaluate(cell);
    // Without hosts the agent dies out here, and its impact stays at the 0 set by beginYear().
    if (hostBiomass == 0.0) {
        if (m_verbose)
            qCDebug(dryxLog) << "host biomass is 0. Setting agentBiomass to 0.";
        agentBiomass = 0.0;
        return;
    }
    const double consumption = m_consumption.evaluate(cell);
    // feed() divides by the consumption to get the capacity.
    if (consumption == 0.0)
        throw IException("a 'consumption' of 0 is not valid!");

    const Budget autumn = feed(cell, spring, growthRate, consumption);
    // The impact is the difference over the whole year, so it includes what was eaten before the
    // agent died out in a later step.
    const double consumed = spring.host - autumn.host;
    if (m_verbose || verbose())
        qCDebug(dryxLog) << "Updated agentBiomass for: " << cell.info() << ":" << autumn.agent
                         << "consumption:" << consumed;
    agentBiomass = autumn.agent;
    m_agentImpact->valueAtIndex(cell.index) = consumed;
}

/// The agent grows in steps towards the biomass that the remaining host can carry. It starves if it eats all of it.
DryxBiomass::Budget DryxBiomass::feed(const DryxCell& cell, Budget budget, double growthRate, double consumption) const
{
    const DryxWrapper variables(cell);
    const double step = 1.0 / m_growthIterations; // years
    for (int i = 0; i < m_growthIterations; ++i) {
        if (m_verbose)
            qCDebug(dryxLog) << cell.info() << "Iteration" << i << "/" << m_growthIterations
                             << ": host biomass:" << budget.host << "agent biomass (before):" << budget.agent
                             << "consumption: " << consumption;
        // With 100 of host, a consumption of 2 and two steps, the capacity is 50. If the agent
        // grows from 10 to 20 in the first step, it eats 30 * 2 * 0.5 * 0.5 = 15, and the second
        // step starts with 85 and a capacity of 42.5.
        const double capacity = budget.host / consumption;
        const double grown = m_growthFunction.execute({budget.agent, capacity, growthRate, step}, &variables);
        if (grown == 0.0) {
            if (m_verbose)
                qCDebug(dryxLog) << cell.info() << "updated agent biomass is 0. Stopping.";
            // The step in which the agent vanishes eats nothing, but the losses of earlier steps
            // remain.
            return {0.0, budget.host};
        }
        budget = {grown, budget.host - consumedBiomass(budget.agent, grown, consumption, step)};
        if (budget.host < 0.0) {
            if (m_verbose)
                qCDebug(dryxLog) << "updated host biomass is 0. Stopping.";
            // The host is set to 0 and not left negative, so grow() counts exactly the biomass of
            // the spring as consumed.
            return {0.0, 0.0};
        }
    }
    return budget;
}

void DryxBiomass::applyMortality(DryxCell& cell) const
{
    const double chance = m_mortality.evaluate(cell);
    // The negated comparison lets a cell survive if its chance is NaN.
    if (!(chance > drandom()))
        return;
    // The cell dies before the handler runs, so the script meets it in its new state.
    cell.die();
    events().run(Event::Mortality, cell);
    if (verbose())
        qCDebug(dryxLog) << "cell died due to mortality: index" << cell.info();
}

void DryxBiomass::notify(DryxCell& cell, CellEvent event)
{
    // A script can still reach the cells of an agent whose set-up failed before the grids were made.
    if (event != CellEvent::Died || !m_agentBiomass)
        return;
    // agentImpact is left alone, since what the cell consumed this year still counts after its
    // death.
    m_hostBiomass->valueAtIndex(cell.index) = 0.0;
    m_agentBiomass->valueAtIndex(cell.index) = 0.0;
}

} // namespace DRYX
