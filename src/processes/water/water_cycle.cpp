/*
 * Computes a unit's water balance day by day for a year. The stand's leaf area and conductance are
 * summed up once, then each day's precipitation passes canopy, snow pack and soil, and part of it
 * returns to the air. Each step works on what the one before has left, so their order matters.
 * Bucket and snow pack carry over into the next year, while the totals start afresh. The daily
 * soil water potentials drive the stomatal response and later yield the yearly minima, which are
 * cached until the next run or a reset.
 */
#include "processes/water/water_cycle.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/model_settings.h"
#include "model/modules/modules.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/climate/climate.h"
#include "processes/production/response_functions.h"
#include "processes/soil/snag.h"
#include "processes/water/permafrost.h"

#include <QDebug>

#include <algorithm>
#include <optional>

namespace {

constexpr double groundVegetationConductance = 0.02; // m/s
constexpr double groundVegetationVpdExponent = -0.6; // 1/kPa

/// The snow (mm of water) that a day can melt.
double potentialSnowMelt(double temperature, double meltTemperature)
{
    constexpr double degreeDayFactor = 0.7; // mm per °C and day
    return (temperature - meltTemperature) * degreeDayFactor;
}

/// A stand's conductance grows with its leaf area index until the canopy closes.
double canopyClosure(double leafAreaIndex, double closedLeafAreaIndex)
{
    return leafAreaIndex < closedLeafAreaIndex ? leafAreaIndex / closedLeafAreaIndex : 1.0;
}

bool isInGrowingSeason(const ClimateDay& day)
{
    constexpr int april = 4;
    constexpr int september = 9;
    return day.month >= april && day.month <= september;
}

/// The lowest mean of `psi` over the fortnight up to a day of the vegetation period; none without such a day.
std::optional<double> driestFortnight(const DailyValues& psi, int daysOfYear, const Phenology& group)
{
    // The sum is updated on days outside the vegetation period too, because the window of its
    // first days reaches back before it. On day 20 the value of day 6 drops out and days 7 to 20
    // remain. Before day 13 the mean is taken over the days there are so far.
    constexpr int fortnight = 14;
    std::optional<double> driest;
    double sum = 0.0;
    for (int day = 0; day < daysOfYear; ++day) {
        sum += psi[day] - (day >= fortnight ? psi[day - fortnight] : 0.0);
        if (group.isInVegetationPeriod(day)) {
            const double mean = sum / std::min(day + 1, fortnight);
            driest = std::min(driest.value_or(mean), mean);
        }
    }
    return driest;
}

} // namespace

void WaterCycle::run()
{
    const GlobalSettings& hub = GlobalSettings::instance();
    // A second call in the same year must not run the days again, as bucket and snow pack would
    // move on by another year.
    if (m_lastYear == hub.currentYear())
        return;
    const DebugTimer timer("water:run", true);

    const StandValues stand = getStandValues();
    m_LAIEffective = stand.effectiveLAI;
    m_canopyConductance = stand.conductance;
    m_canopy.newYear(s_settings.canopy, stand.needleLAI, stand.broadleafLAI, stand.conductance);
    // Has to precede the days: it clears the year's extremes and renews the moss, the organic
    // layer and the deep ground temperature.
    if (m_permafrost)
        m_permafrost->newYear();
    m_totals = {};

    WaterCycleData data;
    const bool writesDebugRows = hub.isDebugEnabled(DebugWaterCycle) && m_unit->createDebugOutput();
    for (int day = 0; day < m_unit->climate()->daysOfYear(); ++day) {
        const DayBalance balance = runDay(day, stand, data);
        if (writesDebugRows)
            writeDebugRow(day, balance);
    }
    // The cached minima stem from the previous potentials. They are dropped before the modules
    // run, so that a module asking for them gets this year's.
    m_psiMin.clear();

    hub.model()->modules()->calculateWater(m_unit, &data);
    m_lastYear = hub.currentYear();
    // The moss has used this litter in newYear at the start of the run; the reset comes last so
    // that it is not lost before that.
    if (Snag* snag = m_unit->snag())
        snag->resetDeciduousFoliageLitter();
}

WaterCycle::StandValues WaterCycle::getStandValues() const
{
    const Climate& climate = *m_unit->climate();
    StandValues stand;
    // A plant's share first holds its plain leaf area index. It becomes a fraction further down,
    // once the total is known.
    const auto addPlant = [&](double lai, double conductance, double psiMin, double vpdExponent) {
        stand.plants.push_back({lai, psiMin, &climate.dailyValues(vpdResponse, vpdExponent)});
        stand.conductance += conductance * lai;
    };

    for (const auto& record : m_unit->unitSpecies()) {
        const Species& species = *record->species();
        const double lai = record->statistics().leafAreaIndex + record->leafAreaIndex();
        if (lai > 0.0) {
            (species.isConiferous() ? stand.needleLAI : stand.broadleafLAI) += lai;
            addPlant(lai, species.maxCanopyConductance(), species.psiMin(), species.respVpdExponent());
        }
    }

    // Ground vegetation fills in where the trees have few leaves.
    const double woodyLAI = stand.needleLAI + stand.broadleafLAI;
    // With trees at 0.7 and ground vegetation at 1.0, the effective index is 1.0 and the ground
    // vegetation enters as a plant with the missing 0.3.
    stand.effectiveLAI = std::max(woodyLAI, m_groundVegetationLAI);
    if (stand.effectiveLAI > woodyLAI)
        addPlant(stand.effectiveLAI - woodyLAI, groundVegetationConductance, m_groundVegetationPsiMin,
                 groundVegetationVpdExponent);

    // Without any leaves there are no plants and the conductance stays 0, so skipping the
    // divisions loses nothing.
    if (stand.effectiveLAI > 0.0) {
        for (StandValues::Plant& plant : stand.plants)
            plant.share /= stand.effectiveLAI;
        stand.conductance /= stand.effectiveLAI;
        // Ageing slows the trees alone. With a tree share of 0.8 and an ageing value of 0.9 the
        // factor is 0.72 + 0.2 = 0.92.
        if (const double treeShare = m_unit->leafAreaIndex() / stand.effectiveLAI; treeShare > 0.0)
            stand.agingFactor = treeShare * m_unit->aging() + (1.0 - treeShare);
    }
    // The conductance is by now the mean per leaf area; an index at half the threshold halves it.
    stand.conductance *= canopyClosure(stand.effectiveLAI, ModelSettings::current().laiThresholdForClosedStands);

    if (GlobalSettings::logLevelInfo())
        qDebug() << "WaterCycle:getStandValues: LAI needle" << stand.needleLAI << "LAI Broadl:" << stand.broadleafLAI
                 << "weighted avg. Conductance (m/2):" << stand.conductance;
    return stand;
}

/// How far the stomata of the whole stand are open, 0..1, at a soil water potential in kPa.
double WaterCycle::calculateSoilAtmosphereResponse(const StandValues& stand, double psi, int dayIndex)
{
    // The species' minimum potentials are in MPa, while the soil's is kept in kPa.
    const double psiInMegapascals = psi / kilopascalsPerMegapascal;
    double response = 0.0;
    for (const StandValues::Plant& plant : stand.plants)
        response +=
            plant.share * soilAtmosphereResponse(psiInMegapascals, plant.psiMin, (*plant.vpdResponse)[dayIndex]);
    return response * stand.agingFactor;
}

WaterCycle::DayBalance WaterCycle::runDay(int dayIndex, const StandValues& stand, WaterCycleData& data)
{
    const Climate& climate = *m_unit->climate();
    const ClimateDay& day = climate.dayOfYear(dayIndex);
    DayBalance balance;

    // On the way down.
    balance.throughfall = m_canopy.flow(day.precipitation);
    balance.toSoil = passSnowPack(balance.throughfall, day.temperature);
    // Recorded before transpire, which in the cold may add water dripping from the crowns. The
    // snow days in the totals rest on this earlier value.
    data.snowPack[dayIndex] = m_snowPack;
    // Frost changes the bucket's depth, content and limits, so it comes before infiltration, which
    // then measures the day's water against the new field capacity.
    if (m_permafrost)
        m_permafrost->run(day);
    balance.excess = infiltrate(balance.toSoil);
    // The potential is that of the unfrozen soil after infiltration but before the day's
    // transpiration, which depends on it through the response.
    m_psi[dayIndex] = m_retention.psiAt(m_bucket.content, m_bucket.soilDepth);

    // Back into the air.
    balance.response = calculateSoilAtmosphereResponse(stand, m_psi[dayIndex], dayIndex);
    const double demand = m_canopy.evapotranspiration(day, climate.sun().daylength(dayIndex), balance.response);
    balance.et = transpire(demand, day.temperature);

    data.waterToGround[dayIndex] = balance.toSoil + std::max(m_canopy.evaporation(), 0.0);
    m_totals.add(day, balance, m_bucket.content, data.snowPack[dayIndex] > 0.0);
    return balance;
}

/// Returns the rain and melt water that reach the soil.
double WaterCycle::passSnowPack(double throughfall, double temperature)
{
    // At or below the threshold nothing reaches the soil and all throughfall is stored. Above it
    // the potential melt is positive: 5 °C more allow 3.5 mm, but a pack of 2 mm yields just 2.
    if (temperature <= s_settings.snowMeltTemperature) {
        m_snowPack += throughfall;
        return 0.0;
    }
    const double melted = std::min(potentialSnowMelt(temperature, s_settings.snowMeltTemperature), m_snowPack);
    m_snowPack -= melted;
    return melted + throughfall;
}

/// Returns what the soil cannot hold.
double WaterCycle::infiltrate(double water)
{
    // A bucket of 90 mm with a capacity of 100 mm that receives 20 mm is left at 100, and 10 mm
    // run off. Content already above a capacity lowered by frost leaves in the same way, even on a
    // dry day.
    m_bucket.content += water;
    const double excess = std::max(m_bucket.content - m_bucket.fieldCapacity, 0.0);
    m_bucket.content = std::min(m_bucket.content, m_bucket.fieldCapacity);
    return excess;
}

/// Draws `demand` from the soil, onto which the crowns drip what they still hold. Returns what the soil could give:
/// nothing below the wilting point, nor below the content of a soil that thawing has left drier than that.
double WaterCycle::transpire(double demand, double temperature)
{
    // The limit is fixed before anything is drawn. With a wilting point of 50 mm, a content of 60,
    // a demand of 15 and no dripping, the content would fall to 45; it is set back to 50 and 10 mm
    // are returned.
    const double lowest = std::min(m_bucket.permanentWiltingPoint, m_bucket.content);
    m_bucket.content -= demand;
    (temperature <= s_settings.snowMeltTemperature ? m_snowPack : m_bucket.content) += m_canopy.interception();

    const double shortfall = std::max(lowest - m_bucket.content, 0.0);
    // Dripping can lift the content above field capacity; infiltrate removes the surplus on the
    // next day.
    m_bucket.content = std::max({m_bucket.content, lowest, 0.0});
    return demand - shortfall;
}

void WaterCycle::Totals::add(const ClimateDay& day, const DayBalance& balance, double dayContent, bool snowCover)
{
    ET += balance.et;
    excess += balance.excess;
    content += dayContent;
    ++days;
    if (isInGrowingSeason(day)) {
        growingSeasonContent += dayContent;
        ++growingSeasonDays;
    }
    if (snowCover) {
        snowRadiation += day.radiation;
        ++snowDays;
    }
}

void WaterCycle::writeDebugRow(int dayIndex, const DayBalance& balance) const
{
    const ClimateDay& day = m_unit->climate()->dayOfYear(dayIndex);
    DebugRow& row = GlobalSettings::instance().debugList(day.id(), DebugWaterCycle);
    row << day.id() << m_unit->index() << m_unit->id() << day.temperature << day.vpd << day.precipitation
        << day.radiation << balance.response << balance.throughfall << balance.toSoil << balance.et
        << m_canopy.evaporation() << m_bucket.content << m_psi[dayIndex] << balance.excess << m_snowPack
        << m_LAIEffective;
    // Units without permafrost get zeros in place of its values, so that the columns of the table
    // stay aligned.
    if (m_permafrost)
        m_permafrost->debugData(row);
    else
        std::fill_n(std::back_inserter(row), Water::Permafrost::debugValueCount, 0.0);

    if (balance.toSoil > 0.0 && m_canopy.interception() > 0.0 && m_snowPack == 0.0 && day.precipitation == 0.0)
        qDebug() << "watercontent increase without precipititaion";
}

// The minima (MPa) are worked out for all phenology groups at the first request after a run or
// reset, from the potentials stored by then.
double WaterCycle::estPsiMin(int phenologyGroup) const
{
    if (m_psiMin.empty())
        calculatePsiMin();
    return m_psiMin.at(m_unit->climate()->phenology(phenologyGroup).id());
}

void WaterCycle::calculatePsiMin() const
{
    const Climate& climate = *m_unit->climate();
    for (const Phenology& group : climate.phenologyGroups()) {
        // A group whose vegetation period has no day gets 0, which stands for no drought at all.
        const double psi = driestFortnight(m_psi, climate.daysOfYear(), group).value_or(0.0);
        m_psiMin.emplace(group.id(), psi / kilopascalsPerMegapascal);
    }
}

// Drops the cache of every unit but leaves the daily potentials, from which the next request
// computes the minima anew.
void WaterCycle::resetPsiMin()
{
    for (const ResourceUnit* unit : GlobalSettings::instance().model()->units())
        unit->waterCycle().m_psiMin.clear();
}
