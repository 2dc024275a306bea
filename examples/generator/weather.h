#pragma once

#include "table.h"

/// Invented daily weather from 1991 to 2020, a table for each site. The sites share their sequence of warm, cold, wet
/// and dry spells, and the summer of 2003 is a drought.
Tables makeWeather();
