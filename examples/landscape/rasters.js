// A valley that runs from west to east. x and y are metres from the south-west corner.

const openLand = -1;
const forestOutside = -2;

/// Metres north of the winding stream; negative south of it.
function fromStream(x, y) {
    return y - 480 - 70 * Math.sin(x / 170);
}

function elevation(x, y) {
    const slopes = 420 * (1 - Math.exp(-Math.pow(fromStream(x, y) / 380, 2)));
    return 620 - 0.03 * x + slopes + 8 * Math.sin(x / 60) * Math.sin(y / 90);
}

/// The ids of sites.csv.
function site(x, y) {
    const north = fromStream(x, y);
    if (Math.abs(north) < 120)
        return 1;
    if (north > 0)
        return north < 340 ? 2 : 3;
    return north > -340 ? 4 : 5;
}

/// The ids of trees.csv: a western and an eastern stand on each site, a clearing, a lake, and a neighbour's forest.
function stand(x, y) {
    if (Math.hypot((x - 760) / 110, fromStream(x, y) / 55) < 1)
        return openLand;
    if (x + y < 220 || x - y < -840)
        return forestOutside;
    if (Math.hypot(x - 330, y - 290) < 70)
        return 11;
    return 2 * site(x, y) - (x < 480 + 60 * Math.sin(y / 110) ? 1 : 0);
}

var rasters = {
    "gis/stands.asc": { width: 1000, height: 1000, cellSize: 10, value: stand },
    "gis/sites.asc": { width: 1000, height: 1000, cellSize: 100, value: site },
    "gis/elevation.asc": { width: 1000, height: 1000, margin: 100, cellSize: 10, value: elevation },
};
