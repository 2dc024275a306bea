/*
 * Keeps pointers to occupied sapling cohorts with their cells and runs script formulas over them.
 * Loading copies no cohort data, so later passes test again whether a cohort is still occupied
 * before they touch it. A formula sees a cohort through a wrapper that also gets the resource unit
 * of its cell. Filtering replaces the entries, while killing empties the cohorts themselves and
 * leaves their entries in place.
 */
#include "umo/lists/fm_sapling_list.h"

#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/sapling_wrapper.h"
#include "processes/regeneration/sapling_cell.h"
#include "umo/lists/formula_call.h"

#include <QDebug>

namespace UMO {
namespace {

SaplingWrapper variablesOf(const SaplingEntry& entry)
{
    return SaplingWrapper(entry.cohort, entry.cell->ru);
}

bool passes(const SaplingEntry& entry, const ListFormula& filter)
{
    // The occupancy test comes first, so the formula is not evaluated for a cohort that was
    // emptied after loading.
    return entry.cohort->isOccupied() && filter.value(variablesOf(entry)) != 0.0;
}

} // namespace

void FMSaplingList::addCohorts(SaplingCell& cell)
{
    for (SaplingCohort& cohort : cell.saplings)
        if (cohort.isOccupied())
            m_entries.push_back({&cohort, &cell});
}

int FMSaplingList::loadFromResourceUnit(const ResourceUnit* unit, bool append)
{
    if (!append)
        clear();
    // A unit without sapling cells adds nothing; with append set, the returned count still
    // includes the earlier entries.
    if (SaplingCell* cells = unit->saplingCells())
        for (int i = 0; i < saplingCellsPerUnit; ++i)
            addCohorts(cells[i]);
    return count();
}

int FMSaplingList::loadFromRect(const ResourceUnit* unit, const QRectF& rect)
{
    clear();
    // The runner yields indices of the model's light grid, which this one unit turns into its
    // cells; that is why the rectangle may not reach beyond the unit.
    if (unit->saplingCells())
        for (GridRunner pixels(GlobalSettings::instance().model()->lightGrid(), rect); pixels.next();)
            addCohorts(unit->saplingCell(pixels.currentIndex()));
    return count();
}

ListFormula FMSaplingList::formula(const QString& text)
{
    return m_formulas.formula(text, SaplingWrapper());
}

double FMSaplingList::sum(const QString& expression, const QString& filter)
{
    return guarded([&] {
        Aggregate result(parsedFormula("saplings.sum", expression, formula(expression)),
                         parsedFormula("saplings.sum", filter, formula(orEverything(filter))));
        for (const SaplingEntry& entry : m_entries)
            if (entry.cohort->isOccupied())
                result.add(variablesOf(entry));
        return aggregated("saplings.sum", expression, filter, result).sum();
    });
}

int FMSaplingList::filter(const QString& filter)
{
    // An empty filter returns early, so cohorts that were emptied stay listed in this case.
    if (filter.isEmpty())
        return count();
    return formulaCall("saplings.filter", filter, [&] {
        const ListFormula condition = parsedFormula("saplings.filter", filter, formula(filter));
        std::vector<SaplingEntry> kept;
        for (const SaplingEntry& entry : m_entries)
            if (passes(entry, condition))
                kept.push_back(entry);
        // The sizes are compared before the move, after which neither vector would give the number
        // removed.
        if (GlobalSettings::logLevelDebug())
            qDebug() << "apply sapling filter" << filter << ", removed" << m_entries.size() - kept.size();
        m_entries = std::move(kept);
        return count();
    });
}

int FMSaplingList::kill(const QString& filter)
{
    return formulaCall("saplings.kill", filter, [&] {
        const ListFormula condition = parsedFormula("saplings.kill", filter, formula(orEverything(filter)));
        int emptied = 0;
        for (const SaplingEntry& entry : m_entries) {
            // A cohort listed twice, as after appending the same unit again, is emptied and
            // counted once, because its second entry is no longer occupied.
            if (!passes(entry, condition))
                continue;
            entry.cohort->clear();
            // The cell checks its state only after the cohort is cleared, so that it sees the
            // cohort gone.
            entry.cell->checkState();
            ++emptied;
        }
        return emptied;
    });
}

int FMSaplingList::browse(bool do_browse)
{
    for (const SaplingEntry& entry : m_entries)
        if (entry.cohort->isOccupied())
            entry.cohort->setFlag(SaplingBrowsed, do_browse);
    // The count covers the whole list, including emptied cohorts whose flag was left alone.
    return count();
}

} // namespace UMO
