/*
 * Keeps the state of one cell and provides the trees and saplings that stand in it. The lists are
 * borrowed, from the running step or else from the host's script lists, and a pointer in them
 * tells for which cell they were filled. Cells smaller than a resource unit load their part of it,
 * larger ones all units of their group. After the items have worked on a cell, finalize() counts
 * its year if it is still active.
 */
#include "dryx/agent/dryx_cell.h"

#include "dryx/agent/dryx_agent.h"
#include "dryx/dryx_host.h"
#include "dryx/items/dryx_life_cycle.h"
#include "model/unit/resource_unit.h"

namespace DRYX {

QRectF DryxCell::rect() const
{
    return agent->grid().cellRect(agent->grid().indexOf(index));
}

QString DryxCell::info() const
{
    return QString("[%1 - %2]").arg(QString::number(index), agent->name());
}

double DryxCell::climateValue(int code) const
{
    // Without a resource unit there is no climate to ask, and the value is 0.
    return resourceUnit ? agent->climate().value(*resourceUnit->climate(), code) : 0.0;
}

CellLists& DryxCell::lists() const
{
    return stepLists ? *stepLists : agent->host().scriptLists();
}

bool DryxCell::isPartOfUnit() const
{
    // A 100 m cell is not a part but a whole unit, and loads by way of its group.
    return resourceUnit && agent->cellSize() < unitSize;
}

UMO::FMTreeList& DryxCell::checkTreesLoaded() const
{
    if (lists().treesOf != this)
        loadTrees();
    return lists().trees;
}

UMO::FMSaplingList& DryxCell::checkSaplingsLoaded() const
{
    if (!areSaplingsLoaded())
        loadSaplings();
    return lists().saplings;
}

bool DryxCell::areSaplingsLoaded() const
{
    return lists().saplingsOf == this;
}

int DryxCell::loadTrees() const
{
    lists().treesOf = this;
    UMO::FMTreeList& trees = lists().trees;
    if (isPartOfUnit())
        return trees.loadFromHandles(group->treesByCell.livingTrees(*resourceUnit, rect().center()));
    trees.clear();
    for (ResourceUnit* unit : group->units)
        trees.loadFromResourceUnit(unit, /*append=*/true);
    return trees.count();
}

int DryxCell::loadSaplings() const
{
    lists().saplingsOf = this;
    UMO::FMSaplingList& saplings = lists().saplings;
    // Cleared before the early return, so a cell without saplings gets an empty list and not that
    // of the previous cell.
    saplings.clear();
    if (!resourceUnit || !resourceUnit->saplingCells())
        return 0;
    if (isPartOfUnit())
        return saplings.loadFromRect(resourceUnit, rect());
    for (ResourceUnit* unit : group->units)
        saplings.loadFromResourceUnit(unit, /*append=*/true);
    return saplings.count();
}

void DryxCell::die()
{
    active = false;
    spreading = false;
    // The items are told before yearsLiving is reset, so they can still read how long the cell was
    // inhabited.
    agent->notifyItems(*this, CellEvent::Died);
    yearsLiving = 0;
}

void DryxCell::finalize()
{
    if (!active)
        return;
    ++group->stats.NColonized;
    ++yearsLiving;
    ++cumYearsLiving;
    // Decided after counting, so a cell in its first year is judged with yearsLiving at 1.
    spreading = agent->lifeCycle()->shouldSpread(*this);
}

void DryxCell::notify(CellEvent event)
{
    if (event == CellEvent::Spread)
        lastSpreadYear = agent->host().year();
}

} // namespace DRYX
