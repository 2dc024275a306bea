/*
 * Lets ProbeModule objects write their callbacks into a list of calls, whose joined text then
 * shows which hook ran, for which unit and in which order. The first test hands its probes to
 * Modules directly and calls run(), while the second runs a project for a year and lets that reach
 * the probe.
 */
#include "model/modules/modules.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/probe_module.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

TEST(Modules, RunsEnabledModulesWithWindFirstAndContainsTheirErrors)
{
    TestProject project;
    // There is no such setting for "frost", so that module must neither run nor be found by its
    // name.
    project.set({{"modules.barkbeetle.enabled", true}, {"modules.fire.enabled", true}, {"modules.wind.enabled", true}});
    project.load();

    QStringList calls;
    ProbeModule beetle("barkbeetle"), fire("fire"), wind("wind"), disabled("frost");
    for (ProbeModule* module : {&beetle, &fire, &wind, &disabled})
        module->onRun = [&calls, module] { calls << module->name(); };
    // Replaces the callback that the loop has just set, so it must come after it. The call is
    // noted before the throw, and the beetle behind it must still get its turn.
    fire.onRun = [&] {
        calls << "fire";
        throw IException("out of matches");
    };
    QObject noModule;
    // The list holds an object that is no module, which must be passed over, and names the wind
    // last although it has to run first.
    const Modules modules({&beetle, &noModule, &fire, &disabled, &wind});
    modules.run();

    EXPECT_EQ(calls.join(' ').toStdString(), "wind fire barkbeetle");
    EXPECT_TRUE(project.log().contains("out of matches"));
    EXPECT_EQ(modules.module("wind"), &wind);
    EXPECT_EQ(modules.module("frost"), nullptr);
}

TEST(Modules, AStaticPluginTakesPartInTheSetUpAndInTheYear)
{
    // Declared before the project and therefore destroyed after it, so the probe is there for as
    // long as the project may call it.
    ProbeModule probe;
    QStringList calls;
    probe.onSetup = [&] { calls << "setup"; };
    probe.onSetupScripting = [&] { calls << "scripting"; };
    probe.onSetupUnit = [&](const ResourceUnit* unit) {
        // Read while the unit is being set up, the setting must already hold the value from the
        // unit's own row of the environment table, not the "none" of the project.
        const QString vigour = GlobalSettings::instance().settings().value("modules.probe.vigour");
        calls << QString("unit%1=%2").arg(unit->index()).arg(vigour);
    };
    probe.onYearBegin = [&] { calls << "begin"; };
    probe.onWater = [&](const ResourceUnit* unit) { calls << QString("water%1").arg(unit->index()); };
    probe.onTreeDeath = [&](const Tree*, int reason) { calls << QString("death%1").arg(reason); };

    TestProject project;
    probe.onRun = [&] { project.model().ru(1)->trees().front().removeDisturbance(1, 0, 1, 0, 1); };
    project.write("environment.csv", "x;y;modules.probe.vigour\n0;0;low\n1;0;high\n");
    project.setWorld(200, 100).setStand({{"piab", 1, 20, 30}});
    // With mortality off, the one death in the list can only be the tree that onRun removes from
    // unit 1.
    project.set({{"modules.probe.enabled", true},
                 {"modules.probe.vigour", "none"},
                 {"model.settings.mortalityEnabled", false},
                 {"model.world.environmentEnabled", true},
                 {"model.world.environmentMode", "matrix"},
                 {"model.world.environmentFile", "environment.csv"}});
    project.run(1);

    EXPECT_EQ(calls.join(' ').toStdString(), "setup scripting unit0=low unit1=high begin water0 water1 death2");
    EXPECT_TRUE(project.model().ru(1)->trees().empty());
}
