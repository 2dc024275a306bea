/*
 * Checks how Dryx scripts report their errors, what a failed or replaced agent leaves behind, and
 * what the viewer gets to see. A test stores a script with define() and then builds the model with
 * create() or simulates years with run(); tryCreate() and tryRun() hand back the error text
 * instead. Effects are read through the dryx table, the log, script expressions evaluated
 * afterwards, or the notes that handlers push. Scripts given to text() or expectOutcomes() share
 * one engine with the defined script, so variables carry over from one case to the next and the
 * order of the cases matters.
 */
#include "dryx/agent_project.h"

#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/model_controller.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

TEST(DryxHost, NeedsNoScriptButRefusesAMissingOne)
{
    AgentProject project;
    project.run();
    // Without a script the Dryx object and its output table exist all the same, both empty.
    EXPECT_EQ(project.text("Dryx.agents.length"), "0");
    EXPECT_EQ(project.number("select count(*) from dryx"), 0);

    project.set("modules.dryx.file", "absent.js");
    // The relative name is resolved against the project directory, and the message shows the full
    // path.
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("DRYX: cannot open script file '" + project.path("absent.js").toStdString() + "'."));

    // The absent file is still set here, so creation succeeds only because a disabled module does
    // not open its script.
    project.set("modules.dryx.enabled", false).create();
    EXPECT_EQ(project.text("typeof Dryx + typeof DryxAgent"), "undefinedundefined");
}

TEST(DryxHost, ListsTheLinesAroundAScriptError)
{
    AgentProject project;
    // The fault sits in the middle line so that the log has to show a neighbour on either side of
    // the marked one.
    project.define("var a = 1;\nnoSuchFunction();\nvar b = 2;");
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("DRYX Error in Javascript (Please check the logfile): ReferenceError: noSuchFunction"));
    EXPECT_THAT(project.logText(), HasSubstr("1: var a = 1; \n2: noSuchFunction();   <---- [ERROR]\n3: var b"));

    // A thrown string is no Error object, so its bare text takes the place of the error's name and
    // message.
    project.define("throw 'no';");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("(Please check the logfile): no"));
    EXPECT_THAT(project.logText(), HasSubstr("Javascript Error in file " + project.path("agents.js").toStdString()));
}

TEST(DryxHost, ReportsAllFaultyAgentsOfTheScriptAtOnce)
{
    AgentProject project;
    // The faulty agents surround a valid one: 30 is not among the small sizes and 250 is no
    // multiple of 100. Setup has to go on after 'a' for 'b' to be reported too.
    project.define("makeAgent(30, {name: 'a'}); makeAgent(100, {name: 'fine'}); makeAgent(250, {name: 'b'});");
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("DRYX-Error (check also the log): \n"
                          "An error occured in the setup of Dryx agent 'a': Invalid value for cell size! For cell "
                          "sizes <= 100m the allowed sized are 10,20,50,100m.\n"
                          "An error occured in the setup of Dryx agent 'b': Invalid value for cell size! For cells "
                          ">100m the cell size has to be a multiple of 100m."));
}

// Items of several agents are checked together, each message naming its agent; an agent whose own settings fail
// stops before its items.
TEST(DryxHost, ReportsTheFaultyItemsOfAllAgentsWithTheirAgent)
{
    AgentProject project;
    // 'moth' has two faulty items and 'beetle' one. 'rot' has a faulty item as well, but its cell
    // size of 30 fails first.
    project.define("makeAgent(100, {name: 'moth', lifecycle: new DryxLifeCycle({}),"
                   "                flight: new DryxDispersal({kernel: '1', maxDistance: 99})});"
                   "makeAgent(100, {name: 'beetle', lifecycle: new DryxLifeCycle({})});"
                   "makeAgent(30, {name: 'rot', lifecycle: new DryxLifeCycle({})});");
    const QString header = "DRYX-Error (check also the log): \n";
    const QString error = project.tryCreate();
    // An assertion, because the cut below would start at a meaningless position if the header were
    // not found.
    ASSERT_TRUE(error.contains(header)) << error.toStdString();
    std::vector<std::string> messages;
    // Each message takes one line, so the split gives one element per message and ElementsAre
    // below fixes their number and order.
    for (const QString& line : error.mid(error.indexOf(header) + header.size()).split('\n'))
        messages.push_back(line.toStdString());

    const std::string setupOf = "An error occured in the setup of ";
    const std::string noVoltinism = ": Error: required key 'voltinism' not found.";
    EXPECT_THAT(
        messages,
        ElementsAre(HasSubstr(setupOf + "DryxLifeCylcle item 'lifecycle' of agent 'moth'" + noVoltinism),
                    HasSubstr(setupOf + "DryxDispersal item 'flight' of agent 'moth': Invalid maximum distance"),
                    HasSubstr(setupOf + "DryxLifeCylcle item 'lifecycle' of agent 'beetle'" + noVoltinism),
                    HasSubstr(setupOf + "Dryx agent 'rot': Invalid value for cell size!")));
}

TEST(DryxHost, AFaultyDefinitionGivesOneMessageAndNoAgent)
{
    // At a cell size of 100 m this area holds 2 x 1 cells, while the raster below covers the same
    // area with 4 x 2 cells of 50 m.
    AgentProject project(200, 100);
    project.writeRaster("coarse.asc", {0, 0, 200, 100}, 50, [](double, double) { return 1; });
    // The model is created without agents first. Agents made later by a script report a fault at
    // once as an exception, not in a collected list.
    project.create();

    // The closing brackets are added behind the code, so a case can also append a second item
    // after its own, as the one with 'y' does.
    const auto item = [](const QString& code) { return "makeAgent(100, {x: new " + code + "})"; };
    // Left open on purpose: each case that uses it adds growthIterations and closes the object.
    const QString growth = "DryxBiomass({hostBiomass: 1, mortality: 0, growthFunction: 'M', growthRateFunction: 1, ";
    // For cells of 100 m a maximum distance of 99 does not reach the next cell and 1e12 is far too
    // large. With 150 the distance is valid, so the kernel 1/x gets evaluated and is infinite at
    // distance 0.
    const std::pair<QString, const char*> cases[] = {
        {"new DryxAgent()", "required key 'name' not found. In: 'name' is a required property! (JS: undefined)"},
        {"makeAgent(100, {life: null})", "Dryx agent 'bug': A 'DryxLifeCycle' object is mandatory!"},
        {"makeAgent(100, {climateVariables: ['mat']})", "The climate variable 'mat' is not valid!"},
        {"makeAgent(100, {climateVariables: ['MAT', 'MAT']})", "Variable 'MAT' (for a climate variables) already"},
        {"makeAgent(100, {onSetup() { throw 'no'; }})", "-1 Javascript error in event onSetup: no"},
        {"var c = everywhere(); makeAgent(100, {a: c, b: c})", "The item 'b' already belongs to an agent."},
        {"makeAgent(100, {life: new DryxLifeCycle()})",
         "DryxLifeCylcle item 'life' of agent 'bug': Error: required key 'voltinism'"},
        {"makeAgent(100, {life: lifeCycle({spreadFilter: true})})", "Invalid input to a dynamic expression: 'true'"},
        {item("DryxDispersal({kernel: '1', maxDistance: 99})"),
         "DryxDispersal item 'x' of agent 'bug': Invalid maximum distance"},
        {item("DryxDispersal({kernel: '1', maxDistance: 1e12})"), "Invalid maximum distance"},
        {item("DryxDispersal({kernel: '1/x', maxDistance: 150})"), "Invalid dispersal kernel: the sum is not finite."},
        {item("DryxDistribution({}), y: new DryxDistribution({})"),
         "item 'y' of agent 'bug': Variable 'dispersalGrid' (for a grid)"},
        {item("DryxDistribution({map: 'absent.asc'})"), "absent.asc' (No such file or directory)."},
        {item("DryxDistribution({map: 'coarse.asc'})"), "4 x 2 cells of 50 m, but the agent has 2 x 1 cells of 100 m"},
        {item("DryxColonization({dispersalFilter: 1, initialAgentBiomass: 1})"), "'agentBiomass' variable is availab"},
        {item(growth + "growthIterations: 0})"), "Invalid value: growthIterations < 1!"},
        {item(growth + "growthIterations: 1, consumption: ''})"), "'consumption' is not a valid expression!"},
        {item("DryxImpact({impact: {}})"), "DryxImpact item 'x' of agent 'bug': The 'impact' is no array."},
        {item("DryxImpact({impact: [{target: 'Tree'}]})"), "Invalid target: Tree"},
        {item("DryxOutput({tableName: 't', columns: 'index'})"),
         "DryxOutput item 'x' of agent 'bug': The 'columns' is no array."},
        {item("DryxOutput({tableName: 'Tree', columns: []})"), "Invalid tableName 'Tree'."},
        {item("DryxOutput({tableName: 'runinfo', columns: []})"), "Invalid tableName 'runinfo'."},
        {item("DryxOutput({tableName: '../t', columns: []})"), "Invalid tableName '../t'."},
    };
    for (const auto& [code, message] : cases) {
        // A definition that goes through yields 'accepted', which contains none of the expected
        // messages, so the case fails instead of passing unnoticed.
        const std::string caught = project.text("try { " + code + "; 'accepted' } catch (e) { e.message }");
        // The ban on line breaks makes sure that a single fault is reported by a single message.
        EXPECT_THAT(caught, AllOf(HasSubstr(message), Not(HasSubstr("\n")))) << code.toStdString();
    }
    // No failed definition may stay registered, and a model year must still run afterwards.
    EXPECT_EQ(project.text("Dryx.agents.length"), "0");
    project.run();
}

TEST(DryxHost, AFaultInEveryCellFailsTheYearOnceAndStopsLaterAgents)
{
    // The area holds 400 cells of 10 m, so a fault in every cell names the first and counts 399
    // more. With 'index/100' the cells 101 to 399 exceed 1: the first gives 1.01 and 298 follow.
    // The filter 'index=7' confines a fault to one cell, and its message then has no count.
    const std::pair<QByteArray, const char*> cases[] = {
        {"x: new DryxColonization({dispersalFilter: 'activ'})",
         "not available!\nin filter (expr: 'activ') for cell 0. (likewise in 399 more cells)"},
        {"x: new DryxColonization({dispersalFilter() {}})",
         "(or no return value) (JS) for cell 0: undefined (likewise in 399 more cells)"},
        {"x: new DryxColonization({dispersalFilter: 'index=7', onCalculate(c) { c.value('dbh'); }})",
         "Invalid variable 'dbh' for accessing cell variables (cell: 7, agent: bug)."},
        {"x: new DryxColonization({dispersalFilter: 'index=7', onCalculate() { throw 'no'; }})",
         "7 Javascript error in event onCalculate: no"},
        {"x: everywhere(), y: harm([{target: 'tree', fractionOfTrees: 'index/100'}])",
         "DryxImpact: invalid 'fractionOfTrees': 1.01 in item 1 (likewise in 298 more cells)"},
        // Cell 10 is the first of the second unit's cells, cell 20 in the first unit.
        {"x: everywhere(), y: harm([{target: 'tree', fractionOfTrees: 'if(index=10 or index=20, 1+index/100, 0)'}])",
         "DryxImpact: invalid 'fractionOfTrees': 1.1 in item 1 (likewise in 1 more cells)"},
        {"x: everywhere(), y: new DryxBiomass({hostBiomass: () => NaN, mortality: 0})", "host biomass is NaN! Expr:"},
        {"x: everywhere(), y: new DryxBiomass({hostBiomass: 1, mortality: 0, onCalculate: () => NaN})",
         "agent biomass (return of onCalculate) is NaN!"},
        {"life: lifeCycle({outbreakStart: 1})",
         "Error in execution of the Dryx agent 'bug': DryxLifeCycle: invalid value for 'outbreakDuration': 0"},
        {"onYearBegin() { makeAgent({valueOf() { Globals.include('lost.js'); }}); }", "lost.js' could not be found"},
        {"onYearBegin() { Dryx.run(1); }", "The agent 'bug' is already running."},
        {"onYearBegin(agent) { agent.updateVariable('nosuch', 1); }",
         "DryxAgent.updateVariable: the agent 'bug' has no variable 'nosuch' of its own"},
        {"x: new DryxColonization({dispersalFilter(c) { c.agent.run(c); return 1; }})",
         "The cell [0 - bug] is already running."},
    };
    for (const auto& [items, message] : cases) {
        AgentProject project(200, 200);
        // Several units are worked on by four threads, yet the message must name the cell with the
        // lowest index, whichever thread meets a fault first.
        project.set({{"system.settings.multithreading", true}, {"system.settings.threadCount", 4}});
        // The second agent would leave a note at the start of its year, so empty notes prove that
        // the failed year ended before its turn.
        project.define("makeAgent(10, {" + items + "});" +
                       "makeAgent(100, {name: 'later', onYearBegin() { notes.push('ran'); }});");
        const QString error = project.tryRun();
        EXPECT_THAT(error.toStdString(), HasSubstr(message));
        // Bounds the whole text, as one message for each of the 400 cells would be far longer.
        EXPECT_LT(error.size(), 400);
        EXPECT_EQ(project.notes(), "");
        // A failed year must not leave a row behind, not even for the agent that failed.
        EXPECT_EQ(project.number("select count(*) from dryx"), 0);
    }
}

TEST(DryxHost, AnAgentMayReplaceItselfWhileItRuns)
{
    AgentProject project;
    // The replacement is made from within the loop over the old agent's cells, which must stay
    // valid until its year is over. The test for index 1 lets it happen once. Both agents have the
    // same name and write to a table of the same name.
    project.define(R"(
        var table = () => new DryxOutput({tableName: "cells", columns: []});
        var old = makeAgent(50, {
            settle: new DryxColonization({dispersalFilter: 1, onCalculate(cell) {
                if (cell.value("index") == 1)
                    makeAgent(100, {description: "new", table: table()});
            }}),
            table: table(),
            onYearEnd(agent) { notes.push(valuesOf(agent, "active")); }
        });
        var keptCell = old.cell(0, 0), keptGrid = old.drawGrid;)");
    project.run(2);

    // The old agent finishes year 1 with its four cells settled. A second entry would show that it
    // ran again in year 2.
    EXPECT_EQ(project.notes(), "1 1 1 1");
    // The single row comes from the new agent, which has one cell of 100 m and first runs in year
    // 2.
    EXPECT_THAT(project.numbers("select year from cells"), ElementsAre(2));
    // Objects of the old agent that the script still holds stay usable: the cell reads as inactive
    // with zero values, and the grid keeps its 4 cells. The last case replaces an agent that was
    // started by run() instead of by the model.
    expectOutcomes({
        {"Dryx.agents.join() + Dryx.agent('bug').description", "bugnew"},
        {"keptCell.die(); [keptCell.active, keptCell.value('index'), keptCell.trees.count].join()", "false,0,0"},
        {"keptGrid.count", "4"},
        {"Dryx.agent('moth')", "error: Error: There is no Dryx Agent with name: moth"},
        {"makeAgent(100, {onYearBegin() { makeAgent(20, {}); }}).run(); Dryx.agent('bug').cellSize", "20"},
    });
}

TEST(DryxHost, NeitherAFailedAgentNorALooseItemCanBeRun)
{
    AgentProject project;
    project.setTrees({{"piab", 51, 51, 30, 25}});
    project.define("var killer = makeAgent(100, {c: everywhere(), i: harm([{target: 'tree'}])});").create();
    // onSetup is called before the check that rejects 'life: 0', and that is how the script gets
    // hold of an agent whose construction fails. The later cases use it. When 'killer' then
    // removes the tree, the empty notes show that the failed agent does not hear of it, although
    // it had set a filter for such events.
    expectOutcomes({
        {R"(var failed;
            try {
                makeAgent(100, {name: "half", life: 0, onTreeRemoved() { notes.push("heard"); },
                                onSetup(agent) { failed = agent; agent.onTreeRemovedFilter = 1; }});
            } catch (e) {}
            failed.run())",
         "error: Error: The agent 'half' is not set up."},
        {"failed.run(failed.cell(0, 0))", "error: Error: The agent 'half' is not set up."},
        {"killer.run(); notes.length", "0"},
        {"killer.run(failed.cell(0, 0))",
         "error: Error: DryxAgent::run: the argument is not a cell of the agent 'bug'."},
        {"killer.evaluate(null, '1')",
         "error: Error: DryxAgent::evaluate: the argument is not a cell of the agent 'bug'."},
        {"new DryxDispersal().decide()", "error: The item '' is not set up."},
        {"new DryxBiomass().beforeRun()", "error: The item '' is not set up."},
    });
    // Scripts can still be evaluated after the model is gone, so the constructor has to check for
    // a model itself.
    project.destroy();
    expectOutcomes({{"new DryxAgent({})", "error: DRYX: there is no model with the engine switched on."}});
}

TEST(DryxHost, AnAgentKeepsAnItemThatTheScriptHadToldToDestroyItself)
{
    AgentProject project;
    // The item is told to destroy itself before the agent takes it over. It must survive this,
    // count three years and still know its name, which is the key it was passed under.
    project.define("var life = lifeCycle(); life.destroy(); var bug = makeAgent(100, {life, c: everywhere()});");
    project.run(3);
    EXPECT_EQ(project.text("bug.cell(0, 0).yearsLiving + life.name"), "3life");
}

TEST(DryxHost, LogsTextsAndObjectsAndUnknownKeys)
{
    AgentProject project;
    // An object is logged as JSON. An unknown key only gives a warning and does not stop the
    // setup, and 'userData' is exempt even from that.
    project.define("Dryx.log('plain'); Dryx.log({a: 1}); makeAgent(100, {life: lifeCycle({speed: 1, userData: 2})});");
    project.create();
    EXPECT_THAT(project.logText(), AllOf(HasSubstr("plain\n{\"a\":1}\n"), HasSubstr("\"speed\" is not a valid prop"),
                                         Not(HasSubstr("\"userData\" is not"))));
}

// Stands in for the viewer and records the layers it is told to show. It installs itself for its
// own lifetime, so it has to be declared before the project whose layers it receives.
struct LayerList : ViewerInterface
{
    LayerList() { install(this); }
    ~LayerList() override { install(nullptr); }

    void addPaintLayers(QObject* handler, const QStringList& added, const std::vector<GridViewType>&) override
    {
        owner = handler;
        names = added;
    }
    void removePaintLayers(QObject* handler) override
    {
        // Only the handler that added the current names can clear them; a late removal by an
        // earlier one is ignored.
        if (handler == owner)
            names.clear();
    }

    // Not owned; the test passes it back to the controller to say whose layers it means.
    QObject* owner = nullptr;
    QStringList names;
};

TEST(DryxHost, ShowsEveryVariableInTheViewer)
{
    LayerList viewer;
    AgentProject project(200, 100);
    project.define("makeAgent(100, {onSetup(a) { a.addVariable('risk'); a.updateVariable('risk', 'index/3'); }})");
    project.create();
    ModelController& controller = project.controller();

    // Six built-in variables, from index to outbreakYears, and the added 'risk' as the last one at
    // position 6.
    ASSERT_EQ(viewer.names.size(), 7);
    EXPECT_EQ(viewer.names[6], "Dryx:bug - risk");
    QStringList unused;
    const Grid<double>* grid = controller.preparePaintGrid(viewer.owner, viewer.names[6], unused, unused);
    ASSERT_TRUE(grid);
    // Two cells of 100 m: index/3 gives 0 and 1/3.
    EXPECT_THAT(std::vector(grid->begin(), grid->end()), ElementsAre(0.0, 1.0 / 3.0));
    // A name with one separator too many must give no grid.
    EXPECT_FALSE(controller.preparePaintGrid(viewer.owner, "Dryx:a - b - risk", unused, unused));

    // The point lies in the second cell. The text rounds 1/3 to six digits, while layerValueAt()
    // below returns the full value.
    EXPECT_EQ(controller.evaluateClick(viewer.owner, {150, 50}, viewer.names[6]).join(';').toStdString(),
              "index: 1;active: 0;spreading: 0;yearsLiving: 0;cumYearsLiving: 0;outbreakYears: 0;risk: 0.333333");
    // x = 200 is the outer edge of the area and already belongs to no cell.
    EXPECT_TRUE(controller.evaluateClick(viewer.owner, {200, 50}, viewer.names[6]).isEmpty());
    EXPECT_EQ(controller.layerValueAt(viewer.owner, {150, 50}, 6), 1.0 / 3.0);
    // A handler that does not own the layers gets 0 instead of a value.
    EXPECT_EQ(controller.layerValueAt(&controller, {150, 50}, 6), 0.0);

    // Destroying the model has to withdraw its layers while the viewer still exists.
    project.destroy();
    EXPECT_TRUE(viewer.names.isEmpty());
}

} // namespace
