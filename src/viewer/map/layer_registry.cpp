/*
 * Keeps the paintable grids in a map sorted by name, and the chosen one as a separate copy in
 * `m_current`. Because it is a copy, erasing an entry does not end the choice, so the functions
 * that withdraw a grid also reset `m_current` when it matches. The items hold plain pointers to
 * grids and handlers that the registry does not own, so an owner must withdraw them before it
 * frees the object. Signals tell listeners when to list the entries again and when to paint.
 */
#include "viewer/map/layer_registry.h"

#include "core/exception.h"
#include "core/grid/layered_grid.h"
#include "model/model_controller.h"

#include <QDebug>
#include <QSignalBlocker>
#include <QTreeWidget>

void LayerRegistry::addLayers(const LayeredGridBase* layers, const QString& name)
{
    int index = 0;
    for (const GridLayerInfo& layer : layers->names()) {
        PaintItem item{PaintItem::Layer, layer.name, layer.viewType};
        item.layeredGrid = layers;
        // The index follows the order of names(), and paintLayer uses it to address the layer.
        item.layerIndex = index++;
        item.rangeFromLayer = true;
        m_entries[QString("%1 - %2").arg(name, layer.name)] = item;
        // The item holds the bare layer name and not the key "name - layer", so this comparison is
        // by layer name alone.
        if (m_current.name == layer.name)
            m_current = {PaintItem::Nothing};
    }
    emit entriesChanged();
}

void LayerRegistry::removeLayers(const LayeredGridBase* layers)
{
    // Items of other kinds have no layered grid, so without the test for null a null argument
    // would match all of them.
    if (remove([layers](const PaintItem& item) { return layers && item.layeredGrid == layers; }))
        m_current = {PaintItem::Nothing};
}

void LayerRegistry::addPaintLayers(QObject* handler, const QStringList& names,
                                   const std::vector<GridViewType>& viewTypes)
{
    for (int i = 0; i < names.size(); ++i) {
        // Missing view types fall back to the rainbow: three names with one type give the last two
        // GridViewRainbow.
        PaintItem item{PaintItem::HandlerLayer, names[i], i < int(viewTypes.size()) ? viewTypes[i] : GridViewRainbow};
        item.handler = handler;
        item.layerIndex = i;
        // emplace leaves an existing entry untouched, whereas addLayers replaces one of the same
        // key.
        if (!m_entries.emplace(names[i], item).second)
            throw IException("The name '" + names[i] +
                             "' is already in the list of paint items. (This should not happen. Please file a "
                             "complaint!)");
    }
    emit entriesChanged();
}

void LayerRegistry::removePaintLayers(QObject* handler)
{
    if (remove([handler](const PaintItem& item) { return handler && item.handler == handler; }))
        m_current = {};
    emit entriesChanged();
}

void LayerRegistry::paintGrid(const MapGrid* map, const QString& name, GridViewType viewType, double minValue,
                              double maxValue)
{
    PaintItem item{PaintItem::StandGrid, name, viewType, minValue, maxValue};
    item.mapGrid = map;
    show(item);
}

void LayerRegistry::paintGrid(const Grid<float>* grid, const QString& name, GridViewType viewType, double minValue,
                              double maxValue)
{
    PaintItem item{PaintItem::ValueGrid, name, viewType, minValue, maxValue};
    item.floatGrid = grid;
    show(item);
}

void LayerRegistry::show(const PaintItem& item)
{
    const bool named = !item.name.isEmpty();
    // Only the two grid pointers are tested, because show() is called just by the paintGrid
    // functions, which set one of them.
    if (named && !item.mapGrid && !item.floatGrid) {
        m_entries.erase(item.name);
        if (m_current.name == item.name)
            m_current = {PaintItem::Nothing};
        emit entriesChanged();
        return;
    }
    if (named) {
        m_entries[item.name] = item;
        emit entriesChanged();
    }
    // The entry is registered even if the controller cannot run, but a grid is chosen and painted
    // only when it can. Otherwise an earlier choice is dropped as well.
    if (m_controller.canRun()) {
        m_current = item;
        emit itemChosen();
    } else {
        m_current = {PaintItem::Nothing};
    }
}

void LayerRegistry::withdrawMap(const MapGrid* map)
{
    if (remove([map](const PaintItem& item) { return map && item.mapGrid == map; }))
        m_current = {PaintItem::Nothing};
}

bool LayerRegistry::remove(const std::function<bool(const PaintItem&)>& matches)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
        entry = matches(entry->second) ? m_entries.erase(entry) : std::next(entry);
    // The choice is tested separately, since a grid shown without a name is chosen but has no
    // entry.
    return matches(m_current);
}

void LayerRegistry::setPaintGrid(const QString& name)
{
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        throw IException(
            QString("The name '%1' is not a valid name for a grid (use <category> - <name>, e.g. 'wind - basalArea'!")
                .arg(name));
    m_current = entry->second;
}

void LayerRegistry::clear()
{
    m_entries.clear();
    m_current = {};
    emit entriesChanged();
}

void LayerRegistry::updatePaintGridList(QTreeWidget& tree) const
{
    // Clearing moves the tree's cursor, which is no choice of the user.
    const QSignalBlocker blocker(tree);
    tree.clear();
    QTreeWidgetItem* parent = tree.invisibleRootItem();
    QString category;
    for (const auto& [name, item] : m_entries) {
        const QStringList parts = name.split('-');
        // The map is sorted, so names with the same beginning follow each other and comparing with
        // the last category is enough. "wind - basalArea" goes under "wind ", with the space kept.
        if (parts.size() > 1 && parts.first() != category) {
            category = parts.first();
            parent = new QTreeWidgetItem(&tree, {category});
        }
        auto* listed = new QTreeWidgetItem(parent, {parts.value(1, name)});
        // The row shows only part of the name, so the full key is stored with it for chooseListed
        // to look up.
        listed->setData(0, Qt::UserRole, name);
    }
}

void LayerRegistry::chooseListed(const QTreeWidgetItem* item)
{
    if (!item || !m_controller.canRun())
        return;
    const auto entry = m_entries.find(item->data(0, Qt::UserRole).toString());
    // The tree may hold a row whose entry has been removed since it was listed; the choice then
    // stays as it is.
    if (entry == m_entries.end())
        return;
    qDebug() << "clicked:" << entry->first;
    // The choice is set before the signal, so that a listener that paints at once finds the new
    // item in current().
    m_current = entry->second;
    emit itemChosen();
}
