#pragma once

// What the script objects have in common.

#include <QJSValue>
#include <QRectF>
#include <QString>

#include <functional>

#include <utility>
#include <vector>

class Model;

/// Why a raster that a script's call loads is not there, or empty when `read` has loaded it. `read` returns whether
/// the file could be read at all; a file that breaks the raster's format raises the reader's message, which names the
/// file, line and key. Both end as the same kind of failure, so that a call treats a missing file and a malformed one
/// alike.
QString rasterFailure(const QString& fileName, const std::function<bool()>& read);

/// The current model if its landscape is complete. Otherwise null, with a warning that names `operation`: scripts also
/// run before a model exists, while it is being built and after it is gone.
Model* landscapeFor(const char* operation);

/// Whether a rectangle that a script names lies wholly outside `world`, its edges included, so that a call on it
/// would do nothing.
bool liesOutside(const QRectF& rectangle, const QRectF& world);
/// Where a rectangle lies: "the rectangle from (x1, y1) to (x2, y2) m <relation> the world, which spans (0, 0) to
/// (x, y) m", where `relation` is such as "lies outside".
QString whereInWorld(const QRectF& rectangle, const QRectF& world, const char* relation);

/// Cuts toward zero. A script's number can be anything: one beyond the range of int is limited, not-a-number gives -1.
int wholePart(double value);

/// The names and values of an object's properties, or of an array's elements, in order.
std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection);

/// An address as the info texts show it, such as "0x55d0c81a2b40".
QString addressText(const void* record);
