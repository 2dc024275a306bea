/*
 * Describes how the cells of the bark beetle module are shown: each layer has a name, a
 * description, a colour scheme and either a member of the cell or a function that derives its
 * value. The two classes pass their lists to ModuleLayers together with the grid. Some values also
 * depend on the run's statistics or the current year, so they can change while the cell does not.
 */
#include "plugins/barkbeetle/bark_beetle_layers.h"

#include "core/global_settings.h"

#include <QDebug>

namespace {

// The function for "dead" keeps a reference to the statistics, not a copy. They must therefore
// outlive the layers, and it follows their changes from run to run.
std::vector<BarkBeetleLayers::Layer> pixelLayers(const BarkBeetleStatistics& statistics)
{
    const auto iterationOfDeath = [&statistics](const BarkBeetleCell& cell) {
        // This test comes first, so a pixel without hosts gives -1 even if it is infested or was
        // killed.
        if (cell.dbh <= 0.f)
            return -1;
        // If the last kill came in iteration 3, infested pixels show 4, those killed in the second
        // iteration 2, and untouched hosts 0.
        return cell.infested ? statistics.maxKilledIteration + 1 : cell.killedIteration;
    };
    return {
        {"value", "grid value of the pixel", GridViewRainbow, &BarkBeetleCell::n},
        {"dbh", "diameter of thickest spruce tree on the 10m pixel", GridViewRainbow, &BarkBeetleCell::dbh},
        {"infested", "infested pixels (1) are colonized by beetles.", GridViewHeat, &BarkBeetleCell::infested},
        {"killed",
         "1 for pixels that have been killed (0 otherwise) in the current year (last execution of the module).",
         GridViewRainbow, &BarkBeetleCell::killed},
        {"dead",
         "iteration at which the treees on the pixel were killed (0: alive, -1: no host trees). \n"
         "Newly infested pixels are included (max iteration + 1).",
         GridViewRainbow, iterationOfDeath},
        {"p_killed",
         "highest probability (within one year) that a pixel is colonized/killed (integrates the number of arriving "
         "beetles and the defense state) 0..1",
         GridViewHeat, &BarkBeetleCell::pColonize},
        {"n_landed", "number of cohorts that landed on a pixel (sum of all generations)", GridViewRainbow,
         &BarkBeetleCell::nLanded},
        {"deadwood", "10: trees killed by storm, 8: trap trees, 5: active vicinity of 10/8, 0: no dead trees",
         GridViewRainbow, [](const BarkBeetleCell& cell) { return int(cell.deadwood); }},
        {"outbreakProbability",
         "background infestation probability (p that outbreak starts at each 10m pixel per year) (does not include "
         "the interannual climate sensitivity)",
         GridViewGray, &BarkBeetleCell::backgroundInfestationProbability},
        {"outbreakAge", "age of the outbreak that led to the infestation of the pixel.", GridViewGray,
         [](const BarkBeetleCell& cell) {
             // In year 120 an outbreak begun in 115 has the age 5. A pixel that no outbreak has
             // reached still has outbreakYear 0 and so shows the current year.
             return GlobalSettings::instance().currentYear() - double(cell.outbreakYear);
         }},
        {"nEvents", "number of events (total since start of simulation) that killed trees on a pixel.", GridViewReds,
         &BarkBeetleCell::nEvents},
        {"sumVolume", "running sum of damages trees (volume, m3).", GridViewReds, &BarkBeetleCell::sumVolume},
    };
}

// Shared by both kinds of layers: a click is logged and reported as handled, and changes no cell.
bool logClick(const QPointF& point)
{
    qDebug() << "received click" << point;
    return true;
}

} // namespace

// The grid and the statistics belong to the caller, which is the module itself.
BarkBeetleLayers::BarkBeetleLayers(const Grid<BarkBeetleCell>& grid, const BarkBeetleStatistics& statistics)
    : ModuleLayers(grid, "a BarkBeetleCell", pixelLayers(statistics))
{}

bool BarkBeetleLayers::onClick(const QPointF& point) const
{
    return logClick(point);
}

// The value includes the half for a sister brood, so 2.5 can occur here.
BarkBeetleRULayers::BarkBeetleRULayers(const Grid<BarkBeetleRUCell>& grid)
    : ModuleLayers(
          grid, "a BarkBeetleRUCell",
          {{"generations", "total number of bark beetle generations", GridViewHeat, &BarkBeetleRUCell::generations}})
{}

bool BarkBeetleRULayers::onClick(const QPointF& point) const
{
    return logClick(point);
}
