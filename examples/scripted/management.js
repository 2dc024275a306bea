// A tutorial in managing a forest by script; docs/scripted-management.md is the reference.
//
// The object "management" holds a list of trees. Nearly every treatment takes the same three steps: load trees into
// the list, narrow it down or sort it, and remove what is left.

// The ids of the stand grid.
var matureSpruce = 1, youngSpruce = 2, oldBeech = 3, douglasFir = 4;

// ---- 1. The plan ----------------------------------------------------------------------------------------------------

// The model calls manage() every year, before the trees grow.
function manage(year) {
    felled = { trees: 0, volume: 0 };

    if (year == 1 || year == 6)
        thinFromBelow(youngSpruce, 0.2);
    if (year % 5 == 2)
        harvestLargestTrees(oldBeech, 55, 40);
    if (year == 3)
        weedOut(douglasFir, "potr");
    if (year == 4) {
        clearCut(matureSpruce);
        plant(matureSpruce);
    }
}

// ---- 2. The treatments ----------------------------------------------------------------------------------------------

// Takes the thinnest trees, up to a share of the stand's basal area.
function thinFromBelow(stand, share) {
    management.loadFromMap(Map, stand);
    var target = share * management.sum("basalarea");
    management.sort("dbh");
    // incsum() adds up along the list, so this keeps trees until their sum reaches the target.
    management.filter("incsum(basalarea) < " + target.toFixed(3));
    harvestListedTrees();
}

// Takes trees above a target diameter (cm), the thickest first, up to a volume in m³ per hectare.
function harvestLargestTrees(stand, targetDbh, volumePerHectare) {
    management.loadFromMap(Map, stand);
    management.filter("dbh > " + targetDbh);
    management.sort("-dbh");
    management.filter("incsum(volume) < " + volumePerHectare * Map.area(stand) / 10000);
    harvestListedTrees();
}

// Fells four in five trees of a species and leaves them to rot: that is what "kill" means, as against "manage".
function weedOut(stand, species) {
    management.loadFromMap(Map, stand);
    management.filter("species = " + species);
    management.filter("0.8"); // a filter's value is the probability that a tree stays in the list
    felled.volume += management.sum("volume");
    felled.trees += management.killAll();
}

// A harvest takes the stems. This one also takes most of the branches, and clears the ground for planting.
function clearCut(stand) {
    management.loadFromMap(Map, stand);
    management.removeBranch = 0.7;
    harvestListedTrees();
    management.removeBranch = 0;
    management.killSaplings(Map, stand);
    management.slashSnags(Map, stand, 1);
}

// Three-year-old plants of half a metre, on so many 2 m cells per hectare.
function plant(stand) {
    Globals.addSaplingsOnMap(Map, stand, "Psme", 1200, 0.5, 3);
    Globals.addSaplingsOnMap(Map, stand, "fasy", 600, 0.5, 3);
}

// ---- 3. Keeping the books -------------------------------------------------------------------------------------------

var felled;

function harvestListedTrees() {
    felled.volume += management.sum("volume"); // first, because removed trees leave the list
    felled.trees += management.manageAll();
}

// The model calls onYearEnd() when the year's tables are written. These lines of the log agree with the tables
// "treeremoved", "management" and "tree".
function onYearEnd() {
    print("year " + Globals.year + ": felled " + felled.trees + " trees with " + felled.volume.toFixed(2) + " m3, " +
          management.loadAll() + " trees stand");
    if (Globals.year % 5 == 0)
        takeInventory("output/year" + Globals.year + "_");
}

// ---- 4. Maps and inventories ----------------------------------------------------------------------------------------

function takeInventory(prefix) {
    // The canopy's height on 10 m cells, as a raster for a GIS.
    var canopy = Globals.grid("height");
    canopy.save(prefix + "height.asc");

    // Gaps: at least four connected cells of the project area whose trees are lower than 10 m.
    canopy.combine("height < 10 and inside", { height: canopy.copy(), inside: Globals.grid("valid") });
    SpatialAnalysis.patches(canopy, 4).save(prefix + "gaps.asc");
    print("gaps, in cells of 100 m2: " + SpatialAnalysis.patchsizes.join(", "));

    print("canopy surface over ground area: " + SpatialAnalysis.rumpleIndex.toFixed(2));
    SpatialAnalysis.saveCrownCoverGrid(prefix + "crown_cover.asc");

    // Stems by species and diameter class, and the totals of each stand.
    var inventory = Factory.newDBHDistribution();
    for (var stand of [matureSpruce, youngSpruce, oldBeech, douglasFir])
        inventory.addStand(stand);
    inventory.calculate();
    inventory.saveToTextFile(prefix + "diameters.csv");
    inventory.saveStandInfo(prefix + "stands.csv");
}

// ---- 5. Development stages ------------------------------------------------------------------------------------------

// The table "devstage" asks this object for the stage of every 20 m cell.
var stages = {
    types: {
        1: { name: "open", color: "#e8d98a" },
        2: { name: "young", color: "#9acd5a" },
        3: { name: "mature", color: "#2e8b57" },
        4: { name: "layered", color: "#1f4f5f" },
    },
    run: function (cell) {
        if (cell.CPA < 0.3) // the share of the ground under crowns
            return 1;
        if (cell.DBHMax < 30)
            return 2;
        return cell.DBHMin < cell.DBHMax / 3 ? 4 : 3;
    },
};
