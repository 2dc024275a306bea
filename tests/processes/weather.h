#pragma once

// Weather that is simple enough to work out by hand what the processes make of it.

#include "support/test_project.h"

/// Every month has its own weather, warmest in July; 12 mm of rain fall on every fifth day. The years are 1993 to
/// 1995, none of them a leap year.
inline TestProject& useMonthlySteps(TestProject& project)
{
    return project.changeClimate("delete from temperate where year not between 1993 and 1995")
        .changeClimate("update temperate set min_temp = 10 - 4 * abs(month - 7), max_temp = 20 - 4 * abs(month - 7), "
                       "prec = 12 * (day % 5 = 0), rad = 22 - 3 * abs(month - 7), vpd = 1.2 - 0.18 * abs(month - 7)");
}
