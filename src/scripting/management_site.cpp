// What a management script does to the saplings, the soil and the dead wood of a stand.

#include "scripting/management.h"

#include "core/global_settings.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/unit/resource_unit.h"
#include "model/variables/sapling_wrapper.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/cn_pool.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "scripting/lists/stand_saplings.h"
#include "scripting/map_grid_wrapper.h"
#include "scripting/script_support.h"

#include <QDebug>

namespace {

/// Null, with a message, while regeneration is off.
Saplings* saplingsFor(const char* operation)
{
    // Callers must test the result, as a model without regeneration has no saplings object.
    Saplings* saplings = GlobalSettings::instance().model()->saplings();
    if (!saplings)
        qDebug("%s: regeneration is off, nothing is changed.", operation);
    return saplings;
}

/// Calls `treat` for each unit of a stand, with the share of the unit that the stand covers.
void treatCarbonPools(const char* operation, const MapGrid& map, int key,
                      const std::function<void(const ResourceUnit&, double share)>& treat)
{
    // Tested once for the whole stand, so with the carbon cycle off `treat` is not called for any
    // unit.
    if (!ModelSettings::current().carbonCycleEnabled) {
        qDebug("%s: the carbon cycle is off, nothing is changed.", operation);
        return;
    }
    // Summed just for the log line at the end, where it can be compared with the stand's area on
    // the map.
    double totalShare = 0.0;
    for (const auto& [unit, share] : map.unitSharesOf(key)) {
        treat(*unit, share);
        totalShare += share;
    }
    qDebug() << "total area" << totalShare << "of" << map.area(key);
}

/// The cohorts' formula of killSaplings, parsed; one that cannot be parsed is refused.
ListFormula cohortFilter(const ScriptCall& call, const QString& filter)
{
    Expression expression(filter);
    try {
        // The wrapper serves only to make the variable names of saplings known to the parser; no
        // sapling is behind it yet.
        const SaplingWrapper variables;
        expression.parse(&variables);
    } catch (const IException& error) {
        call.failFormula(filter, error.message());
    }
    // The wrapper used for parsing ended with the try block, so the expression must let go of it
    // before it is handed on.
    expression.setModelObject(nullptr);
    return ListFormula(std::move(expression));
}

} // namespace

void Management::killSaplings(const QJSValue& wrap, const QJSValue& key, const QString& filter)
{
    guarded([&] {
        const ScriptCall call("management.killSaplings");
        const StandOfMap stand = standOfMap("management.killSaplings", wrap, key);
        // Map, stand and filter are checked before regeneration is looked at, so a wrong argument
        // throws even while regeneration is off.
        const ListFormula cohorts = cohortFilter(call, filter);
        if (!saplingsFor("killSaplings"))
            return;
        if (!filter.isEmpty()) {
            // A formula that parsed can still fail when it is evaluated for a cohort; that error
            // is reported to the script in the same way as a parse error.
            try {
                emptyCohorts(stand.map, stand.id, cohorts);
            } catch (const IException& error) {
                call.failFormula(filter, error.message());
            }
            // Without this return the unfiltered clearing below would follow and take the cohorts
            // that the filter spared.
            return;
        }
        // Reached with an empty filter only: each cell is cleared as a whole, its biomass stays on
        // site and resprouting is allowed.
        forEachSaplingCell(stand.map, stand.id, [](SaplingCell& cell) {
            Saplings::clearSaplings(&cell, cell.ru, /*removeBiomass=*/false, /*resprout=*/true);
        });
    });
}

void Management::killSaplingsResourceUnit(const QJSValue& ruindex)
{
    guarded([&] {
        const ScriptCall call("management.killSaplingsResourceUnit");
        const int index = call.wholeNumber(ruindex, "the index of the resource unit");
        const Model* model = landscapeFor("management.killSaplingsResourceUnit");
        const ResourceUnit* unit = model ? model->ru(index) : nullptr;
        // Without a landscape there is no unit either, but that is not the script's mistake, so an
        // index is refused only when a model was there to look it up.
        if (model && !unit)
            call.fail(QString("there is no resource unit of the index %1").arg(index));
        // Regeneration is asked for only once the unit is known, so a wrong index throws even
        // while regeneration is off.
        Saplings* saplings = unit ? saplingsFor("killSaplingsResourceUnit") : nullptr;
        if (saplings)
            saplings->clearSaplingsInRect(unit->boundingBox(), /*removeBiomass=*/false, /*resprout=*/true);
    });
}

void Management::removeSoilCarbon(const QJSValue& wrap, const QJSValue& key, const QJSValue& SWDfrac,
                                  const QJSValue& DWDfrac, const QJSValue& litterFrac, const QJSValue& soilFrac)
{
    guarded([&] {
        const ScriptCall call("management.removeSoilCarbon");
        const StandOfMap stand = standOfMap("management.removeSoilCarbon", wrap, key);
        // All four shares are checked before the first unit is treated; a bad last one would
        // otherwise throw after some pools had been reduced.
        const double snags = call.share(SWDfrac, "the share of the standing dead wood");
        const double downedWood = call.share(DWDfrac, "the share of the downed dead wood");
        const double litter = call.share(litterFrac, "the share of the litter");
        const double soil = call.share(soilFrac, "the share of the soil organic matter");
        // The pools belong to the whole unit, so each fraction is scaled by the stand's part of
        // it. For a stand on 0.25 of a unit, removing 0.4 of the litter takes 0.1 of the unit's
        // litter.
        treatCarbonPools("removeSoilCarbon", stand.map, stand.id, [&](const ResourceUnit& unit, double share) {
            if (snags > 0.0)
                unit.snag()->removeCarbon(share * snags);
            // Downed wood, litter and soil organic matter go in one call, in this order; all three
            // are plain doubles, so a swap would compile unnoticed.
            unit.soil()->disturbance(share * downedWood, share * litter, share * soil);
        });
    });
}

void Management::slashSnags(const QJSValue& wrap, const QJSValue& key, const QJSValue& slash_fraction)
{
    guarded([&] {
        const StandOfMap stand = standOfMap("management.slashSnags", wrap, key);
        const double slashed =
            ScriptCall("management.slashSnags").share(slash_fraction, "the share of the standing dead wood");
        // Scaled like the removal of carbon: slashing 0.6 in a stand that covers half of a unit
        // passes 0.3 to that unit's snags.
        treatCarbonPools("slashSnags", stand.map, stand.id,
                         [&](const ResourceUnit& unit, double share) { unit.snag()->management(share * slashed); });
    });
}
