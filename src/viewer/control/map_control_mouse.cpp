// What the mouse does on the map. While the model is busy it only pans and zooms.

#include "viewer/control/map_control.h"

#include "core/exception.h"
#include "core/grid/layered_grid.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "ui_main_window.h"
#include "umo/forest_management_engine.h"
#include "viewer/control/model_control.h"
#include "viewer/control/view_options.h"
#include "viewer/data/map_readout.h"

#include <QDebug>
#include <QLineF>

#include <algorithm>
#include <utility>

namespace {

/// The first of the nearest trees; null when none is within reach.
const Tree* treeNear(const ResourceUnit& unit, const QPointF& point)
{
    constexpr double reach = 5.0; // m
    const Tree* nearest = nullptr;
    double shortest = reach;
    for (const Tree& tree : unit.trees()) {
        const double distance = QLineF(point, tree.position()).length();
        // The strict comparison leaves out a tree at exactly 5 m and keeps the earlier of two
        // equally near ones. With distances of 6.0, 3.2, 3.2 and 1.5 m, the second tree is taken
        // first and the fourth is returned.
        if (distance < shortest) {
            shortest = distance;
            nearest = &tree;
        }
    }
    return nearest;
}

} // namespace

void MapControl::mouseClick(const QPoint& pos)
{
    const Model* model = m_control.idleModel();
    if (!model)
        return;
    // The old selection goes before anything is looked up, so a click on empty ground deselects.
    clearSelection();
    m_form.PaintWidget->setCursor(Qt::CrossCursor);
    const QPointF point = m_viewport.toWorld(pos);
    const ResourceUnit* unit = model->ru(point);

    m_control.useModel([&] { // a layer may pass the click on to a script
        // A grid that answers the click ends it here. Otherwise the click falls through to the
        // resource unit or the nearest tree, which is sought only in the unit under the mouse.
        if (m_form.visOtherGrid->isChecked() && showOtherGridDetails(point))
            return;
        if (!unit)
            return;
        if (m_form.visResourceUnits->isChecked())
            m_dataPane.showResourceUnitDetails(*unit, *model);
        else if (const Tree* tree = treeNear(*unit, point))
            selectTree(*tree);
    });
}

bool MapControl::showOtherGridDetails(const QPointF& point)
{
    const PaintItem& item = m_layers.current();
    if (item.kind == PaintItem::HandlerLayer && item.handler) {
        m_dataPane.showDetails(m_control.controller().evaluateClick(item.handler, point, item.name));
        return true;
    }
    // Other kinds of item have nothing to show, and the caller goes on to the unit or the tree.
    if (item.kind != PaintItem::Layer)
        return false;
    // True means that the grid has dealt with the click itself. If not, the management engine is
    // asked about the stand, and without an engine the click is left to the caller.
    if (item.layeredGrid->onClick(point))
        return true;
    const auto* management = UMO::ForestManagementEngine::current();
    if (management)
        m_dataPane.showDetails(management->standInfoAt(point, item.name));
    return management != nullptr;
}

void MapControl::selectTree(const Tree& tree)
{
    // The last value lets one drag move the tree; mouseDrag() then clears it.
    m_selection = {tree.resourceUnit->index(), tree.id, true};
    m_dataPane.showTreeDetails(tree);
    m_form.treeDbh->setValue(tree.dbh);
    m_form.treeHeight->setValue(tree.height);
    m_form.treePosX->setValue(tree.position().x());
    m_form.treePosY->setValue(tree.position().y());
    m_form.treeImpact->setText(QString("#:%1 - %2").arg(tree.id).arg(tree.lightResourceIndex, 5));
    m_form.PaintWidget->setCursor(Qt::SizeAllCursor);
}

void MapControl::mouseDrag(const QPoint& from, const QPoint& to, Qt::MouseButton button)
{
    // Panning needs a model but not an idle one. During a year selectedTree() is null, so the drag
    // moves the map.
    if (!m_control.controller().canRun())
        return;
    qDebug() << "drag" << button;
    m_form.PaintWidget->setCursor(Qt::CrossCursor);

    Tree* tree = selectedTree();
    // The order of the tests matters: a tree that was found proves that m_selection has a value,
    // which the exchange needs. The first drag after a selection clears the flag, whichever button
    // it uses, and later drags pan until a tree is selected again.
    if (tree && std::exchange(m_selection->draggable, false) && button != Qt::MiddleButton) {
        qDebug() << "drag from" << from << "to" << to;
        moveTree(*tree, m_viewport.toWorld(to));
    } else {
        m_viewport.moveTo(from, to);
    }
    repaint();
}

/// A tree stays in the list of its unit, so it can only move within the unit's share of the project area.
void MapControl::moveTree(Tree& tree, const QPointF& point)
{
    // Must be called only while the model is idle. mouseDrag() ensures this, since selectedTree()
    // gives a tree only then.
    Model& model = *m_control.idleModel();
    const HeightGridCell* cell = model.heightGrid().cellAt(point);
    // A target in another unit, off the height grid or outside the project area leaves the tree
    // where it was.
    if (model.ru(point) != tree.resourceUnit || !cell || !cell->isInProjectArea())
        return;
    m_control.useModel([&] {
        // The position is set first, so that both steps below work with the new place.
        tree.setPosition(point);
        model.applyPattern();
        model.readPattern();
    });
}

void MapControl::mouseMove(const QPoint& pos)
{
    const Model* model = m_control.idleModel();
    const QPointF point = m_viewport.toWorld(pos);
    // While the model is busy, or off the light grid, the previous readout stays.
    if (!model || !model->lightGrid().coordValid(point))
        return;
    try {
        m_form.fonValue->setText(
            mapReadout(point, m_control.controller(), displayOptions(m_form), m_layers.current(), regenerationGrid()));
    } catch (const IException& error) {
        m_form.fonValue->setText(error.message()); // a box would open at every move
    }
}

void MapControl::mouseWheel(const QPoint& pos, int steps)
{
    constexpr double zoomPerStep = 0.2;
    constexpr double strongestZoom = 0.2;
    // One step gives the factor 0.8 and one step back 1.2. Five steps at once would give 0, and
    // more a negative factor, so the result is held at 0.2 or above.
    m_viewport.zoomTo(pos, std::max(strongestZoom, 1.0 - zoomPerStep * steps));
    repaint();
}
