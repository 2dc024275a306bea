/*
 * Sets up small worlds in which nothing grows, runs them for some years and checks how agents take
 * over units, plan harvests and pass changes on to stands. The stand table and the management
 * script have to be written before the model is built from them. Results come from JavaScript for
 * the present state and from the umoUnit and umoStand tables for past years.
 */
#include "support/script_steps.h"
#include "umo/managed_project.h"

#include <cmath>

using testing::HasSubstr;

// The first row of a unit settles its agent and its values: stand 2 asks for horse and intensity 1
// but gets anna, cable and high from the row of stand 1. Stand 9 is not on the grid and uses up no
// name, so unit b gets no2 right after anna.
TEST(Agents, TakeChargeOfTheUnitsOfTheStandTableAndChooseProgrammes)
{
    ManagedProject project(4);
    project.write("stands.csv", "id,unit,agent,agentType,stp,thinningIntensity,harvestMode,MAI,soil\n"
                                "1,a,anna,,,3,cable,7.5,wet\n"
                                "2,a,,owner,unknown,1,horse,1,dry\n"
                                "9,ghost,,owner,,1,,1,dry\n"
                                "3,b,,owner,wet,1,skidder,9,dry\n"
                                "4,c,,owner,,2,,9,wet\n");
    // onSelect answers with the soil, which is looked up in stp. It decides for stand 1 (wet, so
    // alder) and for stand 2, whose 'unknown' is no mixture type; stand 3 keeps its given 'wet'
    // although its soil is dry.
    const QByteArray definitions = R"(
        var runs = [], born = 0;
        fmengine.addManagement({U: [60, 70, 80]}, 'spruce');
        fmengine.addManagement({}, 'alder');
        fmengine.addAgentType({stp: {default: 'spruce', dry: 'spruce', wet: 'alder'},
                               newAgent() { return {name: 'no' + ++born} },
                               onSelect() { return stand.flag('soil') },
                               run() { runs.push(Globals.year + agent.name + stand.id) }}, 'owner');
        fmengine.addAgent('owner', 'anna');)";
    project.write("management.js", definitions);
    project.run(2);
    // Asks for a new plan for unit b alone: run() then comes for no2 in year 3, and again in year
    // 10 with the others.
    project.script("fmengine.standId = 3; unit.updateManagementPlan()");
    project.run(8);

    expectOutcomes({
        {"fmengine.standIds.map(id => { fmengine.standId = id; return [id, stand.agent.name, stand.stp, stand.U,"
         "    stand.thinningIntensity, unit.harvestMode, unit.MAILevel].join(' ') })",
         "1 anna alder 70 high cable 7.5,2 anna spruce 70 high cable 7.5,3 no2 alder 70 low skidder 9,"
         "4 no3 alder 70 medium  9"},
        {"runs", "1anna2,1no23,1no34,3no23,10anna2,10no23,10no34"},
    });
    EXPECT_EQ(project.numbers("select standid from umoStand where year = 1"), (std::vector<double>{2, 1, 3, 4}));

    project.write("stands.csv", "id,unit,agent,soil\n1,a,anna,rocky\n");
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("the selected mixture type 'rocky' for stand '1' is not valid for agent 'anna'."));
}

TEST(Agents, PlanTheSustainedYieldAndMakeUpForWhatWasNotHarvested)
{
    ManagedProject project(2);
    project.define("", "{harvestIntensity: 1.5, deviationDecayRate: 0.2, scheduleRebounceDuration: 4}").run(10);
    const auto column = [&](const QString& name) { return project.numbers("select " + name + " from umoUnit"); };

    // At 40 years a stand is taken to have lost 8.75 % of its volume. It does not grow here.
    const double production = 1.0875 * column("volume")[0];
    const double target = 0.85 * 1.5 * 2 * (production / 40) * 40 / 100;
    EXPECT_NEAR(column("MAI")[0], production / 40, 1e-9);
    EXPECT_NEAR(column("decadePlan")[0], target, 1e-9);
    EXPECT_NEAR(column("annualPlan")[0], target, 1e-9);
    // Nothing is harvested, so a year adds the target to the deficit and a fifth of it decays: 0.8
    // * -1 = -0.8 in the second year, 0.8 * (-0.8 - 1) = -1.44 in the third.
    EXPECT_NEAR(column("runningDelta")[2], -1.44 * target, 1e-9);
    EXPECT_NEAR(column("annualPlan")[2], (1 + 1.44 * std::log(2.0) / 4) * target, 1e-9);
    EXPECT_EQ(column("age")[8], 40);
    EXPECT_EQ(column("age")[9], 50);
    EXPECT_NEAR(column("MAI")[9], production / 50, 1e-9);
}

TEST(Agents, CanPlanByTheWaitingHarvestsAndWithinBounds)
{
    ManagedProject project(2);
    project.define("cut: {type: 'scheduled', schedule: {min: 30, opt: 48, max: 60}, onEvaluate() { return 300 },"
                   "      onCreate() { activity.finalHarvest = true }}",
                   "{useSustainableHarvest: 0, maxScheduleHarvest: 20}");
    project.run(2);
    // 300 m³ a hectare, grown for eight years by 1.0875 / 40 a year, spread over the decade.
    EXPECT_NEAR(project.number("select decadePlan from umoUnit"), 30 * (1 + 8 * 1.0875 / 40), 1e-9);
    // The waiting harvest comes to about 36.5, so the upper bound of 20 takes hold.
    EXPECT_EQ(project.number("select annualPlan from umoUnit where year = 2"), 20);
}

TEST(Agents, UpdatesReachStandsByAgeOrAfterAnActivity)
{
    ManagedProject project(2);
    // U does not exceed 100 here, so the condition of 'extra' fails once it is evaluated; its
    // enabled flag thus tells whether an update has reached the stand.
    project.define("thin: {type: 'general', schedule: 41, action() { return true }},"
                   "extra: {type: 'general', schedule: 43, action() { note(stand.id) }, enabledIf: 'site.U > 100'}");
    // U goes at once to stands below age 40, here stand 2. The intensity waits for 'thin', due at
    // 41, which stand 1 reaches in the next year and stand 2 does not.
    project.script("fmengine.standId = 1; stand.absoluteAge = 40; fmengine.standId = 2; stand.absoluteAge = 39;"
                   "unit.agentUpdate('U', 80, 40); unit.agentUpdate('thinningIntensity', 'high', 'thin');"
                   "function all() { return [1, 2].map(id => { fmengine.standId = id; return [stand.U,"
                   "    stand.thinningIntensity, stand.activity('extra').enabled].join(' ') }) }");
    expectOutcomes({{"all()", "100 medium true,80 medium false"}, {"unit.thinningIntensity", "high"}});
    project.run();
    expectOutcomes({{"all()", "100 high false,80 medium false"}});
    EXPECT_EQ(project.number("select U from umoUnit"), 80);
}
