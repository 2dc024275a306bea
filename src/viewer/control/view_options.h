#pragma once

#include "viewer/map/display_options.h"

#include <QVariantMap>

class Colors;
class LayerRegistry;
namespace Ui {
class MainWindowClass;
}

/// What the form's controls say.
DisplayOptions displayOptions(const Ui::MainWindowClass& form);

/// Sets the controls and the legend as a script has asked through "Globals.viewOptions". Raises IException when it
/// names a grid that is not registered.
void applyViewOptions(const QVariantMap& options, Ui::MainWindowClass& form, Colors& legend, LayerRegistry& layers);
