#pragma once

#include "output/table_output.h"

class UnitSpecies;

/// One month in the year of a species on a unit.
struct SpeciesMonth
{
    const UnitSpecies& record;
    int month; ///< 0..11
};

/// The table "production_month": the responses and the production of each species on each unit, month by month.
class ProductionOut : public TableOutput<ResourceUnit, Species, SpeciesMonth>
{
public:
    ProductionOut();

    void exec() override;

private:
    /// Twelve rows for a record that produced something this year, none for one whose production was not computed.
    void execute(const UnitSpecies& record);
};
