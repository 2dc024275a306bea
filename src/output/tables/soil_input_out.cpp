/*
 * Writes one row per reported unit with the carbon that entered its soil, split into a labile and
 * a refractory pool. The values are read from the unit's Soil object when exec() runs, so they
 * show its state at that moment. There is no breakdown by species.
 */
#include "output/tables/soil_input_out.h"

#include "model/unit/resource_unit.h"
#include "output/output_filter.h"
#include "processes/soil/soil.h"

#include <QDebug>

SoilInputOut::SoilInputOut()
{
    setName("Carbon input to the soil per RU/yr", "soilinput");
    setDescription("The output contains all carbon inputs to the soil layer (per RU) and the climate modifier re. The "
                   "data of the output can be used for estimating soil carbon parameters. ");
    // The two inputs sit inside the soil's state and need a lambda to take out their carbon part;
    // the fractions and the climate factor have getters of their own.
    addColumns({
        yearColumn(),
        ruColumn(),
        ridColumn(),
        {"input_lab", DoubleColumn,
         "input for labile carbon (i.e. fine debris, foliage and fine roots, moss) in tC/ha (scaled to full ha)",
         [](const Soil& soil) { return soil.state().inputLabile.C; }},
        {"input_lab_ag", DoubleColumn, "fraction (0..1) of 'input_lab' that is aboveground C (foliage, moss turnover)",
         &Soil::inputLabileAbovegroundFraction},
        {"input_ref", DoubleColumn,
         "input for refractory carbon (i.e. coarse woody debris, branches, stems, coarse roots) in tC/ha (scaled to "
         "full ha)",
         [](const Soil& soil) { return soil.state().inputRefractory.C; }},
        {"input_ref_ag", DoubleColumn, "fraction (0..1) of 'input_ref' that is aboveground C (branches, stems)",
         &Soil::inputRefractoryAbovegroundFraction},
        {"re", DoubleColumn, "climate factor 're' for snag/carbon decay", &Soil::climateFactor},
    });
}

void SoilInputOut::exec()
{
    for (const ResourceUnit* unit : reportedUnits()) {
        // A unit without soil is skipped with a message, and the loop goes on with the next one.
        if (unit->soil())
            write(*unit, *unit->soil());
        else
            qDebug() << "SoilInputOut::exec: resource unit without soil  module - no output generated.";
    }
}
