#include "support/script_steps.h"
#include "umo/managed_project.h"

using testing::HasSubstr;

TEST(ManagementScript, TheGlobalsDescribeTheContextStand)
{
    ManagedProject project(2);
    project.define("U: [60, 70, 80], options: {type: 'not an activity'},"
                   "first: {id: 'thin', type: 'general', schedule: 41, action() { note(stand.id); return true }},"
                   "cut: {type: 'scheduled', schedule: 60, onEvaluate() { note('plan' + stand.id) }}",
                   "{harvestIntensity: 1.2}");
    project.run(3);
    expectOutcomes({
        {"fmengine.standId = 2; fmengine.standId = 77; [stand.id, trees.stand, fmengine.isValidStand(77)]",
         "2,2,false"},
        {"[stand.area, stand.rectangle.x, stand.absoluteAge, stand.elapsed, stand.lastActivity]", "1,100,43,2,thin"},
        {"[stand.nspecies, stand.speciesId(0), stand.speciesId(2), stand.speciesId(-1), stand.speciesBasalArea(2)]",
         "2,piab,error,error,0"},
        {"[stand.relSpeciesBasalArea(0) + stand.relSpeciesBasalAreaOf('fasy'), stand.speciesBasalAreaOf('pico')]"
         ".map(x => x.toFixed(6))",
         "1.000000,0.000000"},
        {"stand.U = 95.7; [stand.U, unit.U, unit.mortalityLevel, unit.landscapeMAI == unit.MAIChange]", "95,95,1,true"},
        {"[stp.name, stp.options.type, simulation.timberPriceIndex]", "plan,not an activity,1.010101"},
        {"[activity.name, activity.scheduled, stand.activity('thin').active, stand.activity('first')]",
         "undefined,true,false,"},
        {"fmengine.activity('plan', 'cut').enabled = false;"
         "[fmengine.activity('plan', 'cut').enabled, stand.activity('cut').enabled, fmengine.activity('x', 'cut')]",
         "false,true,"},
        {"scheduler.harvestIntensity += 1; [scheduler.enabled, scheduler.harvestIntensity]", "true,2.2"},
        {"stand.stp = 'default'; [stand.U, stand.lastActivity]", "70,"},
        {"notes = []; [fmengine.runActivity(1, 'thin'), fmengine.runActivityEvaluate(2, 'cut'),"
         "fmengine.runActivity(1, 'x'), fmengine.runAgent(1, 'x'), fmengine.runAgent(7, 'x'), notes]",
         "true,false,false,true,false,4:1,4:plan2"},
    });

    project.clearLog();
    project.script("stand.trace = true; fmengine.log({a: [1]})");
    project.run();
    EXPECT_THAT(project.log().toStdString(), HasSubstr(R"("S1Y1:" "{\"a\":[1]}")"));
}

TEST(ManagementScript, AWrongUseOfTheContextEndsTheYear)
{
    const std::pair<const char*, const char*> cases[] = {
        {"note(stand.id)", "S---: Error while accessing 'stand': no valid execution context. Message: id"},
        {"note(unit.U)", "no valid execution context. Message: unit.U"},
        {"fmengine.addManagement({get U() { include('lost.js') }}, 'other')", "lost.js' could not be found"},
        {"fmengine.standId = 1; stand.stp = 'oak'", "The stp 'oak' is not valid, and cannot be set for stand 1."},
        {"fmengine.standId = 1; stand.setFlag('fail', true); stand.stp = 'default'",
         "Error in setting stp to 'default' for stand '1': \n S1Y1: Javascript error in event onInit: no"},
        {"fmengine.standId = 1; stand.setFlag('fail', true); try { stand.reset() } catch (e) {}",
         "S1Y1: Javascript error in event onInit: no"},
    };
    for (const auto& [code, message] : cases) {
        ManagedProject project;
        project.define("onInit() { if (stand.flag('fail')) throw 'no' }");
        project.script(QString("function run() { %1 }").arg(code));
        EXPECT_THAT(project.tryRun().toStdString(), HasSubstr(message)) << code;
    }
}

TEST(ManagementScript, SurvivesScriptsThatComeTooEarlyOrTakeItsNames)
{
    ManagedProject project(2);
    project.write("stands.csv", "id,unit,agentType,stp,age\n1,u,owner,default,40\n2,u,owner,,40\n");
    project.define("cut: {type: 'scheduled', schedule: 42, onEvaluate() { return 1 }, enabledIf: 'site.U > 0',"
                   "      onExecute() { note(fmengine.standId) }}");
    project.write("management.js", project.read("management.js") + R"(
        function onInit() {
            for (const id of [1, 2]) {
                fmengine.standId = id;
                note([fmengine.runActivity(id, 'cut'), activity.active, typeof stand.activity('cut')]);
                unit.agentUpdate('U', 120, 99);
            }
        }
        function onAfterInit() { stand = unit = activity = trees = stp = scheduler = simulation = null })");
    project.run(2);
    EXPECT_EQ(project.notes(), "1:1 1:true,false,object 1:false,false,undefined 2:2 2:1");
    project.script("fmengine = null");
    project.run(2);
}
