// The set-up of the bark beetle module and the course of its year.

#include "plugins/barkbeetle/bark_beetle_module.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_runner.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "plugins/module_support.h"
#include "processes/climate/climate.h"

#include <QDebug>

#include <cmath>

namespace {

/// The probability for one pixel that gives `perHectare` for at least one of a hectare's pixels.
double probabilityPerPixel(double perHectare)
{
    // A pixel of 10 m is 0.01 ha. For 0.1 per hectare this gives 1 - 0.9^0.01 = 0.00105, and a
    // hundred such pixels together reach 0.1 again. Dividing by 100 would come out slightly too
    // low.
    return 1.0 - std::pow(1.0 - perHectare, hectaresPerHeightCell);
}

// Read afresh at each call, because the value behind the key can differ from unit to unit while
// they are set up.
double readBackgroundProbability()
{
    return GlobalSettings::instance().settings().valueDouble("modules.barkbeetle.backgroundInfestationProbability");
}

const Climate& findClimate(const QString& tableName)
{
    GlobalSettings& hub = GlobalSettings::instance();
    for (const auto& climate : hub.model()->climates()) {
        // The only climate of a project without an environment table is set up after the modules.
        const QString name = climate->isSetup() ? climate->name() : hub.settings().value("model.climate.tableName");
        // The model keeps the climate; callers get a reference into its list.
        if (name == tableName)
            return *climate;
    }
    throw IException(QString("Barkbeetle Setup: Error: a climate table '%1' (given in "
                             "modules.barkbeetle.referenceClimate.tableName) for the barkbeetle reference climate does "
                             "not exist.")
                         .arg(tableName));
}

} // namespace

void BarkBeetleModule::setup()
{
    const Model& model = *GlobalSettings::instance().model();
    // The grids must have their size before loadParameters(), which writes to the cells of both.
    m_grid.setup(model.heightGrid());
    m_ruGrid.setup(model.unitGrid());
    showLayers(m_layers, "bark beetle");
    showLayers(m_ruLayers, "bark beetle");
    loadParameters();
}

void BarkBeetleModule::setupResourceUnit(const ResourceUnit& unit)
{
    // Remembered so that loadParameters() can tell whether the setting has been changed since the
    // last unit was set up.
    m_lastBackgroundProbability = readBackgroundProbability();
    const auto probability = float(probabilityPerPixel(*m_lastBackgroundProbability));
    for (GridRunner pixels(m_grid, unit.boundingBox()); pixels.next();)
        pixels.current()->backgroundInfestationProbability = probability;
}

// Also used after the set-up, to take over changed settings. If no unit has been set up yet, the
// remembered probability is empty and differs from any setting, so all units are then filled.
void BarkBeetleModule::loadParameters()
{
    m_parameters = m_parameters.updatedFrom(moduleSettings("barkbeetle"));
    m_referenceClimate = &findClimate(m_parameters.referenceClimate.tableName);

    // The key still holds the environment's value for the last unit, unless someone has set it for all of them.
    if (m_lastBackgroundProbability != readBackgroundProbability())
        for (const ResourceUnit* unit : GlobalSettings::instance().model()->units())
            setupResourceUnit(*unit);
    // Clears the scan marks, so that the next scan picks the hosts by the new minimum diameter.
    yearBegin();
}

void BarkBeetleModule::clear()
{
    // Infestations, outbreaks and running totals go. The background probability stays because it
    // comes from the set-up of the units, and the killed marks of the latest run stay too.
    for (BarkBeetleCell& cell : m_grid) {
        BarkBeetleCell cleared;
        cleared.backgroundInfestationProbability = cell.backgroundInfestationProbability;
        cleared.killed = cell.killed;
        cell = cleared;
    }
    m_ruGrid.initialize({});
    m_statistics = {};
    loadParameters();
    // Has to come last: it needs the parameters just loaded and units whose scan marks are
    // cleared, and it restores the diameters that were reset above.
    prepareHostPixels();
}

void BarkBeetleModule::yearBegin()
{
    for (BarkBeetleRUCell& unit : m_ruGrid) {
        unit.scanned = false;
        unit.infestedPixels = 0;
    }
    // Breeding material counts only in the year in which the trees died. Infestations are left
    // alone here, as they carry over from one year to the next.
    for (BarkBeetleCell& cell : m_grid)
        cell.deadwood = Deadwood::None;
    m_year = GlobalSettings::instance().currentYear();
}

void BarkBeetleModule::run(int iteration)
{
    const DebugTimer timer("barkbeetle:total");
    // Sets everything to zero but the first member, which must therefore remain maxGenerations. It
    // is worked out only in iteration 0, and later runs of the year still need it.
    m_statistics = {m_statistics.maxGenerations};
    if (iteration == 0)
        calculateGenerations();
    calculateOutbreakFactor();
    // The order matters: the spots and the spread work on this year's hosts, and the killing
    // follows the marks that the spread leaves on pixels and units.
    prepareHostPixels();
    startSpots(iteration);
    barkbeetleSpread(iteration);
    barkbeetleKill();

    qDebug() << "iter/background-inf/winter-mort/storm-inf/N spread/N landed/N infested: " << iteration
             << m_statistics.backgroundActivations << m_statistics.winterMortality << m_statistics.stormActivations
             << m_statistics.spreadCohorts << m_statistics.landedCohorts << m_statistics.newlyInfested;
    // The output waits for the killing, which adds the trees, basal area and volume to the
    // statistics. The script comes after it and cannot alter what was written.
    GlobalSettings::instance().outputManager().execute("barkbeetle");
    runAfterEventCode(m_parameters.onAfterBarkbeetle, "onAfterBarkbeetle");
}

BarkBeetleRUCell& BarkBeetleModule::cellOf(const ResourceUnit& unit)
{
    // The centre lies well inside the unit's cell, whereas a corner would lie on the border with
    // its neighbours.
    return m_ruGrid.valueAt(unit.boundingBox().center());
}
