#pragma once

#include "output/table_output.h"

namespace UMO {

class FMUnit;

/// The table "umoUnit": the plan and the harvests of every planning unit.
class UnitOut : public TableOutput<FMUnit>
{
public:
    UnitOut();
    void exec() override;
};

} // namespace UMO
