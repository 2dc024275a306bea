// One year of an agent.

#include "dryx/agent/dryx_agent.h"

#include "core/exception.h"
#include "core/parallel_runner.h"
#include "dryx/agent/cell_errors.h"
#include "dryx/dryx_host.h"
#include "dryx/items/dryx_life_cycle.h"
#include "dryx/logging.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace DRYX {

void DryxAgent::runYear()
{
    // Catches a handler that calls run() in the middle of the year. The rollback below clears the
    // flag on exceptions too, so a failed year does not block the next one.
    if (m_isRunning)
        throw IException(QString("The agent '%1' is already running.").arg(m_name));
    const QScopedValueRollback running(m_isRunning, true);
    m_climate.rememberYear();
    const auto forgetClimate = qScopeGuard([this] { m_climate.forgetYear(); });

    // Zeroed before the first handler, so that whatever is counted from YearBegin on belongs to
    // this year.
    clearStats();
    m_events.run(Event::YearBegin, m_thisJSObj);
    m_lifeCycle->runYear();
    // Every item has begun its year before any of them runs. Those whose runCells() is false run
    // as a whole here, ahead of the cells.
    for (const auto& item : m_items)
        item->beginYear();
    for (const auto& item : m_items)
        if (!item->runCells())
            item->runYear();
    runCells();
    m_events.run(Event::YearEnd, m_thisJSObj);

    const DryxAgentStats year = stats();
    qCDebug(dryxLog) << "Agent" << m_name << "finished";
    qCDebug(dryxLog) << "NSpread:" << year.NDispersing << "NColonizable:" << year.NColonizable
                     << "NColonized:" << year.NNewlyColonized;
}

void DryxAgent::runCells()
{
    constexpr std::size_t minParallelCells = 4;
    CellErrors errors;
    try {
        // One thread does all cells in index order if threading is off, if there are fewer than
        // four cells, or if something has to stay on the model's thread.
        if (!ParallelRunner::isMultithreaded() || m_cells.size() < minParallelCells || needsModelThread()) {
            m_host->listsPool().lend([&](CellLists& lists) {
                for (DryxCell& cell : m_cells)
                    runCell(cell, lists, errors);
            });
        } else {
            // Each group writes to its own error list and borrows its own tree lists, so the
            // threads share neither. The errors are merged in group order once all groups are
            // done.
            std::vector<CellErrors> errorsOfGroups(m_groups.size());
            ParallelRunner::forEach(m_groups.size(), [&](std::size_t group) {
                m_host->listsPool().lend([&](CellLists& lists) {
                    for (DryxCell* cell : m_groups[group].cells)
                        runCell(*cell, lists, errorsOfGroups[group]);
                });
            });
            for (const CellErrors& ofGroup : errorsOfGroups)
                errors.add(ofGroup);
        }
        for (const auto& item : m_items)
            item->afterCells();
    } catch (const IException& error) {
        qCWarning(dryxLog) << "An error occured while running the agent" << m_name << ":" << error.message();
        throw IException(QString("Dryx: Error while running agent: %1: %2").arg(m_name, error.message()));
    }
    // The lists of the script calls may date from before the cells ran; now the next access loads
    // them afresh.
    m_host->scriptLists().forget();
    // A failing cell does not stop the others; its error is kept and reported here.
    errors.reportTo(*m_host);
}

/// A handler of dying trees must hear of each one at once, as it does on one thread, and not after all cells.
bool DryxAgent::needsModelThread() const
{
    return m_host->hasTreeRemovalListeners(RemovedDeath) ||
           std::any_of(m_items.begin(), m_items.end(), std::mem_fn(&DryxItem::needsModelThread));
}

void DryxAgent::runCell(DryxCell& cell, CellLists& lists, CellErrors& errors)
{
    if (!cell.resourceUnit)
        return;
    // Lists are recognised by the cell's address. The same cell may get the same lists again next
    // year, and without this step last year's trees would pass as loaded.
    lists.forget();
    // While this is set, DryxCell::lists() uses the borrowed lists. It is reset even when an item
    // throws.
    const QScopedValueRollback step(cell.stepLists, &lists);
    const DryxItem* running = nullptr;
    try {
        // An exception skips the remaining items and finalize(), but for this cell only.
        for (const auto& item : m_items) {
            running = item.get();
            item->processCell(cell);
        }
        // Keeps an error in finalize() from being blamed on the last item.
        running = nullptr;
        cell.finalize();
    } catch (const IException& error) {
        errors.add(cell.index,
                   running ? QString("the item '%1': %2").arg(running->name(), error.message()) : error.message());
    }
}

void DryxAgent::run()
{
    m_host->serveScript([&] {
        if (checkReady())
            runYear();
    });
}

void DryxAgent::run(const QJSValue& cell)
{
    m_host->serveScript([&] {
        if (!checkReady())
            return;
        DryxCell& target = ownCell(cell, "DryxAgent::run");
        // stepLists is set while the items work on the cell, so this stops a handler from running
        // the cell it was called for.
        if (target.stepLists)
            throw IException(QString("The cell %1 is already running.").arg(target.info()));

        qCDebug(dryxLog) << "execute run for cell" << target.info();
        CellErrors errors;
        // No counters are cleared and no year events are raised. An active cell ages by one more
        // year with each such call, because finalize() counts it again.
        m_host->listsPool().lend([&](CellLists& lists) { runCell(target, lists, errors); });
        m_host->scriptLists().forget();
        errors.reportTo(*m_host);
    });
}

bool DryxAgent::checkReady() const
{
    if (m_state != State::Ready)
        m_host->error(QString("The agent '%1' is not set up.").arg(m_name));
    return m_state == State::Ready;
}

void DryxAgent::notifyItems(DryxCell& cell, CellEvent event)
{
    // The cell goes first, so items already see its new lastSpreadYear.
    cell.notify(event);
    for (const auto& item : m_items)
        item->notify(cell, event);
}

int DryxAgent::outbreakYears() const
{
    return m_lifeCycle ? m_lifeCycle->outbreakYears() : 0;
}

void DryxAgent::clearStats()
{
    for (CellGroup& group : m_groups)
        group.stats = {};
    m_cellStats.initialize({});
}

DryxAgentStats DryxAgent::stats() const
{
    // Totals are kept per group, so that parallel groups do not write to the same counters, and
    // are added up on demand.
    DryxAgentStats sum;
    for (const CellGroup& group : m_groups)
        sum.add(group.stats);
    return sum;
}

DryxCellStats* DryxAgent::cellStats(const DryxCell& cell)
{
    return m_cellStats.isEmpty() ? nullptr : &m_cellStats.valueAtIndex(cell.index);
}

} // namespace DRYX
