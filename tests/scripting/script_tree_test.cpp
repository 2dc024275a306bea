/*
 * Checks the script object that stands for one tree: its values, its formulas, and what remains
 * once the tree is gone. The fixture points a ScriptTree at the first tree of unit 0 and lends it
 * to the scripts as t.
 */
#include "scripting/script_tree.h"

#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

class ScriptTreeTest : public testing::Test
{
protected:
    ScriptTreeTest()
    {
        project.setTrees({{"piab", 11, 21, 30, 25}, {"fasy", 51, 51, 20, 18}});
        tree.setTree(&unit().trees().front());
        ScriptRunner::setGlobal("t", ScriptRunner::lend(&tree));
    }

    ResourceUnit& unit() { return *project.model().ru(0); }

    // The neutral state: numbers are -1, flags 0, and even the constant formula '1' gives -1
    // without a tree.
    static void expectNoTree()
    {
        expectOutcomes({{"[t.valid, t.x, t.y, t.dbh, t.height, t.species, t.flags, t.info()]",
                         "false,-1,-1,-1,-1,invalid,0,invalid tree"},
                        {"[t.expr('1'), new TreeExpr('1').value(t)]", "-1,-1"}});
    }

    TestProject project;
    ScriptTree tree;
};

TEST_F(ScriptTreeTest, ShowsItsTreeAndEvaluatesFormulas)
{
    // A formula that cannot be parsed gives -1 instead of an error. The address in info() changes
    // between runs and is replaced.
    expectOutcomes({
        {"[t.valid, t.x, t.y, t.dbh, t.height, t.species, t.flags]", "true,11,21,30,25,piab,0"},
        {"t.info().replace(/^0x[0-9a-f]+/, '@')", "@ (1): piab (30cm, 25m, at 11/21)"},
        {"[t.expr('dbh+height'), t.expr('dbh+(')]", "55,-1"},
        {"var e = new TreeExpr('  dbh   * 2 '); [e.expression, e.value(t)]", "dbh * 2,60"},
        {"e.expression = 'height'; e.value(t)", "25"},
        {"e.setExpression('nonsense'); [e.value(t), e.value(null)]", "-1,-1"},
        {"[Tree.RemovedDeath, Tree.RemovedHarvest, Tree.RemovedDisturbance, Tree.RemovedSalavaged, Tree.RemovedKilled,"
         " Tree.RemovedCutDown]",
         "1,2,4,8,16,32"},
        {"[Tree.TreeDead, Tree.TreeDeadBarkBeetle, Tree.TreeDeadWind, Tree.TreeDeadFire, Tree.TreeDeadKillAndDrop,"
         " Tree.TreeHarvested, Tree.TreeAffectedDryx]",
         "1,16,32,64,128,256,8192"},
    });
}

TEST_F(ScriptTreeTest, SurvivesPlantingButNotTheCleaningOfItsList)
{
    // So many new trees make the list move in memory, yet t must still find its own.
    expectOutcomes({{"Globals.addSingleTrees(0, 'x;y;dbh;height;species' + '\\n5;5;10;9;fasy'.repeat(3000))", "3000"},
                    {"t.dbh", "30"}});
    // A dead tree stays in the list with flag 1 until the next year cleans it out.
    unit().trees().front().die();
    expectOutcomes({{"t.flags", "1"}});
    project.run(1);
    expectNoTree();
}

TEST_F(ScriptTreeTest, TurnsInvalidWithTheModel)
{
    project.destroy();
    expectNoTree();
}

} // namespace
