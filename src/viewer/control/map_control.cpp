/*
 * Connects the paint widget, the form's controls, the legend, the layer registry and the model
 * control to a map that is mostly refreshed by one means, a scheduled repaint. When the widget
 * then asks for its painting, repaintArea() hands the form's current display options and the
 * selected tree to the painter. The selection is held as a unit index and a tree number and looked
 * up again at each use, since the trees may change between two years. A new model, a destroyed
 * model and a changed forest each drop it.
 */
#include "viewer/control/map_control.h"

#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "ui_main_window.h"
#include "viewer/control/model_control.h"
#include "viewer/control/view_options.h"

// The painter is given the viewport, the legend and the layers, so the class must go on declaring
// these members before it.
MapControl::MapControl(Ui::MainWindowClass& form, ModelControl& control)
    : m_form(form), m_control(control), m_layers(control.controller()),
      m_painter(control.controller(), m_layers, m_viewport, m_legend), m_dataPane(*form.dataTree)
{
    connect(form.PaintWidget, &PaintArea::needsPainting, this, &MapControl::repaintArea);
    connect(form.PaintWidget, &PaintArea::mouseClick, this, &MapControl::mouseClick);
    connect(form.PaintWidget, &PaintArea::mouseDrag, this, &MapControl::mouseDrag);
    connect(form.PaintWidget, &PaintArea::mouseMove, this, &MapControl::mouseMove);
    connect(form.PaintWidget, &PaintArea::mouseWheel, this, &MapControl::mouseWheel);

    connect(&control, &ModelControl::modelCreated, this, &MapControl::showNewModel);
    connect(&control, &ModelControl::modelDestroyed, this, &MapControl::forgetModel);
    connect(&control, &ModelControl::forestChanged, this, &MapControl::clearSelection);

    connect(&m_legend, &Colors::rangeEdited, this, &MapControl::repaint);
    connect(&m_layers, &LayerRegistry::entriesChanged, this,
            [this] { m_layers.updatePaintGridList(*m_form.otherGridTree); });
    // Checking a button from code does not emit clicked(), so the repaint is asked for here.
    connect(&m_layers, &LayerRegistry::itemChosen, this, [this] {
        m_form.visOtherGrid->setChecked(true);
        repaint();
    });
    connectControls();
}

void MapControl::connectControls()
{
    for (QAbstractButton* button : m_form.groupBox->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &MapControl::repaint);
    connect(m_form.cbDrawFiltered, &QAbstractButton::clicked, this, &MapControl::repaint);
    connect(m_form.expressionFilter, &QLineEdit::returnPressed, this, &MapControl::repaint);
    connect(m_form.speciesFilterBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &MapControl::repaint);
    connect(m_form.otherGridTree, &QTreeWidget::currentItemChanged, &m_layers, &LayerRegistry::chooseListed);
    // The name that was double-clicked becomes the expression that displayOptions() reads at the
    // next painting.
    connect(m_form.dataTree, &QTreeWidget::itemDoubleClicked, this, [this](const QTreeWidgetItem* item) {
        m_form.lTreeExpr->setText(item->text(0));
        repaint();
    });
}

void MapControl::showLegend()
{
    m_legendView = std::make_unique<LegendView>(m_legend);
    m_form.qmlRulerLayout->addWidget(m_legendView.get());
    m_form.pbReloadQml->hide();
}

void MapControl::reloadLegend()
{
    if (m_legendView)
        m_legendView->reload();
}

void MapControl::repaint()
{
    m_form.PaintWidget->update();
}

QImage MapControl::screenshot()
{
    // Unlike update(), this paints before it returns, so the image is current. The copy keeps
    // later paintings out of the caller's picture.
    m_form.PaintWidget->repaint();
    return m_form.PaintWidget->image().copy();
}

void MapControl::showFullExtent()
{
    if (m_control.controller().canRun())
        m_viewport.zoomToAll();
    repaint();
}

void MapControl::setViewport(const QPointF& centre, double pixelsPerMetre)
{
    // A scale of 2.0 is set as it is, while 0 or -1 leads to the full extent.
    if (pixelsPerMetre > 0.0)
        m_viewport.setViewPoint(centre, pixelsPerMetre);
    else
        showFullExtent();
    repaint();
    // Delivers the scheduled painting before returning. Other waiting events are handled here too.
    QCoreApplication::processEvents();
}

void MapControl::setViewOptions(const QVariantMap& options)
{
    // This only schedules the painting, so the options applied below are already in place when it
    // happens.
    repaint();
    applyViewOptions(options, m_form, m_legend, m_layers);
}

Tree* MapControl::selectedTree() const
{
    // In the middle of a year there is no idle model and so no selected tree. The pointer returned
    // is good only until the unit's trees change, so it is fetched anew rather than kept.
    const Model* model = m_control.idleModel();
    ResourceUnit* unit = model && m_selection ? model->ru(m_selection->unitIndex) : nullptr;
    if (unit)
        for (Tree& tree : unit->trees())
            if (tree.id == m_selection->treeId)
                return &tree;
    return nullptr;
}

void MapControl::debugSelectedTree()
{
    if (Tree* tree = selectedTree())
        tree->setFlag(TreeDebugging);
}

void MapControl::showNewModel()
{
    m_painter.showModel(m_form.PaintWidget->rect());
    // Sets the view without a clicked() signal; clearSelection() below schedules the painting.
    m_form.visDomGrid->setChecked(true);
    clearSelection();
}

void MapControl::forgetModel()
{
    // The model is already gone when this is called. What still refers to it is dropped before the
    // repaint that clearSelection() schedules.
    m_layers.clear();
    m_painter.forgetModel();
    m_dataPane.clear();
    clearSelection();
}

void MapControl::clearSelection()
{
    m_selection.reset();
    repaint();
}

void MapControl::repaintArea(QPainter& painter)
{
    // The count of redraws lives in the label's own text. A text that is no number counts as 0, so
    // the first painting then shows 1.
    if (m_painter.repaintArea(painter, m_form.PaintWidget->rect(), displayOptions(m_form), selectedTree()))
        m_form.lRedraws->setNum(m_form.lRedraws->text().toInt() + 1);
}
