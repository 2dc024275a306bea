/*
 * Turns a list of trees into per-hectare sums, weighted means and species shares.
 * StandState::measure() adds up the trees in one pass, finding the share of a species through
 * speciesData(), then divides by the total basal area and sorts the shares last. The top height
 * needs further passes, because its diameter threshold comes from the distribution of all
 * diameters.
 */
#include "umo/stands/stand_state.h"

#include "core/sample_statistics.h"
#include "model/tree/tree.h"

#include <algorithm>

namespace UMO {
namespace {

/// The diameter (cm) from which a tree is among the 100 thickest per hectare.
double dominantDiameter(const std::vector<Tree*>& trees, double area)
{
    constexpr double dominantTreesPerHectare = 100.0;
    std::vector<double> diameters(trees.size());
    std::transform(trees.begin(), trees.end(), diameters.begin(), [](const Tree* tree) { return tree->dbh; });
    // With 800 trees on 2 ha, the 200 thickest count: 100 * (1 - 200 / 800) gives the 75th
    // percentile. With 150 trees the result is negative and is raised to 0.
    const double percent = 100.0 * (1.0 - dominantTreesPerHectare * area / double(trees.size()));
    return SampleStatistics(std::move(diameters)).percentile(int(std::max(percent, 0.0)));
}

double meanDominantHeight(const std::vector<Tree*>& trees, double area)
{
    const double minDbh = dominantDiameter(trees, area);
    double sum = 0.0;
    int count = 0;
    for (const Tree* tree : trees) {
        if (tree->dbh >= minDbh) {
            sum += tree->height;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace

StandState StandState::measure(const std::vector<Tree*>& trees, double area)
{
    StandState state;
    // Keeps the divisions by the area and by the number of trees, here and in the helpers, away
    // from zero.
    if (trees.empty() || area <= 0.0)
        return state;

    for (const Tree* tree : trees) {
        const double basalArea = tree->basalArea() / area;
        state.basalArea += basalArea;
        state.volume += tree->volume() / area;
        // Age, dbh and height hold weighted sums until the loop is over: heights of 20 and 30 m
        // with 0.1 and 0.3 m²/ha add up to 11, and 11 / 0.4 gives 27.5 m.
        state.age += tree->age * basalArea;
        state.dbh += tree->dbh * basalArea;
        state.height += tree->height * basalArea;
        state.speciesData(tree->species).basalArea += basalArea;
    }
    if (state.basalArea > 0.0) {
        state.age /= state.basalArea;
        state.dbh /= state.basalArea;
        state.height /= state.basalArea;
        for (SpeciesShare& share : state.species)
            share.relBasalArea = share.basalArea / state.basalArea;
    }
    state.topHeight = meanDominantHeight(trees, area);
    state.stems = double(trees.size()) / area;
    // Stable, so that species with equal shares stay in the order in which the trees brought them
    // up.
    std::stable_sort(state.species.begin(), state.species.end(),
                     [](const SpeciesShare& a, const SpeciesShare& b) { return a.relBasalArea > b.relBasalArea; });
    return state;
}

// The reference points into the vector: the next append may invalidate it, and sorting may put
// another species there.
SpeciesShare& StandState::speciesData(const Species* wanted)
{
    for (SpeciesShare& share : species)
        if (share.species == wanted)
            return share;
    return species.emplace_back(SpeciesShare{wanted});
}

} // namespace UMO
