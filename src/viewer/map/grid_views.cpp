/*
 * Paints the views that show one of the model's own grids: light, seeds, regeneration and dominant
 * height. Each function picks a colour scale, hands it to the legend and then colours the map with
 * that same scale, so that both agree. The first three go pixel by pixel through
 * MapCanvas::fillPixels and return false when they have nothing to paint. The dominance grid is
 * drawn as one rectangle for each visible cell, because its colour depends on flags of the cell as
 * well as on a value.
 */
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/regeneration/seed_dispersal.h"
#include "viewer/legend/colors.h"
#include "viewer/map/map_canvas.h"
#include "viewer/map/map_views.h"
#include "viewer/map/regeneration_map.h"

#include <QDebug>

#include <algorithm>
#include <vector>

namespace {

/// Row by row in parallel, because every pan and zoom searches the whole grid.
float brightestCell(const FloatGrid& light)
{
    std::vector<float> brightestOfRow(light.sizeY());
    // Each row writes only its own slot of the vector, so the rows need no lock. The slots are
    // compared once all are filled.
    ParallelRunner::forEach(brightestOfRow.size(), [&](std::size_t y) {
        const float* row = &light.valueAtIndex(0, int(y));
        brightestOfRow[y] = *std::max_element(row, row + light.sizeX());
    });
    return *std::max_element(brightestOfRow.begin(), brightestOfRow.end());
}

float cellHeight(const HeightGridCell& cell, bool ofStems)
{
    return ofStems ? cell.maxTreeHeight : cell.height;
}

float tallestCell(const HeightGrid& grid, bool ofStems)
{
    // Starting at 0 means that a grid without trees gives the range 0..0, which ColorScale paints
    // in its colour for a single value.
    float tallest = 0.f;
    for (const HeightGridCell& cell : grid)
        tallest = std::max(tallest, cellHeight(cell, ofStems));
    return tallest;
}

/// Shading and, if asked for, clipping; nothing when neither is on.
MapCanvas::PixelEffect terrainEffect(const MapCanvas& canvas, bool clip)
{
    // An empty function lets fillPixels skip the effect and the conversion of each pixel to world
    // coordinates.
    if (!canvas.isShaded() && !clip)
        return {};
    // The canvas is held by reference, so the effect must not outlive it. Clipping is tested
    // first, which keeps clipped points plain white instead of shaded.
    return [&canvas, clip](const QColor& color, const QPointF& point) {
        return clip && canvas.isClipped(point) ? QColor(Qt::white) : canvas.shaded(color, point);
    };
}

} // namespace

bool paintLightField(MapCanvas& canvas)
{
    const FloatGrid& light = canvas.model.lightGrid();
    const float brightest = canvas.options.autoScale ? brightestCell(light) : 1.f;
    // A grid that is dark everywhere has no range to scale, so the function leaves before it
    // touches the legend.
    if (brightest == 0.f)
        return false;

    // The brightest value counts only while the legend scales automatically. Otherwise
    // canvas.scale takes the limits set in the legend.
    const ColorScale scale = canvas.scale(GridViewRainbowReverse, 0.0, brightest);
    canvas.legend.setCaption("Light Influence Field", "value of the LIF at 2m resolution.");
    canvas.showInLegend(scale);
    canvas.fillPixels(light, scale);
    return true;
}

bool paintSeedAvailability(MapCanvas& canvas)
{
    const QString& speciesId = canvas.options.speciesId;
    if (speciesId.isEmpty()) {
        qDebug() << "Please select a species!";
        return false;
    }
    const ColorScale scale{GridViewRainbow, 0.0, 1.0};
    canvas.legend.setCaption("Seed availability", QString("seed availability of species %1").arg(speciesId));
    canvas.showInLegend(scale);

    // The legend is set by now, so it names the chosen species even when there is no seed map and
    // the function returns false.
    const Species* species = canvas.selectedSpecies();
    if (!species || !species->seedDispersal() || species->seedDispersal()->seedMap().isEmpty())
        return false;
    const QColor noSeeds(100, 100, 100);
    // Cells without seeds get a grey outside the ramp, to tell them from cells with very few.
    // Clipping stays off here, whatever `clipToStands` says.
    canvas.fillPixels(
        species->seedDispersal()->seedMap(), [&](float seeds) { return seeds <= 0.f ? noSeeds : scale(seeds); },
        terrainEffect(canvas, false));
    return true;
}

bool paintRegeneration(MapCanvas& canvas, RegenerationMap& map)
{
    if (!canvas.model.saplings())
        return false;
    // The map has to be updated before its grid is painted, since species and display mode may
    // have changed since the last repaint.
    map.update(canvas.model, canvas.options.speciesId, canvas.options.establishedOnly);

    const ColorScale scale{GridViewRainbow, 0.0, recruitmentHeight};
    canvas.legend.setCaption("Regeneration Layer", "max. tree height of regeneration layer (blue=0m, red=4m)");
    canvas.showInLegend(scale);
    canvas.fillPixels(map.grid(), scale, terrainEffect(canvas, canvas.options.clipToStands));
    return true;
}

void paintDominanceGrid(MapCanvas& canvas)
{
    constexpr float defaultTopHeight = 50.f; // m
    const QColor radiatingForest = Qt::gray;
    const QColor forestOutside(240, 240, 240);

    const HeightGrid& grid = canvas.model.heightGrid();
    const bool ofStems = canvas.options.stemHeights;
    ColorScale scale =
        canvas.scale(GridViewRainbow, 0.0, canvas.options.autoScale ? tallestCell(grid, ofStems) : defaultTopHeight);
    // Heights are shown from the ground up, even if the legend sets another minimum: limits of 10
    // and 40 become 0 and 40.
    scale.min = 0.0;
    canvas.legend.setCaption("Dominant height (m)", "dominant tree height on 10m pixel.");
    canvas.showInLegend(scale);

    // The order of the tests matters: forest outside gets a flat colour before the project area is
    // considered. A cell that is neither is painted only when shading is on, so that the relief
    // continues there; otherwise its pixels are left as they are.
    canvas.forEachVisibleCell(grid, [&](const QPoint& index) {
        const HeightGridCell& cell = grid.valueAtIndex(index);
        const QRectF rect = grid.cellRect(index);
        if (cell.isForestOutside())
            canvas.fillRect(rect, cell.isRadiating() ? radiatingForest : forestOutside);
        else if (cell.isInProjectArea())
            canvas.fillRect(rect, canvas.shaded(scale(cellHeight(cell, ofStems)), rect.center()));
        else if (canvas.isShaded())
            canvas.fillRect(rect, canvas.shaded(Qt::white, rect.center()));
    });
}
