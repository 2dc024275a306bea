/*
 * Turns the sapling cells of the resource units into a grid of heights or of 0 and 1. update()
 * compares year, species and flag with those of the last fill, and only on a difference clears the
 * grid and has enterUnit() write the units in parallel.
 */
#include "viewer/map/regeneration_map.h"

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "processes/regeneration/saplings.h"

#include <algorithm>

namespace {

float valueOfAllSpecies(const SaplingCell& cell, bool establishedOnly)
{
    return establishedOnly ? float(cell.hasNewSaplings()) : cell.maxHeight();
}

float valueOfSpecies(const SaplingCell& cell, const Species& species, bool establishedOnly)
{
    const auto cohort = std::find_if(cell.saplings.begin(), cell.saplings.end(),
                                     [&](const SaplingCohort& slot) { return slot.species_index == species.index(); });
    if (cohort == cell.saplings.end())
        return 0.f;
    // An occupied slot counts as new up to age 1; at age 2 it gives 0.
    return establishedOnly ? float(cohort->isOccupied() && cohort->age < 2) : cohort->height;
}

void enterUnit(FloatGrid& grid, const ResourceUnit& unit, const QString& speciesId, bool establishedOnly)
{
    const Species* species = unit.speciesSet()->species(speciesId);
    // An id that the unit's species set does not know leaves the unit at 0. Without this test its
    // null species would be taken for "all species" below.
    if (!unit.saplingCells() || (!species && !speciesId.isEmpty()))
        return;
    for (int i = 0; i < saplingCellsPerUnit; ++i) {
        const SaplingCell& cell = unit.saplingCells()[i];
        if (cell.isValid())
            grid.valueAtIndex(Saplings::pixelOfCell(&unit, i)) =
                species ? valueOfSpecies(cell, *species, establishedOnly) : valueOfAllSpecies(cell, establishedOnly);
    }
}

} // namespace

void RegenerationMap::update(const Model& model, const QString& speciesId, bool establishedOnly)
{
    const int year = GlobalSettings::instance().currentYear();
    // An empty grid is filled in any case, as the initial year 0, empty id and false could match
    // the first request.
    if (m_grid.isEmpty())
        m_grid.setup(model.lightGrid());
    else if (year == m_year && speciesId == m_speciesId && establishedOnly == m_establishedOnly)
        return;
    m_year = year;
    m_speciesId = speciesId;
    m_establishedOnly = establishedOnly;

    const DebugTimer timer("create regeneration map...");
    m_grid.initialize(0.f);
    // The units write to the shared grid without a lock, which relies on each pixel belonging to
    // one unit only.
    ParallelRunner::forEach(model.units().size(),
                            [&](std::size_t i) { enterUnit(m_grid, *model.units()[i], speciesId, establishedOnly); });
}
