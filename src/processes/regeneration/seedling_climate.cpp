/*
 * Judges how one year's weather suited the seedlings of a species, and remembers the verdict for
 * the rest of that year. The days pass once through a small state machine for the buds, while
 * killing cold and frost-free days are tracked beside it; the sums are then held against the
 * species' limits. The lookup guards its map with a mutex, but walks through the days unlocked.
 */
#include "processes/regeneration/seedling_climate.h"

#include "core/global_settings.h"
#include "model/species/species.h"
#include "processes/climate/climate.h"

namespace {

/// The way of a seedling's buds through one season: they wait for enough chilling, then burst with enough warmth.
class BudDevelopment
{
public:
    BudDevelopment(const EstablishmentParameters& species, int chillDays) : m_species(species), m_chillDays(chillDays)
    {}

    /// `temperature` is the daily mean, °C.
    void addDay(double temperature)
    {
        if (isChillingDay(temperature))
            ++m_chillDays;
        // The day's chilling is counted first, so the day that completes the requirement can
        // already add warmth. With a base of 5 °C, a mean of 12 °C adds 7 degree days.
        if (isChilled() && temperature > m_species.estGDDBaseTemp) {
            m_degreeDays += temperature - m_species.estGDDBaseTemp;
            m_degreeDaysSinceFrost += temperature - m_species.estGDDBaseTemp;
        }
        // A daily mean at or below zero restarts the sum that leads to bud burst, but not the
        // season's total. Buds that have burst stay so.
        if (temperature <= 0.0)
            m_degreeDaysSinceFrost = 0.0;
        if (m_degreeDaysSinceFrost > m_species.estBudBirstGDD)
            m_hasBurst = true;
    }

    bool isChilled() const { return m_chillDays > m_species.estChillRequirement; }
    bool hasBurst() const { return m_hasBurst; }
    double degreeDays() const { return m_degreeDays; }

private:
    const EstablishmentParameters& m_species;
    int m_chillDays;
    double m_degreeDays = 0.0;
    double m_degreeDaysSinceFrost = 0.0;
    bool m_hasBurst = false;
};

/// For species that are in leaf all year, the season ends when the days get short.
int lastDayOfSeason(const Climate& climate, const Phenology& phenology)
{
    return phenology.dayEnd() >= maxDaysPerYear - 1 ? climate.sun().dayShorter10_5hrs() : phenology.dayEnd();
}

} // namespace

SeedlingClimate assessSeedlingClimate(DayRange year, const EstablishmentParameters& species, int chillDaysOfLastAutumn,
                                      int lastDayOfSeason)
{
    SeedlingClimate result;
    // Starts as true because a single day that is too cold refutes it.
    result.TACAminTemp = true;
    BudDevelopment buds(species, chillDaysOfLastAutumn);
    int frostFreeDays = 0;
    int dayIndex = 0;
    for (const ClimateDay& day : year) {
        const bool frost = day.minTemperature <= 0.0;
        if (day.minTemperature < species.estMinTemp)
            result.TACAminTemp = false;
        if (!frost)
            ++frostFreeDays;
        if (dayIndex <= lastDayOfSeason)
            buds.addDay(day.temperature);
        // Runs after addDay(), so a frosty night counts even on the day of bud burst.
        if (dayIndex < lastDayOfSeason && buds.hasBurst() && frost)
            ++result.TACAFrostAfterBud;
        ++dayIndex;
    }
    result.TACAchill = buds.isChilled();
    result.GDD = static_cast<int>(buds.degreeDays());
    // Both limits are exclusive and are compared with the exact sum, not with the truncated GDD.
    result.TACAgdd = buds.degreeDays() > species.estGDDMin && buds.degreeDays() < species.estGDDMax;
    result.TACAfrostFree = frostFreeDays > species.estFrostFreeDays;
    return result;
}

SeedlingClimate SeedlingClimates::of(const Climate& climate, const Species& species)
{
    const std::pair key(&climate, &species);
    std::unique_lock lock(m_mutex);
    if (const int year = GlobalSettings::instance().currentYear(); std::exchange(m_year, year) != year)
        m_known.clear();
    if (const auto known = m_known.find(key); known != m_known.end())
        return known->second;
    // Two tasks may now work out the same key at once; emplace() then keeps the first of the two
    // results.
    lock.unlock();

    const Phenology& phenology = climate.phenology(species.phenologyClass());
    const SeedlingClimate result =
        assessSeedlingClimate({climate.begin(), climate.end()}, species.establishmentParameters(),
                              phenology.chillDaysAfterLastYear(), lastDayOfSeason(climate, phenology));
    lock.lock();
    m_known.emplace(key, result);
    return result;
}
