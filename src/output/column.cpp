/*
 * Supplies the key columns that tables share, each pairing a standard heading with the getter for
 * its value.
 */
#include "output/column.h"

#include "core/constants.h"
#include "core/global_settings.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"

Column<> yearColumn()
{
    // The year is read anew for each row, so one column serves the whole run.
    return {OutputColumn::year(), [] { return GlobalSettings::instance().currentYear(); }};
}

Column<ResourceUnit> ruColumn()
{
    return {OutputColumn::ru(), &ResourceUnit::index};
}

Column<ResourceUnit> ridColumn()
{
    return {OutputColumn::rid(), &ResourceUnit::id};
}

Column<Species> speciesColumn()
{
    return {OutputColumn::species(), &Species::id};
}

double stockableHectares(const ResourceUnit& unit)
{
    // For example, 5000 square metres give 0.5 ha.
    return unit.stockableArea() / squareMetresPerHectare;
}
