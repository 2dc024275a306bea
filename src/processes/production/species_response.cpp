/*
 * Turns a year of daily weather and soil water into monthly responses of one species on one
 * resource unit, and into the radiation it can use. The daily loop first adds everything up per
 * month; the yearly step then divides the response sums by the days of the month and derives the
 * CO2 response from the means. Both work on the same yearly record, which is emptied before each
 * run.
 */
#include "processes/production/species_response.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/climate/climate.h"
#include "processes/production/response_functions.h"
#include "processes/water/water_cycle.h"

#include <algorithm>

void SpeciesResponse::setup(const UnitSpecies* record)
{
    m_unit = record->resourceUnit();
    m_species = record->species();
    clear();
}

void SpeciesResponse::calculate()
{
    const DebugTimer timer("SpeciesResponse::calculate", true);
    const Climate& climate = *m_unit->climate();
    const SpeciesSet& speciesSet = m_species->speciesSet();

    // The daily loop adds to the monthly values, so last year's have to go first.
    clear();
    const double nitrogen = m_unit->availableNitrogen() + ResourceUnit::deltaAvailableNitrogen();
    m_year.nitrogenResponse = speciesSet.nitrogenResponse(nitrogen, m_species->respNitrogenClass());
    m_year.totalRadiation = climate.annualRadiation();
    sumDailyResponses();

    for (int month = 0; month < monthsPerYear; ++month) {
        const double days = climate.daysOfMonth(month);
        m_year.totalUtilizableRadiation += m_year.utilizableRadiation[month];
        m_year.soilWaterResponse[month] /= days;
        m_year.tempResponse[month] /= days;
        m_year.vpdResponse[month] /= days;
        // Takes the nitrogen response set above and the monthly mean of the water response, so it
        // has to follow the division by days.
        m_year.co2Response[month] =
            speciesSet.co2Response(Climate::ambientCO2(), m_year.nitrogenResponse, m_year.soilWaterResponse[month]);
    }
}

void SpeciesResponse::sumDailyResponses()
{
    const Climate& climate = *m_unit->climate();
    const WaterCycle& waterCycle = m_unit->waterCycle();
    const Phenology& phenology = climate.phenology(m_species->phenologyClass());
    // The :: selects the free function; the plain name would find the monthly accessor of this
    // class.
    const DailyValues& vpdResponses = climate.dailyValues(::vpdResponse, m_species->respVpdExponent());
    GlobalSettings& hub = GlobalSettings::instance();
    const bool writesDebugRows = hub.isDebugEnabled(DebugDailyResponses) && m_unit->createDebugOutput();

    for (int i = 0; i < climate.daysOfYear(); ++i) {
        const ClimateDay& day = climate.dayOfYear(i);
        // The water cycle's potential is divided down to MPa: -600 becomes -0.6, which with a
        // psiMin of -1.5 gives 0.9 / 1.485, about 0.61.
        const double water = ::soilWaterResponse(waterCycle.psi(i) / kilopascalsPerMegapascal, m_species->psiMin());
        const double temperature = temperatureResponse(day, m_species->respTempMin(), m_species->respTempMax());
        const double vpd = vpdResponses[i];
        // The smallest response alone counts, not the product: 10 MJ with responses 0.5, 0.8 and
        // 0.9 leaves 5 MJ.
        const double utilizable =
            phenology.isInVegetationPeriod(i) ? day.radiation * std::min({water, temperature, vpd}) : 0.0;

        const int month = day.month - 1;
        m_year.soilWaterResponse[month] += water;
        m_year.tempResponse[month] += temperature;
        m_year.vpdResponse[month] += vpd;
        m_year.radiation[month] += day.radiation;
        m_year.utilizableRadiation[month] += utilizable;

        if (writesDebugRows)
            hub.debugList(day.id(), DebugDailyResponses)
                << m_species->id() << day.id() << m_unit->index() << m_unit->id() << water << temperature << vpd
                << day.radiation << utilizable;
    }
}
