#pragma once

#include "processes/climate/climate_day.h"

#include <map>
#include <mutex>
#include <utility>

class Climate;
struct EstablishmentParameters;
class Species;

/// How the weather of one year suited the seedlings of one species, after the TACA model (tree and climate assessment).
struct SeedlingClimate
{
    bool TACAminTemp = false;   ///< no day was colder than the species survives
    bool TACAchill = false;     ///< the winter brought enough chilling
    bool TACAgdd = false;       ///< the growing degree days lie within the species' range
    bool TACAfrostFree = false; ///< there were enough days without frost
    int GDD = 0;                ///< growing degree days
    int TACAFrostAfterBud = 0;  ///< days with frost after bud burst

    bool isSuitable() const { return TACAminTemp && TACAchill && TACAgdd && TACAfrostFree; }
};

/// Walks through the days of a year. Chilling continues from `chillDaysOfLastAutumn`; it and the degree days count up
/// to `lastDayOfSeason` (from 0).
SeedlingClimate assessSeedlingClimate(DayRange year, const EstablishmentParameters& species, int chillDaysOfLastAutumn,
                                      int lastDayOfSeason);

/// This year's SeedlingClimate of each climate and species, worked out once however many units share the climate.
/// Owned by the sapling layer; parallel tasks may use it.
class SeedlingClimates
{
public:
    SeedlingClimate of(const Climate& climate, const Species& species);

private:
    std::mutex m_mutex;
    int m_year = -1;
    std::map<std::pair<const Climate*, const Species*>, SeedlingClimate> m_known;
};
