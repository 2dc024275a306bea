#pragma once

#include "output/unit_and_landscape_output.h"

/// The table "carbon": the pools of carbon and nitrogen, kg per hectare of stockable area.
class CarbonOut : public UnitAndLandscapeOutput
{
public:
    CarbonOut();

private:
    bool covers(const ResourceUnit& unit) const override;
};
