/*
 * Manages the fixed cohort slots of a regeneration cell: it fills free ones, summarises the
 * occupied ones and derives the cell's state. A slot is free while its height is 0. Adding a
 * cohort does not update the state, so checkState() has to follow once the slots have changed.
 */
#include "processes/regeneration/sapling_cell.h"

#include "model/unit/resource_unit.h"

UnitSpecies* SaplingCohort::resourceUnitSpecies(const ResourceUnit* unit) const
{
    // The cast turns a negative index into a huge number, so one comparison rejects both ends of
    // the range.
    if (!unit || !isOccupied() || static_cast<std::size_t>(species_index) >= unit->unitSpecies().size())
        return nullptr;
    return unit->unitSpecies()[species_index].get();
}

void SaplingCell::checkState()
{
    if (!isValid())
        return;
    const int cohorts = occupiedSlots();
    // A single cohort of 1.5 m closes the cell although four slots are free. A grass state is
    // replaced here as well.
    if (cohorts == cohortsPerCell || maxHeight() > breastHeight)
        state = StateFull;
    else
        state = cohorts > 0 ? StateOpen : StateEmpty;
}

SaplingCohort* SaplingCell::addSapling(float height, int age, int speciesIndex)
{
    for (SaplingCohort& slot : saplings) {
        if (slot.isOccupied())
            continue;
        // The height must be above 0, or the slot still counts as free. The flags are not written,
        // so a slot has to be freed with clear() to lose its old ones.
        slot.height = height;
        slot.age = static_cast<std::uint16_t>(age);
        slot.species_index = static_cast<std::int16_t>(speciesIndex);
        slot.stress_years = 0;
        return &slot;
    }
    return nullptr;
}

bool SaplingCell::addSprout(int speciesIndex)
{
    SaplingCohort* sprout = addSapling(seedlingHeight, 0, speciesIndex);
    if (sprout)
        sprout->setFlag(SaplingSprout);
    return sprout != nullptr;
}

bool SaplingCell::hasNewSaplings() const
{
    return isValid() && std::any_of(saplings.begin(), saplings.end(),
                                    [](const SaplingCohort& cohort) { return cohort.isOccupied() && cohort.age < 2; });
}

float SaplingCell::maxHeight() const
{
    float tallest = 0.f;
    if (isValid())
        for (const SaplingCohort& cohort : saplings)
            tallest = std::max(tallest, cohort.height);
    return tallest;
}
