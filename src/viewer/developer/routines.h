/*
 * Declares the routines that can be started by number, grouped by the source file that defines
 * them. They share one signature, so a table can hold them all, and each takes what it needs from
 * the session, be it the model, the controller or the window.
 */
#pragma once

// References need no more than this declaration, which spares the includes.
struct DeveloperSession;

// The developer routines; developer_tests.cpp gives them their numbers.

// core_routines.cpp
void testCsvFile(DeveloperSession& session);
void testXmlSetters(DeveloperSession& session);
void testRandomFunctions(DeveloperSession& session);
void testSharedSum(DeveloperSession& session);
void testLinearizedExpressions(DeveloperSession& session);
void testTimers(DeveloperSession& session);

// grid_routines.cpp
void testGridRunner(DeveloperSession& session);
void testStandMap(DeveloperSession& session);
// Loads the elevation model on the first call and offers its grids for painting on later ones.
void testElevationModel(DeveloperSession& session);
/// Takes the grids that testElevationModel() has painted off the map.
void withdrawElevationModel(DeveloperSession& session);
void testRumpleIndex(DeveloperSession& session);
void testCoarseIndices(DeveloperSession& session);

// tree_routines.cpp
void testExpressionSpeed(DeveloperSession& session);
void testTreeListCleaning(DeveloperSession& session);
// Changes the session's model: the trees killed here stay dead.
void testKillingTrees(DeveloperSession& session);
void testLightOfStands(DeveloperSession& session);

// process_routines.cpp
void testClimate(DeveloperSession& session);
void testSpeciesResponse(DeveloperSession& session);
void testWaterCycle(DeveloperSession& session);
void testSeedDispersal(DeveloperSession& session);
void testEstablishment(DeveloperSession& session);

// soil_routine.cpp
void testSoil(DeveloperSession& session);

// engine_routines.cpp
void testFire(DeveloperSession& session);
void testWind(DeveloperSession& session);
void testManagementSetup(DeveloperSession& session);
void testManagementStep(DeveloperSession& session);
