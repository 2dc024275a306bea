/*
 * Translates between the form's display controls and two other forms of the same choices.
 * displayOptions() reads the controls into the struct that the painting and the mouse readout work
 * with, and applyViewOptions() sets them from a map of named options. Both use the table of
 * viewChoices() to match a view with its button. Setting the controls does not itself make the map
 * repaint in every case, so the caller has to ask for it.
 */
#include "viewer/control/view_options.h"

#include "ui_main_window.h"
#include "viewer/legend/colors.h"
#include "viewer/map/layer_registry.h"

#include <array>

namespace {

using View = DisplayOptions::View;

struct ViewChoice
{
    View view;
    QRadioButton* button;
    const char* scriptName; ///< its "type"; null if it has none
    QCheckBox* bySpecies;   ///< null if it cannot be coloured by species
};

// One row for each view, used in both directions: a button gives its view, and a "type" gives its
// button.
std::array<ViewChoice, 7> viewChoices(const Ui::MainWindowClass& form)
{
    return {{
        {View::LightField, form.visFon, "lif", nullptr},
        {View::DominantHeight, form.visDomGrid, "dom", nullptr},
        {View::Regeneration, form.visRegeneration, "regeneration", nullptr},
        {View::Trees, form.visImpact, "trees", form.visSpeciesColor},
        {View::ResourceUnits, form.visResourceUnits, "ru", form.visRUSpeciesColor},
        {View::Seeds, form.visSeeds, "seed", nullptr},
        {View::OtherGrid, form.visOtherGrid, nullptr, nullptr},
    }};
}

void applyRange(const QVariantMap& options, Colors& legend)
{
    if (options.contains("maxValue"))
        legend.setMaxValue(options["maxValue"].toDouble());
    if (options.contains("minValue"))
        legend.setMinValue(options["minValue"].toDouble());
    // One given bound is enough to turn automatic scaling off. With only a maxValue of 40, the
    // legend's lower bound is not set here; with neither option, scaling becomes automatic again.
    legend.setAutoScale(!options.contains("maxValue") && !options.contains("minValue"));
}

void applyTypeAndSpecies(const QVariantMap& options, Ui::MainWindowClass& form)
{
    const QString type = options["type"].toString();
    const QVariant species = options["species"];
    // The option has two meanings: a string is the id of a species to filter by, and a boolean
    // says whether trees are coloured by species.
    const bool namesSpecies = species.type() == QVariant::String;

    for (const ViewChoice& choice : viewChoices(form)) {
        // The null test must come first, as the other grid has no name to compare. A missing or
        // unknown type matches no row and leaves the view as it is.
        if (!choice.scriptName || type != choice.scriptName)
            continue;
        choice.button->setChecked(true);
        // A named species turns the colouring on and anything else turns it off, but only for the
        // view that was asked for.
        if (choice.bySpecies)
            choice.bySpecies->setChecked(namesSpecies);
    }
    if (namesSpecies) {
        // An id that is not listed gives the index -1, which leaves no entry chosen, and
        // displayOptions() then reads an empty id.
        form.speciesFilterBox->setCurrentIndex(form.speciesFilterBox->findData(species));
    } else if (species.type() == QVariant::Bool && type == "trees") {
        // Must follow the loop, which has just switched the colouring off because no species was
        // named. Index 0 lifts the filter.
        form.visSpeciesColor->setChecked(species.toBool());
        form.speciesFilterBox->setCurrentIndex(0);
    }
}

} // namespace

DisplayOptions displayOptions(const Ui::MainWindowClass& form)
{
    DisplayOptions options;
    // If no button is checked, the view keeps the default of DisplayOptions.
    for (const ViewChoice& choice : viewChoices(form))
        if (choice.button->isChecked())
            options.view = choice.view;
    options.speciesId = form.speciesFilterBox->currentData().toString();
    options.expression = form.lTreeExpr->text();
    options.filter = form.expressionFilter->text();
    options.establishedOnly = form.visRegenNew->isChecked();
    options.stemHeights = form.visDomHeightStem->isChecked();
    options.speciesShares = form.visRUSpeciesColor->isChecked();
    options.speciesColors = form.visSpeciesColor->isChecked();
    options.transparent = form.drawTransparent->isChecked();
    options.drawFiltered = form.cbDrawFiltered->isChecked();
    options.autoScale = form.visAutoScale->isChecked();
    options.shading = form.visShading->isChecked();
    options.clipToStands = form.visClipStandGrid->isChecked();
    return options;
}

void applyViewOptions(const QVariantMap& options, Ui::MainWindowClass& form, Colors& legend, LayerRegistry& layers)
{
    applyRange(options, legend);
    applyTypeAndSpecies(options, form);

    const std::pair<const char*, QCheckBox*> switches[] = {{"clip", form.visClipStandGrid},
                                                           {"transparent", form.drawTransparent},
                                                           {"autoscale", form.visAutoScale},
                                                           {"shade", form.visShading}};
    for (const auto& [key, box] : switches)
        if (options.contains(key))
            box->setChecked(options[key].toBool());

    // Comes after the type, so a named grid wins over a "type" in the same map.
    if (options["grid"].type() == QVariant::String) {
        layers.setPaintGrid(options["grid"].toString());
        form.visOtherGrid->setChecked(true);
    }
    if (options.contains("expression"))
        form.lTreeExpr->setText(options["expression"].toString());
    if (options.contains("filter")) {
        form.expressionFilter->setText(options["filter"].toString());
        // A filter text switches the filtered drawing on, and an empty one switches it off.
        form.cbDrawFiltered->setChecked(!form.expressionFilter->text().isEmpty());
    }
}
