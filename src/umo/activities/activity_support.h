#pragma once

// What the activities share in reading definitions and in drawing trees and cells.

#include "core/random/random_generator.h"

#include <QJSValue>
#include <QString>

#include <utility>
#include <vector>

namespace UMO {

class FMTreeList;

/// The names and values of an object's properties, or of an array's elements, in order.
std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection);

/// Takes the marks for cutting and harvest off the listed trees. Crop trees and competitors stay marked.
void clearTreeMarks(const FMTreeList& trees);

/// Uniform in [0, 1).
inline double drandomBelowOne()
{
    return RandomGenerator::next() / 4294967296.0;
}

} // namespace UMO
