#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

struct SaplingStatistics;

/// The table "sapling": the regeneration layer of each species on each unit.
class SaplingOut : public TableOutput<ResourceUnit, Species, SaplingStatistics>
{
public:
    SaplingOut();

    void setup() override;
    void exec() override;

private:
    UnitYearCondition m_condition;
};
