#pragma once

#include <QDir>

/// Writes the ESRI ASCII rasters that a script describes; examples/README.md tells how.
void writeRasters(const QString& scriptFile, const QDir& destination);
