/*
 * Runs whole projects and checks what they store in the output tables. In the first test a probe
 * module harvests, disturbs and slashes a stand in chosen years, after which the sum of the yearly
 * carbon pools must change by the NEP of the same year. The second drives the model to bare ground
 * and to a winter without daylight, and looks for undefined values in the outputs.
 */
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/soil/snag.h"
#include "processes/soil/soil.h"
#include "support/probe_module.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

namespace {

TEST(CarbonBalance, PoolsChangeByNepThroughHarvestAndDisturbance)
{
    // The second unit is half outside the project area.
    TestProject project;
    project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 150 ? 1 : -1; });
    project.setStand({{"piab", 500, 10, 40}, {"fasy", 300, 10, 40}}).set("model.settings.carbonCycleEnabled", true);
    project.set("modules.probe.enabled", true).enableOutputs({"carbon", "carbonflow"});

    ProbeModule forester;
    int year = 0;
    // The counter rises before the conditions are tested, so the first call is year 1 and the
    // conditions match the year column of the outputs as long as the module runs once a year.
    forester.onRun = [&] {
        ++year;
        for (ResourceUnit* unit : project.model().units()) {
            for (Tree& tree : unit->trees()) {
                if (year == 4 && tree.id % 3 == 0)
                    tree.remove(0.2, 0.5, 0.9);
                if (year == 7 && tree.id % 4 == 0)
                    tree.removeDisturbance(0.3, 0.5, 0.4, 0.4, 0.5);
            }
            // Slashing only moves carbon from standing wood towards the soil, whereas the two
            // calls of year 9 take it off the site; the balance must hold for both.
            if (year == 8)
                unit->snag()->management(0.5);
            if (year == 9) {
                unit->snag()->removeCarbon(0.3);
                unit->soil()->disturbance(0.2, 0.5, 0.01);
            }
        }
    };
    project.run(12);
    // Losses are negative. Without this check the balance below would also hold for a stand that
    // was never harvested.
    EXPECT_LT(project.number("select mgmt_loss from carbonflow where ru = -1 and year = 4"), -10000.0);

    for (const int unit : {0, 1, -1}) {
        const auto carbon = project.numbers(
            QString("select stem_c + branch_c + foliage_c + coarseRoot_c + fineRoot_c + regeneration_c + snags_c + "
                    "snagsOther_c + downedWood_c + litter_c + soil_c from carbon where ru = %1 order by year")
                .arg(unit));
        const auto nep = project.numbers(QString("select NEP from carbonflow where ru = %1 order by year").arg(unit));
        // An empty result would skip the loop and pass. Index i is year i + 1, and the first year
        // has no predecessor to subtract.
        ASSERT_EQ(carbon.size(), 12u);
        for (std::size_t i = 1; i < carbon.size(); ++i)
            EXPECT_NEAR(carbon[i] - carbon[i - 1], nep[i], 0.01) << "unit " << unit << ", year " << i + 1;
    }
}

TEST(CarbonBalance, NoOutputIsUndefinedOnBareGroundOrInPolarNight)
{
    const QStringList tables{"carbon", "carbonflow", "water", "soilinput", "production_month"};
    for (const bool bare : {true, false}) {
        TestProject project;
        project.enableOutputs(tables).set({{"model.world.latitude", 80},
                                           {"model.climate.tableName", "cold"},
                                           {"model.settings.carbonCycleEnabled", true},
                                           {"model.settings.permafrost.enabled", !bare},
                                           {"model.settings.soil.useDynamicAvailableNitrogen", true}});
        if (bare) {
            // With empty start pools, a quotient that has a pool's carbon as its divisor would
            // become 0 / 0.
            for (const char* pool :
                 {"site.youngLabileC", "site.youngLabileN", "site.youngRefractoryC", "site.youngRefractoryN",
                  "initialization.snags.swdC", "initialization.snags.otherC"})
                project.set(QString("model.") + pool, 0);
        } else {
            project.setStand({{"pico", 500, 10, 20}});
        }
        project.run(5);

        // SQLite stores not-a-number as NULL.
        for (const QString& table : tables)
            for (const QVariantList& row : project.rows("select * from " + table))
                for (const QVariant& value : row)
                    ASSERT_FALSE(value.isNull()) << table.toStdString() << (bare ? " on bare ground" : "");
        // A zero is not NULL and would slip through the loop above.
        EXPECT_GT(project.number("select min(re) from soilinput"), 0.0);
    }
}

} // namespace
