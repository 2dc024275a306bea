// Set-up, and the course of a year and of a storm.

#include "plugins/wind/wind_module.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/grid/grid_runner.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "plugins/module_support.h"

#include <QDebug>

#include <climits>

// The grids come first, because the topography is written into cells that initialize has just
// cleared, along with their edge ages and damage sums.
void WindModule::setup()
{
    const Model& model = *GlobalSettings::instance().model();
    m_ruGrid.setup(model.unitGrid().metricRect(), unitSize);
    m_grid.setup(model.heightGrid().metricRect(), heightCellSize);
    m_grid.initialize({});

    const ProjectXml xml = moduleSettings("wind");
    m_settings = WindSettings(xml);
    setWindProperties(toRadians(xml.valueDouble(".direction")), 0.0);
    m_topoGridLoaded = loadTopography(xml.value(".topoGridFile"));
    // Cleared cells have a topo of 0, so without a raster each unit's modifier must be copied into
    // its cells.
    if (!m_topoGridLoaded)
        for (const ResourceUnit* unit : model.units())
            applyTopoModifier(*unit);

    showLayers(m_layers, "wind");
    m_speciesParameters = loadWindSpeciesTable(xml.value(".speciesParameter", "wind"));
}

bool WindModule::loadTopography(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    GisGrid raster;
    const QString path = GlobalSettings::instance().path(fileName);
    if (!raster.loadFromFile(path))
        throw IException(QString("Wind: the topography grid '%1' (modules.wind.topoGridFile) does not exist or cannot "
                                 "be read.")
                             .arg(path));
    // The raster is sampled at the centre of each 10 m cell, so its own cell size need not match.
    for (int i = 0; i < m_grid.count(); ++i)
        m_grid.valueAtIndex(i).topo = float(raster.value(m_grid.cellCenterPoint(i)));
    return true;
}

void WindModule::setupResourceUnit(const ResourceUnit* unit)
{
    if (m_topoGridLoaded)
        return;
    // The setting is read anew for each unit, so units can differ if it changes between the calls.
    m_ruGrid.valueAt(unit->boundingBox().center()).topoModifier =
        float(GlobalSettings::instance().settings().valueDouble("modules.wind.topoModifier", 1.0));
    applyTopoModifier(*unit);
}

void WindModule::applyTopoModifier(const ResourceUnit& unit)
{
    const float modifier = m_ruGrid.valueAt(unit.boundingBox().center()).topoModifier;
    GridRunner runner(m_grid, unit.boundingBox());
    while (WindCell* cell = runner.next())
        cell->topo = modifier;
}

// The table is keyed by the Species pointer, not by the id, so it has to be loaded for the species
// objects of the current model, as setup does.
const WindSpeciesParameters& WindModule::speciesParameters(const Species* species) const
{
    const auto found = m_speciesParameters.find(species);
    if (found == m_speciesParameters.end())
        throw IException(QString("WindModule: no wind species parameter for species '%1'").arg(species->id()));
    return found->second;
}

void WindModule::setWindProperties(double direction, double windSpeed)
{
    m_event.direction = direction;
    m_event.windSpeed = windSpeed;
}

// With the defaults, the forest is surveyed and a storm from the settings runs through all its
// iterations. An iteration of 0 does the same survey but runs one iteration; 3 skips the survey
// and goes on with the cells as they are. Single iterations are reported like a whole storm.
void WindModule::run(int iteration, bool fromScript)
{
    if (iteration <= 0 && !fromScript) {
        surveyForest();
        if (!eventStarts())
            return;
    }

    const DebugTimer timer("wind:total");
    const bool singleIteration = iteration >= 0;
    // The cap leaves room for the increment at the end of runIteration.
    m_event.currentIteration = singleIteration ? std::min(iteration, INT_MAX - 1) : 1;
    bool hasUndefinedCells = false;
    do {
        // runIteration advances currentIteration, which ends the loop: a maximum of 10 runs
        // iterations 1 to 10 and leaves the counter at 11. The |= evaluates the call even when the
        // flag is already set, which a short-circuiting || would not.
        hasUndefinedCells |= runIteration().undefined > 0;
    } while (!singleIteration && m_event.currentIteration <= m_event.maxIterations);

    if (hasUndefinedCells)
        qWarning() << "Wind: cells whose crown or critical wind speed is not a number were left undamaged. Check the "
                      "wind parameters of their species.";
    reportEvent();
}

void WindModule::surveyForest()
{
    // A simulation mode set by a script thus lasts no longer than until the next survey.
    m_simulationMode = false;
    resetGrid();
    if (GlobalSettings::instance().currentYear() == 1)
        initializeEdgeAge(std::max(m_settings.edgeAgeBaseValue, 1) - 1);
    else
        markEdges(false);
    incrementEdgeAge();
}

/// A storm is announced by a wind speed in the project settings, usually through a time event.
bool WindModule::eventStarts()
{
    ProjectXml xml = moduleSettings("wind");
    m_event.windSpeed = xml.valueDouble(".speed");
    if (m_event.windSpeed == 0.0)
        return false;
    xml.setNodeValue(".speed", "0"); // or it would blow again next year

    // Adding 0.5 before the cut to int rounds to the nearest count: a duration of 0.5 with 5
    // iterations per unit gives 2.5 + 0.5 = 3. A duration of 0 gives 0.5 and no storm.
    const double iterations = xml.valueDouble(".duration") * m_settings.iterationsPerDuration + 0.5;
    // The condition is negated so that a NaN is turned away as well, and it comes before the
    // conversion, which is undefined for values that int cannot hold.
    if (!(iterations >= 1.0 && iterations < INT_MAX))
        return false;
    m_event.maxIterations = int(iterations);
    m_event.direction = toRadians(xml.valueDouble(".direction"));
    qDebug() << "Wind: start event. Speed:" << m_event.windSpeed
             << "m/s, Duration (iterations):" << m_event.maxIterations
             << ", direction (deg):" << toDegrees(m_event.direction);
    return true;
}

WindModule::Impact WindModule::runIteration()
{
    const DebugTimer timer("wind:Cycle");
    // Edges are marked anew in each iteration, since the last one may have opened gaps. The fetch
    // is measured after that, as it replaces the plain edge marks, and the damage comes last
    // because it depends on both.
    markEdges(false);
    measureFetch();
    // One draw holds for all cells of the iteration. With a gustModifier of 0.2 the factor lies
    // between 0.8 and 1.2; a draw of 0.75 gives 1.1.
    m_event.gustFactor = 1.0 + (2.0 * drandom() - 1.0) * m_settings.gustModifier;
    const Impact impact = damageCells();
    m_event.pixelsAffected += impact.affected;

    qDebug() << "wind module: iteration" << m_event.currentIteration << "this round affected:" << impact.affected
             << "total:" << m_event.pixelsAffected << "totals: killed trees:" << m_event.treesKilled
             << "basal-area:" << m_event.basalAreaKilled << "gustfactor:" << m_event.gustFactor;
    ++m_event.currentIteration;
    return impact;
}

void WindModule::reportEvent() const
{
    qDebug() << "iterations: " << m_event.currentIteration << "total pixels affected:" << m_event.pixelsAffected
             << "totals: killed trees:" << m_event.treesKilled << "basal-area:" << m_event.basalAreaKilled;
    OutputManager& outputs = GlobalSettings::instance().outputManager();
    outputs.execute("wind");
    outputs.save();
    // The project's script comes last, after the "wind" output has been executed and saved.
    runAfterEventCode(m_settings.afterWindScript, "onAfterWind");
}
