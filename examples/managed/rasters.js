/// The estate in the west has twenty stands of 0.6 ha, the farm wood in the east three of 2 ha.
function stand(x, y) {
    if (x < 400)
        return 1 + Math.floor(x / 100) + 4 * Math.floor(y / 60);
    return 21 + Math.floor(y / 100);
}

var rasters = {
    "gis/stands.asc": { width: 600, height: 300, cellSize: 10, value: stand },
};
