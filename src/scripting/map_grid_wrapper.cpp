#include "scripting/map_grid_wrapper.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "core/viewer_interface.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "scripting/script_grid.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <algorithm>
#include <functional>

namespace {

/// The part of the plane where a formula of x and y is not 0.
class Shape
{
public:
    /// Raises IException when the formula is faulty.
    explicit Shape(const QString& text) : m_formula(text)
    {
        m_formula.addVar("x");
        m_formula.addVar("y");
        m_formula.parse();
        m_mayStopEarly = !m_formula.hasSideEffects();
    }

    bool contains(const QPointF& point) const { return m_formula.execute({point.x(), point.y()}) != 0.0; }

    /// Whether it holds a point of the world, or one of its images in the eight copies of the world around it.
    bool containsWrapped(const QPointF& point, const QSizeF& world) const
    {
        if (!QRectF(QPointF(), world).contains(point))
            return false;
        bool found = false;
        for (const int column : {-1, 0, 1}) {
            for (const int row : {-1, 0, 1}) {
                found |= contains(point + QPointF(column * world.width(), row * world.height()));
                if (found && m_mayStopEarly)
                    return true;
            }
        }
        return found;
    }

private:
    Expression m_formula;
    bool m_mayStopEarly = false;
};

void paintShape(Grid<int>& ids, int id, const Shape& shape, bool wrapAround)
{
    const QSizeF world = GlobalSettings::instance().model()->extent().size();
    for (int index = 0; index < ids.count(); ++index) {
        const QPointF centre = ids.cellCenterPoint(index);
        if (wrapAround ? shape.containsWrapped(centre, world) : shape.contains(centre))
            ids.valueAtIndex(index) = id;
    }
}

/// Like GridGeometry::indexAt(), but for any point: the indices stay small enough to be added and subtracted.
QPoint boundedIndexAt(const GridGeometry& grid, const QPointF& point)
{
    constexpr int bound = 1 << 28;
    const QPointF cells = (point - grid.metricRect().topLeft()) / grid.cellsize();
    return {limit(wholePart(cells.x()), -bound, bound), limit(wholePart(cells.y()), -bound, bound)};
}

/// The cells from the one under `from` up to, but without, the column and row under `to`, as far as they exist.
QRect cellsBetween(const GridGeometry& grid, const QPointF& from, const QPointF& to)
{
    const QPoint first = boundedIndexAt(grid, from);
    const QPoint end = boundedIndexAt(grid, to);
    return {QPoint(std::max(first.x(), 0), std::max(first.y(), 0)),
            QPoint(std::min(end.x(), grid.sizeX()) - 1, std::min(end.y(), grid.sizeY()) - 1)};
}

using CellTest = std::function<bool(const QPoint& cell)>;

/// Whether `source` holds `id` at a cell of `target`, once that is moved by `shift` (m) or, on a map, by `offset`
/// (cells). Empty when the source is neither a script grid nor a map.
CellTest holdsId(const QJSValue& source, int id, const GridGeometry& target, const QPointF& shift, const QPoint& offset)
{
    if (const ScriptGrid* grid = ScriptGrid::from(source); grid && grid->isValid()) {
        return [values = grid->grid(), &target, id, shift](const QPoint& cell) {
            const double* value = values->cellAt(target.cellCenterPoint(cell) + shift);
            return value && *value == id;
        };
    }
    if (const auto* map = qobject_cast<MapGridWrapper*>(source.toQObject()); map && map->valid()) {
        return [&ids = map->map()->grid(), id, offset](const QPoint& cell) {
            return ids.isIndexValid(cell + offset) && ids.valueAtIndex(cell + offset) == id;
        };
    }
    return {};
}

/// Whether any cell of `source`, a script grid or a map with cells, holds `id`.
bool anyCellHolds(const QJSValue& source, int id)
{
    if (const ScriptGrid* grid = ScriptGrid::from(source); grid && grid->isValid())
        return std::find(grid->grid()->begin(), grid->grid()->end(), double(id)) != grid->grid()->end();
    const Grid<int>& ids = qobject_cast<MapGridWrapper*>(source.toQObject())->map()->grid();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Gives `id` to those of `cells` that lie in the project area and pass the test. Returns their number.
int assignId(Grid<int>& ids, int id, const QRect& cells, const CellTest& isChosen)
{
    int count = 0;
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            if (ids.valueAtIndex(x, y) >= 0 && isChosen({x, y})) {
                ids.valueAtIndex(x, y) = id;
                ++count;
            }
        }
    }
    return count;
}

} // namespace

MapGridWrapper::MapGridWrapper() = default;

MapGridWrapper::~MapGridWrapper()
{
    replaceOwnMap(nullptr);
}

MapGrid* MapGridWrapper::shownMap() const
{
    const Model* model = GlobalSettings::instance().model();
    if (!model)
        return nullptr;
    return m_ownMap ? m_ownMap.get() : model->standGrid();
}

MapGrid* MapGridWrapper::map() const
{
    MapGrid* wrapped = shownMap();
    return wrapped && wrapped->isValid() ? wrapped : nullptr;
}

void MapGridWrapper::replaceOwnMap(std::unique_ptr<MapGrid> map)
{
    if (m_ownMap)
        ViewerInterface::current().withdrawMap(m_ownMap.get());
    m_ownMap = std::move(map);
}

MapGrid* MapGridWrapper::ownMapFor(const char* operation)
{
    if (!landscapeFor(operation))
        return nullptr;
    if (!m_ownMap || !m_ownMap->isValid()) {
        replaceOwnMap(std::make_unique<MapGrid>());
        m_ownMap->createEmptyGrid();
    }
    return m_ownMap.get();
}

QString MapGridWrapper::name() const
{
    return map() && !map()->name().isEmpty() ? map()->name() : "invalid";
}

double MapGridWrapper::area(const QJSValue& id) const
{
    return guarded([&] {
        const int stand = ScriptCall("Map.area").wholeNumber(id, "the stand id");
        if (!map())
            return -1.0;
        if (!map()->hasStand(stand))
            qWarning("Map.area: there is no stand %d on the map '%s'; its area is 0.", stand, qUtf8Printable(name()));
        return map()->area(stand);
    });
}

void MapGridWrapper::load(const QString& file_name)
{
    guarded([&] {
        if (!landscapeFor("Map.load"))
            return;
        replaceOwnMap(std::make_unique<MapGrid>());
        const QString failure = rasterFailure(file_name, [&] { return m_ownMap->loadFromFile(file_name); });
        if (!failure.isEmpty()) {
            replaceOwnMap(std::make_unique<MapGrid>());
            ScriptCall("Map.load").warn(failure + "; the map has no cells");
        }
    });
}

// A map has no image form: the call does nothing but say so in the debug log, in words that scripts have met before.
void MapGridWrapper::saveAsImage(const QString& /*file*/) const
{
    qDebug() << "not implemented";
}

void MapGridWrapper::paint(const QJSValue& min_value, const QJSValue& max_value) const
{
    guarded([&] {
        const ScriptCall call("Map.paint");
        const double least = call.number(min_value, "the lowest value");
        const double most = call.number(max_value, "the highest value");
        ModelController* controller = GlobalSettings::instance().controller();
        if (controller && map())
            controller->paintMap(map(), least, most);
    });
}

void MapGridWrapper::clear()
{
    guarded([&] {
        if (MapGrid* own = ownMapFor("Map.clear"))
            own->grid().initialize(0);
    });
}

void MapGridWrapper::clearProjectArea()
{
    guarded([&] {
        MapGrid* own = ownMapFor("Map.clearProjectArea");
        if (!own)
            return;
        const MapGrid* stands = GlobalSettings::instance().model()->standGrid();
        if (!stands || !stands->isValid()) {
            qDebug() << "MapGridWrapper::clearProjectArea: no valid stand grid to copy from!";
            return;
        }
        const Grid<int>& ids = stands->grid();
        std::transform(ids.begin(), ids.end(), own->grid().begin(), [](int id) { return std::min(id, 0); });
    });
}

void MapGridWrapper::createStand(const QJSValue& stand_id, const QString& paint_function, bool wrap_around)
{
    guarded([&] {
        const ScriptCall call("Map.createStand");
        const int stand = call.wholeNumber(stand_id, "the stand id");
        if (!map())
            call.fail("no valid map to paint on");
        // Painted on a copy, so that a formula that fails in some cell changes none.
        Grid<int> ids(map()->grid());
        try {
            paintShape(ids, stand, Shape(paint_function), wrap_around);
        } catch (const IException& error) {
            call.failFormula(paint_function, error.message());
        }
        map()->grid() = std::move(ids);
        createMapIndex();
    });
}

double MapGridWrapper::copyPolygonFromRect(const QJSValue& source, const QJSValue& id_in, const QJSValue& id,
                                           const QJSValue& destx, const QJSValue& desty, const QJSValue& x1,
                                           const QJSValue& y1, const QJSValue& x2, const QJSValue& y2)
{
    return guarded([&] {
        const ScriptCall call("Map.copyPolygonFromRect");
        const int sourceId = call.wholeNumber(id_in, "the stand id to copy");
        const int targetId = call.wholeNumber(id, "the new stand id");
        const QPointF from{call.number(x1, "x1 (m)"), call.number(y1, "y1 (m)")};
        const QPointF corner{call.number(x2, "x2 (m)"), call.number(y2, "y2 (m)")};
        const QPointF to{call.number(destx, "destx (m)"), call.number(desty, "desty (m)")};
        if (!map()) {
            qWarning() << "MapGridWrapper: copyPolygonFromRect: no valid map to copy to!";
            return 0.0;
        }
        Grid<int>& ids = map()->grid();
        const QPoint offset = boundedIndexAt(ids, from) - boundedIndexAt(ids, to);
        const CellTest inPolygon = holdsId(source, sourceId, ids, from - to, offset);
        if (!inPolygon)
            call.refuse("the source", ScriptCall::describe(source), "a Grid or a map with cells, such as Map");
        // Either would copy nothing, which a script would not notice.
        if (!anyCellHolds(source, sourceId))
            call.fail(QString("no cell of the source holds the stand id %1").arg(sourceId));
        const QRectF target(to, to + corner - from);
        const QRectF& world = GlobalSettings::instance().model()->extent();
        if (liesOutside(target, world))
            call.fail(whereInWorld(target, world, "lies outside"));
        const QRect cells = cellsBetween(ids, to, to + corner - from);
        qDebug() << "Rectangle" << cells << "offset" << offset << "from" << from << "to" << to;
        return assignId(ids, targetId, cells, inPolygon) * heightCellArea / squareMetresPerHectare;
    });
}

void MapGridWrapper::createMapIndex()
{
    if (map())
        guarded([&] { map()->createIndex(); });
}
