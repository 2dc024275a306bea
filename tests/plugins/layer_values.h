#pragma once

#include "support/test_project.h"

/// The value at a point (m) of a layer of a module's script object, such as "Fire".
inline double layerAt(TestProject& project, const QString& object, const QString& layer, double x, double y)
{
    return project.script(QString("%1.grid('%2').valueAt(%3, %4)").arg(object, layer).arg(x).arg(y)).toNumber();
}

/// The sum over all cells of a formula in which x is the value of that layer.
inline double layerSum(TestProject& project, const QString& object, const QString& layer, const QString& formula = "x")
{
    return project.script(QString("var g = %1.grid('%2'); g.name = 'x'; g.sum('%3')").arg(object, layer, formula))
        .toNumber();
}
