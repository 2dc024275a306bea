#include "processes/water/permafrost.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"
#include "processes/water/permafrost_layers.h"
#include "processes/water/water_cycle.h"
#include "processes/weather.h"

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
    EXPECT_NEAR(permafrost().maxDepthThawed(), 0.603158, 1e-6);
    EXPECT_EQ(permafrost().maxDepthFrozen(), 2.0);
    EXPECT_NEAR(permafrost().maxSnowDepth(), 1.64, 1e-9);
    EXPECT_NEAR(permafrost().groundTemperature(), -1.700861, 1e-6);
    EXPECT_NEAR(permafrost().frozenDepth(), 0.889084, 1e-6);
    EXPECT_NEAR(permafrost().frozenWater(), 147.899614, 1e-6);
    EXPECT_NEAR(water().totalET(), 223.927158, 1e-6);

    const auto layers = Water::PermafrostLayers::shared();
    EXPECT_NEAR(layers->value(0, layers->indexOf("maxSnowCover")), 164.0, 1e-7);
}

TEST_F(PermafrostTest, AMildSiteThawsThroughEverySummer)
{
    set("initialDepthFrozen", 0.3);
    set("initialGroundTemperature", 1);
    runWater(3);
    EXPECT_EQ(permafrost().maxDepthThawed(), 2.0);
    EXPECT_NEAR(permafrost().maxDepthFrozen(), 0.338143, 1e-6);
    EXPECT_NEAR(permafrost().frozenWater(), 37.416229, 1e-6);
    EXPECT_NEAR(water().totalExcess(), 489.889923, 1e-6);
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
