#pragma once

#include "model/landscape/dem.h"

#include <QString>

#include <memory>

class Model;
class ModelController;
class QWidget;

/// What the developer routines work with, and what they keep from one call to the next. It ends with the model.
struct DeveloperSession
{
    /// Thrown by a routine that cannot run as things stand.
    struct Missing
    {
        QString what;
    };

    DeveloperSession(ModelController& controller, QWidget* window) : controller(controller), window(window) {}

    /// Throws Missing unless a model is set up.
    Model& model() const;
    /// Has the map painted now, without letting the user touch the model meanwhile.
    void showMap() const;

    ModelController& controller;
    QWidget* window;

    std::unique_ptr<DEM> dem;
    int windIteration = 0;
    bool managementIsSetUp = false;
};

/// Throws DeveloperSession::Missing unless `available`.
void require(bool available, const QString& what);
/// The path of an input file in the project's home directory, which is required to exist.
QString inputFile(const QString& name);
/// The path of a file to write, in the project's "temp" directory.
QString scratchFile(const QString& name);
