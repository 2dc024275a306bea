/*
 * Spreads the yearly production record of a species on a unit over twelve rows, one per month.
 * exec() walks the records of the reported units, and execute() decides whether a record has
 * anything to show. Each row is a SpeciesMonth, from which the column functions pick the value of
 * their month.
 */
#include "output/tables/production_out.h"

#include "core/constants.h"
#include "core/debug_timer.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/output_filter.h"

namespace {

// Turns a getter for a whole year's values into a column function for a single month. The class of
// the getter selects the overload: this one reads from the record's response, the other from its
// 3PG calculator.
auto monthly(const MonthlyValues& (SpeciesResponse::*values)() const)
{
    return [values](const SpeciesMonth& row) { return (row.record.response().*values)()[row.month]; };
}

auto monthly(const MonthlyValues& (ProductionCalculator::*values)() const)
{
    return [values](const SpeciesMonth& row) { return (row.record.prod3PG().*values)()[row.month]; };
}

} // namespace

ProductionOut::ProductionOut()
{
    setName("Production per month, species and resource unit", "production_month");
    setDescription(
        "Details about the 3PG production submodule on monthly basis and for each species and resource unit.");
    // The month is kept as 0..11 for indexing and written as 1..12. The nitrogen response is a
    // yearly value and therefore repeats in all twelve rows of a record.
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        speciesColumn(),
        {"month", IntColumn, "month of year", [](const SpeciesMonth& row) { return row.month + 1; }},
        {"tempResponse", DoubleColumn, "monthly average of daily respose value temperature",
         monthly(&SpeciesResponse::tempResponse)},
        {"waterResponse", DoubleColumn, "monthly average of daily respose value soil water",
         monthly(&SpeciesResponse::soilWaterResponse)},
        {"vpdResponse", DoubleColumn, "monthly vapour pressure deficit respose.",
         monthly(&SpeciesResponse::vpdResponse)},
        {"co2Response", DoubleColumn, "monthly response value for ambient co2.",
         monthly(&SpeciesResponse::co2Response)},
        {"nitrogenResponse", DoubleColumn, "yearly respose value nitrogen",
         [](const SpeciesMonth& row) { return row.record.response().nitrogenResponse(); }},
        {"radiation_m2", DoubleColumn, "global radiation PAR in MJ per m2 and month",
         monthly(&SpeciesResponse::radiation)},
        {"utilizableRadiation_m2", DoubleColumn,
         "utilizable PAR in MJ per m2 and month (sum of daily rad*min(respVpd,respWater,respTemp))",
         monthly(&ProductionCalculator::upar)},
        {"GPP_kg_m2", DoubleColumn, "GPP (without Aging) in kg Biomass/m2", monthly(&ProductionCalculator::gpp)},
    });
}

void ProductionOut::exec()
{
    const DebugTimer timer("ProductionOut");
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const auto& record : unit->unitSpecies())
            execute(*record);
    }
}

void ProductionOut::execute(const UnitSpecies& record)
{
    // The order matters: the yearly GPP is looked at only once the record is known to have
    // production of this year. A GPP of exactly zero also yields no rows.
    if (!record.hasProductionOfThisYear() || record.prod3PG().gppPerYear() == 0.0)
        return;
    // The row refers to the record instead of copying it, so it must not be kept beyond the life
    // of that record.
    for (int month = 0; month < monthsPerYear; ++month)
        write(*record.resourceUnit(), *record.species(), {record, month});
}
