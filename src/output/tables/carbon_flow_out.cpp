/*
 * Builds a table of yearly and cumulative carbon fluxes per hectare by handing the base class a
 * function for each column that reads a resource unit. The functions lean on one another: gross
 * production is derived from net production, and the ecosystem balance adds up the signed results
 * of the others. Snag and soil fluxes arrive in different units and meet in one helper, which also
 * sets the sign. The unit check at the end guards the column functions, as several of them use the
 * snag and soil modules without testing for null.
 */
#include "output/tables/carbon_flow_out.h"

#include "core/constants.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"

#include <QDebug>

namespace {

// Every flux is given in kg C/ha; those that leave the ecosystem are negative.

double netProduction(const ResourceUnit& unit)
{
    // Trees and saplings are added as biomass first, then turned into carbon in one step, so gross
    // production and the balance inherit the sapling share from here.
    return carbonFraction * (unit.statistics().NPP + unit.statistics().NPPSaplings);
}

double grossProduction(const ResourceUnit& unit)
{
    // Works backwards from the net value, since respiration of the plants is a fixed share of
    // gross production. If nppFraction were 0.5, a net production of 4000 would give 8000.
    return netProduction(unit) / nppFraction;
}

/// `fromSnags` is in kg on the unit, `fromSoil` in t/ha.
double loss(const ResourceUnit& unit, const CNPair& fromSnags, double fromSoil)
{
    // The two sources need different conversions before they can be added. With 500 kg from snags
    // on 0.5 ha of stockable area and 0.2 t/ha from the soil, the sum is 1000 + 200, and the
    // result is -1200 kg/ha.
    return 0.0 - (fromSnags.C / stockableHectares(unit) + fromSoil * kilogramsPerTonne); // no loss is 0, not -0
}

double respiration(const ResourceUnit& unit)
{
    return loss(unit, unit.snag()->fluxes().totalToAtm, unit.soil()->respirationCarbon());
}

double disturbanceLoss(const ResourceUnit& unit)
{
    return loss(unit, unit.snag()->fluxes().totalToDisturbance, unit.soil()->disturbanceCarbon());
}

double managementLoss(const ResourceUnit& unit)
{
    // The soil has no part in this flux, so its share is passed as 0 and just the snag module's
    // total to the outside counts.
    return loss(unit, unit.snag()->fluxes().totalToExtern, 0.0);
}

double ecosystemProduction(const ResourceUnit& unit)
{
    // The losses already carry a minus sign, so they are added here; subtracting them would turn
    // losses into gains. A net production of 5000 with respiration of -3000, a management loss of
    // -500 and no disturbance gives 1500.
    return netProduction(unit) + respiration(unit) + managementLoss(unit) + disturbanceLoss(unit);
}

/// The running sum of respiration is positive.
auto cumulative(double CarbonFluxes::*flux)
{
    // The member pointer is captured by value, because the column keeps the function after this
    // call has returned.
    return [flux](const ResourceUnit& unit) { return unit.cumulativeCarbonFluxes().*flux; };
}

} // namespace

CarbonFlowOut::CarbonFlowOut()
{
    setName("Carbon fluxes per RU or landscape/yr", "carbonflow");
    setDescription("Carbon fluxes per resource unit and year and/or aggregated for the full landscape. All values are "
                   "reported on a per hectare basis (use the area provided in carbon or stand outputs to scale to "
                   "realized values on the respective resource unit). For results limited to the project area, the "
                   "data values need to be scaled to the stockable area.\n"
                   "For landsacpe level outputs, data is always given per ha of (stockable) project area (i.e. scaling "
                   "with stockable area is already included).\n"
                   "Furthermore, the following sign convention is used in Zarvo: fluxes from the atmosphere to the "
                   "ecosystem are positive, while C leaving the ecosystem is reported as negative C flux.\n"
                   "You can specify a 'condition' to limit output execution to specific years (variable 'year'). The "
                   "'conditionRU' can be used to suppress resource-unit-level details; eg. specifying "
                   "'in(year,100,200,300)' limits output on reosurce unit level to the years 100,200,300 (leaving "
                   "'conditionRU' blank enables details per default).");
    // Areas add up over the units, unlike the fluxes below, so this column has to be registered
    // with its own way of aggregating.
    addColumns(Sum, {{"area_ha", DoubleColumn, "total stockable area of the resource unit (or landscape) (ha)",
                      stockableHectares}});
    const std::vector<UnitColumn> fluxes = {
        {"GPP", DoubleColumn,
         "actually realized gross primary production, kg C; ((primary production|GPP)) including the effect of "
         "decreasing productivity with age; note that a rough estimate of ((sapling growth and competition|#sapling C "
         "and N dynamics|sapling GPP)) is added to the GPP of adult trees here.",
         grossProduction},
        {"NPP", DoubleColumn,
         "net primary production, kg C; calculated as NPP=GPP-Ra; Ra, the autotrophic respiration (kg C/ha) is "
         "calculated as a fixed fraction of GPP in Zarvo (see ((primary production|here)) for details). ",
         netProduction},
        {"Rh", DoubleColumn,
         "heterotrophic respiration, kg C; sum of C released to the atmosphere from detrital pools, i.e. ((snag "
         "dynamics|#Snag decomposition|snags)), ((soil C and N cycling|downed deadwood, litter, and mineral soil)).",
         respiration},
        {"dist_loss", DoubleColumn,
         "disturbance losses, kg C; C that leaves the ecosystem as a result of disturbances, e.g. fire consumption",
         disturbanceLoss},
        {"mgmt_loss", DoubleColumn,
         "management losses, kg C; C that leaves the ecosystem as a result of management interventions, e.g. "
         "harvesting",
         managementLoss},
        {"NEP", DoubleColumn,
         "net ecosytem productivity kg C, NEP=NPP - Rh - disturbance losses - management losses. Note that NEP is also "
         "equal to the total net changes over all ecosystem C pools, as reported in the carbon output (on the carbon "
         "balance of ecosystems see Randerson et al. 2002, Ecological Applications 12)",
         ecosystemProduction},
        {"cumNPP", DoubleColumn,
         "cumulative NPP, kg C. This is a running sum of NPP (including tree NPP and sapling carbon gain).",
         cumulative(&CarbonFluxes::NPP)},
        {"cumRh", DoubleColumn,
         "cumulative flux to atmosphere (heterotrophic respiration), kg C. This is a running sum of Rh.",
         cumulative(&CarbonFluxes::Rh)},
        {"cumNEP", DoubleColumn,
         "cumulative NEP (net ecosystem productivity), kg C. This is a running sum of NEP (positive values: carbon "
         "gain, negative values: carbon loss).",
         cumulative(&CarbonFluxes::NEP)},
    };
    // These values are per hectare, so for the landscape they must be averaged by area; a plain
    // sum would grow with the number of units.
    addColumns(AreaWeightedMean, fluxes);
}

bool CarbonFlowOut::covers(const ResourceUnit& unit) const
{
    // Both modules are required, since respiration and disturbance loss read from snags and soil
    // alike. A unit that lacks either is left out as a whole, even though its production could
    // still be calculated.
    if (unit.soil() && unit.snag())
        return true;
    qDebug() << "CarbonFlowOut::exec: resource unit without soil or snags module - no output generated.";
    return false;
}
