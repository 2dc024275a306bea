/*
 * Writes a row per species with stand values averaged over the whole landscape. Each year the sums
 * of the species are cleared, the units' statistics are added with their share of the stockable
 * area as weight, and the derived values are finished before the rows go out. The sums persist
 * between years, so a species keeps its row after it has vanished, until setup empties the
 * collection.
 */
#include "output/tables/landscape_out.h"

#include "core/constants.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "output/tables/aggregate_columns.h"

LandscapeOut::LandscapeOut()
{
    setName("Landscape aggregates per species", "landscape");
    setDescription("Output of aggregates on the level of landscape x species. Values are always aggregated per "
                   "hectare. The output is created after the growth of the year, i.e. output with year=2000 means "
                   "effectively the state of at the end of the year 2000. The initial state (without any growth) is "
                   "indicated by the year 'startyear-1'.You can use the 'condition' to control if the output should be "
                   "created for the current year(see also dynamic stand output)");
    addColumns({
        yearColumn(),
        {"area", DoubleColumn, "total stockable area of the simulated landscape with the grain of 10m cells (ha)",
         &Model::totalStockableArea},
        {"area_100m", DoubleColumn,
         "total area of all simulated resource units (with the grain 100m). This area is larger then 'area', when "
         "(some) RUs are only partially stockable.",
         [](const Model& model) { return model.units().size(); }},
        {OutputColumn::species(), [](const QString& speciesId) { return speciesId; }},
    });
    addColumns(livingStandColumns("Leafareaindex (m2/m2)"));
}

void LandscapeOut::setup()
{
    m_condition.read(".condition");
    m_species.clear();
}

void LandscapeOut::exec()
{
    const Model& model = *GlobalSettings::instance().model();
    // Without stockable area there is nothing to relate the values to, and the weights below would
    // divide by zero.
    if (!m_condition.holdsThisYear() || model.totalStockableArea() == 0.0)
        return;
    sumUpUnits(model.totalStockableArea() * squareMetresPerHectare);
    for (auto& [speciesId, sums] : m_species) {
        // Must follow the adding up of all units and precede the writing of the row.
        sums.calculateAreaWeighted();
        write(model, speciesId, sums);
    }
}

void LandscapeOut::sumUpUnits(double landscapeArea)
{
    for (auto& [speciesId, sums] : m_species)
        sums.clear();
    for (const ResourceUnit* unit : reportedUnits()) {
        for (const auto& record : unit->unitSpecies()) {
            const StandAggregates& living = record->statistics();
            // Saplings or production alone are enough to include a species, even without a single
            // tree. The weight is the unit's share of the landscape: 5000 of 20000 m² gives 0.25,
            // so 400 trees per hectare contribute 100.
            if (living.count != 0.0 || wholeCohorts(living) != 0 || living.totalProduction != 0.0)
                m_species[record->species()->id()].addAreaWeighted(living, unit->stockableArea() / landscapeArea);
        }
    }
}
