/*
 * Tries the script interface of the management engine: the values its globals return, the misuse
 * that ends a run, the arguments it refuses and the calls that merely warn. Where tables of
 * snippets are evaluated, the project has run before, and a snippet's last expression is compared
 * as text, with arrays joined by commas. The globals stand, unit and trees speak of the stand
 * chosen through fmengine.standId, so a snippet that moves this context affects the ones after it.
 */
#include "support/refusals.h"
#include "support/script_steps.h"
#include "umo/managed_project.h"

using testing::HasSubstr;

TEST(ManagementScript, TheGlobalsDescribeTheContextStand)
{
    ManagedProject project(2);
    // The id 'thin' takes the place of the key 'first' as the activity's name, so a lookup of
    // 'first' finds nothing. The onEvaluate of cut notes but returns nothing, which is why
    // runActivityEvaluate gives false below although "plan2" is noted.
    project.define("U: [60, 70, 80], options: {type: 'not an activity'},"
                   "first: {id: 'thin', type: 'general', schedule: 41, action() { note(stand.id); return true }},"
                   "cut: {type: 'scheduled', schedule: 60, onEvaluate() { note('plan' + stand.id) }}",
                   "{harvestIntensity: 1.2}");
    project.run(3);
    // The rows share one project and build on each other. The first moves the context to stand 2,
    // where the unknown id 77 leaves it. Since thin ran at 41 and the stand is now 43, 2 years
    // have elapsed. A rotation length of 95.7 is cut to 95, and setting the stp again brings back
    // 70, the middle of U, and clears the last activity. Disabling cut in the programme leaves the
    // stand's own flag true. In the last row runActivity runs thin in year 4, whatever its
    // schedule says.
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
         "true,false,false,false,false,4:1,4:plan2"},
    });

    project.clearLog();
    project.script("fmengine.standId = 1; stand.trace = true; fmengine.log({a: [1]})");
    project.run();
    // The prefix S1 names the context stand. An object passed to log is written as JSON inside a
    // quoted string, so its own quotes come out escaped.
    EXPECT_THAT(project.log().toStdString(), HasSubstr(R"("S1Y1:" "{\"a\":[1]}")"));
}

// The first two snippets use a global before any stand has been chosen. In the third the error
// arises in a getter while the programme is being read. The last two choose stand 1 and make its
// onInit throw, and the year ends with an error even where the script catches the exception of
// reset() itself.
TEST(ManagementScript, AWrongUseOfTheContextEndsTheYear)
{
    const std::pair<const char*, const char*> cases[] = {
        {"note(stand.id)", "S---: Error while accessing 'stand': no valid execution context. Message: id"},
        {"note(unit.U)", "no valid execution context. Message: unit.U"},
        {"fmengine.addManagement({get U() { include('lost.js') }}, 'other')", "lost.js' could not be found"},
        {"fmengine.standId = 1; stand.setFlag('fail', true); stand.stp = 'default'",
         "Error in setting stp to 'default' for stand '1': \n S1Y1: Javascript error in event onInit: no"},
        {"fmengine.standId = 1; stand.setFlag('fail', true); try { stand.reset() } catch (e) {}",
         "S1Y1: Javascript error in event onInit: no"},
    };
    for (const auto& [code, message] : cases) {
        // Each case needs a project of its own, because the error ends the run.
        ManagedProject project;
        // The flag is not set when the project is created, so onInit passes at first and throws
        // only when the snippet makes it run again.
        project.define("onInit() { if (stand.flag('fail')) throw 'no' }");
        project.script(QString("function run() { %1 }").arg(code));
        EXPECT_THAT(project.tryRun().toStdString(), HasSubstr(message)) << code;
    }
}

TEST(ManagementScript, SurvivesScriptsThatComeTooEarlyOrTakeItsNames)
{
    ManagedProject project(2);
    // Stand 1 names its stp and stand 2 leaves it empty, so in the global onInit they are in
    // different states.
    project.write("stands.csv", "id,unit,agentType,stp,age\n1,u,owner,default,40\n2,u,owner,,40\n");
    // The note uses fmengine.standId and not stand.id, because `stand` is null by the time the
    // schedule comes due, while fmengine is still intact.
    project.define("cut: {type: 'scheduled', schedule: 42, onEvaluate() { return 1 }, enabledIf: 'site.U > 0',"
                   "      onExecute() { note(fmengine.standId) }}");
    // The functions are appended to what management.js already holds. During onInit runActivity
    // works for stand 1 and notes "1:1", but stand 2 has no activity 'cut' yet and gives false and
    // undefined. By year 2 it has one, so both stands are cut at 42, stand 2 first. onAfterInit
    // then overwrites the globals with null, which the engine must withstand in its own calls.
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
    // Now the last global goes as well. No outcome is compared: two more years just have to run
    // through.
    project.script("fmengine = null");
    project.run(2);
}

// Arguments are checked before anything happens: NaN, infinite, fractional, null or text values
// are refused with a message that names the call, the value and what to give instead. 1e12 is
// whole but lies beyond a 32-bit integer, so it is refused too. Percentiles are more lenient,
// since a fraction is cut off: 100.5 counts as 100 and 50.9 as 50. The sum of the formula '1'
// counts trees, here the 400 fasy of 1000.
TEST(ManagementScript, RefusesArgumentsThatMakeNoSenseAndDoesNothing)
{
    ManagedProject project(2);
    // The action notes its stand, so a refused runActivity that ran all the same would show in
    // `notes`.
    project.define("U: [60, 70, 80], thin: {type: 'general', schedule: 41, action() { note(stand.id); return true }}",
                   "{harvestIntensity: 1.2}");
    project.run();
    project.script("fmengine.standId = 1");
    // Loads the list afresh and gives count and volume, so a tree removed by a refused harvest or
    // kill would change the result.
    const QString trees = "[trees.loadAll(), trees.sum('volume')]";
    // A row holds the snippet, part of the expected message and, where the call could change
    // something, an expression whose value has to stay the same. For a setter this is the property
    // itself, for runActivity the notes, and for the tree list its count and volume.
    expectRefusals({
        {"fmengine.standId = NaN", "fmengine.standId: the stand id is NaN; give a whole number", "stand.id"},
        {"fmengine.standId = 2.5", "fmengine.standId: the stand id is 2.5; give a whole number", "stand.id"},
        {"fmengine.runActivity(1e12, 'thin')",
         "fmengine.runActivity: the stand id is 1000000000000; give a whole number", "notes"},
        {"fmengine.runAgent(NaN, 'x')", "fmengine.runAgent: the stand id is NaN", "stand.id"},
        {"fmengine.isValidStand('one')", "fmengine.isValidStand: the stand id is the text 'one'; give a whole number"},
        // JavaScript reads null as 0, which would name a stand or an index as well as any number.
        {"fmengine.runActivity(null, 'thin')", "fmengine.runActivity: the stand id is null; give a whole number",
         "notes"},
        {"fmengine.standId = null", "fmengine.standId: the stand id is null; give a whole number", "stand.id"},
        {"stand.U = null", "stand.U: the rotation length is null; give a number of 0 or more", "stand.U"},
        {"scheduler.maxHarvestLevel = null", "scheduler.maxHarvestLevel: the value is null; give a number of 0 or more",
         "scheduler.maxHarvestLevel"},
        {"trees.tree(null)", "trees.tree: the index is null; give a whole number"},
        {"stand.U = NaN", "stand.U: the rotation length is NaN; give a number of 0 or more", "stand.U"},
        {"stand.stp = 'oak'",
         "stand.stp: the stp 'oak' is not valid, and cannot be set for stand 1; give a mixture type of the agent type "
         "'owner': 'default'",
         "stand.stp"},
        {"stand.U = -Infinity", "stand.U: the rotation length is -Infinity", "stand.U"},
        {"stand.sleep(2.5)", "stand.sleep: the number of years is 2.5; give a whole number", "stand.id"},
        {"stand.absoluteAge = NaN", "stand.setAbsoluteAge: the age is NaN; give a number of 0 or more",
         "stand.absoluteAge"},
        {"stand.speciesBasalArea(0.5)", "stand.speciesBasalArea: the index is 0.5; give a whole number"},
        {"scheduler.useSustainableHarvest = 1.5",
         "scheduler.useSustainableHarvest: the value is 1.5; give a number from 0 to 1",
         "scheduler.useSustainableHarvest"},
        {"scheduler.harvestIntensity = NaN", "scheduler.harvestIntensity: the value is NaN; give a number of 0 or more",
         "scheduler.harvestIntensity"},
        {"scheduler.maxScheduleHarvest = -5", "scheduler.maxScheduleHarvest: the value is -5",
         "scheduler.maxScheduleHarvest"},
        // The list "trees" of the context stand.
        {"trees.harvest('', NaN)",
         "trees.harvest: the fraction of the trees to harvest is NaN; give a number from 0 to 1", trees},
        {"trees.harvest('dbh > 0', 2)", "trees.harvest: the fraction of the trees to harvest is 2", trees},
        {"trees.tree(NaN)", "trees.tree: the index is NaN; give a whole number"},
        {"trees.treeObject(1e12)", "trees.treeObject: the index is 1000000000000; give a whole number"},
        {"trees.percentile(NaN)", "trees.percentile: the percentile is NaN; give a number"},
    });

    // Every failure of a formula that a script gives the list names the call and the formula.
    expectRefusals({
        {"trees.loadAll(); trees.filter('speciez = 1')", "trees.filter: the formula 'speciez = 1' fails: ", trees},
        {"trees.load('speciez = 1')", "trees.load: the formula 'speciez = 1' fails: ", trees},
        {"trees.loadAll(); trees.kill('speciez = 1')", "trees.kill: the formula 'speciez = 1' fails: ", trees},
        {"trees.loadAll(); trees.harvest('speciez = 1', 0.5)",
         "trees.harvest: the formula 'speciez = 1' fails: ", trees},
        {"trees.loadAll(); trees.sum('volume', 'speciez = 1')", "trees.sum: the formula 'speciez = 1' fails: "},
        {"trees.loadAll(); trees.mean('volumen')", "trees.mean: the formula 'volumen' fails: "},
        {"trees.loadAll(); trees.sort('-dhb')", "trees.sort: the formula '-dhb' fails: "},
        {"trees.loadAll(); trees.prepareStandGrid('custom', 'cell + hieght')",
         "trees.prepareStandGrid: the formula 'cell + hieght' fails: "},
    });
    // A call that succeeds is as before.
    expectOutcomes({{"[trees.loadAll(), trees.filter('species = fasy'), trees.sum('1'), trees.percentile(100), "
                     "trees.percentile(100.5)]",
                     "1000,400,400,0,0"},
                    {"trees.sort('id'); [trees.percentile(50.9) == trees.percentile(50), trees.percentile(50) < "
                     "trees.percentile(51)]",
                     "true,true"}});
}

// In contrast to a refused argument, such a call does not throw: it returns a fixed value and
// writes a warning. The value depends on the method: false, undefined, "error", 0 or -1.
TEST(ManagementScript, ACallThatCanDoNothingSaysSoAndGivesItsValueForFailure)
{
    ManagedProject project(2);
    project.define("thin: {type: 'general', schedule: 41, action() { return true }}");
    project.run();
    // The calls on stand, unit and trees below need a context stand; stand 1 also shows whether a
    // failed call has moved it.
    project.script("fmengine.standId = 1");
    // Each outcome is "value|warning". An empty programme is accepted with true and only warned
    // about. agentUpdate checks how before when: with NaN and -1 both wrong, the warning is about
    // how. Its names are case-sensitive, as 'u' is not 'U'. The 1000 trees have the indices 0 to
    // 999, so 1000 is the first one outside.
    const std::pair<const char*, const char*> cases[] = {
        {"fmengine.runActivity(77, 'thin')", "false|fmengine.runActivity: no stand has the id 77"},
        {"fmengine.runActivityEvaluate(1, 'x')", "false|fmengine.runActivityEvaluate: the stand 1 has no activity 'x'"},
        {"fmengine.runAgent(77, 'x')", "false|fmengine.runAgent: no stand has the id 77"},
        // Running nothing, it leaves the context on its own stand.
        {"[fmengine.runAgent(2, 'nosuch'), stand.id]",
         "false,1|fmengine.runAgent: the agent type 'owner' has no function 'nosuch'; nothing is run"},
        {"fmengine.addManagement({}, 'x')",
         "true|fmengine.addManagement: the programme 'x' has no activity; the stands that follow it are not treated"},
        {"fmengine.runAgent(1, null)", "false|fmengine.runAgent: the agent type 'owner' has no function null"},
        {"fmengine.activity('plan', 'x')", "undefined|fmengine.activity: the programme 'plan' has no activity 'x'"},
        {"fmengine.standId = 77; stand.id", "1|fmengine.standId: no stand has the id 77; the context stays as it was"},
        {"unit.agentUpdate('u', 'low', '50')", "false|unit.agentUpdate: what is 'u', none of 'U', 'thinningIntensity'"},
        {"unit.agentUpdate('U', NaN, -1)", "false|unit.agentUpdate: how is 'NaN'; give a rotation length of 1 year or "
                                           "more; nothing is updated"},
        {"unit.agentUpdate('U', 120, -1)",
         "false|unit.agentUpdate: when is '-1'; give an age of 0 or more, or the name of an activity"},
        {"unit.agentUpdate('thinningIntensity', 'strong', 'thin')",
         "false|unit.agentUpdate: how is 'strong'; give 'low', 'medium', 'high' or a class from 1 to 3"},
        {"stand.speciesId(2)", "error|stand.speciesId: the index 2 names none of the 2 species of the stand"},
        {"stand.speciesBasalAreaOf('quru')", "0|stand.speciesBasalAreaOf: no species has the id 'quru'; it is 0"},
        {"stand.activity('x')", "undefined|stand.activity: the stand 1 has no activity 'x'"},
        {"trees.loadAll(); trees.tree(1000).dbh", "-1|trees.tree: the index 1000 names no tree of the 1000"},
        {"trees.percentile(101)", "-1|trees.percentile: the percentile 101 lies outside 0 to 100; it is -1"},
        {"trees.prepareStandGrid('heigth')", "undefined|trees.prepareStandGrid: the type 'heigth' is none of"},
    };
    for (const auto& [code, outcome] : cases) {
        // Without this, the warning of an earlier case could satisfy the check of a later one.
        project.clearLog();
        const std::string value = scriptOutcome(code);
        // Takes everything after the first '|', so the value before it must not contain that
        // character.
        const std::string warning = QString(outcome).section('|', 1).toStdString();
        EXPECT_EQ(value, QString(outcome).section('|', 0, 0).toStdString()) << code;
        EXPECT_THAT(project.log().toStdString(), HasSubstr(warning)) << code;
    }
}
