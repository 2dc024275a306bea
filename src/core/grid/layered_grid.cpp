/*
 * Answers questions about a layer through the virtual value() of a linear index, the one access to
 * cells that a derived class must supply; points become such an index by way of the geometry.
 */
#include "core/grid/layered_grid.h"

#include <algorithm>

QStringList LayeredGridBase::layerNames() const
{
    QStringList result;
    for (const GridLayerInfo& layer : m_names)
        result.append(layer.name);
    return result;
}

int LayeredGridBase::indexOf(const QString& name) const
{
    // Where two layers share a name, the first one added is found.
    return layerNames().indexOf(name);
}

double LayeredGridBase::value(const QPointF& point, int layer) const
{
    if (!m_geometry.coordValid(float(point.x()), float(point.y())))
        return 0.0;
    return value(m_geometry.linearIndex(m_geometry.indexAt(point)), layer);
}

double LayeredGridBase::value(float x, float y, int layer) const
{
    return value(m_geometry.linearIndex(m_geometry.indexAt({x, y})), layer);
}

void LayeredGridBase::range(double& min, double& max, int layer) const
{
    // A grid without cells gives these start values back, so min then exceeds max.
    min = 9999999999.0;
    max = -99999999999.0;
    for (int index = 0; index < m_geometry.count(); ++index) {
        const double cell = value(index, layer);
        min = std::min(min, cell);
        max = std::max(max, cell);
    }
}

Grid<double> LayeredGridBase::copyGrid(int layer) const
{
    Grid<double> copy(m_geometry);
    for (int index = 0; index < copy.count(); ++index)
        copy.valueAtIndex(index) = value(index, layer);
    return copy;
}
