#pragma once

#include "output/unit_and_landscape_output.h"

/// The table "water": the water balance and the permafrost of the year.
class WaterOut : public UnitAndLandscapeOutput
{
public:
    WaterOut();
};
