#pragma once

#include "output/table_output.h"

struct StandAggregates;

/// The table "standdead": the trees of each species that died on each unit this year, per hectare.
class StandDeadOut : public TableOutput<ResourceUnit, Species, StandAggregates>
{
public:
    StandDeadOut();

    void exec() override;
};
