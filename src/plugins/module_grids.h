#pragma once

// How the script objects of the disturbance modules hand out their grids. Call these inside guarded(). File names are
// relative to the home directory, `scriptClass` names the caller in the log, and `call` is the script's call as its
// messages name it, such as "Wind.gridToFile".

#include <QJSValue>
#include <QString>

class GridText;
class LayeredGridBase;

/// A copy of a layer as a script grid; undefined without a model. An unknown layer is refused with ScriptCallError.
QJSValue layerForScript(const LayeredGridBase& layers, const QString& layerName, const char* scriptClass,
                        const char* call);

/// Writes an ESRI ASCII raster. False without a model, and when the file cannot be written.
bool saveModuleGrid(const GridText& grid, const QString& fileName);
/// The same for a layer; also false when there is none of that name.
bool saveModuleLayer(const char* call, const LayeredGridBase& layers, const QString& layerName,
                     const QString& fileName);
/// Warns that there is no such grid to save, and gives false.
bool refuseUnknownGrid(const char* call, const QString& name);

/// The number of cells in those patches of a layer's positive cells that have more than `threshold` cells. The patches
/// are saved as a raster unless `fileName` is empty.
int cellsInLargePatches(const LayeredGridBase& layers, const QString& layerName, int threshold, const QString& fileName,
                        const char* scriptClass);
