// Scripts reach every member of the script objects under its documented name.

#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

/// Defines missing(object, 'slot slot ...', 'property ...'), which lists the names that the object lacks.
const char lookUp[] = R"(
    function missing(object, slots, properties) {
        const absent = slots.split(' ').filter(name => typeof object[name] != 'function');
        const unreadable = properties.split(' ').filter(name => !(name in object) || typeof object[name] == 'function');
        return absent.concat(unreadable).join();
    })";

// missing() returns the names that an object lacks, so an empty text means that the whole list is
// there. A slot has to be a function; a property has to exist and be something else. Its value may
// be undefined, as that of viewOptions is without a viewer, because the name is looked up with
// 'in'. The lists catch a member that is renamed or lost, but not one that is added: a new member
// has to be entered here by hand.
TEST(ScriptInterfaceTest, EverySlotAndPropertyHasItsName)
{
    // The landscape gets two stands, split at x = 50, and management is switched on, so that Map
    // and management are there to be examined. An empty manage.js is enough, since the members are
    // looked up from outside. These settings and the file have to be in place before create().
    TestProject project;
    project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; });
    project.set({{"model.management.enabled", true}, {"model.management.file", "manage.js"}});
    project.write("manage.js", "");
    project.create();
    project.script(lookUp);

    // Objects that come from a factory function or a constructor are checked on a fresh instance.
    // management.tree(0) is asked for while no trees are loaded, and the object returned must have
    // its members even so.
    expectOutcomes({
        {"[typeof print, typeof include, typeof alert]", "function,function,function"},
        {"missing(Globals, 'setting set print alert include defaultDirectory path loadTextFile saveTextFile "
         "fileExists systemCmd wait test_tree_mortality startOutput stopOutput debugOutputFilter saveDebugOutputs "
         "setViewport screenshot repaint setUIshortcuts addSingleTrees addTrees addTreesOnMap addSaplingsOnMap "
         "addSaplings removeSaplings grid gridToFile speciesShareGrid resourceUnitGrid resourceUnit seedMapToFile "
         "saveModelSnapshot loadModelSnapshot saveStandSnapshot loadStandSnapshot saveStandCarbon loadStandCarbon "
         "reloadUMO', 'currentDir qt5 msec viewOptions year resourceUnitCount worldX worldY')",
         ""},
        {"missing(Map, 'area load saveAsImage paint clear clearProjectArea createStand copyPolygonFromRect "
         "createMapIndex', 'valid name')",
         ""},
        {"missing(Factory, 'newCSVFile newClimateConverter newMap newDBHDistribution newGrid newSpatialAnalysis "
         "stats', 'objectName')",
         ""},
        {"missing(new Grid(), 'create setName setOrigin copy clear paint info save load apply combine resample "
         "aggregate sum sumTrees value setValue valueAt setValueAt metricX metricY indexX indexY isIndexValid "
         "isCoordValid', 'name width height count cellsize isValid')",
         ""},
        {"missing(management.tree(0), 'info expr', 'valid x y dbh height species flags')", ""},
        {"missing(new TreeExpr('dbh'), 'setExpression value', 'expression')", ""},
        {"missing(Globals.resourceUnit(0), 'info expr', 'id index valid')", ""},
        {"missing(ClimateConverter, 'run', 'fileName tableName database captions year month day temp minTemp prec "
         "rad vpd')",
         ""},
        {"missing(Factory.newClimateConverter(), 'run', 'captions')", ""},
        {"missing(management, 'tree treeObject mean sum remain killPct killAll disturbanceKill kill managePct "
         "manageAll manage cutAndDrop percentile loadAll load loadResourceUnit loadFromMap killSaplings "
         "killSaplingsResourceUnit removeSoilCarbon slashSnags sort filter filterIdList randomize', "
         "'count removeFoliage removeBranch removeStem')",
         ""},
        {"missing(SpatialAnalysis, 'saveRumpleGrid saveCrownCoverGrid patches', 'rumpleIndex patchsizes')", ""},
        {"missing(Factory.newSpatialAnalysis(), 'patches', 'rumpleIndex')", ""},
        {"missing(Factory.newDBHDistribution(), 'calculateFromLandscape calculate addStand saveToTextFile "
         "saveStandInfo', 'objectName')",
         ""},
        {"missing(Factory.newMap(), 'createStand', 'valid name')", ""},
    });
}

// Scripts combine these numbers as bits, so they must not change: death and harvest together are 1
// + 2 = 3, and the six reasons for removal add up to 63. Two names are expected to be undefined,
// which keeps them from turning up in scripts unnoticed.
TEST(ScriptInterfaceTest, TheEnumerationsAndConstructorsAreThere)
{
    TestProject project;
    project.create();
    // An expression reads back with its blanks tidied, and a raster that does not exist gives an
    // invalid grid instead of an error.
    expectOutcomes({
        {"[Tree.RemovedDeath, Tree.RemovedHarvest, Tree.RemovedDisturbance, Tree.RemovedSalavaged, "
         "Tree.RemovedKilled, Tree.RemovedCutDown]",
         "1,2,4,8,16,32"},
        {"[Tree.TreeDead, Tree.TreeDeadBarkBeetle, Tree.TreeDeadWind, Tree.TreeDeadFire, Tree.TreeDeadKillAndDrop, "
         "Tree.TreeHarvested, Tree.TreeAffectedDryx]",
         "1,16,32,64,128,256,8192"},
        {"[typeof Tree.TreeDebugging, typeof Tree.MarkForCut]", "undefined,undefined"},
        {"new TreeExpr('  dbh   *  2 ').expression", "dbh * 2"},
        {"[new Grid().isValid, new Grid('no such file.asc').isValid]", "false,false"},
    });
}

} // namespace
