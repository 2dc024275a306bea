#pragma once

#include <QDomDocument>

/// Lays a project file over `settings`: its values and comments take the place of those that are there, and its other
/// elements are added.
void overlaySettings(QDomDocument& settings, const QString& fileName);
