#pragma once

#include "output/table_output.h"

struct StandAggregates;

/// The table "management": the trees of each species that were taken from each unit this year, per hectare.
class ManagementOut : public TableOutput<ResourceUnit, Species, StandAggregates>
{
public:
    ManagementOut();

    void exec() override;
};
