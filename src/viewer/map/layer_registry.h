#pragma once

#include "viewer/map/paint_item.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class ModelController;
class QTreeWidget;
class QTreeWidgetItem;

/// The grids that the components of the model offer for the "other grid" view, by name, and the one that is chosen. The
/// main window owns the registry; the components withdraw their entries before they free a grid.
class LayerRegistry : public QObject
{
    Q_OBJECT

public:
    explicit LayerRegistry(const ModelController& controller) : m_controller(controller) {}

    const PaintItem& current() const { return m_current; }
    const std::map<QString, PaintItem>& entries() const { return m_entries; }

    /// Registers every layer as "name - layer".
    void addLayers(const LayeredGridBase* layers, const QString& name);
    void removeLayers(const LayeredGridBase* layers);
    /// Raises IException for a name that is taken.
    void addPaintLayers(QObject* handler, const QStringList& names, const std::vector<GridViewType>& viewTypes = {});
    void removePaintLayers(QObject* handler);

    // These choose a grid and, if it has a name, register it. A null grid with a name removes that entry.
    void paintGrid(const MapGrid* map, const QString& name = {}, GridViewType viewType = GridViewRainbow,
                   double minValue = 0.0, double maxValue = 1.0);
    void paintGrid(const Grid<float>* grid, const QString& name = {}, GridViewType viewType = GridViewRainbow,
                   double minValue = 0.0, double maxValue = 1.0);
    void withdrawMap(const MapGrid* map);

    /// Chooses an entry without asking for a repaint. Raises IException when there is none of that name.
    void setPaintGrid(const QString& name);
    /// Forgets the entries and the choice, for when the model is gone.
    void clear();

    /// Lists the entries in `tree`, grouped by the part of their names before the "-".
    void updatePaintGridList(QTreeWidget& tree) const;
    /// Chooses the entry that an item of that tree stands for, if any.
    void chooseListed(const QTreeWidgetItem* item);

signals:
    /// The tree has to be listed anew.
    void entriesChanged();
    /// The "other grid" view has to be switched on and painted.
    void itemChosen();

private:
    void show(const PaintItem& item);
    /// Removes the entries that match; tells whether the current item matches too.
    bool remove(const std::function<bool(const PaintItem&)>& matches);

    const ModelController& m_controller;
    std::map<QString, PaintItem> m_entries;
    PaintItem m_current;
};
