/*
 * Draws the forest as coloured resource units or as one circle per tree. Units take their colour
 * from a formula, from the basal area of one species or from their dominant species; trees go
 * through a CrownPainter, which gets the visible units one by one. A PaintFormula turns an error
 * into the value 0 and a text for the legend. Captions that may carry such an error are therefore
 * set after the formulas have run, but still before showInLegend(), which takes up the caption.
 */
#include "core/exception.h"
#include "core/expression/expression.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "model/variables/ru_wrapper.h"
#include "model/variables/tree_wrapper.h"
#include "viewer/legend/colors.h"
#include "viewer/map/map_canvas.h"
#include "viewer/map/map_views.h"
#include "viewer/map/viewport.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

/// A formula that the user typed. Its first error is logged and kept for the legend, and from then on it gives 0.
class PaintFormula
{
public:
    /// The names of the formula are those of `variables`.
    PaintFormula(const QString& text, const QString& defaultText, const ExpressionWrapper& variables)
        : m_text(text.isEmpty() ? defaultText : text), m_expression(m_text)
    {
        // Parsed before anything is drawn, so that a formula in error is said even where nothing is visible.
        try {
            m_expression.parse(&variables);
        } catch (const IException& error) {
            fail(error);
        }
    }

    const QString& text() const { return m_text; }

    double operator()(const ExpressionWrapper& object)
    {
        try {
            // After a failure the expression is not run again, so an error that thousands of trees
            // would meet is logged once and costs no further exceptions.
            return m_failed ? 0.0 : m_expression.execute(object);
        } catch (const IException& error) {
            fail(error);
            return 0.0;
        }
    }

    /// What the legend says of the formula: `result` with the formula's text, or else its error.
    QString describe(const QString& result) const
    {
        if (m_error.isEmpty())
            return result.arg(m_text);
        // Both texts go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a "%2" within the formula's text would be replaced as well.
        return QString("Error in expression '%1', painted as 0: %2").arg(m_text, m_error);
    }
    bool hasFailed() const { return m_failed; }

private:
    void fail(const IException& error)
    {
        m_failed = true;
        m_error = error.message();
        qDebug().noquote() << "Expression error while painting: " + m_error;
    }

    // Declared before the expression, whose initialiser reads it.
    QString m_text;
    Expression m_expression;
    bool m_failed = false;
    QString m_error;
};

void listSpeciesInLegend(MapCanvas& canvas)
{
    // Both lists run in parallel, one colour and one name per active species. If the model gives
    // no common set they stay empty, and the legend gets the range 0 to 0.
    QStringList colors;
    QStringList names;
    if (const SpeciesSet* set = canvas.model.speciesSet()) {
        for (const Species* species : set->activeSpecies()) {
            colors << species->displayColor();
            names << species->name();
        }
    }
    canvas.legend.setColors(colors);
    canvas.showInLegend({GridViewCustom, 0.0, names.isEmpty() ? 0.0 : 1.0}, names);
}

// The values stand in the order of the model's units. fillUnitsByValue() relies on this when it
// pairs values[i] with units[i].
std::vector<double> valuesOfUnits(const MapCanvas& canvas, const std::function<double(const ResourceUnit&)>& valueOf)
{
    std::vector<double> values;
    for (const ResourceUnit* unit : canvas.model.units())
        values.push_back(valueOf(*unit));
    return values;
}

/// Fills each unit with the colour of its value. The legend, whose caption is set by now, shows the scale.
void fillUnitsByValue(MapCanvas& canvas, GridViewType type, const std::vector<double>& values)
{
    ColorScale scale = canvas.scale(type, 0.0, 1.0);
    // The range of the data replaces the scale only if the legend and the options both ask for it:
    // the values 3, 8 and 5 then give 3 to 8. For an empty list minmax_element() returns end(),
    // which must not be dereferenced, hence the fixed numbers.
    if (canvas.legend.autoScale() && canvas.options.autoScale) {
        const auto [min, max] = std::minmax_element(values.begin(), values.end());
        scale = {type, values.empty() ? 1e19 : *min, values.empty() ? -1e18 : *max};
        qDebug() << "scale colors: min" << scale.min << "max:" << scale.max;
    }
    canvas.showInLegend(scale);
    const std::vector<ResourceUnit*>& units = canvas.model.units();
    // The shading is taken at the centre of the box, so a unit has one flat colour.
    for (std::size_t i = 0; i < units.size(); ++i)
        canvas.fillRect(units[i]->boundingBox(), canvas.shaded(scale(values[i]), units[i]->boundingBox().center()));
}

void fillWithDominantSpecies(MapCanvas& canvas, const ResourceUnit& unit)
{
    double total = 0.0;
    double largest = 0.0;
    QColor color = Qt::white;
    for (const auto& record : unit.unitSpecies()) {
        const double basalArea = record->statistics().basalArea;
        total += basalArea;
        // The strict comparison lets the first of several equal species win, and a unit without
        // basal area stays white.
        if (basalArea > largest) {
            largest = basalArea;
            color = record->species()->displayColor();
        }
    }
    const QRectF& box = unit.boundingBox();
    // Basal areas of 4, 5 and 3 add up to 12, and 5 is less than 6, so the fill is a pattern.
    // Exactly half is still solid, and so is an empty unit, where 0 is compared with 0.
    const Qt::BrushStyle fill = largest < total / 2.0 ? Qt::Dense3Pattern : Qt::SolidPattern;
    canvas.fillRect(box, QBrush(canvas.shaded(color, box.center()), fill));
}

// Gives the gaps between the units the hill shading too, on a white ground. Only cells whose entry
// in the unit grid is null are filled, so the units painted before remain.
void shadeCellsWithoutUnit(MapCanvas& canvas)
{
    const Grid<ResourceUnit*>& grid = canvas.model.unitGrid();
    canvas.forEachVisibleCell(grid, [&](const QPoint& cell) {
        if (!grid.valueAtIndex(cell))
            canvas.fillRect(grid.cellRect(cell), canvas.shaded(Qt::white, grid.cellCenterPoint(cell)));
    });
}

/// Draws trees as circles of the size of their crowns.
class CrownPainter
{
public:
    // Without a text from the user the colour comes from "1-lri", and the filter "1" lets each
    // tree pass. Both formulas are parsed here, even if the options then use neither.
    explicit CrownPainter(MapCanvas& canvas)
        : m_canvas(canvas), m_scale(canvas.scale(GridViewRainbow, 0.0, 1.0)),
          m_value(canvas.options.expression, "1-lri", m_wrapper), m_filter(canvas.options.filter, "1", m_wrapper)
    {
        canvas.painter.setPen(Qt::gray);
    }

    void drawUnit(const ResourceUnit& unit)
    {
        const DisplayOptions& options = m_canvas.options;
        // Looked up in the unit's own set, because the trees are compared by species pointer. If
        // the id gives null there, no tree of the unit is drawn.
        const Species* selected = unit.speciesSet()->species(options.speciesId);
        // Built once per unit, to spare a colour conversion for each tree. The list is filled in
        // the order of activeSpecies() but read by Species::index(), so the two must agree.
        m_speciesColors.clear();
        for (const Species* species : unit.speciesSet()->activeSpecies())
            m_speciesColors.emplace_back(species->displayColor());

        for (const Tree& tree : unit.trees()) {
            if (tree.isDead() || (!options.speciesId.isEmpty() && tree.species != selected))
                continue;
            // Both formulas read the tree through this one wrapper, so it has to be set before
            // either is evaluated.
            m_wrapper.setTree(&tree);
            // A result of 0 hides the tree and any other number shows it. A filter that has failed
            // gives 0, and so hides all trees from then on.
            if (!options.drawFiltered || m_filter(m_wrapper) != 0.0)
                draw(tree,
                     options.speciesColors ? m_speciesColors[tree.species->index()] : m_scale(m_value(m_wrapper)));
        }
    }

    void fillLegend()
    {
        // The filter is parsed even when it is switched off, so its error counts only if the
        // option is on.
        const bool filterFailed = m_canvas.options.drawFiltered && m_filter.hasFailed();
        if (m_canvas.options.speciesColors) {
            m_canvas.legend.setCaption("Single trees",
                                       filterFailed ? m_filter.describe({}) : QString("species specific colors."));
            listSpeciesInLegend(m_canvas);
        } else {
            // If both formulas have failed, the caption tells the error of the value.
            m_canvas.legend.setCaption("Single trees", filterFailed && !m_value.hasFailed()
                                                           ? m_filter.describe({})
                                                           : m_value.describe("result of expression: '%1'"));
            m_canvas.showInLegend(m_scale);
        }
    }

private:
    void draw(const Tree& tree, QColor color)
    {
        constexpr int transparentAlpha = 80;
        if (m_canvas.options.transparent)
            color.setAlpha(transparentAlpha);
        // Neighbouring trees often share a colour, so the brush is set only on a change. The
        // initial colour is invalid and differs from any valid one, which makes the first tree set
        // the brush.
        if (color != m_brushColor) {
            m_brushColor = color;
            m_canvas.painter.setBrush(color);
        }
        // A crown radius of 2.3 m at 4 pixels per metre gives 9 pixels. At 0.1 pixels per metre it
        // would round to 0, and the minimum of 1 keeps the tree visible.
        const int radius = std::max(qRound(tree.crownRadius() * m_canvas.viewport.scale()), 1);
        m_canvas.painter.drawEllipse(m_canvas.viewport.toScreen(tree.position()), radius, radius);
    }

    MapCanvas& m_canvas;
    ColorScale m_scale;
    TreeWrapper m_wrapper; // before the formulas, which take its names
    PaintFormula m_value;
    PaintFormula m_filter;
    std::vector<QColor> m_speciesColors; ///< of the unit being drawn, by species index
    QColor m_brushColor;
};

} // namespace

void paintResourceUnits(MapCanvas& canvas)
{
    const Species* species = canvas.selectedSpecies();
    // The share option is tested first: while it is off, the formula colours the units, whether or
    // not a species is selected.
    if (!canvas.options.speciesShares) {
        const RUWrapper names; // the formula keeps it for its names, so it outlives the formula
        PaintFormula formula(canvas.options.expression, "id", names);
        // Evaluated first: the legend says the error that the formula meets on any unit.
        const std::vector<double> values =
            valuesOfUnits(canvas, [&](const ResourceUnit& unit) { return formula(RUWrapper(&unit)); });
        canvas.legend.setCaption("Resource Units", formula.describe("Result of expression: '%1'"));
        fillUnitsByValue(canvas, GridViewRainbow, values);
    } else if (species) {
        canvas.legend.setCaption("Species share", QString("Species: '%1'").arg(species->id()));
        fillUnitsByValue(canvas, GridViewGreens, valuesOfUnits(canvas, [species](const ResourceUnit& unit) {
                             return unit.constResourceUnitSpecies(species).statistics().basalArea;
                         }));
    } else {
        canvas.legend.setCaption("Dominant species on resource unit",
                                 "The color indicates the species with the biggest share of basal area. \n"
                                 "Dashed fill, if the basal area of the max-species is <50%.");
        listSpeciesInLegend(canvas);
        for (const ResourceUnit* unit : canvas.model.units())
            fillWithDominantSpecies(canvas, *unit);
    }
    if (canvas.isShaded())
        shadeCellsWithoutUnit(canvas);
}

void paintSingleTrees(MapCanvas& canvas)
{
    CrownPainter crowns(canvas);
    // Trees of units outside the view are not evaluated, so the legend can only tell errors that
    // were met on visible units, or in parsing.
    for (const ResourceUnit* unit : canvas.model.units())
        if (canvas.viewport.isVisible(unit->boundingBox()))
            crowns.drawUnit(*unit);
    // Comes after the drawing, because a formula may fail only when it meets a certain tree.
    crowns.fillLegend();
}
