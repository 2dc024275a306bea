// The grids that a tree list lays over its stand.

#include "umo/lists/fm_tree_list.h"

#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/input_number.h"
#include "core/script/script_guard.h"
#include "model/landscape/height_grid.h"
#include "model/landscape/map_grid.h"
#include "model/variables/tree_wrapper.h"
#include "umo/lists/formula_call.h"
#include "umo/logging.h"

#include <QDebug>

#include <algorithm>

namespace UMO {
namespace {

void tallestTree(float& value, int&, const Tree* tree)
{
    // The finishing call without a tree changes nothing, so a cell without trees keeps its
    // starting value.
    if (tree)
        value = std::max(value, tree->height);
}

template <double (Tree::*measure)() const>
void meanPerTree(float& value, int& trees, const Tree* tree)
{
    if (tree) {
        value = float(value + (tree->*measure)());
        // The sum and the count grow together until the finishing call divides them: volumes of
        // 0.5 and 1.5 give 2.0 over 2 trees, hence 1.0. Cells with no trees skip the division by
        // zero.
        ++trees;
    } else if (trees > 0) {
        value /= float(trees);
    }
}

} // namespace

void FMTreeList::prepareGrids()
{
    const MapGrid* map = standMap();
    // The grids are rebuilt only when the box differs from the one they were made for; bindStand()
    // clears that box to force it.
    if (!map || map->boundingBox(standId()) == m_standRect)
        return;
    m_standRect = map->boundingBox(standId());
    m_valueGrid.setup(m_standRect, heightCellSize);
    m_countGrid.setup(m_standRect, heightCellSize);
    m_maskGrid.setup(m_standRect, lightCellSize);

    for (int i = 0; i < m_valueGrid.count(); ++i) {
        // The centre alone decides whether a 10 m cell belongs to the stand, even if the border
        // runs through it.
        const bool inside = map->grid().valueAt(m_valueGrid.cellCenterPoint(i)) == standId();
        m_valueGrid.valueAtIndex(i) = inside ? 0.f : outsideStand;
    }
    // Each mask cell copies the 10 m cell around it, so 25 of them share a value. This must follow
    // the loop above, while the value grid still holds only 0 and outsideStand.
    for (int i = 0; i < m_maskGrid.count(); ++i)
        m_maskGrid.valueAtIndex(i) = m_valueGrid.valueAtIndex(heightCellOf(m_maskGrid.indexOf(i)));
}

void FMTreeList::runGrid(const CellFunction& function)
{
    if (m_standRect.isNull())
        prepareGrids();
    // Results of an earlier run are wiped, but the outside marker must survive, because it is set
    // only in prepareGrids().
    for (float& value : m_valueGrid)
        if (value != outsideStand)
            value = 0.f;
    m_countGrid.initialize(0);

    int invalid = 0;
    for (const TreeEntry& entry : entries()) {
        const Tree* tree = entry.tree.get();
        float* value = m_valueGrid.cellAt(tree->position());
        // Both grids have the same extent and cell size, so a found value cell guarantees a count
        // cell. Dead trees are counted as invalid too.
        if (value && !tree->isDead())
            function(*value, m_countGrid.valueAt(tree->position()), tree);
        else
            ++invalid;
    }
    if (invalid > 0)
        qDebug() << "FMTreeList::runGrid: invalid index: n=" << invalid;

    // Every cell gets this closing call, even one without trees or outside the stand.
    for (int i = 0; i < m_valueGrid.count(); ++i)
        function(m_valueGrid.valueAtIndex(i), m_countGrid.valueAtIndex(i), nullptr);
}

void FMTreeList::runCustomGrid(const QString& expression)
{
    Expression formula(expression);
    formula.addVar("cell");
    runGrid([&](float& value, int& trees, const Tree* tree) {
        if (!tree)
            return;
        const TreeWrapper variables(tree);
        // The variable cell holds the result so far, so the formula accumulates tree by tree:
        // "cell + 1" ends at 3 in a cell with three trees.
        value = float(formula.execute({value}, &variables));
        ++trees;
    });
}

void FMTreeList::prepareStandGrid(const QString& type, const QString& custom_expression)
{
    const ScriptCall call("trees.prepareStandGrid");
    if (!m_stand) {
        qCDebug(umoLog) << "Error: FMTreeList: no current stand defined.";
        call.warn("the list has no stand; no grid is prepared");
    } else if (type == "height") {
        runGrid(tallestTree);
    } else if (type == "basalArea") {
        runGrid(meanPerTree<&Tree::basalArea>);
    } else if (type == "volume") {
        runGrid(meanPerTree<&Tree::volume>);
    } else if (type == "custom") {
        // Only this type evaluates a formula from the script, so only here are failures reported
        // as the formula's.
        formulaCall("trees.prepareStandGrid", custom_expression, [&] { runCustomGrid(custom_expression); });
    } else {
        qCDebug(umoLog) << "FMTreeList: invalid type for prepareStandGrid: " << type;
        call.warn(QString("the type %1 is none of 'height', 'basalArea', 'volume' and 'custom'; no grid is prepared")
                      .arg(quotedInput(type)));
    }
}

void FMTreeList::exportStandGrid(const QString& file_name) const
{
    guarded([&] {
        const QString path = GlobalSettings::instance().path(file_name);
        // This writes whatever the last run left in the value grid; nothing is computed here.
        saveEsriAscii(path, m_valueGrid);
        qCDebug(umoLog) << "saved grid to file" << path;
    });
}

} // namespace UMO
