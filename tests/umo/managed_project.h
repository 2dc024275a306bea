#pragma once

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/probe_module.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <numeric>

/// A row of stands of one hectare, numbered from 1 in the west, in one planning unit "u" under one programme "plan".
/// Each has 600 spruces and 400 beeches and is 40 years old, so it is 41 in the first year. Nothing grows or dies.
///
/// Scripts may call note(text), which adds "year:text" to notes().
class ManagedProject : public TestProject
{
public:
    explicit ManagedProject(int stands = 1)
    {
        setWorld(100 * stands, 100).setStandGrid([](double x, double) { return int(x / 100) + 1; });
        setStand({{"piab", 600, 20, 40}, {"fasy", 400, 10, 20}});
        set({{"model.settings.growthEnabled", false},
             {"model.settings.mortalityEnabled", false},
             {"model.management.umoEnabled", true},
             {"model.management.umo.file", "management.js"},
             {"model.management.umo.agentDataFile", "stands.csv"},
             {"modules.probe.enabled", true}});
        enableOutputs({"umoUnit", "umoStand", "umoStandRemoval", "treeremoved"});
        std::vector<int> ids(stands);
        std::iota(ids.begin(), ids.end(), 1);
        manageStands(ids);
    }

    ~ManagedProject() { destroy(); }

    void manageStands(const std::vector<int>& ids)
    {
        QByteArray table = "id,unit,agentType,stp,age\n";
        for (const int id : ids)
            table += QByteArray::number(id) + ",u,owner,default,40\n";
        write("stands.csv", table);
    }

    /// Gives the second hectare a species table of its own.
    void useTwoSpeciesTables()
    {
        changeSpecies("create table others as select * from species");
        set({{"model.world.environmentEnabled", true},
             {"model.world.environmentMode", "matrix"},
             {"model.world.environmentFile",
              write("environment.csv", "x;y;model.species.source\n0;0;species\n1;0;others")}});
    }

    /// Both are JavaScript: the properties of the programme, and the agent's scheduler options.
    ManagedProject& define(const QByteArray& activities, const QByteArray& scheduler = "undefined")
    {
        write("management.js", "var notes = []; function note(text) { notes.push(Globals.year + ':' + text); }\n"
                               "if (fmengine.addManagement({" +
                                   activities +
                                   "}, 'plan'))\n"
                                   "fmengine.addAgentType({stp: {default: 'plan'}, scheduler: " +
                                   scheduler + "}, 'owner');");
        return *this;
    }

    std::string notes() { return script("notes.join(' ')").toString().toStdString(); }

    /// Runs a year in whose disturbance phase `disturb` is called.
    QString tryDisturb(const std::function<void()>& disturb)
    {
        m_storm.onRun = disturb;
        const QString error = tryRun();
        m_storm.onRun = [] {};
        return error;
    }

    /// Runs a year in which a storm fells the trees at the points for which `hits` is true.
    QString tryStorm(const std::function<bool(double x, double y)>& hits)
    {
        return tryDisturb([&] {
            for (ResourceUnit* unit : model().units())
                for (Tree& tree : unit->trees())
                    if (hits(tree.position().x(), tree.position().y()))
                        tree.removeDisturbance(1, 0, 1, 0, 1);
        });
    }

    void storm(const std::function<bool(double x, double y)>& hits) { ASSERT_EQ(tryStorm(hits).toStdString(), ""); }

private:
    ProbeModule m_storm;
};
