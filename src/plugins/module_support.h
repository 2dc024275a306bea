#pragma once

// What the disturbance modules have in common: their settings, their table and their place in the viewer.

#include "core/project_xml.h"

#include <QString>

#include <memory>

class LayeredGridBase;
class Output;

constexpr double hectaresPerHeightCell = 0.01;

/// The element "modules.<name>" of the project file as it stands now. Keys are taken relative to it.
ProjectXml moduleSettings(const QString& name);

/// Hands a module's table to the output manager, in place of the one of an earlier model.
void replaceOutput(std::unique_ptr<Output> output);

/// Offers the layers in the viewer, if there is one.
void showLayers(const LayeredGridBase& layers, const QString& name);

/// Evaluates the JavaScript that a project wants run after each event, if any, given by the key `key` such as
/// "onAfterFire". An error in it is a script error of the run, after which the year goes on.
void runAfterEventCode(const QString& code, const QString& key);
