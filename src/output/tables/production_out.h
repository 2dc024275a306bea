#pragma once

#include "output/table_output.h"

class UnitSpecies;

/// The table "production_month": the responses and the production of each species on each unit, month by month. The
/// last source of a row is the month, 0..11.
class ProductionOut : public TableOutput<ResourceUnit, Species, UnitSpecies, int>
{
public:
    ProductionOut();

    void exec() override;

private:
    void execute(const UnitSpecies& record);
};
