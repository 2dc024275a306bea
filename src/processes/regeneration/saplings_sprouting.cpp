#include "processes/regeneration/saplings.h"

#include "core/parallel_runner.h"
#include "core/random/random_generator.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "model/unit/unit_species.h"

#include <array>

namespace {

constexpr int directions = 8;

/// Anticlockwise from the east.
constexpr std::array<QPoint, directions> neighbourOffsets = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

/// On a torus units are worlds of their own, and under another species set the sprout's species does not exist.
bool canSpread(const ResourceUnit& from, const ResourceUnit& to)
{
    return &from == &to || (!ModelSettings::current().torus && from.speciesSet() == to.speciesSet());
}

} // namespace

bool Saplings::addSprout(const Tree* tree, bool treeRemoved)
{
    const Species& species = *tree->species;
    if (species.saplingGrowthParameters().sapSproutGrowth == 0.0)
        return false;
    SaplingCell* cell = cellAt(tree->positionIndex);
    if (!cell)
        return false;

    if (treeRemoved) {
        clearSaplings(cell, cell->ru, false, false);
        cell->addSprout(species.index());
        cell->checkState();
    } else if (tree->age > species.seedParameters().maturityYears) {
        vegetativeSpread(species, *cell, tree->positionIndex);
    }
    return true;
}

/// Gives a mature plant its yearly chance of a root sucker in one of the cells around it.
void Saplings::vegetativeSpread(const Species& species, const SaplingCell& source, const QPoint& pixel)
{
    const double probability = species.saplingGrowthParameters().adultSproutProbability;
    if (probability > 0.0 && probability > drandom())
        placeSprout(species, source, pixel, irandom(directions), directions);
}

/// Goes round the neighbours of `pixel` to the first that lacks the species. A parallel task may not even look at the
/// cells of another unit, so it leaves the rest of the search for the end of its phase.
void Saplings::placeSprout(const Species& species, const SaplingCell& source, const QPoint& pixel, int direction,
                           int tries)
{
    for (; tries > 0; --tries, direction = (direction + 1) % directions) {
        ResourceUnit* unit = nullptr;
        SaplingCell* neighbour = cellAt(pixel + neighbourOffsets[direction], false, &unit);
        if (!neighbour || !canSpread(*source.ru, *unit))
            continue;
        if (unit != source.ru && ParallelRunner::inParallelTask()) {
            ParallelRunner::defer([=, &species, &source] { placeSprout(species, source, pixel, direction, tries); });
            return;
        }
        if (!neighbour->isValid() || neighbour->hasSpecies(species.index()))
            continue;

        if (neighbour->addSprout(species.index()))
            ++unit->resourceUnitSpecies(&species).saplingStats().addedVegetative;
        neighbour->checkState();
        return;
    }
}
