// Four stands with winding borders. x and y are metres from the south-west corner.

function stand(x, y) {
    const isEast = x > 190 + 25 * Math.sin(y / 50);
    const isNorth = y > 150 + 20 * Math.sin(x / 60);
    return 1 + (isEast ? 1 : 0) + (isNorth ? 2 : 0);
}

var rasters = {
    "gis/stands.asc": { width: 400, height: 300, cellSize: 10, value: stand },
};
