/*
 * Compares the wind formulas, called without a model, with fixed numbers for one spruce and for
 * two days of soil temperature.
 */
#include "plugins/wind/wind_physics.h"

#include <gtest/gtest.h>

namespace {

ExposedTree spruce()
{
    ExposedTree tree;
    tree.dbh = 40.f;
    tree.height = 30.f;
    tree.stemMass = 700.f;
    tree.crownRadius = 3.f;
    return tree;
}

TEST(WindPhysics, DenseCanopiesSlowTheWindAtTheCrown)
{
    // Frontal area indices of 0.225 and 0.9; the second lies beyond the limit of the roughness.
    EXPECT_NEAR(crownWindSpeed(spruce(), {}, 1.0, 25.0), 34.42541, 1e-5);
    // Four times the first canopy value gives four times the frontal area: 4 x 0.225 = 0.9.
    EXPECT_NEAR(crownWindSpeed(spruce(), {}, 4.0, 25.0), 26.58035, 1e-5);
}

TEST(WindPhysics, CriticalSpeedsFallWithTheFetchUpToTenTreeHeights)
{
    const CriticalWindSpeeds sheltered = criticalWindSpeeds(spruce(), {}, 60.0, 2.0, 5.0);
    EXPECT_NEAR(sheltered.uproot, 10.98174, 1e-5);
    EXPECT_NEAR(sheltered.breakage, 12.66645, 1e-5);

    // Ten heights of this 30 m tree are 300 m, so the 1000 m given here count as 300 m, while the
    // 60 m above count in full.
    const CriticalWindSpeeds open = criticalWindSpeeds(spruce(), {}, 1000.0, 2.0, 5.0);
    EXPECT_NEAR(open.uproot, 8.01609, 1e-5);
    EXPECT_NEAR(open.breakage, 9.24584, 1e-5);
}

TEST(WindPhysics, SoilTemperatureFollowsSeasonAndWeather)
{
    EXPECT_NEAR(soilTemperature({7.0, 17.0, -10.0}, 4.0, 20), -3.08887, 1e-5);
    EXPECT_NEAR(soilTemperature({7.0, 17.0, 20.0}, 4.0, 200), 14.66856, 1e-5);
}

} // namespace
