#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

struct StandAggregates;

/// The table "stand": the living trees and saplings of each species on each unit, per hectare of stockable area.
class StandOut : public TableOutput<ResourceUnit, Species, StandAggregates>
{
public:
    StandOut();

    void setup() override;
    void exec() override;

private:
    YearCondition m_condition;
    UnitFilter m_unitFilter;
};
