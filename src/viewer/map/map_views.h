#pragma once

class ModelController;
class RegenerationMap;
struct MapCanvas;
struct PaintItem;

// The views of the map. Each paints on the canvas and fills its legend; those that return false had nothing to show.

// grid_views.cpp
bool paintLightField(MapCanvas& canvas);
bool paintSeedAvailability(MapCanvas& canvas);
bool paintRegeneration(MapCanvas& canvas, RegenerationMap& map);
void paintDominanceGrid(MapCanvas& canvas);

// stand_views.cpp
void paintResourceUnits(MapCanvas& canvas);
void paintSingleTrees(MapCanvas& canvas);

// item_view.cpp
/// Paints the whole picture, background and frame included, or leaves it as it is when the item has no grid.
void paintItem(MapCanvas& canvas, const PaintItem& item, ModelController& controller);
