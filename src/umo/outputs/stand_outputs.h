#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

namespace UMO {

class FMStand;
struct SpeciesShare;

/// The table "umoStand": the state of every managed stand.
class UMOStandOut : public TableOutput<FMStand>
{
public:
    UMOStandOut();
    void setup() override { m_condition.read(".condition"); }
    void exec() override;

private:
    YearCondition m_condition;
};

/// The table "umoStandDetail": the basal area of every species in every managed stand.
class UMOStandDetailsOut : public TableOutput<FMStand, SpeciesShare>
{
public:
    UMOStandDetailsOut();
    void setup() override { m_condition.read(".condition"); }
    void exec() override;

private:
    YearCondition m_condition;
};

/// The table "umoStandRemoval": the stands that were harvested or disturbed in the year.
class UMOStandRemovalOut : public TableOutput<FMStand>
{
public:
    UMOStandRemovalOut();
    void exec() override;
};

} // namespace UMO
