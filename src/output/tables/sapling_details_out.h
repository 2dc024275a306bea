#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

struct LivingCohort;

/// The table "saplingdetail": a row for every sapling cohort.
class SaplingDetailsOut : public TableOutput<ResourceUnit, Species, LivingCohort>
{
public:
    SaplingDetailsOut();

    void setup() override;
    void exec() override;

private:
    UnitYearCondition m_condition;
    double m_minDbh = 0.0; ///< cm
};
