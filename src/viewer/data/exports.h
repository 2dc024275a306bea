#pragma once

#include "core/debug_output.h"
#include "core/grid/grid.h"

class Model;
class ModelController;
class QImage;
class QWidget;

/// All trees of the landscape, the dead ones included, as a table with ";" after each value.
QString treeListText(const Model& model);

void copyText(const QString& text);

// What the menus "Misc" and "Debug Data" copy to the clipboard or save. Each confirms it in the log.

void copyDebugData(DebugOutputType kind);
/// Asks which kinds of debug data the model is to collect.
void selectDebugDataTypes(QWidget* dialogParent);

void copyDynamicOutput(const ModelController& controller);
void copyOutputDescription();
/// Does nothing without a model.
void copyTreeList(const Model* model);
/// Does nothing without a model.
void copyLightGrid(const Model* model);
/// Also saves it as "screenshot.png".
void copyScreenshot(const QImage& image);
/// Does nothing without a grid.
void saveRegenerationGrid(const FloatGrid* grid);
