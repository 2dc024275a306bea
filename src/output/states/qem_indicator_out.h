#pragma once

#include "output/table_output.h"

struct UnitForestState;

/// The table "qemindicator": the forest state of each unit with the indicators that the project selects.
class QEMIndicatorOut : public TableOutput<ResourceUnit, UnitForestState>
{
public:
    QEMIndicatorOut();

    void setup() override;
    void exec() override;
};
