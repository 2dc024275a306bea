#pragma once

#include "processes/water/canopy.h"
#include "processes/water/soil_water.h"
#include "processes/water/water_cycle_data.h"

#include <map>
#include <memory>
#include <vector>

class ResourceUnit;
namespace Water {
class Permafrost;
}

/// The daily water balance of the resource unit that owns it: precipitation passes the canopy and the snow pack, fills
/// the soil up to field capacity, and leaves as evapotranspiration or run-off. Amounts of water are in mm.
class WaterCycle
{
public:
    WaterCycle();
    ~WaterCycle();

    /// Reads the site from the project settings, which the environment has set for this unit.
    void setup(const ResourceUnit* unit);
    /// Runs through the days of the year; further calls in the same simulation year do nothing.
    void run();

    const ResourceUnit* unit() const { return m_unit; }
    const Canopy& canopy() const { return m_canopy; }
    Water::Permafrost* permafrost() const { return m_permafrost.get(); } ///< null unless enabled

    // The soil. Frost shrinks all of these.
    double soilDepth() const { return m_bucket.soilDepth; } ///< mm
    double fieldCapacity() const { return m_bucket.fieldCapacity; }
    double permanentWiltingPoint() const { return m_bucket.permanentWiltingPoint; }
    double content() const { return m_bucket.content; }
    void setContent(double content) { m_bucket.content = content; }

    double snowPack() const { return m_snowPack; }
    void setSnowPack(double snowPack) { m_snowPack = snowPack; }
    double snowDepth() const { return m_snowPack / s_settings.snowDensity; } ///< m

    /// The soil water potential of a day of the year, kPa.
    double psi(int day) const { return m_psi[day]; }
    /// The lowest 14-day mean of the soil water potential during a phenology group's vegetation period, MPa.
    double estPsiMin(int phenologyGroup) const;
    /// Makes all units of the model forget estPsiMin(), since new vegetation periods have begun.
    static void resetPsiMin();

    // The last year that was run.
    double canopyConductance() const { return m_canopyConductance; } ///< its maximum, m/s
    double LAIEffective() const { return m_LAIEffective; }           ///< of trees, saplings and ground vegetation
    const MonthlyValues& referenceET() const { return m_canopy.referenceET(); }
    double totalET() const { return m_totals.ET; }
    double totalExcess() const { return m_totals.excess; }
    double snowRadiation() const { return m_totals.snowRadiation; } ///< on days with snow cover, MJ/m²
    int snowDays() const { return m_totals.snowDays; }
    double meanSoilWater() const { return m_totals.meanContent(); }
    double meanGrowingSeasonSoilWater() const { return m_totals.meanGrowingSeasonContent(); } ///< April to September

private:
    friend class Water::Permafrost; // takes frozen soil out of the bucket

    /// What all units share.
    struct Settings
    {
        Canopy::Parameters canopy;
        double snowMeltTemperature = 0.0; ///< °C
        double snowDensity = 300.0;       ///< kg/m³
    };

    /// The plants that draw on the soil this year.
    struct StandValues
    {
        struct Plant
        {
            double share;  ///< of the effective leaf area
            double psiMin; ///< MPa
            const DailyValues* vpdResponse;
        };
        std::vector<Plant> plants; ///< the species that have leaves, then the ground vegetation
        double needleLAI = 0.0;
        double broadleafLAI = 0.0;
        double effectiveLAI = 0.0;
        double conductance = 0.0; ///< m/s
        double agingFactor = 1.0; ///< old trees transpire less
    };

    /// The flows of one day.
    struct DayBalance
    {
        double throughfall = 0.0;
        double toSoil = 0.0;
        double excess = 0.0;
        double response = 0.0; ///< how far the stomata are open, 0..1
        double et = 0.0;
    };

    struct Totals
    {
        double ET = 0.0;
        double excess = 0.0;
        double snowRadiation = 0.0;
        int snowDays = 0;
        double content = 0.0; ///< summed over the days
        int days = 0;
        double growingSeasonContent = 0.0;
        int growingSeasonDays = 0;

        void add(const ClimateDay& day, const DayBalance& balance, double dayContent, bool snowCover);
        double meanContent() const { return days ? content / days : 0.0; }
        double meanGrowingSeasonContent() const
        {
            return growingSeasonDays ? growingSeasonContent / growingSeasonDays : 0.0;
        }
    };

    static void readSettings();
    void setupSoil(const SoilTexture& texture);

    StandValues getStandValues() const;
    static double calculateSoilAtmosphereResponse(const StandValues& stand, double psi, int dayIndex);
    DayBalance runDay(int dayIndex, const StandValues& stand, WaterCycleData& data);
    double passSnowPack(double throughfall, double temperature);
    double infiltrate(double water);
    double transpire(double demand, double temperature);
    void writeDebugRow(int dayIndex, const DayBalance& balance) const;
    void calculatePsiMin() const;

    const ResourceUnit* m_unit = nullptr;
    int m_lastYear = -1;

    RetentionCurve m_retention;
    SoilBucket m_bucket;
    Canopy m_canopy;
    double m_snowPack = 0.0;
    std::unique_ptr<Water::Permafrost> m_permafrost;
    double m_groundVegetationLAI = 0.0;
    double m_groundVegetationPsiMin = 0.0; ///< MPa

    DailyValues m_psi{};
    mutable std::map<int, double> m_psiMin; ///< by phenology group; empty until asked for
    double m_canopyConductance = 0.0;
    double m_LAIEffective = 0.0;
    Totals m_totals;

    static Settings s_settings;
};
