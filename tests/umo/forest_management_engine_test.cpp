/*
 * Checks how the management engine is set up, run, disabled and reloaded from a stand table and a
 * script. Faulty input goes through tryCreate or tryRun, which hand back the error text; sound
 * projects are run and then judged by notes, log and output tables. ScriptedProject puts code
 * behind the definitions of ManagedProject, so a test can break or replace the programme 'plan'
 * and add to the agent type 'owner'. The tests that reload rely on the stand grid outliving the
 * engine, while stands.csv is read again.
 */
#include "umo/forest_management_engine.h"

#include "model/landscape/map_grid.h"
#include "support/run_example.h"
#include "support/script_steps.h"
#include "umo/managed_project.h"

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Due only at age 90, while the stands start at 40, so it stays idle in runs of a few years but
// still gives the stands an activity to look up.
const QByteArray idleProgramme = "late: {type: 'general', schedule: 90, action() {}}";

/// A project whose management script ends with `code`.
class ScriptedProject : public ManagedProject
{
public:
    explicit ScriptedProject(const QByteArray& code, int stands = 1) : ManagedProject(stands)
    {
        // define() writes the whole script file, so it has to come before the file is read back
        // and extended; `code` then runs with 'plan' and 'owner' in place.
        define(idleProgramme);
        write("management.js", read("management.js") + code);
    }
};

} // namespace

TEST(ManagementEngine, AFaultyStandTableEndsTheSetUpWithItsMessage)
{
    ScriptedProject project("", 2);
    const std::pair<const char*, QString> cases[] = {
        {"", "stands.csv is empty or missing!"},
        {"id,agent\n1,a\n", "one (or two) of the required columns 'id' or 'unit' not available."},
        {"id,unit\n1,u\n", "the columns 'agent' or 'agentType' are not available."},
        {"id,unit,agent,agentType\n77,u,,\n1,u,,\n",
         "stands.csv', line 3: no code for columns 'agent' and 'agentType' available."},
        {"id,unit,agentType\n1,u,owner\n2,u,nobody\n",
         "Agent type 'nobody' is not set up ('" + project.path("stands.csv") + "', line 3, column 'agentType')!"},
        {"id,unit,agent\n1,u,owner\n",
         "Agent 'owner' is not set up ('" + project.path("stands.csv") + "', line 2, column 'agent')!"},
        {"id,unit,agentType,speciesComposition\n1,u,owner,mixed\n",
         "stands.csv', line 2, column 'speciesComposition': The species composition 'mixed' for unit 'u' is not a "
         "valid composition type (agent type: 'owner')."},
    };
    for (const auto& [table, message] : cases) {
        project.write("stands.csv", table);
        EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr(message.toStdString()));
    }
    // The table of the last case is still in place and faulty, so the message also shows that the
    // grid is checked before the table.
    project.set("model.world.standGrid.enabled", false);
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("The UMO management model requires a valid stand grid (model.world.standGrid)."));
}

TEST(ManagementEngine, AFaultyDefinitionEndsTheSetUpWithItsMessage)
{
    // The last two cases abort with stand 1 as the current stand, which puts S1Y0 in front of the
    // text; the case of addAgent has no current stand and gets S---.
    const std::pair<const char*, const char*> cases[] = {
        {"fmengine.addManagement({U: [1, 2]}, 'p')",
         "UMO-Error (setup): Error in adding management.\nSTP: the 'U'-property needs to be an array with three"},
        {"var loop = {}; loop.again = loop; fmengine.addManagement(loop, 'p')", "too many nested levels (>=10)"},
        {"fmengine.addManagement({a: {type: 'general', schedule: 1, action() {}, onCreate() { throw 'no' }}}, 'p');"
         "activity.enabled = false",
         "---- Javascript error in event onCreate: no"},
        {"fmengine.updateManagement({a: {type: 'general'}}, 'plan')",
         "Error in updating management 'plan':\nError: required key 'schedule' not found. In: setup activity (JS: "
         "{\"type\":\"general\"})"},
        {"fmengine.addAgent('t', 'a')", "UMO-Error (setup): S---: fmengine.addAgent: invalid 'agent_type': 't'"},
        {"fmengine.addAgent({stp: {oak: 'plan'}}, 't')", "Agent::setup(): default-STP not defined"},
        {"fmengine.updateManagement({onInit() { fmengine.abort('no') }}, 'plan')",
         "UMO-Error: init of stand 1: S1Y0:: no"},
        {"function onAfterInit() { fmengine.standId = 1; fmengine.abort('no') }", "UMO-Error: S1Y0:: no"},
    };
    for (const auto& [code, message] : cases)
        EXPECT_THAT(ScriptedProject(code).tryCreate().toStdString(), HasSubstr(message)) << code;
}

// Each faulty definition of an agent type or agent is said at its call with its reason; the set-up then ends with the
// engine's error, in the fixed words of the kind of call that failed last.
TEST(ManagementEngine, AFaultyAgentDefinitionIsSaidAtItsCallAndEndsTheSetUp)
{
    const std::string typeFailed = "UMO-Error (setup): Error in adding agent type definition.";
    const std::string agentFailed = "UMO-Error (setup): Error in adding agent definition.";
    struct Case
    {
        const char* code;
        // One fragment for each failing call: the loop wants each fragment once in the log, and as
        // many reasons in total as there are fragments.
        std::vector<std::string> warnings;
        // Compared in full, and it is the text of the last failure: when a faulty type follows
        // addAgent('nope'), the type's error remains.
        std::string error;
    };
    // With a definition, addAgent first makes a type and then an agent: an empty stp fails as a
    // type, a throwing newAgent as an agent. The frozen object has no newAgent and cannot be given
    // one; the definition of 'owner' lacks it as well and works.
    const Case cases[] = {
        {"fmengine.addAgentType(5, 't')",
         {"fmengine.addAgentType: the agent type 't' is not defined: UMO:AgentType:setup: the javascript object for "
          "agent 't' could not be found."},
         typeFailed},
        {"fmengine.addAgentType({}, 't')", {"definition of agent 't' does not have a section for 'stp'."}, typeFailed},
        {"fmengine.addAgentType({stp: {oak: 'x'}}, 't')",
         {"the STP for mixture type 'oak': 'x' is not available."},
         typeFailed},
        {"fmengine.addAgentType({stp: {}}, 't3')",
         {"fmengine.addAgentType: the agent type 't3' is not defined: UMO:AgentType:setup: the section 'stp' of agent "
          "'t3' links no mixture type to a programme; give at least {default: 'name of a programme'}."},
         typeFailed},
        // The type that addAgent defines is named by the call that the script made.
        {"fmengine.addAgent({stp: {}}, 't')",
         {"fmengine.addAgent: the agent type 't' is not defined: UMO:AgentType:setup: the section 'stp' of agent 't'"},
         typeFailed},
        {"fmengine.addAgent({stp: {default: 'plan'}, newAgent() { throw 'no' }}, 't')",
         {"fmengine.addAgent: the agent 't' is not defined: calling the 'newAgent' function of agent type 't' returned "
          "with the following error: no"},
         agentFailed},
        {"fmengine.addAgent(Object.freeze({stp: {default: 'plan'}}), 't')",
         {"'t' does not have a valid 'newAgent' function."},
         agentFailed},
        {"fmengine.addAgent('nope', 'a1')",
         {"fmengine.addAgent: the agent 'a1' is not defined: there is no agent type 'nope'"},
         "UMO-Error (setup): S---: fmengine.addAgent: invalid 'agent_type': 'nope'"},
        // Several in a row: each with its own reason, once.
        {"fmengine.addAgentType({}, 'a'); fmengine.addAgentType({stp: {}}, 'b'); fmengine.addAgentType(5, 'c')",
         {"the agent type 'a' is not defined: UMO:AgentType:setup: the javascript definition of agent 'a' does not",
          "the agent type 'b' is not defined: UMO:AgentType:setup: the section 'stp' of agent 'b' links no",
          "the agent type 'c' is not defined: UMO:AgentType:setup: the javascript object for agent 'c' could not"},
         typeFailed},
        {"fmengine.addAgent('nope', 'a1'); fmengine.addAgentType({stp: {}}, 'b')",
         {"the agent 'a1' is not defined: there is no agent type 'nope'",
          "the agent type 'b' is not defined: UMO:AgentType:setup: the section 'stp' of agent 'b' links no"},
         typeFailed},
    };
    for (const auto& [code, warnings, error] : cases) {
        SCOPED_TRACE(code);
        ScriptedProject project(code);
        EXPECT_EQ(project.tryCreate().toStdString(), error);
        const std::string log = project.log().toStdString();
        for (const std::string& warning : warnings)
            EXPECT_EQ(occurrences(log, warning), 1) << log;
        EXPECT_EQ(occurrences(log, " is not defined: "), int(warnings.size())) << log;
    }
}

TEST(ManagementEngine, AnErrorOfTheScriptFileEndsTheSetUpThoseOfItsHooksAreOnlyLogged)
{
    // A number cannot be called, so the hook onInit gives a TypeError, while runStand throws by
    // itself. Both end up in the log and the year still completes.
    ScriptedProject project("\nvar onInit = 5; function runStand() { throw 'stand trouble' }\n");
    project.run();
    const std::string log = project.log().toStdString();
    EXPECT_THAT(log, HasSubstr("Script error in onInit (set-up): TypeError: Property 'onInit' of object"));
    EXPECT_THAT(log, HasSubstr("Script error in runStand of the stand 1 (year 1): stand trouble\n"));

    // An error while the file itself is evaluated weighs more: creating the model fails, and the
    // message shows the file and the marked source line.
    project.write("management.js", project.read("management.js") + "missing();");
    EXPECT_THAT(project.tryCreate().toStdString(),
                testing::AllOf(HasSubstr("management.js:"), HasSubstr("missing();   <---- [ERROR]")));
}

TEST(ManagementEngine, AnAbortEndsTheYearWhereverItIsCalled)
{
    // No stand is current in run and runFinalize, hence the S---. The second case shows that
    // disabling the engine just before does not swallow the abort.
    for (const char* code : {"function run() { fmengine.abort('stop') }",
                             "function run() { fmengine.enabled = false; fmengine.abort('stop') }",
                             "function runFinalize() { fmengine.abort('stop') }"})
        EXPECT_THAT(ScriptedProject(code).tryRun().toStdString(), HasSubstr("UMO-Error: S---: stop")) << code;
}

TEST(ManagementEngine, CallsItsHooksInOrderEvenWhileDisabled)
{
    // Globals.year already reads 1 during the set-up, so the notes of onInit and onAfterInit carry
    // the same prefix as those of the first year. In run and runFinalize the current stand is -1.
    ScriptedProject project(R"(
        function onInit() { note('init') }
        function onAfterInit() { note('ready'); fmengine.enabled = false }
        function run(year) { note('run' + year + '@' + fmengine.standId) }
        function runStand() { note(stand.id + '/' + (agent === stand.agent)) }
        function runFinalize(year) { note('end' + year + '@' + fmengine.standId) })",
                            2);
    project.run();
    EXPECT_EQ(project.notes(), "1:init 1:ready 1:run1@-1 1:1/true 1:2/true 1:end1@-1");
    // A disabled engine still writes its stand rows, but no unit rows.
    EXPECT_EQ(project.number("select count(*) from umoStand"), 2);
    EXPECT_EQ(project.number("select count(*) from umoUnit"), 0);
}

TEST(ManagementEngine, ADisabledEngineBooksADisturbanceOnce)
{
    ScriptedProject project("fmengine.enabled = false");
    // The storm is in year 1 and run(2) adds two quiet years. If the removed volume were kept
    // while the engine is off, those years would report it again.
    project.storm([](double x, double) { return x < 20; });
    project.run(2);
    EXPECT_EQ(project.numbers("select year from umoStandRemoval"), std::vector<double>{1});
}

TEST(ManagementEngine, ASplitKeepsTheAreaOfTheUnitAndSparesUnmanagedStands)
{
    ManagedProject project(3);
    project.manageStands({1});
    project.setStandGrid([](double x, double) { return x < 200 ? 1 : 2; });
    project.define("salvage: {type: 'salvage', schedule: {repeat: true}}");
    // Fells the western half of stand 1 in year 1. Salvaging then cuts that half off as stand 3,
    // since 2 is taken on the grid by the hectare that is not managed.
    project.storm([](double x, double) { return x < 100; });
    project.run(9);

    EXPECT_EQ(project.script("fmengine.standIds.join()").toString(), "1,3");
    // In the year of the split the new stand has a row of zeros with its origin, stand 1; its area
    // shows up a year later.
    EXPECT_EQ(project.rows("select area, volume, stems, initialstandid from umoStand where standid = 3 and year = 2"),
              (Rows{{0.0, 0.0, 0.0, 1}}));
    EXPECT_GT(project.number("select area from umoStand where standid = 3 and year = 3"), 0.8);
    // The unit must keep its 2 ha in each year: in year 2 they are still booked on stand 1 alone,
    // afterwards on stands 1 and 3.
    for (const double area : project.numbers("select sum(area) from umoStand group by year union "
                                             "select area from umoUnit"))
        EXPECT_NEAR(area, 2.0, 1e-9);
    EXPECT_EQ(project.model().managementEngine()->standAt({250, 50}), nullptr);
}

TEST(ManagementEngine, AReloadInTheYearOfASplitGivesTheNextSplitANewId)
{
    ManagedProject project(3);
    project.manageStands({1});
    project.setStandGrid([](double x, double) { return x < 200 ? 1 : 2; });
    project.define("salvage: {type: 'salvage', schedule: {repeat: true}}");
    project.storm([](double x, double) { return x < 100; });
    // The western hectare becomes stand 3, which the new engine does not manage.
    ASSERT_EQ(project.tryDisturb([&] { project.model().reloadUMO(); }).toStdString(), "");
    EXPECT_EQ(project.model().standGrid()->standIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(project.script("fmengine.standId = 1; stand.area").toNumber(), 1.0);

    // The trees west of 100 m are already gone, so this storm hits the western half of what is
    // left of stand 1. The new engine does not manage stand 3, but the id is in use on the grid;
    // giving it out again would join two separate areas, hence 4.
    project.storm([](double x, double) { return x < 150; });
    project.run();
    EXPECT_EQ(project.script("fmengine.standIds.join()").toString().toStdString(), "1,4");
}

TEST(ManagementEngine, ObjectsKeptAcrossAReloadActAsWithoutStand)
{
    ScriptedProject project("");
    project.run();
    // The objects are taken from the globals before the reload. The flag set on stand 1 went with
    // the old engine and reads as undefined, which an array turns into an empty text: '1,'.
    expectOutcomes({
        {"fmengine.standId = 1; stand.setFlag('seen', 1); trees.loadAll();"
         "var old = {fmengine, stand, unit, activity, trees, stp, scheduler,"
         "           own: stand.activity('late'), shared: fmengine.activity('plan', 'late')};"
         "Globals.reloadUMO(); fmengine.standId = 1; [stand.id, stand.flag('seen')]",
         "1,"},
    });
    // Without a forced collection, something the kept objects lean on might merely linger, and the
    // calls below would pass by chance.
    ScriptRunner::collectGarbage();
    // Reads give the values for no stand and writes go nowhere. The last case proves the latter:
    // the new stand has U 100, not the 50 sent to the old unit, and its 'late' is still enabled.
    expectOutcomes({
        {"[old.stand.id, old.stand.stp, old.unit.U, old.stp.name, old.trees.stand, old.scheduler.harvestIntensity]",
         "-1,,-1,undefined,-1,0"},
        {"[old.activity, old.own, old.shared].map(a => { a.enabled = false; return a.active + a.name })",
         "falseundefined,falseundefined,falseundefined"},
        {"old.stand.reset(); old.stand.stp = 'default'; old.unit.agentUpdate('U', 50, 99); old.scheduler.dump();"
         "old.fmengine.standId = 1; [old.fmengine.standId, old.fmengine.addManagement({}, 'p'),"
         "old.fmengine.runActivity(1, 'late'), old.fmengine.standIds.length]",
         "-1,false,false,0"},
        {"[stand.U, stand.activity('late').enabled]", "100,true"},
    });
    project.run();
    EXPECT_EQ(project.numbers("select year from umoStand"), (std::vector<double>{1, 2}));
}

TEST(ManagementEngine, RefusesToBeReloadedByItsOwnScripts)
{
    const char* refusal = "reloadUMO: not allowed inside a management call.";
    EXPECT_THAT(ScriptedProject("Globals.reloadUMO()").tryCreate().toStdString(), HasSubstr(refusal));
    EXPECT_THAT(ScriptedProject("function runStand() { Globals.reloadUMO() }").tryRun().toStdString(),
                HasSubstr(refusal));

    ManagedProject project;
    project.define("a: {type: 'general', schedule: 90, action() { Globals.reloadUMO(); return stand.id == 1 }}");
    // Here the activity is started by a script outside a year. The result is true only if the
    // action goes on after the refusal with stand 1 still current.
    EXPECT_TRUE(project.script("fmengine.runActivity(1, 'a')").toBool());
}

TEST(ManagementEngine, AFailedReloadLeavesAnEngineThatCanBeReloadedAgain)
{
    ScriptedProject project("", 2);
    project.run();
    project.write("stands.csv", "id,unit,agentType\n1,u,owner\n2,u,nobody\n");
    EXPECT_THAT(scriptOutcome("Globals.reloadUMO()"), HasSubstr("Agent type 'nobody' is not set up"));
    // The failed reload leaves an engine object without stands rather than none, so it can still
    // be asked.
    EXPECT_THAT(project.model().managementEngine()->standInfoAt({50, 50}), IsEmpty());

    project.manageStands({1, 2});
    project.script("Globals.reloadUMO()");
    project.run();
    EXPECT_THAT(project.model().managementEngine()->standInfoAt({50, 50}), Not(IsEmpty()));
}

TEST(ManagementEngine, TellsEachStandOfAnAttackedUnitOnce)
{
    ManagedProject project(2);
    // A resource unit is 100 m wide, so the first holds stands 1 and 2 and the second 2 and 3.
    // Stand 2 is therefore told once for each notice, not once for each of its grid cells.
    project.setStandGrid([](double x, double) { return x < 30 ? 1 : x < 150 ? 2 : 3; });
    project.manageStands({1, 2, 3});
    project.define("s: {type: 'salvage', schedule: {repeat: true}, sanitationCondition: '1',"
                   "    onBarkBeetleAttack(generations, pixels) { note([stand.id, generations, pixels]);"
                   "                                              return stand.id == 1 }}");
    UMO::ForestManagementEngine& engine = *project.model().managementEngine();
    // One stand that answers true is enough: stand 1 does, stand 2 does not.
    EXPECT_TRUE(engine.notifyBarkBeetleAttack(project.model().ru(0), 1.5, 7));
    EXPECT_FALSE(engine.notifyBarkBeetleAttack(project.model().ru(1), 2, 3));
    engine.setEnabled(false);
    EXPECT_FALSE(engine.notifyBarkBeetleAttack(project.model().ru(0), 1, 1));
    EXPECT_EQ(project.notes(), "1:1,1.5,7 1:2,1.5,7 1:2,2,3 1:3,2,3");
    // The point lies in stand 2, whose condition '1' holds even while the engine is disabled; the
    // point off the grid has no stand.
    EXPECT_TRUE(engine.checkSanitation({50, 50}));
    EXPECT_FALSE(engine.checkSanitation({-500, 50}));
}
