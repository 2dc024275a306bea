#pragma once

#include "model/model_controller.h"

#include <QStringList>

/// The model of a project file, created as zarvoc creates it, but without a log. A failure ends the program.
class OpenProject
{
public:
    /// `overrides` are texts of the form "key=value".
    OpenProject(const QString& fileName, const QStringList& overrides);

    Model& model() const { return *m_controller.model(); }
    void runYear();
    std::size_t treeCount() const;

private:
    void exitOnError() const;

    ModelController m_controller;
};
