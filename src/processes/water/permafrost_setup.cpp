// How the permafrost of a unit learns about its site.

#include "processes/water/permafrost.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/unit/resource_unit.h"
#include "processes/water/permafrost_layers.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace Water {
namespace {

constexpr double particleDensity = 2700.0; // kg/m³ of the mineral grains

// Thermal conductivities, W/(m K).
constexpr double conductivityOfWater = 0.57;
constexpr double conductivityOfIce = 2.29;
constexpr double conductivityOfSand = 8.8;
constexpr double conductivityOfClay = 2.92;

// The default counts as the setting's value wherever the project gives none.
double setting(const char* name, double defaultValue)
{
    return GlobalSettings::instance().settings().valueDouble(QString("model.settings.permafrost.") + name,
                                                             defaultValue);
}

/// The thermal conductivity of dry soil, W/(m K), from its bulk density (kg/m³), after Johansen.
double dryConductivity(double bulkDensity)
{
    // At a porosity of 0.45 the bulk density is 1485 kg/m³, which gives 265.2 / 1293.7, or about
    // 0.205 W/(m K).
    return (0.135 * bulkDensity + 64.7) / (particleDensity - 0.947 * bulkDensity);
}

/// That of soil whose pores are full: the geometric mean of filling and grains, weighted by volume.
double saturatedConductivity(const SoilTexture& texture, double porosity, double conductivityOfFilling)
{
    // Silt has no part in the weighting, so sand and clay must not both be 0, which setup checks
    // beforehand. With 40 % sand and 20 % clay the grains conduct (58.4 + 352) / 60 = 6.84 W/(m
    // K).
    const double grains =
        (conductivityOfClay * texture.clay + conductivityOfSand * texture.sand) / (texture.clay + texture.sand);
    // With those grains and a porosity of 0.45, water in the pores gives about 2.24 W/(m K) and
    // ice about 4.18, so frozen soil passes heat almost twice as well.
    return std::pow(conductivityOfFilling, porosity) * std::pow(grains, 1.0 - porosity);
}

IException siteError(const ResourceUnit& unit, const QString& problem)
{
    return IException(
        QString("Setup Permafrost: resource unit %1 (id %2): %3").arg(unit.index()).arg(unit.id()).arg(problem));
}

} // namespace

Permafrost::Parameters Permafrost::s_parameters;
Permafrost::MossParameters Permafrost::s_moss;

// Expects a water cycle whose bucket and retention curve are already filled, because the steps
// below read both. The parameters must be read before the initial layer is frozen, since
// onlySimulate decides whether the bucket gives up its water.
void Permafrost::setup(WaterCycle* waterCycle, const SoilTexture& texture)
{
    m_waterCycle = waterCycle;
    readParameters();

    const ResourceUnit& unit = *waterCycle->unit();
    // The soil depth and the sum of sand and clay are divisors further down, so zeros are refused
    // before anything is computed.
    if (waterCycle->soilDepth() <= 0.0)
        throw siteError(unit, "model.site.soilDepth must be above 0.");
    if (texture.sand + texture.clay <= 0.0)
        throw siteError(unit, "model.site.pctSand or model.site.pctClay must be above 0.");

    m_groundTemperature = setting("initialGroundTemperature", 0.0);
    // With a soil carbon cycle the depth stays 0 for now, and newYear works it out before the
    // first day is run. Without one, calculateOrganicLayer returns early and the value set here
    // remains for good.
    if (!unit.soil()) {
        m_organicLayerDepth = setting("organicLayerDefaultDepth", 0.1);
        qWarning() << "Permafrost is enabled, but soil carbon cycle is not. Running Permafrost with constant soil "
                      "organic layer (permafrost.organicLayerDefaultDepth)= "
                   << m_organicLayerDepth;
    }
    freezeInitialLayer(setting("initialDepthFrozen", 1.0));
    setupThermalConductivity(texture);
    setupMoss();
    m_layers = PermafrostLayers::shared();
}

// The parameters are static, so the setup of each unit reads them again and overwrites them with
// the same settings.
void Permafrost::readParameters()
{
    s_parameters.groundBaseDepth = setting("groundBaseDepth", 5.0);
    s_parameters.lambdaSnow = setting("lambdaSnow", 0.3);
    s_parameters.lambdaOrganicLayer = setting("lambdaOrganicLayer", 0.0);
    s_parameters.organicLayerDensity = setting("organicLayerDensity", 50.0);
    s_parameters.maxFreezeThawPerDay = setting("maxFreezeThawPerDay", 10.0);
    s_parameters.onlySimulate =
        GlobalSettings::instance().settings().valueBool("model.settings.permafrost.onlySimulate");
    // The product is 0 as soon as one factor is. Since lambdaOrganicLayer defaults to 0, a project
    // that enables permafrost has to set it. If both are 0, the message points to lambdaSnow.
    if (s_parameters.lambdaSnow * s_parameters.lambdaOrganicLayer == 0.0)
        throw IException(QString("%1: Setp Permafrost: lambdaSnow or lambdaOrganicLayer is invalid (0).")
                             .arg(GlobalSettings::instance().settings().place(
                                 s_parameters.lambdaSnow == 0.0 ? "model.settings.permafrost.lambdaSnow"
                                                                : "model.settings.permafrost.lambdaOrganicLayer")));
}

void Permafrost::freezeInitialLayer(double depth)
{
    SoilBucket& bucket = m_waterCycle->m_bucket;
    // These three are taken while the bucket still covers the whole soil; after the reduction
    // below it no longer holds them.
    m_soilDepthTotal = bucket.soilDepth / millimetresPerMetre;
    m_wiltingPointFull = bucket.permanentWiltingPoint;
    m_fieldCapacityFull = bucket.fieldCapacity;

    // The front may lie below the rooted soil, while the frozen depth counts rooted soil alone. An
    // initial depth of 1 m in a soil of 0.8 m gives a bottom of 1 m and a frozen depth of 0.8 m.
    m_bottom = std::min(depth, maximumDepth);
    m_frozenDepth = std::min(depth, m_soilDepthTotal);
    // Water is taken to be spread evenly over the depth: of 300 mm in 1.5 m of soil, a frozen
    // metre holds 200 mm, leaving 100 mm in the bucket's remaining 500 mm.
    m_frozenWater = bucket.content * m_frozenDepth / m_soilDepthTotal;
    // In this mode the frozen depth and water are still recorded, but the bucket keeps its full
    // depth and content.
    if (s_parameters.onlySimulate)
        return;

    // Rounding must not leave less than nothing of a soil that is frozen through.
    bucket.content = std::max(0.0, bucket.content - m_frozenWater);
    bucket.soilDepth = std::max(0.0, bucket.soilDepth - m_frozenDepth * millimetresPerMetre);
    scaleBucketToUnfrozenSoil();
}

void Permafrost::setupThermalConductivity(const SoilTexture& texture)
{
    constexpr double coarseSandShare = 50.0; // per cent
    // Pores are taken to be full at saturation, so the saturated water content serves as porosity,
    // and the rest of the volume is mineral grains.
    const double porosity = m_waterCycle->m_retention.thetaSaturation;
    const double bulkDensity = (1.0 - porosity) * particleDensity;

    m_coarseSoil = texture.sand >= coarseSandShare;
    m_kDry = dryConductivity(bulkDensity);
    m_kSat = saturatedConductivity(texture, porosity, conductivityOfWater);
    m_kIce = saturatedConductivity(texture, porosity, conductivityOfIce);
    qDebug().noquote() << "Setup Permafrost: RID " << m_waterCycle->unit()->id()
                       << QString(": VWCsat: %1, Kdry: %2, Ksat: %3, Kice: %4. (rho_soil: %5)")
                              .arg(porosity)
                              .arg(m_kDry)
                              .arg(m_kSat)
                              .arg(m_kIce)
                              .arg(bulkDensity);
}

// Saturation must differ from compensation, and bulk density from 0, as the yearly moss steps
// divide by them. With the defaults, moss in full light and free of leaf litter gains 0.3 - 0.12 -
// 0.136 = 4.4 % a year.
void Permafrost::setupMoss()
{
    m_mossBiomass = setting("moss.biomass", 0.05);
    s_moss.lightExtinction = setting("moss.light_k", 0.7);
    s_moss.lightCompensation = setting("moss.light_comp", 0.01);
    s_moss.lightSaturation = setting("moss.light_sat", 0.05);
    s_moss.respirationRate = setting("moss.respiration_q", 0.12);
    s_moss.turnoverRate = setting("moss.respiration_b", 0.136);
    s_moss.cnRatio = setting("moss.CNRatio", 30.0);
    s_moss.bulkDensity = setting("moss.bulk_density", 50.0);
    s_moss.decompositionRate = setting("moss.r_decomp", 0.14);
    s_moss.deciduousInhibition = setting("moss.r_deciduous_inhibition", 0.45);
}

// Belongs after setup, which would overwrite all four values.
void Permafrost::setFromSnapshot(double mossBiomass, double groundTemperature, double frozenDepth, double frozenWater)
{
    m_mossBiomass = mossBiomass;
    m_groundTemperature = groundTemperature;
    m_frozenDepth = frozenDepth;
    m_frozenWater = frozenWater;
}

} // namespace Water
