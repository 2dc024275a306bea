#pragma once

#include "core/constants.h"

#include <algorithm>
#include <array>
#include <cstdint>

class ResourceUnit;
class UnitSpecies;

constexpr int saplingCellsPerUnit = lightCellsPerUnit * lightCellsPerUnit;
constexpr int cohortsPerCell = 5;

constexpr float seedlingHeight = 0.05f;  ///< m, of a new seedling or sprout
constexpr float breastHeight = 1.3f;     ///< m; taller saplings have a diameter and fill their cell
constexpr float recruitmentHeight = 4.f; ///< m; taller saplings become trees

/// The bits of SaplingCohort::flags.
enum SaplingFlags : std::uint8_t {
    SaplingSprout = 1,  ///< grows faster, by the species' sprout growth factor
    SaplingBrowsed = 2, ///< does not grow in the next growth step
};

/// The saplings of one species, age and height on a 2 m cell. A default-constructed cohort is a free slot.
struct SaplingCohort
{
    std::uint16_t age = 0;           ///< years
    std::int16_t species_index = -1; ///< in the species set of the cell's unit
    std::uint8_t stress_years = 0;   ///< consecutive years of poor growth
    std::uint8_t flags = 0;          ///< SaplingFlags
    float height = 0.f;              ///< m

    bool isOccupied() const { return height > 0.f; }
    void clear() { *this = SaplingCohort(); }

    bool hasFlag(SaplingFlags flag) const { return (flags & flag) != 0; }
    void setFlag(SaplingFlags flag, bool on = true) { flags = on ? flags | flag : flags & ~flag; }

    /// The record of the cohort's species on `unit`; null for a free slot or without a unit.
    UnitSpecies* resourceUnitSpecies(const ResourceUnit* unit) const;
};

enum SaplingCellState : std::int32_t {
    StateInvalid = 0, ///< outside the project area
    StateOpen = 1,    ///< has a free slot
    StateGrass = 2,   ///< open, and bright enough for grass
    StateEmpty = 3,   ///< has lost all its cohorts
    StateFull = 4,    ///< has no free slot, or a cohort above breast height
};

/// One 2 m cell of the regeneration layer. Each resource unit owns 2500 of them.
struct SaplingCell
{
    SaplingCellState state = StateInvalid;
    std::array<SaplingCohort, cohortsPerCell> saplings;
    ResourceUnit* ru = nullptr;

    bool isValid() const { return state != StateInvalid; }

    /// Derives the state of a valid cell from its slots.
    void checkState();

    /// Fills the first free slot and leaves the state as it is. Null when there is no free slot.
    SaplingCohort* addSapling(float height, int age, int speciesIndex);
    /// Likewise for a new sprout; false when there is no free slot.
    bool addSprout(int speciesIndex);

    bool hasSpecies(int speciesIndex) const
    {
        bool found = false;
        for (const SaplingCohort& cohort : saplings) // all slots, since stopping early costs more than it saves
            found |= (cohort.species_index == speciesIndex) & cohort.isOccupied();
        return found;
    }

    int occupiedSlots() const
    {
        return static_cast<int>(std::count_if(saplings.begin(), saplings.end(),
                                              [](const SaplingCohort& cohort) { return cohort.isOccupied(); }));
    }

    /// Whether a cohort is younger than two years.
    bool hasNewSaplings() const;
    /// The height of the tallest cohort, m; 0 for an empty or invalid cell.
    float maxHeight() const;
};
