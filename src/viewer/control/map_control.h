#pragma once

#include "viewer/data/data_pane.h"
#include "viewer/legend/colors.h"
#include "viewer/legend/legend_view.h"
#include "viewer/map/layer_registry.h"
#include "viewer/map/map_painter.h"
#include "viewer/map/viewport.h"

#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class ModelControl;
class ResourceUnit;
namespace Ui {
class MainWindowClass;
}

/// The map as the user handles it: it repaints when a display option changes, pans and zooms, and answers the mouse
/// with the values and details of what lies under it. Owned by the main window.
class MapControl : public QObject
{
public:
    MapControl(Ui::MainWindowClass& form, ModelControl& control);

    LayerRegistry& layers() { return m_layers; }
    const Colors& legend() const { return m_legend; }
    const Viewport& viewport() const { return m_viewport; }
    const FloatGrid* regenerationGrid() const { return m_painter.regenerationGrid(); } ///< null until it is painted

    void showLegend();
    void reloadLegend();

    /// Schedules a repaint.
    void repaint();
    /// The map as it is now or, in the middle of a year, as it was last painted.
    QImage screenshot();
    void showFullExtent();
    /// A scale of 0 or less shows the full extent. The new view is painted at once.
    void setViewport(const QPointF& centre, double pixelsPerMetre);
    void setViewOptions(const QVariantMap& options);

    /// Null when there is none, or it is no longer in its unit's list.
    Tree* selectedTree() const;
    void debugSelectedTree();

private:
    /// Trees move in memory, so the selection is kept by number.
    struct Selection
    {
        int unitIndex;
        int treeId;
        bool draggable; ///< the next drag moves the tree instead of the map
    };

    void connectControls();
    void showNewModel();
    void forgetModel();
    void clearSelection();
    void repaintArea(QPainter& painter);

    // The mouse (map_control_mouse.cpp).
    void mouseClick(const QPoint& pos);
    void mouseDrag(const QPoint& from, const QPoint& to, Qt::MouseButton button);
    void mouseMove(const QPoint& pos);
    void mouseWheel(const QPoint& pos, int steps);
    /// False when the chosen grid has none to offer.
    bool showOtherGridDetails(const QPointF& point);
    void selectTree(const Tree& tree);
    void moveTree(Tree& tree, const QPointF& point);

    Ui::MainWindowClass& m_form;
    ModelControl& m_control;
    Viewport m_viewport;
    Colors m_legend;
    std::unique_ptr<LegendView> m_legendView; ///< null when the viewer runs without QML
    LayerRegistry m_layers;
    MapPainter m_painter;
    DataPane m_dataPane;
    std::optional<Selection> m_selection;
};
