var rasters = {
    "gis/sites.asc": { width: 600, height: 300, margin: 200, cellSize: 100, value: (x, y) => x < 400 ? 1 : y < 200 ? 2 : 3 },
};
