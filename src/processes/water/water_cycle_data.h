#pragma once

#include "processes/climate/climate_day.h"

/// What a unit's water cycle tells the modules about each day of the year it has just run.
struct WaterCycleData
{
    /// Rain, through-fall and melt water that reached the soil, plus what evaporated from the canopy, mm.
    DailyValues waterToGround{};
    DailyValues snowPack{}; ///< mm of water
};
