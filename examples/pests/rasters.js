// x and y are metres from the south-west corner.

/// How wet the ground is, from 0 to 1: a band along a winding brook.
function wetness(x, y) {
    const fromBrook = Math.abs(y - 200 - 80 * Math.sin(x / 130));
    return Math.max(0, 1 - fromBrook / 90);
}

var rasters = {
    "gis/wetness.asc": { width: 800, height: 600, cellSize: 20, value: wetness },
};
