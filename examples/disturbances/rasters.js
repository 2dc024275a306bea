// A plain that rises to a dry slope in the east, with a meadow in the west. x and y are metres from the south-west corner.

const openLand = -1;

/// The ids of trees.csv.
function stand(x, y) {
    if (x < 60 + 30 * Math.sin(y / 70))
        return openLand;
    if (x < 400 + 40 * Math.sin(y / 90))
        return y < 340 ? 1 : 2;
    return x < 500 ? 3 : 4;
}

var rasters = {
    "gis/stands.asc": { width: 800, height: 500, cellSize: 10, value: stand },
    "gis/sites.asc": { width: 800, height: 500, cellSize: 100, value: (x, y) => x < 500 ? 1 : 2 },
    "gis/elevation.asc": {
        width: 800, height: 500, margin: 100, cellSize: 10,
        value: (x, y) => 500 + 0.02 * y + 110 / (1 + Math.exp((650 - x) / 70)),
    },
};
