#include "processes/water/permafrost.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"
#include "processes/water/permafrost_layers.h"
#include "processes/water/water_cycle.h"
#include "processes/weather.h"

#include <QScopeGuard>
#include <gmock/gmock.h>

namespace {

class PermafrostTest : public testing::Test
{
protected:
    PermafrostTest() { useMonthlySteps(set("enabled", true)); }

    TestProject& set(const QString& name, const QVariant& value)
    {
        return project.set("model.settings.permafrost." + name, value);
    }
    WaterCycle& water() { return project.model().ru(0)->waterCycle(); }
    Water::Permafrost& permafrost() { return *water().permafrost(); }

    /// Bare ground without a carbon cycle runs its water cycle only when asked.
    void runWater(int years)
    {
        for (int year = 0; year < years; ++year) {
            water().run();
            project.run();
        }
    }

    TestProject project;
};

// The expected values of the next two tests are the equations evaluated day by day for three years.
TEST_F(PermafrostTest, AColdSiteThawsOnlyAnActiveLayer)
{
    set("initialDepthFrozen", 2).set("model.climate.temperatureShift", -5);
    set("initialGroundTemperature", -2);
    runWater(3);
    EXPECT_NEAR(permafrost().maxDepthThawed(), 0.666231, 1e-6);
    EXPECT_EQ(permafrost().maxDepthFrozen(), 2.0);
    EXPECT_NEAR(permafrost().maxSnowDepth(), 1.64, 1e-9);
    EXPECT_NEAR(permafrost().groundTemperature(), -1.700861, 1e-6);
    EXPECT_NEAR(permafrost().frozenDepth(), 0.797313, 1e-6);
    EXPECT_NEAR(permafrost().frozenWater(), 130.329076, 1e-6);
    EXPECT_NEAR(water().totalET(), 239.580361, 1e-6);

    const auto layers = Water::PermafrostLayers::shared();
    EXPECT_NEAR(layers->value(0, layers->indexOf("maxSnowCover")), 164.0, 1e-7);
}

TEST_F(PermafrostTest, AMildSiteThawsThroughEverySummer)
{
    set("initialDepthFrozen", 0.3);
    set("initialGroundTemperature", 1);
    runWater(3);
    EXPECT_EQ(permafrost().maxDepthThawed(), 2.0);
    EXPECT_NEAR(permafrost().maxDepthFrozen(), 0.338144, 1e-6);
    EXPECT_NEAR(permafrost().frozenWater(), 37.416224, 1e-6);
    EXPECT_NEAR(water().totalExcess(), 488.499585, 1e-6);
}

TEST_F(PermafrostTest, FrostTakesSoilOutOfTheBucketUnlessOnlySimulated)
{
    project.set("model.site.soilDepth", 50);
    EXPECT_EQ(permafrost().frozenDepth(), 0.5);
    EXPECT_NEAR(permafrost().frozenWater(), 122.01338, 1e-5);
    EXPECT_EQ(water().soilDepth(), 0.0);
    EXPECT_EQ(water().fieldCapacity(), 0.0);

    set("onlySimulate", true).create();
    runWater(1);
    EXPECT_GT(permafrost().maxDepthThawed(), 0.0);
    EXPECT_EQ(water().soilDepth(), 500.0);
}

TEST_F(PermafrostTest, FrostFreezesNoWaterThatIsNotThereAndThawCreatesNone)
{
    GlobalSettings& hub = GlobalSettings::instance();
    const auto stopDebugRows = qScopeGuard([&] { hub.setDebugFlags(0); });
    const QStringList captions = GlobalSettings::debugListCaptions(DebugWaterCycle);
    const auto mm = [&](const DebugRow& row, const char* caption) {
        return row.at(captions.indexOf(caption)).toDouble();
    };
    // Snow, soil and ice change by precipitation less evapotranspiration and run-off, in frost and thaw.
    DebugRow firstDay;
    const auto runAndBalance3Years = [&] {
        double stored = water().content() + permafrost().frozenWater() + water().snowPack();
        hub.setDebugFlags(DebugWaterCycle);
        for (int year = 0; year < 3; ++year) {
            hub.clearDebugLists();
            water().run();
            const auto rows = hub.debugLists(-1, DebugWaterCycle);
            ASSERT_EQ(rows.size(), 365u);
            if (year == 0)
                firstDay = *rows.front();
            for (const DebugRow* row : rows) {
                const double expected = stored + mm(*row, "prec") - mm(*row, "et_canopy") -
                                        mm(*row, "evapo_intercepted") - mm(*row, "excess_mm");
                stored = mm(*row, "content") + mm(*row, "waterfrozen") + mm(*row, "snow_height");
                ASSERT_NEAR(stored, expected, 1e-9) << row->first().toInt();
                ASSERT_GE(mm(*row, "et_canopy"), 0.0) << row->first().toInt();
            }
            project.run();
        }
    };

    // 95 cm of the metre of loam are frozen, which leaves a bucket of 50 mm, too shallow to tell its water content: a
    // front then moves 1 m for 244.02675 mm, the field capacity of the whole metre. On 1 January (-14 °C) frost could
    // freeze 2.78 mm, 2 mm at most, so the frozen layer grows by 2 / 244.02675 m and leaves 0.0418042 of the soil
    // unfrozen, whose wilting point is 0.0418042 * 97.95742 = 4.095029 mm. Of a bucket of 5 mm only the 0.904971 mm
    // above it freeze; at about -4000 kPa the ground vegetation closes, so none evaporates.
    set("initialDepthFrozen", 0.95).set("model.climate.temperatureShift", -5);
    set("maxFreezeThawPerDay", 2);
    water().setContent(5.0);
    runAndBalance3Years();
    ASSERT_FALSE(firstDay.isEmpty());
    EXPECT_EQ(firstDay.first().toInt(), 19930101);
    EXPECT_NEAR(mm(firstDay, "delta_mm"), -0.904971, 1e-6);
    EXPECT_NEAR(mm(firstDay, "content"), 4.095029, 1e-6);
    EXPECT_NEAR(mm(firstDay, "waterfrozen"), 0.95 * 244.02675 + 0.904971, 1e-5);

    // Without rain, ice that holds less than its wilting point (10 of 93.06 mm) thaws into a bucket that stays below.
    project.set("model.climate.precipitationShift", 0).create();
    permafrost().setFromSnapshot(permafrost().mossBiomass(), permafrost().groundTemperature(), 0.95, 10.0);
    runAndBalance3Years();
}

TEST_F(PermafrostTest, MossGrowsInLightFeedsTheSoilAndInsulatesIt)
{
    set("moss.biomass", 5).set("model.settings.carbonCycleEnabled", true).run();

    // Its own shade leaves exp(-3.5) of the light, 0.504935 of the way from compensation to saturation.
    EXPECT_NEAR(permafrost().mossBiomass(), 5.0 * (1.0 + 0.3 * 0.504935 - 0.12 - 0.136), 1e-5);
    EXPECT_NEAR(project.model().ru(0)->snag()->fluxes().labileAbovegroundC, 0.136 * 5.0 * 10000 / 2, 1e-9);
    // 20 t/ha of wood and 8.4 t/ha of litter lie above ground.
    EXPECT_NEAR(permafrost().organicLayerDepth(), (2.84 + permafrost().mossBiomass()) / 50.0, 1e-12);
}

TEST(Permafrost, RejectsSitesWithoutAThermalConductivity)
{
    const std::pair<std::vector<std::pair<QString, QVariant>>, const char*> cases[] = {
        {{{"model.settings.permafrost.lambdaOrganicLayer", 0}}, "lambdaSnow or lambdaOrganicLayer is invalid"},
        {{{"model.site.soilDepth", 0}}, "unit 0 (id 0): model.site.soilDepth"},
        {{{"model.site.pctSand", 0}, {"model.site.pctClay", 0}, {"model.site.pctSilt", 100}}, "model.site.pctSand"},
    };
    for (const auto& [settings, message] : cases) {
        TestProject project;
        project.set("model.settings.permafrost.enabled", true).set(settings);
        EXPECT_THAT(project.tryCreate().toStdString(), testing::HasSubstr(message));
    }
}

} // namespace
