#pragma once

#include <QJSValue>
#include <QObject>

#include <memory>

class MapGrid;

/// A stand map for scripts: the global "Map", and what the factory's newMap() makes. It shows the model's stand grid
/// until it loads or clears a map of its own.
class MapGridWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int valid READ valid)
    Q_PROPERTY(QString name READ name)

public:
    MapGridWrapper();
    ~MapGridWrapper() override;

    /// The map object that a script passes, or null for any other value.
    static MapGridWrapper* from(const QJSValue& value) { return qobject_cast<MapGridWrapper*>(value.toQObject()); }

    /// The map; null unless it has cells and the model, on whose units it is indexed, still exists.
    MapGrid* map() const;
    /// Likewise, but also a map without cells.
    MapGrid* shownMap() const;

    int valid() const { return map() ? 1 : 0; }
    QString name() const;

public slots:
    /// The area of a stand, m²; -1 without a map, and 0, with a warning, for a stand that is not on the map.
    double area(const QJSValue& id) const;
    /// Reads an ESRI ASCII raster; the name is taken as given.
    void load(const QString& file_name);
    void saveAsImage(const QString& file) const;
    /// Shows the map in the viewer.
    void paint(const QJSValue& min_value, const QJSValue& max_value) const;

    // These two never change the model's stand grid: they work on a map of the wrapper's own.
    /// Sets every cell to 0.
    void clear();
    /// Sets the cells of the project area to 0 and the others to their negative id in the model's stand grid.
    void clearProjectArea();

    /// Gives `stand_id` to the cells where a formula of x and y (m) is not 0. With `wrap_around`, what reaches beyond
    /// one edge of the world comes in again at the opposite one.
    void createStand(const QJSValue& stand_id, const QString& paint_function, bool wrap_around);
    /// Takes the cells with `id_in` from a rectangle of a map or script grid, moves its corner (x1, y1) to (destx,
    /// desty) and gives them `id`. Returns their area in hectares. Call createMapIndex() afterwards.
    double copyPolygonFromRect(const QJSValue& source, const QJSValue& id_in, const QJSValue& id, const QJSValue& destx,
                               const QJSValue& desty, const QJSValue& x1, const QJSValue& y1, const QJSValue& x2,
                               const QJSValue& y2);
    void createMapIndex();

private:
    void replaceOwnMap(std::unique_ptr<MapGrid> map);
    /// The wrapper's own map, which is made if it has none with cells; null without a landscape.
    MapGrid* ownMapFor(const char* operation);

    std::unique_ptr<MapGrid> m_ownMap;
};
