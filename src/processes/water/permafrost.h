#pragma once

#include "processes/climate/climate_day.h"
#include "processes/water/soil_water.h"

#include <QVariantList>

#include <memory>

class WaterCycle;

namespace Water {

class PermafrostLayers;

/// Daily freezing and thawing of a unit's soil, and the moss and organic layer that insulate it. Owned by the water
/// cycle, out of whose bucket it takes what is frozen. Depths are in m below the surface.
class Permafrost
{
public:
    static constexpr double minimumMossBiomass = 0.0001; ///< kg/m²
    static constexpr int debugValueCount = 11;

    /// Reads "model.settings.permafrost" and freezes the initial layer.
    void setup(WaterCycle* waterCycle, const SoilTexture& texture);
    /// Grows the moss and updates the organic layer and the deep ground temperature.
    void newYear();
    void run(const ClimateDay& day);

    void debugData(QVariantList& row) const;
    void setFromSnapshot(double mossBiomass, double groundTemperature, double frozenDepth, double frozenWater);

    double frozenDepth() const { return m_frozenDepth; }             ///< how much of the rooted soil is frozen
    double frozenWater() const { return m_frozenWater; }             ///< mm held there
    double groundTemperature() const { return m_groundTemperature; } ///< deep below the soil, °C
    double organicLayerDepth() const { return m_organicLayerDepth; } ///< including the live moss

    double mossBiomass() const { return m_mossBiomass; } ///< kg/m²
    void setMossBiomass(double biomass) { m_mossBiomass = biomass; }
    double mossLayerDepth() const;

    // Extremes of the year.
    double maxSnowDepth() const { return m_maxSnowDepth; }
    double maxDepthFrozen() const { return m_maxDepthFrozen; }
    double maxDepthThawed() const { return m_maxDepthThawed; }

private:
    static constexpr double maximumDepth = 2.0; ///< fronts are followed no deeper
    static constexpr double millimetresPerMetre = 1000.0;

    /// What all units share.
    struct Parameters
    {
        double groundBaseDepth;     ///< m, where the deep ground temperature holds
        double lambdaSnow;          ///< W/(m K)
        double lambdaOrganicLayer;  ///< W/(m K)
        double organicLayerDensity; ///< kg/m³
        double maxFreezeThawPerDay; ///< mm of water
        bool onlySimulate;          ///< the fronts move, but the water cycle does not feel it
    };

    struct MossParameters
    {
        double lightExtinction;
        double lightCompensation;   ///< fraction of full light below which moss does not grow
        double lightSaturation;     ///< fraction of full light above which it grows no faster
        double respirationRate;     ///< 1/yr
        double turnoverRate;        ///< 1/yr
        double cnRatio;             ///< of its litter
        double bulkDensity;         ///< kg/m³
        double decompositionRate;   ///< of its litter, 1/yr
        double deciduousInhibition; ///< per tonne of leaf litter
    };

    /// Which way a thaw moves a front; frost moves it the other way.
    enum class Thaw { Upward, Downward };
    enum class HeatSource { Above, Below };

    /// Positive when soil thaws.
    struct Change
    {
        double water = 0.0; ///< mm
        double soil = 0.0;  ///< m
    };

    static void readParameters();
    void freezeInitialLayer(double depth);
    void setupThermalConductivity(const SoilTexture& texture);
    void setupMoss();

    Change thawFromAbove(double temperature);
    Change freezeFromAbove(double temperature, const ClimateDay& day);
    Change exchangeWithDeepGround();
    void joinFrozenLayers();
    Change calcFreezeThaw(double& front, double temperature, Thaw thaw, HeatSource source) const;
    double thermalResistance(double depth, double temperature, HeatSource source) const;
    double thermalConductivity(bool saturated) const;
    double soilDepthChange(double water, double depth) const;
    double shareWithinSoil(double from, double to, double change) const;
    /// Returns the water that moved from the ice into the bucket, mm.
    double applyToBucket(const Change& change);
    double contentAfterThaw(double water) const;
    void scaleBucketToUnfrozenSoil();

    void calculateMoss();
    void calculateOrganicLayer();

    WaterCycle* m_waterCycle = nullptr;
    std::shared_ptr<PermafrostLayers> m_layers;

    // The soil without frost.
    double m_soilDepthTotal = 0.0;
    double m_wiltingPointFull = 0.0;  ///< mm
    double m_fieldCapacityFull = 0.0; ///< mm
    double m_kDry = 0.0;              ///< thermal conductivity, W/(m K)
    double m_kSat = 0.0;              ///< the same when saturated
    double m_kIce = 0.0;              ///< the same when saturated and frozen
    bool m_coarseSoil = false;

    // The frozen layer reaches from top to bottom; in autumn a second one grows from the surface down to freezeBack.
    double m_top = 0.0;
    double m_bottom = 0.0;
    double m_freezeBack = 0.0;
    bool m_frozenFromTop = true;
    double m_frozenDepth = 0.0;
    double m_frozenWater = 0.0;
    Change m_today;

    double m_organicLayerDepth = 0.0;
    double m_groundTemperature = 0.0;
    double m_mossBiomass = 0.0;
    double m_mossFLight = 0.0;
    double m_mossFDecid = 0.0;

    double m_maxSnowDepth = 0.0;
    double m_maxDepthFrozen = 0.0;
    double m_maxDepthThawed = 0.0;

    static Parameters s_parameters;
    static MossParameters s_moss;
};

} // namespace Water
