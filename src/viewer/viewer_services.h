/*
 * Forwards what arrives through ViewerInterface to the log, the map with its layers, or the script
 * console, mostly in a single call. Making the object registers it through install() and
 * destroying it registers null, so it is reachable as the current viewer between the two. It holds
 * references and owns none of the parts, so the window and its parts must outlive it.
 */
#pragma once

#include "core/viewer_interface.h"
#include "viewer/console/script_console.h"
#include "viewer/control/map_control.h"
#include "viewer/dialogs.h"
#include "viewer/log/message_log.h"
#include "viewer/map/grid_image.h"

/// Passes what the simulation asks of the viewer on to the parts of the main window, which owns it. It is the current
/// viewer for as long as it lives.
class ViewerServices : public ViewerInterface
{
public:
    // The layer registry is taken from the map, so the two belong together and no argument can
    // name another one.
    ViewerServices(QWidget& window, MessageLog& log, MapControl& map, ScriptConsole& console)
        : m_window(window), m_log(log), m_map(map), m_layers(map.layers()), m_console(console)
    {
        // Done in the body, after the members are bound, so a request that comes in at once finds
        // each reference ready.
        install(this);
    }
    ~ViewerServices() override { install(nullptr); }

    void showMessage(const QString& message) override
    {
        m_log.dumpMessages(); // what led up to it
        showInformation(message, &m_window);
    }
    void bufferedLog(bool buffer) override { m_log.bufferedLog(buffer); }
    void setUIshortcuts(const QVariantMap& shortcuts) override { m_console.setUIshortcuts(shortcuts); }

    void paintGrid(const FloatGrid* grid, const QString& name, GridViewType type, double min, double max) override
    {
        m_layers.paintGrid(grid, name, type, min, max);
    }
    void paintMap(const MapGrid* map, double min, double max) override
    {
        // A MapGrid comes without a name or colour type, so the layer gets an empty name and the
        // rainbow type.
        m_layers.paintGrid(map, {}, GridViewRainbow, min, max);
    }
    void withdrawMap(const MapGrid* map) override { m_layers.withdrawMap(map); }
    void addLayers(const LayeredGridBase* layers, const QString& name) override { m_layers.addLayers(layers, name); }
    void removeLayers(const LayeredGridBase* layers) override { m_layers.removeLayers(layers); }
    void addPaintLayers(QObject* handler, const QStringList& names, const std::vector<GridViewType>& types) override
    {
        m_layers.addPaintLayers(handler, names, types);
    }
    void removePaintLayers(QObject* handler) override { m_layers.removePaintLayers(handler); }

    void repaint() override { m_map.repaint(); }
    void setViewport(const QPointF& centre, double scale) override { m_map.setViewport(centre, scale); }
    void setViewOptions(const QVariantMap& options) override { m_map.setViewOptions(options); }
    bool saveScreenshot(const QString& fileName) override { return m_map.screenshot().save(fileName); }

    void loadImage(FloatGrid& grid, const QString& fileName) override { loadFromImage(grid, fileName); }
    // The leading :: picks the free function; a bare saveImage would find this member, whose
    // parameters do not fit.
    void saveImage(const FloatGrid& grid, double min, double max, const QString& fileName) override
    {
        ::saveImage(gridToImage(grid, min, max), fileName);
    }

private:
    QWidget& m_window;
    MessageLog& m_log;
    MapControl& m_map;
    LayerRegistry& m_layers;
    ScriptConsole& m_console;
};
