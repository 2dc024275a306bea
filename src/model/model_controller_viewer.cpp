// What the simulation asks of the viewer, and what the viewer asks of the owners of its layers.

#include "model/model_controller.h"

#include "core/global_settings.h"
#include "core/viewer_interface.h"
#include "dryx/dryx_host.h"
#include "model/landscape/map_grid.h"

#include <QDebug>

// The controller itself is the context object, so Qt drops the connection when the controller is
// destroyed. The lambda asks for the current viewer at each signal, not once at connection time.
void ModelController::connectSignals()
{
    connect(this, &ModelController::bufferLogs, this, [](bool on) { ViewerInterface::current().bufferedLog(on); });
}

void ModelController::paintGrid(const FloatGrid* grid, const QString& name, GridViewType viewType, double minValue,
                                double maxValue)
{
    // With no viewer the call returns before painting and logging, so the landscape setup can
    // paint its elevation grids without asking first. The layer functions further down have no
    // such test and go straight to the current viewer.
    if (!ViewerInterface::isPresent())
        return;
    ViewerInterface::current().paintGrid(grid, name, viewType, minValue, maxValue);
    qDebug() << "painted grid min-value (blue):" << minValue << "max-value(red):" << maxValue;
}

void ModelController::paintMap(const MapGrid* map, double minValue, double maxValue)
{
    if (!ViewerInterface::isPresent())
        return;
    ViewerInterface::current().paintMap(map, minValue, maxValue);
    qDebug() << "painted map grid" << map->name() << "min-value (blue):" << minValue << "max-value(red):" << maxValue;
}

void ModelController::addLayers(const LayeredGridBase* layers, const QString& name)
{
    ViewerInterface::current().addLayers(layers, name);
}

void ModelController::removeLayers(const LayeredGridBase* layers)
{
    ViewerInterface::current().removeLayers(layers);
}

void ModelController::addPaintLayers(QObject* handler, const QStringList& names,
                                     const std::vector<GridViewType>& viewTypes)
{
    ViewerInterface::current().addPaintLayers(handler, names, viewTypes);
}

void ModelController::removePaintLayers(QObject* handler)
{
    ViewerInterface::current().removePaintLayers(handler);
}

void ModelController::repaint()
{
    ViewerInterface::current().repaint();
}

bool ModelController::saveScreenshot(const QString& fileName)
{
    // The name is resolved first so that the warning shows the full path that was tried.
    const QString path = GlobalSettings::instance().path(fileName);
    const bool saved = ViewerInterface::current().saveScreenshot(path);
    if (!saved)
        qWarning() << "Cannot write file" << path;
    return saved;
}

void ModelController::setUIshortcuts(const QVariantMap& shortcuts)
{
    ViewerInterface::current().setUIshortcuts(shortcuts);
}

void ModelController::setViewport(const QPointF& centre, double pixelsPerMetre)
{
    ViewerInterface::current().setViewport(centre, pixelsPerMetre);
}

// Serves two kinds of handler: one that offers its own invokable paintGrid fills names and colors
// itself, and any other object goes to the DRYX host, which gets neither list.
Grid<double>* ModelController::preparePaintGrid(QObject* handler, const QString& layerName, QStringList& names,
                                                QStringList& colors)
{
    // Qt compares this text with the normalized signature: no spaces, and a const QString&
    // parameter written as plain QString. A handler's method is found only if it is known to the
    // meta-object system, as a slot or Q_INVOKABLE is.
    if (handler->metaObject()->indexOfMethod("paintGrid(QString,QStringList&,QStringList&)") < 0)
        return DRYX::DryxHost::paintGrid(handler, layerName);
    Grid<double>* grid = nullptr;
    // The direct connection runs the handler in this thread before returning, so the caller's two
    // lists are filled in place and the result is ready. If the invocation fails, grid stays null.
    QMetaObject::invokeMethod(handler, "paintGrid", Qt::DirectConnection, Q_RETURN_ARG(Grid<double>*, grid),
                              Q_ARG(QString, layerName), Q_ARG(QStringList&, names), Q_ARG(QStringList&, colors));
    return grid;
}

// The layer name plays no part: the answer depends on the handler and the point alone.
QStringList ModelController::evaluateClick(QObject* handler, const QPointF& point, const QString& /*layerName*/) const
{
    return DRYX::DryxHost::cellVariablesAt(handler, point);
}

double ModelController::layerValueAt(QObject* handler, const QPointF& point, int layerIndex) const
{
    return DRYX::DryxHost::variableValueAt(handler, point, layerIndex);
}
