#pragma once

#include <QRectF>
#include <QString>

class ResourceUnit;

namespace UMO {
class FMSaplingList;
class FMTreeList;
} // namespace UMO

namespace DRYX {

struct CellGroup;
struct CellLists;
class DryxAgent;

/// What has happened to a cell.
enum class CellEvent { Died = 0, Colonized = 1, Spread = 2, Impacted = 3 };

/// One cell of an agent's grid, held by value in the agent. It never moves once the grid is complete.
struct DryxCell
{
    DryxAgent* agent = nullptr;
    ResourceUnit* resourceUnit = nullptr; ///< at, or nearest to, its centre; a cell without one is never run
    CellGroup* group = nullptr;
    CellLists* stepLists = nullptr; ///< set while the items are running the cell

    int index = -1;         ///< of its slot in the agent's grid
    int yearsLiving = 0;    ///< in a row
    int cumYearsLiving = 0; ///< in all
    int lastSpreadYear = 0;
    bool active = false;    ///< the agent lives here
    bool spreading = false; ///< it is a source of the next dispersal

    QRectF rect() const;
    QString info() const;
    double climateValue(int code) const;

    /// The cell's list, which is loaded unless that was done earlier in this step of the cell or in this script call.
    UMO::FMTreeList& checkTreesLoaded() const;
    UMO::FMSaplingList& checkSaplingsLoaded() const;
    bool areSaplingsLoaded() const;
    /// Fills the list afresh and returns its length.
    int loadTrees() const;
    int loadSaplings() const;

    /// The agent leaves the cell.
    void die();
    /// Counts the year of an active cell and decides whether it will spread.
    void finalize();
    void notify(CellEvent event);

private:
    CellLists& lists() const;
    bool isPartOfUnit() const;
};

} // namespace DRYX
