#pragma once

#include "output/unit_and_landscape_output.h"

/// The table "carbonflow": the carbon fluxes of the year, kg per hectare of stockable area. What leaves the ecosystem
/// is negative.
class CarbonFlowOut : public UnitAndLandscapeOutput
{
public:
    CarbonFlowOut();

private:
    bool covers(const ResourceUnit& unit) const override;
};
