/*
 * Draws one frame of the map and brings the legend into line with it. repaintArea() turns requests
 * away while the model is busy and fits the viewport to the area; paintView() then picks the
 * notice for no model, an item of the registry or a built-in view. The MapCanvas built for a frame
 * carries painter, viewport, legend, model and options to the view functions.
 */
#include "viewer/map/map_painter.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/tree/tree.h"
#include "viewer/legend/colors.h"
#include "viewer/map/layer_registry.h"
#include "viewer/map/map_canvas.h"
#include "viewer/map/map_views.h"
#include "viewer/map/viewport.h"

#include <QDateTime>
#include <QDebug>
#include <QPainter>

namespace {

constexpr char noModelText[] = "No model is loaded.";

void markTree(MapCanvas& canvas, const Tree& tree)
{
    const QPoint stem = canvas.viewport.toScreen(tree.position());
    canvas.painter.setPen(Qt::black);
    canvas.painter.drawRect(stem.x() - 1, stem.y() - 1, 3, 3);
}

} // namespace

void MapPainter::showModel(const QRect& area)
{
    // Assigns through the reference, so the owner's viewport loses the zoom and position it had
    // for an earlier model.
    m_viewport = Viewport(m_controller.model()->lightGrid().metricRect(), area);
}

bool MapPainter::repaintArea(QPainter& painter, const QRect& area, const DisplayOptions& options, const Tree* selected)
{
    if (m_controller.isBusy()) {
        qDebug() << "mainwindow::repaint: skipped (busy)" << QDateTime::currentMSecsSinceEpoch();
        return false;
    }
    // No timer may let events through in the middle of a paint event.
    const DebugTimer::Unresponsive unresponsive;

    // Has to precede the painting, because a new size resets scale and offset, through which the
    // views place what they draw.
    m_viewport.setScreenRect(area);
    try {
        paintView(painter, options, selected);
    } catch (const IException& error) {
        qWarning().noquote() << "Error while painting:" << error.message();
    }
    // Read last, since the scale may have changed above: 4 pixels per metre make 0.25 m per pixel.
    // An IException while painting does not skip this step.
    m_legend.setMeterPerPixel(1.0 / m_viewport.scale());
    return true;
}

void MapPainter::paintView(QPainter& painter, const DisplayOptions& options, const Tree* selected)
{
    const DebugTimer timer("painting");
    if (!m_controller.canRun() || m_controller.model()->lightGrid().isEmpty()) {
        paintWithoutModel(painter);
        return;
    }

    MapCanvas canvas{painter, m_viewport, m_legend, *m_controller.model(), options};
    // With kind None the frame goes on below, where paintLandscape() adds nothing for OtherGrid,
    // and the map shows just its background and frame.
    if (options.view == DisplayOptions::View::OtherGrid && m_layers.current().kind != PaintItem::None) {
        // A copy, because a handler may change the registry.
        paintItem(canvas, PaintItem(m_layers.current()), m_controller);
        return;
    }
    canvas.clear();
    // A view that had nothing to show ends the frame here, without tree mark and frame.
    if (!paintLandscape(canvas))
        return;
    if (selected)
        markTree(canvas, *selected);
    canvas.drawFrame(canvas.model.lightGrid().metricRect());
}

/// Nothing of a model that is gone may stay on the map.
void MapPainter::paintWithoutModel(QPainter& painter)
{
    const QRect& area = m_viewport.screenRect();
    painter.fillRect(area, Qt::lightGray);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter, noModelText);
    m_legend.clearCaption();
}

bool MapPainter::paintLandscape(MapCanvas& canvas)
{
    using View = DisplayOptions::View;
    switch (canvas.options.view) {
    case View::LightField:
        return paintLightField(canvas);
    case View::Seeds:
        return paintSeedAvailability(canvas);
    case View::Regeneration:
        // The map is a member because its grid outlives the frame: the next repaint can use it
        // again.
        return paintRegeneration(canvas, m_regeneration);
    case View::DominantHeight:
        paintDominanceGrid(canvas);
        break;
    case View::ResourceUnits:
        paintResourceUnits(canvas);
        break;
    case View::Trees:
        paintSingleTrees(canvas);
        break;
    case View::OtherGrid:
        break;
    }
    return true;
}
