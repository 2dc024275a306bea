#pragma once

#include "core/grid/grid.h"

#include <QJSValue>
#include <QObject>
#include <QPointF>

#include <memory>

/// A grid of numbers for scripts, which know the class as "Grid". Whoever hands a grid to a script wraps it this way.
///
/// As a rule the object owns its cells. One that shows the cells of someone else is "borrowed": scripts may change
/// its values, but create(), load(), resample() and aggregate(), which would replace the cells, are refused.
class ScriptCall;

class ScriptGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(int cellsize READ cellsize)
    Q_PROPERTY(bool isValid READ isValid)

public:
    Q_INVOKABLE ScriptGrid();
    /// `new Grid(fileName)` loads a raster, and `new Grid(object)` makes a grid that lives as long as that object
    /// does. Any other argument is refused: the script engine would otherwise read it as no parent.
    Q_INVOKABLE explicit ScriptGrid(const QJSValue& argument);
    /// Borrows `grid`, which must outlive this object. Hand it to scripts with ScriptRunner::lend().
    explicit ScriptGrid(Grid<double>& grid, QObject* parent = nullptr);
    ~ScriptGrid() override;

    /// A new script grid that owns `grid` and belongs to the garbage collector. An empty name stands for "x".
    static QJSValue wrapGrid(Grid<double> grid, const QString& name = {});
    /// The script grid behind a script value; null for any other value.
    static ScriptGrid* from(const QJSValue& value) { return qobject_cast<ScriptGrid*>(value.toQObject()); }

    /// The cells; null unless there are some.
    Grid<double>* grid() const { return isValid() ? m_grid.get() : nullptr; }
    /// Makes the caller an owner of the cells too, which from now on count as borrowed. Null unless there are some.
    std::shared_ptr<Grid<double>> shareGrid();

    /// Also the variable that stands for a cell in apply() and sum().
    const QString& name() const { return m_name; }
    bool isValid() const { return m_grid && !m_grid->isEmpty(); }
    // -1 without a grid.
    int width() const { return m_grid ? m_grid->sizeX() : -1; }
    int height() const { return m_grid ? m_grid->sizeY() : -1; }
    int count() const { return m_grid ? m_grid->count() : -1; }
    int cellsize() const; ///< whole metres

public slots:
    /// New cells, all 0, that begin at (0, 0). Each of the three numbers is a whole number of 1 or more.
    bool create(const QJSValue& awidth, const QJSValue& aheight, const QJSValue& acellsize);
    void setName(const QString& arg) { m_name = arg; }
    /// Moves the south-west corner.
    void setOrigin(const QJSValue& x, const QJSValue& y);
    QJSValue copy() const;
    /// Sets every cell to 0.
    void clear();
    /// Accepted, and without effect.
    void paint(double /*min_val*/, double /*max_val*/) {}
    QString info() const;

    // ESRI ASCII rasters in world coordinates, named relative to the home directory.
    void save(const QString& fileName) const;
    bool load(const QString& fileName);

    /// Replaces every cell by a formula of its value.
    void apply(const QString& expression);
    /// Replaces every cell by a formula of the grids that the properties of `grid_object` hold and name.
    void combine(const QString& expression, const QJSValue& grid_object);
    /// The sum of a formula of the cell values; -1 when there is none.
    double sum(const QString& expression) const;
    /// Fills each cell with the sum of a formula over those of its trees that pass `filter`.
    void sumTrees(const QString& expression, const QString& filter);

    /// Takes on the geometry of another script grid; returns this one.
    QJSValue resample(const QJSValue& grid_object);
    /// Averages blocks of `factor` x `factor` cells.
    void aggregate(const QJSValue& factor);

    // Single cells, by index (whole numbers) or by metric point. Outside the grid reading gives -1, and writing does
    // nothing but warn. A value written must be a finite number. Scripts walk grids cell by cell, so the indices
    // arrive as plain numbers, which cost less to pass than script values.
    double value(const QJSValue& x, const QJSValue& y) const;
    void setValue(const QJSValue& x, const QJSValue& y, const QJSValue& value);
    double valueAt(const QJSValue& x, const QJSValue& y) const;
    void setValueAt(const QJSValue& x, const QJSValue& y, const QJSValue& value);

    double metricX(const QJSValue& indexx) const;
    double metricY(const QJSValue& indexy) const;
    int indexX(const QJSValue& meterx) const;
    int indexY(const QJSValue& metery) const;
    bool isIndexValid(const QJSValue& x, const QJSValue& y) const;
    bool isCoordValid(const QJSValue& x, const QJSValue& y) const;

private:
    /// The cell (x, y) that a script names, which need not lie in the grid.
    static QPoint cellIndex(const ScriptCall& call, const QJSValue& x, const QJSValue& y);
    static QPointF point(const ScriptCall& call, const QJSValue& x, const QJSValue& y);

    void adopt(Grid<double> grid) { m_grid = std::make_shared<Grid<double>>(std::move(grid)); }
    /// False, with a warning that names `operation`, for a borrowed grid.
    bool mayReplaceCells(const char* operation) const;

    std::shared_ptr<Grid<double>> m_grid;
    bool m_isBorrowed = false;
    QString m_name = QStringLiteral("x");
};
