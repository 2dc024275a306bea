#pragma once

#include "core/grid/grid.h"
#include "core/grid/grid_view_type.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

struct GridLayerInfo
{
    QString name; ///< by which scripts and the viewer ask for the layer
    QString description;
    GridViewType viewType;
};

/// Named numeric views, the layers, of a grid of records: what the viewer paints and scripts save. The component that
/// owns the grid also owns its layers, and withdraws them from the viewer before the grid goes away.
///
/// A layer is addressed by its position in names().
class LayeredGridBase
{
public:
    virtual ~LayeredGridBase() = default;

    const GridGeometry& geometry() const { return m_geometry; }
    int sizeX() const { return m_geometry.sizeX(); }
    int sizeY() const { return m_geometry.sizeY(); }
    const QRectF& metricRect() const { return m_geometry.metricRect(); }
    QRectF cellRect(const QPoint& index) const { return m_geometry.cellRect(index); }

    const std::vector<GridLayerInfo>& names() const { return m_names; }
    QStringList layerNames() const;
    /// -1 when there is no such layer.
    int indexOf(const QString& name) const;

    /// The value of a layer in the cell with the given linear index.
    virtual double value(int index, int layer) const = 0;
    double value(int x, int y, int layer) const { return value(m_geometry.linearIndex(x, y), layer); }
    /// 0 outside the grid.
    double value(const QPointF& point, int layer) const;
    /// The point must lie inside the grid.
    double value(float x, float y, int layer) const;

    /// The smallest and the largest value of a layer.
    void range(double& min, double& max, int layer) const;
    Grid<double> copyGrid(int layer) const;

    /// The name of a class in a layer of coded values.
    virtual QString labelvalue(int /*value*/, int /*layer*/) const { return QStringLiteral("-"); }
    /// True if the component has dealt with a click on the map.
    virtual bool onClick(const QPointF& /*point*/) const { return false; }

protected:
    explicit LayeredGridBase(const GridGeometry& geometry) : m_geometry(geometry) {}
    void addName(GridLayerInfo info) { m_names.push_back(std::move(info)); }

private:
    const GridGeometry& m_geometry;
    std::vector<GridLayerInfo> m_names;
};

/// The layers of a Grid<T>, given as a table:
///
///     LayeredGrid<Cell>(grid, {{"age", "years since the last fire", GridViewRainbow, &Cell::age},
///                              {"fuel", "kg/ha", GridViewHeat, [](const Cell& c) { return c.litter + c.wood; }}})
///
/// The grid may be set up later, but must outlive its layers.
template <class T>
class LayeredGrid : public LayeredGridBase
{
public:
    struct Layer
    {
        QString name;
        QString description;
        GridViewType viewType;
        std::function<double(const T&)> value;
    };

    explicit LayeredGrid(const Grid<T>& grid, const std::vector<Layer>& layers = {})
        : LayeredGridBase(grid), m_grid(grid)
    {
        for (const Layer& layer : layers)
            addLayer(layer);
    }

    void addLayer(const Layer& layer)
    {
        addName({layer.name, layer.description, layer.viewType});
        m_getters.push_back(layer.value);
    }

    const Grid<T>& grid() const { return m_grid; }

    using LayeredGridBase::value;
    double value(int index, int layer) const override { return m_getters[layer](m_grid.valueAtIndex(index)); }

private:
    const Grid<T>& m_grid;
    std::vector<std::function<double(const T&)>> m_getters;
};
