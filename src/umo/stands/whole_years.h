#pragma once

#include "core/numeric.h"

#include <cmath>

namespace UMO {

/// Truncates a time that may come from a script, to a range in which years can still be added and subtracted.
inline int wholeYears(double years)
{
    constexpr double longest = 5e8;
    return std::isnan(years) ? 0 : int(limit(years, -longest, longest));
}

} // namespace UMO
