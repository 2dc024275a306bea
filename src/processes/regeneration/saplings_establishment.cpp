/*
 * Lets seedlings settle in the cells of one unit, ahead of the year's growth. For each species
 * establishment() first looks for seeds on the unit, then works out the abiotic environment, and
 * only then visits the cells, so that later steps are skipped where they cannot yield a seedling.
 * The species share one FloorLight, and each finds the slots as the species before it have left
 * them.
 */
#include "processes/regeneration/saplings.h"

#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/seed_dispersal.h"

#include <array>

namespace {

/// The light on the forest floor of one unit. A cell's value is computed when the first species asks for it.
class FloorLight
{
public:
    FloorLight(const FloatGrid& lightGrid, const SpeciesSet& speciesSet)
        : m_lightGrid(lightGrid), m_speciesSet(speciesSet)
    {
        // Marks the cells whose light has not been asked for yet. Being negative, it leaves 0 free
        // as a real value for full shade.
        m_values.fill(unknown);
    }

    double at(int cellIndex, const QPoint& pixel)
    {
        double& value = m_values[cellIndex];
        if (value == unknown)
            value = m_speciesSet.lriCorrection(m_lightGrid.valueAtIndex(pixel), 0.0);
        return value;
    }

private:
    static constexpr double unknown = -1.0;

    const FloatGrid& m_lightGrid;
    const SpeciesSet& m_speciesSet;
    std::array<double, saplingCellsPerUnit> m_values;
};

bool hasSeeds(const FloatGrid& seedMap, const ResourceUnit& unit)
{
    const QPoint corner = SeedDispersal::seedPixel(unit.cornerPointOffset());
    for (int y = 0; y < seedPixelsPerUnit; ++y)
        for (int x = 0; x < seedPixelsPerUnit; ++x)
            if (seedMap.valueAtIndex(corner + QPoint(x, y)) != 0.f)
                return true;
    return false;
}

bool hasRoomFor(const SaplingCell& cell, int speciesIndex)
{
    if (!cell.isValid() || cell.state == StateFull)
        return false;
    const int cohorts = cell.occupiedSlots();
    return cohorts == 0 || (cohorts < cohortsPerCell && !cell.hasSpecies(speciesIndex));
}

/// A seedling needs seeds, light and a kind year; their product is its chance in each cell.
void establishSeedlings(UnitSpecies& record, const FloatGrid& seedMap, FloorLight& light)
{
    const ResourceUnit* unit = record.resourceUnit();
    const int speciesIndex = record.species()->index();
    const double pAbiotic = record.establishment().pAbiotic();

    for (int i = 0; i < saplingCellsPerUnit; ++i) {
        SaplingCell& cell = unit->saplingCells()[i];
        if (!hasRoomFor(cell, speciesIndex))
            continue;
        const QPoint pixel = Saplings::pixelOfCell(unit, i);
        const float seeds = seedMap.valueAtIndex(SeedDispersal::seedPixel(pixel));
        if (seeds == 0.f)
            continue;
        // Seeds of 0.5, light of 0.4 and an abiotic factor of 0.5 give 0.1, so about one such cell
        // in ten gets a seedling.
        const double probability = seeds * light.at(i, pixel) * pAbiotic;
        if (probability > drandom()) {
            cell.addSapling(seedlingHeight, 0, speciesIndex);
            // Renewed at once, because hasRoomFor() reads the state again for the next species.
            cell.checkState();
            ++record.saplingStats().added;
        }
    }
}

} // namespace

void Saplings::establishment(ResourceUnit* unit)
{
    // Needs a loop of its own: the one below skips species without seeds, and their statistics
    // have to start the year afresh too.
    for (const auto& record : unit->unitSpecies())
        record->saplingStats().newYear();

    FloorLight light(m_model.lightGrid(), *unit->speciesSet());
    // In a random order, because the species compete for the slots of the cells.
    for (const int speciesIndex : unit->speciesSet()->randomSpeciesOrder()) {
        UnitSpecies& record = *unit->unitSpecies()[speciesIndex];
        Establishment& environment = record.establishment();
        // Comes before the seed test, so that a species without seeds does not keep the values of
        // an earlier year.
        environment.clear();
        const FloatGrid& seedMap = record.species()->seedDispersal()->seedMap();
        if (!hasSeeds(seedMap, *unit))
            continue;

        environment.calculateAbioticEnvironment(m_seedlingClimates);
        if (environment.pAbiotic() > 0.0)
            establishSeedlings(record, seedMap, light);
        environment.writeDebugOutputs();
    }
}
