/*
 * Applies the agent's damage to one active cell at a time. processCell() checks the filter,
 * narrows the cell's trees to the hosts, runs the entries in the order of the definition and
 * finally calls the script handler. The damage of each entry goes into the statistics of the
 * cell's group and, where the agent keeps them, into those of the cell. Other items hear of the
 * cell once at the end, and only if something was harmed.
 */
#include "dryx/items/dryx_impact.h"

#include "core/exception.h"
#include "dryx/agent/cell_lists.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"
#include "scripting/script_support.h"

#include <algorithm>

namespace DRYX {

QStringList DryxImpact::allowedProperties() const
{
    return {"description", "impactFilter", "hostTrees", "impactTarget", "impactOrder",
            "impactMode",  "verbose",      "simulate",  "impact"};
}

void DryxImpact::readDefinition(const Definition& definition, DryxEvents& events)
{
    m_hostTrees = definition.text("hostTrees");
    m_options = {definition.optional("simulate").toBool(), definition.optional("verbose").toBool()};

    const QJSValue entries = definition.required("impact", "The 'impact' is required!");
    if (!entries.isArray())
        throw IException("The 'impact' is no array.");
    // Entries are numbered from 1, as the list is still empty when the first number is computed.
    // The options have to be read before this loop, because each entry is constructed with them.
    for (const auto& [key, entry] : elementsOf(entries))
        m_entries.emplace_back(Definition(entry), int(m_entries.size()) + 1, m_options);

    m_impactFilter = DryxDynamicExpression::optional(definition.optional("impactFilter"));
    events.setup(definition.object(), {Event::Impact});
}

bool DryxImpact::needsModelThread() const
{
    return events().hasEvent(Event::Impact) || m_impactFilter.needsModelThread() ||
           std::any_of(m_entries.begin(), m_entries.end(), std::mem_fn(&ImpactItem::needsModelThread));
}

void DryxImpact::processCell(DryxCell& cell)
{
    if (!cell.active || !passesFilter(cell))
        return;
    selectHosts(cell);
    bool harmed = false;
    for (const ImpactItem& entry : m_entries)
        harmed |= applyEntry(entry, cell);
    harmed |= callHandler(cell) > 0;
    if (harmed)
        agent().notifyItems(cell, CellEvent::Impacted);
}

bool DryxImpact::passesFilter(DryxCell& cell) const
{
    const bool passes = m_impactFilter.evaluate(cell) > 0.0;
    if (verbose())
        qCDebug(dryxLog) << "Impact: result of impactFilter:" << int(passes);
    return passes;
}

void DryxImpact::selectHosts(DryxCell& cell) const
{
    UMO::FMTreeList& trees = cell.checkTreesLoaded();
    // Taken before filter() runs, so that the message can compare both numbers.
    const int before = trees.count();
    const int hosts = trees.filter(m_hostTrees);
    if (verbose() && !m_hostTrees.isEmpty())
        qCDebug(dryxLog) << "Impact: filter trees with" << m_hostTrees << "N before:" << before << ", after: " << hosts;

    // The pointer may be null, in which case no counts are kept for the cell. Saplings are counted
    // here only if they are already loaded; otherwise applyEntry() does it when an entry targets
    // them.
    if (DryxCellStats* stats = agent().cellStats(cell)) {
        stats->hostTrees = hosts;
        if (cell.areSaplingsLoaded())
            stats->hostSaplings = cell.checkSaplingsLoaded().count();
    }
}

bool DryxImpact::applyEntry(const ImpactItem& entry, DryxCell& cell) const
{
    // This switch is the item's own "verbose" key, whereas the other messages follow the agent's
    // setting.
    if (m_options.verbose)
        qCDebug(dryxLog) << "run impact item" << entry.number() << ":";
    DryxCellStats* stats = agent().cellStats(cell);
    // Comes before apply(), so that the count describes the saplings before this entry harms them.
    if (stats && entry.targetsSaplings() && !cell.areSaplingsLoaded())
        stats->hostSaplings = cell.loadSaplings();

    const DryxDamage damage = entry.apply(cell);
    cell.group->stats.add(damage);
    if (stats)
        stats->add(damage);
    return damage.treesKilled > 0 || damage.totalImpact > 0.0 || damage.saplingKilled > 0 || damage.saplingImpact > 0;
}

int DryxImpact::callHandler(DryxCell& cell) const
{
    // The answer is read as text and then as a whole number: 3 gives 3, while undefined, true or
    // 2.5 give 0. The number decides only whether the cell counts as harmed and is not added to
    // the statistics.
    const int killed = events().hasEvent(Event::Impact) ? events().run(Event::Impact, cell).toString().toInt() : 0;
    if (verbose())
        qCDebug(dryxLog) << "Impact: called 'onImpact', #trees killed (=return value): " << killed;
    return killed;
}

} // namespace DRYX
