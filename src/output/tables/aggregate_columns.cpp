/*
 * Provides columns on StandAggregates for several tables to share, so that names, units and
 * getters stay the same among them. The small functions return single columns or groups, and
 * livingStandColumns() joins them into the full set for living stands. Callers may supply a
 * description where the meaning differs between tables.
 */
#include "output/tables/aggregate_columns.h"

#include "model/unit/stand_aggregates.h"

// Adds the regeneration layer to the five tree compartments, roots included, in kg/ha.
// QEMIndicatorOut uses this sum too and converts it to tonnes, so a change here also alters its
// carbon indicators.
double livingCarbon(const StandAggregates& stand)
{
    return stand.cBranch + stand.cStem + stand.cFoliage + stand.cFineRoot + stand.cCoarseRoot + stand.cRegeneration;
}

Column<StandAggregates> countColumn(const QString& description)
{
    return {"count_ha", IntColumn, description, &StandAggregates::count};
}

std::vector<Column<StandAggregates>> sizeColumns()
{
    return {
        {"dbh_avg_cm", DoubleColumn, "average dbh (cm)", &StandAggregates::avgDbh},
        {"height_avg_m", DoubleColumn, "average tree height (m)", &StandAggregates::avgHeight},
        {"volume_m3", DoubleColumn, "volume (geomery, taper factor) in m3", &StandAggregates::volume},
    };
}

Column<StandAggregates> basalAreaColumn()
{
    return {"basal_area_m2", DoubleColumn, "total basal area at breast height (m2)", &StandAggregates::basalArea};
}

std::vector<Column<StandAggregates>> nppColumns()
{
    return {
        {"NPP_kg", DoubleColumn, "sum of NPP (aboveground + belowground) kg Biomass/ha", &StandAggregates::NPP},
        {"NPPabove_kg", DoubleColumn, "sum of NPP (abovegroundground) kg Biomass/ha", &StandAggregates::NPPAbove},
    };
}

// The order of the append() calls is the order of the columns in the table.
std::vector<Column<StandAggregates>> livingStandColumns(const QString& laiDescription)
{
    std::vector<Column<StandAggregates>> columns = {countColumn("tree count (living, >4m height) per ha")};
    // Takes a vector, so that both the shared groups and lists in braces can be passed.
    const auto append = [&columns](const std::vector<Column<StandAggregates>>& more) {
        columns.insert(columns.end(), more.begin(), more.end());
    };
    append(sizeColumns());
    append({
        {"total_carbon_kg", DoubleColumn,
         "total carbon in living biomass (aboveground compartments and roots) of all living trees (including "
         "regeneration layer) (kg/ha)",
         livingCarbon},
        {"gwl_m3", DoubleColumn,
         "'gesamtwuchsleistung' (total growth including removed/dead trees) volume (geomery, taper factor) in m3",
         &StandAggregates::totalProduction},
        basalAreaColumn(),
    });
    append(nppColumns());
    append({
        {"LAI", DoubleColumn, laiDescription, &StandAggregates::leafAreaIndex},
        {"cohort_count_ha", IntColumn, "number of cohorts in the regeneration layer (<4m) /ha", wholeCohorts},
    });
    return columns;
}

// Cuts off the fraction instead of rounding: 12.9 cohorts are reported as 12.
int wholeCohorts(const StandAggregates& stand)
{
    return int(stand.cohortCount);
}
