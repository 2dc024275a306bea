// What a management script does to the saplings, the soil and the dead wood of a stand.

#include "scripting/management.h"

#include "core/global_settings.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/cn_pool.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "scripting/lists/stand_saplings.h"
#include "scripting/map_grid_wrapper.h"

#include <QDebug>

namespace {

/// Null, with a message, unless the argument of `operation` is a map with cells.
const MapGrid* mapFor(const char* operation, const MapGridWrapper* wrap)
{
    const MapGrid* map = wrap ? wrap->map() : nullptr;
    if (!map)
        qDebug("%s: no valid map, nothing is changed.", operation);
    return map;
}

/// Null, with a message, while regeneration is off.
Saplings* saplingsFor(const char* operation)
{
    Saplings* saplings = GlobalSettings::instance().model()->saplings();
    if (!saplings)
        qDebug("%s: regeneration is off, nothing is changed.", operation);
    return saplings;
}

/// Calls `treat` for each unit of a stand, with the share of the unit that the stand covers.
void treatCarbonPools(const char* operation, const MapGridWrapper* wrap, int key,
                      const std::function<void(const ResourceUnit&, double share)>& treat)
{
    const MapGrid* map = mapFor(operation, wrap);
    if (!map)
        return;
    if (!ModelSettings::current().carbonCycleEnabled) {
        qDebug("%s: the carbon cycle is off, nothing is changed.", operation);
        return;
    }
    guarded([&] {
        double totalShare = 0.0;
        for (const auto& [unit, share] : map->unitSharesOf(key)) {
            treat(*unit, share);
            totalShare += share;
        }
        qDebug() << "total area" << totalShare << "of" << map->area(key);
    });
}

} // namespace

void Management::killSaplings(MapGridWrapper* wrap, int key, const QString& filter)
{
    const MapGrid* map = mapFor("killSaplings", wrap);
    if (!map || !saplingsFor("killSaplings"))
        return;
    guarded([&] {
        if (!filter.isEmpty()) {
            emptyCohorts(*map, key, ListFormula(Expression(filter)));
            return;
        }
        forEachSaplingCell(*map, key, [](SaplingCell& cell) {
            Saplings::clearSaplings(&cell, cell.ru, /*removeBiomass=*/false, /*resprout=*/true);
        });
    });
}

void Management::killSaplingsResourceUnit(int ruindex)
{
    const ResourceUnit* unit = GlobalSettings::instance().model()->ru(ruindex);
    Saplings* saplings = saplingsFor("killSaplingsResourceUnit");
    if (unit && saplings)
        saplings->clearSaplingsInRect(unit->boundingBox(), /*removeBiomass=*/false, /*resprout=*/true);
}

void Management::removeSoilCarbon(MapGridWrapper* wrap, int key, double SWDfrac, double DWDfrac, double litterFrac,
                                  double soilFrac)
{
    if (!isFraction(SWDfrac) || !isFraction(DWDfrac) || !isFraction(litterFrac) || !isFraction(soilFrac)) {
        throwError("removeSoilCarbon called with invalid parameters!!\nArgs: ---");
        return;
    }
    treatCarbonPools("removeSoilCarbon", wrap, key, [&](const ResourceUnit& unit, double share) {
        if (SWDfrac > 0.0)
            unit.snag()->removeCarbon(share * SWDfrac);
        unit.soil()->disturbance(share * DWDfrac, share * litterFrac, share * soilFrac);
    });
}

void Management::slashSnags(MapGridWrapper* wrap, int key, double slash_fraction)
{
    if (!isFraction(slash_fraction)) {
        throwError("slashSnags called with invalid parameters!!\nArgs: ....");
        return;
    }
    treatCarbonPools("slashSnags", wrap, key,
                     [&](const ResourceUnit& unit, double share) { unit.snag()->management(share * slash_fraction); });
}
