#include "processes/water/permafrost.h"

#include "core/constants.h"
#include "core/numeric.h"
#include "processes/water/water_cycle.h"

#include <algorithm>
#include <cmath>

namespace Water {
namespace {

/// The ice (mm of water) that a heat flux (W/m²) melts in a day; negative when water freezes.
double waterThawed(double heatFlux)
{
    constexpr double secondsPerDay = hoursPerDay * secondsPerHour;
    constexpr double latentHeatOfFusion = 0.333; // MJ/kg
    return heatFlux * secondsPerDay / joulesPerMegajoule / latentHeatOfFusion;
}

/// Where the thermal conductivity of a partly saturated soil lies between that of dry (0) and saturated soil (1).
double kerstenNumber(double saturation, bool coarseSoil)
{
    constexpr double slopeOfCoarseSoil = 0.7;
    return (coarseSoil ? slopeOfCoarseSoil : 1.0) * std::log10(saturation) + 1.0;
}

} // namespace

void Permafrost::run(const ClimateDay& day)
{
    const double surfaceTemperature = (day.minTemperature + day.maxTemperature) / 2.0;
    Change above;
    if (surfaceTemperature > 0.0)
        above = thawFromAbove(surfaceTemperature);
    else if (surfaceTemperature < 0.0)
        above = freezeFromAbove(surfaceTemperature, day);
    const Change below = exchangeWithDeepGround();

    m_today = {above.water + below.water, above.soil + below.soil};
    if (m_today.water != 0.0 && m_today.soil != 0.0 && !s_parameters.onlySimulate)
        m_today.water = applyToBucket(m_today);

    m_maxDepthThawed = std::max(m_maxDepthThawed, m_bottom == 0.0 ? maximumDepth : m_top);
    m_maxDepthFrozen = std::max(m_maxDepthFrozen, m_bottom);
    m_maxSnowDepth = std::max(m_maxSnowDepth, m_waterCycle->snowDepth());
}

Permafrost::Change Permafrost::thawFromAbove(double temperature)
{
    if (m_freezeBack > 0.0)
        return calcFreezeThaw(m_freezeBack, temperature, Thaw::Upward, HeatSource::Above);

    const Change change = calcFreezeThaw(m_top, temperature, Thaw::Downward, HeatSource::Above);
    if (m_top > 0.0)
        m_frozenFromTop = false;
    if (m_top >= m_bottom)
        m_bottom = m_top = m_freezeBack = 0.0;
    return change;
}

Permafrost::Change Permafrost::freezeFromAbove(double temperature, const ClimateDay& day)
{
    double& front = m_frozenFromTop ? m_bottom : m_freezeBack;
    const Change change = calcFreezeThaw(front, temperature, Thaw::Upward, HeatSource::Above);
    if (!m_frozenFromTop && m_freezeBack >= m_top)
        joinFrozenLayers();

    // A gap that the winter has not closed is given up, so that spring thaws a single layer.
    const bool isFirstOfMarch = day.month == 3 && day.dayOfMonth == 1;
    if (isFirstOfMarch && m_top > m_freezeBack && m_freezeBack > 0.0)
        joinFrozenLayers();
    return change;
}

void Permafrost::joinFrozenLayers()
{
    m_frozenFromTop = true;
    m_bottom = std::max(m_bottom, m_top);
    m_top = m_freezeBack = 0.0;
}

Permafrost::Change Permafrost::exchangeWithDeepGround()
{
    if (m_groundTemperature < 0.0)
        return calcFreezeThaw(m_top, m_groundTemperature, Thaw::Downward, HeatSource::Below);
    if (m_groundTemperature > 0.0)
        return calcFreezeThaw(m_bottom, m_groundTemperature, Thaw::Upward, HeatSource::Below);
    return {};
}

/// Moves `front` by the heat that flows to it in a day from a source at `temperature` (°C).
Permafrost::Change Permafrost::calcFreezeThaw(double& front, double temperature, Thaw thaw, HeatSource source) const
{
    const bool nothingToThaw = m_bottom == 0.0 && temperature >= 0.0;
    const bool nothingToFreeze = m_bottom >= maximumDepth && temperature <= 0.0;
    if (m_top == 0.0 && (nothingToThaw || nothingToFreeze))
        return {};

    const double from = front;
    const double heatFlux = temperature / thermalResistance(from, temperature, source);
    const double water =
        limit(waterThawed(heatFlux), -s_parameters.maxFreezeThawPerDay, s_parameters.maxFreezeThawPerDay);
    const double soil = soilDepthChange(water, from);
    if (soil == 0.0)
        return {};

    const double to = thaw == Thaw::Upward ? from - soil : from + soil;
    const double share = shareWithinSoil(from, to, soil);
    front = limit(to, 0.0, maximumDepth);
    return {water * share, soil * share};
}

/// Of all that lies between the heat source and a front at `depth`, m² K/W.
double Permafrost::thermalResistance(double depth, double temperature, HeatSource source) const
{
    if (source == HeatSource::Above) {
        constexpr double thinnestSoilCover = 0.05; // m
        return std::max(thinnestSoilCover, depth) / thermalConductivity(false) +
               m_waterCycle->snowDepth() / s_parameters.lambdaSnow +
               m_organicLayerDepth / s_parameters.lambdaOrganicLayer;
    }

    constexpr double thinnestGround = 0.5; // m
    const double distance = std::max(thinnestGround, s_parameters.groundBaseDepth - depth);
    if (temperature >= 0.0)
        return distance / m_kSat;
    const double iceContent = m_frozenDepth == 0.0 ? 1.0 : m_frozenWater / m_frozenDepth / millimetresPerMetre;
    return distance / (m_kDry + (m_kIce - m_kDry) * iceContent);
}

/// Of the unfrozen soil, W/(m K).
double Permafrost::thermalConductivity(bool saturated) const
{
    constexpr double smallestCapacity = 0.001; // mm
    constexpr double lowestSaturation = 0.001;
    const SoilBucket& bucket = m_waterCycle->m_bucket;
    const double saturation = saturated || bucket.fieldCapacity <= smallestCapacity
                                  ? 1.0
                                  : limit(bucket.content / bucket.fieldCapacity, lowestSaturation, 1.0);
    return m_kDry + (m_kSat - m_kDry) * kerstenNumber(saturation, m_coarseSoil);
}

/// The thickness (m) of the soil at `depth` that holds so much `water` (mm), with its sign. Where the actual water
/// content is unknown or unreliable, the soil is taken to be at field capacity.
double Permafrost::soilDepthChange(double water, double depth) const
{
    constexpr double thinnestReliableSoil = 100.0; // mm
    const SoilBucket& bucket = m_waterCycle->m_bucket;
    if (bucket.soilDepth > thinnestReliableSoil && depth < m_soilDepthTotal) {
        const bool thawsIce = water > 0.0 && m_frozenDepth > 0.0;
        const double theta =
            thawsIce ? m_frozenWater / m_frozenDepth / millimetresPerMetre : bucket.content / bucket.soilDepth;
        if (theta > 0.0)
            return water / theta / millimetresPerMetre;
    }
    return water / (m_fieldCapacityFull / m_soilDepthTotal);
}

/// How much of a front's move by `change` counts for the rooted soil: none of it above the surface or below the soil.
double Permafrost::shareWithinSoil(double from, double to, double change) const
{
    if (to < 0.0)
        return std::abs(from / change);
    if (from > m_soilDepthTotal && to > m_soilDepthTotal)
        return 0.0;
    const bool leavesSoil = from <= m_soilDepthTotal && m_soilDepthTotal < to;
    const bool entersSoil = to < m_soilDepthTotal && m_soilDepthTotal <= from;
    return leavesSoil || entersSoil ? 1.0 - std::abs((to - m_soilDepthTotal) / change) : 1.0;
}

double Permafrost::applyToBucket(const Change& change)
{
    SoilBucket& bucket = m_waterCycle->m_bucket;
    bucket.soilDepth = std::max(0.0, bucket.soilDepth + change.soil * millimetresPerMetre);
    m_frozenDepth = limit(m_frozenDepth - change.soil, 0.0, m_soilDepthTotal);
    scaleBucketToUnfrozenSoil();

    constexpr double negligible = 1e-6; // mm
    if (bucket.fieldCapacity < negligible)
        bucket.fieldCapacity = bucket.permanentWiltingPoint = 0.0;
    double content = contentAfterThaw(change.water);
    if (content < negligible)
        content = 0.0; // what little is left freezes too
    const double thawed = content - bucket.content;
    m_frozenWater -= thawed;
    bucket.content = content;
    return thawed;
}

/// The water (mm) in the bucket, whose size already fits the new frozen depth, after the heat has thawed `water`, or
/// frozen it when negative. Only water that the bucket holds can freeze, the ice holds no more than the whole soil at
/// field capacity, and only ice that there is can thaw. Nor do frost and thaw leave the bucket below its wilting point,
/// its lower bound, as long as there is ice to make up the difference: the bucket keeps the water that plants cannot
/// draw.
double Permafrost::contentAfterThaw(double water) const
{
    const SoilBucket& bucket = m_waterCycle->m_bucket;
    const double mostToFreeze = std::min(bucket.content, m_fieldCapacityFull - m_frozenWater);
    const double content = bucket.content + limit(water, -mostToFreeze, m_frozenWater);
    return std::max(content, std::min(bucket.permanentWiltingPoint, bucket.content + m_frozenWater));
}

void Permafrost::scaleBucketToUnfrozenSoil()
{
    const double unfrozenShare = 1.0 - m_frozenDepth / m_soilDepthTotal;
    SoilBucket& bucket = m_waterCycle->m_bucket;
    bucket.fieldCapacity = unfrozenShare * m_fieldCapacityFull;
    bucket.permanentWiltingPoint = unfrozenShare * m_wiltingPointFull;
}

void Permafrost::debugData(QVariantList& row) const
{
    row << m_top << m_bottom << m_freezeBack << m_today.water << m_today.soil << thermalConductivity(false)
        << m_frozenDepth << m_frozenWater << m_waterCycle->fieldCapacity() << m_mossFLight << m_mossFDecid;
}

} // namespace Water
