#pragma once

#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

/// A project without natural mortality in which the biotic disturbance engine is on. Its scripts have these helpers:
///
/// - `lifeCycle(more)`: a life cycle under which every active cell spreads every year
/// - `makeAgent(cellSize, more)`: an agent "bug" with such a life cycle
/// - `everywhere()`: a colonisation without conditions
/// - `harm(entries, more)`: an impact item
/// - `valuesOf(agent, formula)`: the values of all cells as a text, row by row from the south
/// - `notes`: an array for handlers to write to
class AgentProject : public TestProject
{
public:
    explicit AgentProject(double width = 100, double height = 100)
    {
        setWorld(width, height).enableOutputs({"dryx"});
        set({{"modules.dryx.enabled", true}, {"model.settings.mortalityEnabled", false}});
        setScript(R"(
            var notes = [];
            function lifeCycle(more) {
                return new DryxLifeCycle(Object.assign(
                    {voltinism: 1, spreadFilter: "", spreadDelay: 0, spreadInterval: 0, dieAfterDispersal: false}, more));
            }
            function makeAgent(cellSize, more) {
                return new DryxAgent(Object.assign({name: "bug", description: "test", cellSize, life: lifeCycle()}, more));
            }
            function everywhere() { return new DryxColonization({dispersalFilter: 1}); }
            function harm(entries, more) { return new DryxImpact(Object.assign({impact: entries}, more)); }
            function valuesOf(agent, formula) {
                const values = [];
                for (let y = 0; y < agent.height; ++y)
                    for (let x = 0; x < agent.width; ++x)
                        values.push(+agent.evaluate(agent.cell(x, y), formula).toFixed(4));
                return values.join(" ");
            })");
    }

    /// Makes `code` the engine's script file.
    AgentProject& define(const QByteArray& code)
    {
        write("agents.js", code);
        set("modules.dryx.file", "agents.js");
        return *this;
    }

    std::string text(const QString& code) { return script(code).toString().toStdString(); }
    std::string notes() { return text("notes.join(' ')"); }
    std::string logText() const { return log().toStdString(); }
};
