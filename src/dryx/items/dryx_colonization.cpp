/*
 * Turns inactive cells that the agent has reached into active ones, one cell at a time.
 * processCell() tests a cell in a fixed order: dispersal filter, cell filters, search for a host
 * and last the script's veto; the first refusal ends the work on it. What passes goes to
 * colonize(), which stores the starting biomass under the index that completeSetup() has looked
 * up, so that step has to come first.
 */
#include "dryx/items/dryx_colonization.h"

#include "core/exception.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"

namespace DRYX {

namespace {

/// An optional setting, which is logged under `label` if it is given.
QJSValue logged(const Definition& definition, const char* key, const char* label)
{
    QJSValue value = definition.optional(key);
    if (!value.isUndefined())
        qCDebug(dryxSetupLog) << label << value.toString();
    return value;
}

DryxConstraints readFilters(const Definition& definition, const char* key, const char* label)
{
    const QJSValue value = logged(definition, key, label);
    return value.isUndefined() ? DryxConstraints() : DryxConstraints(value);
}

} // namespace

QStringList DryxColonization::allowedProperties() const
{
    return {"description",     "speciesFilter", "cellFilter",         "treeFilter",
            "dispersalFilter", "saplingFilter", "initialAgentBiomass"};
}

void DryxColonization::readDefinition(const Definition& definition, DryxEvents& events)
{
    m_dispersalFilter = DryxDynamicExpression(definition.required("dispersalFilter", "required property."));
    logged(definition, "speciesFilter", "species filter: "); // accepted, and without effect
    m_cellFilters = readFilters(definition, "cellFilter", "cell filter: ");
    m_treeFilters = readFilters(definition, "treeFilter", "tree filter: ");
    m_saplingFilters = readFilters(definition, "saplingFilter", "sapling filter: ");
    m_initialAgentBiomass =
        DryxDynamicExpression::optional(logged(definition, "initialAgentBiomass", "initial agent biomass: "));
    events.setup(definition.object(), {Event::Calculate, Event::Setup});
}

void DryxColonization::completeSetup()
{
    // Looked up here and not in readDefinition(), because another item may register the variable
    // and all items are set up by now. A negative index is accepted as long as no initial biomass
    // is given.
    m_agentBiomassIndex = agent().variables().variableIndex("agentBiomass");
    if (m_initialAgentBiomass.isValid() && m_agentBiomassIndex < 0)
        throw IException(
            "DryxColonization: initial agent biomass requires that the 'agentBiomass' variable is available");
}

bool DryxColonization::needsModelThread() const
{
    return events().hasEvent(Event::Calculate) || m_dispersalFilter.needsModelThread() ||
           m_cellFilters.needsModelThread() || m_treeFilters.needsModelThread() ||
           m_saplingFilters.needsModelThread() || m_initialAgentBiomass.needsModelThread();
}

void DryxColonization::processCell(DryxCell& cell)
{
    // The negated comparison also turns away NaN, for which a plain test for <= 0 would be false.
    if (cell.active || !(m_dispersalFilter.evaluate(cell) > 0.0))
        return;
    if (verbose())
        qCDebug(dryxLog) << "DryxCol:runCell:" << cell.info();
    // Counted ahead of the other tests: if 10 cells are reached and 4 of them pass, NColonizable
    // grows by 10 and NNewlyColonized by 4.
    ++cell.group->stats.NColonizable;
    if (m_cellFilters.acceptsCell(cell) && hasHost(cell) && !isVetoed(cell))
        colonize(cell);
}

/// Either a tree or a sapling will do. Filters that are mere numbers ask for no host.
bool DryxColonization::hasHost(DryxCell& cell) const
{
    // With a real tree filter and a plain number for saplings, only a tree counts as host. With
    // two plain numbers the last term below accepts the cell.
    const bool needsTree = !m_treeFilters.isConst();
    const bool needsSapling = !m_saplingFilters.isConst();
    const bool hasTree = needsTree && m_treeFilters.findsTree(cell);
    const bool hasSapling = needsSapling && m_saplingFilters.findsSapling(cell);
    return hasTree || hasSapling || (!needsTree && !needsSapling);
}

bool DryxColonization::isVetoed(DryxCell& cell) const
{
    const QJSValue answer = events().run(Event::Calculate, cell);
    // Only a boolean false is a veto. A handler that returns nothing, or the number 0, lets the
    // cell be colonized.
    return answer.isBool() && !answer.toBool();
}

void DryxColonization::colonize(DryxCell& cell) const
{
    // The cell is active and has its biomass before the other items are notified, so they see it
    // in its new state.
    cell.active = true;
    if (m_initialAgentBiomass.isValid())
        agent().variables().setValueCell(m_agentBiomassIndex, cell, m_initialAgentBiomass.total(cell));
    agent().notifyItems(cell, CellEvent::Colonized);
    ++cell.group->stats.NNewlyColonized;
}

} // namespace DRYX
