#pragma once

// What the script objects have in common.

#include <QJSValue>
#include <QString>

#include <utility>
#include <vector>

class Model;

/// The current model if its landscape is complete. Otherwise null, with a warning that names `operation`: scripts also
/// run before a model exists, while it is being built and after it is gone.
Model* landscapeFor(const char* operation);

/// Cuts toward zero. A script's number can be anything: one beyond the range of int is limited, not-a-number gives -1.
int wholePart(double value);

/// The names and values of an object's properties, or of an array's elements, in order.
std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection);

/// An address as the info texts show it, such as "0x55d0c81a2b40".
QString addressText(const void* record);
