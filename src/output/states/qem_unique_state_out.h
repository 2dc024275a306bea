#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

struct QEMState;

/// The table "qemuniquestate": all forest states that have occurred so far. Each writing replaces the one before.
class QEMUniqueStateOut : public TableOutput<QEMState>
{
public:
    QEMUniqueStateOut();

    void setup() override;
    void exec() override;

private:
    YearCondition m_condition;
};
