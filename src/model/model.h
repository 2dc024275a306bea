#pragma once

#include "core/grid/grid.h"
#include "core/parallel_runner.h"
#include "model/landscape/height_grid.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class Climate;
class DEM;
class Environment;
class GrassCover;
class Management;
class MapGrid;
class Modules;
class QEMStates;
class ResourceUnit;
class Saplings;
class SpeciesSet;
class StandLoader;
class TimeEvents;

namespace DRYX {
class DryxHost;
}
namespace UMO {
class ForestManagementEngine;
}

/// The simulated landscape: it owns every grid, unit and engine of a run, builds them from the project file and
/// simulates one year after the other. There is one model at a time, owned by the ModelController.
class Model
{
public:
    Model();
    ~Model();

    void loadProject();
    void prepareRun();
    void runYear();
    void clear();

    /// The output database that the settings name, in the output folder, with `timestamp` for "$date$".
    static QString outputDatabasePath(const QString& timestamp);
    /// Where the outputs' rows are committed: between two years, where they may wait for a reader of the output
    /// database that is in the middle of a read, or at the end of a run, which waits for it.
    enum class CommitPoint { yearEnd, runEnd };
    struct CommitOutcome
    {
        bool waitsForReader = false;  ///< the rows are kept for a later commit
        std::optional<QString> error; ///< why the rows could not be written
    };
    /// Writes the pending rows of all outputs to their files.
    static CommitOutcome commitOutputs(CommitPoint point);
    /// Rolls back the rows written since the last commit. Gives whether whole years that wait for a reader are still
    /// pending, which they are unless there were none or SQLite has lost them.
    static bool discardUnsavedOutputs();
    /// The tables and files that prepareRun() has begun replace those of the run before only once the whole creation
    /// has succeeded: keepOutputs() commits them and raises IException if that fails; discardOutputs() leaves the
    /// earlier ones as they were.
    static void keepOutputs();
    static void discardOutputs();

    /// Whether the landscape is complete, so that the model can run.
    bool isSetup() const { return m_isSetup; }
    /// Keeps a model whose creation has failed from running.
    void markIncomplete() { m_isSetup = false; }
    /// What the model is doing right now.
    const QString& activity() const { return m_activity; }
    void setActivity(const QString& activity) { m_activity = activity; }

    // Steps that snapshots, scripts and the viewer also take.
    void applyPattern();
    void readPattern();
    void cleanTreeLists(bool recalculate);
    void createStandStatistics();
    /// Replaces the agent-based management engine by one that is not set up yet.
    void createManagementEngine();
    /// Builds that engine anew from its files. Its own scripts are refused, and the engine fails at its next check.
    void reloadUMO();

    // Resource units. A look-up that finds none gives null.
    const std::vector<ResourceUnit*>& units() const { return m_units; }
    const Grid<ResourceUnit*>& unitGrid() const { return m_unitGrid; }
    ResourceUnit* ru(const QPointF& point) const;
    ResourceUnit* ru(int index) const { return index >= 0 && index < int(m_units.size()) ? m_units[index] : nullptr; }
    ResourceUnit* ruById(int id) const;
    ResourceUnit* firstResourceUnit() const { return m_units.front(); }

    const QRectF& extent() const { return m_extent; }                  ///< the world without its buffer, m
    double totalStockableArea() const { return m_totalStockableArea; } ///< ha
    FloatGrid& lightGrid() { return m_lightGrid; }                     ///< without cells before the set-up
    const FloatGrid& lightGrid() const { return m_lightGrid; }
    HeightGrid& heightGrid() { return m_heightGrid; }
    const HeightGrid& heightGrid() const { return m_heightGrid; }

    const std::vector<std::unique_ptr<SpeciesSet>>& speciesSets() const { return m_speciesSets; }
    /// The species set if there is exactly one, else null.
    SpeciesSet* speciesSet() const { return m_speciesSets.size() == 1 ? m_speciesSets.front().get() : nullptr; }
    const std::vector<std::unique_ptr<Climate>>& climates() const { return m_climates; }
    const ParallelRunner& parallelRunner() const { return m_runner; }

    // Null when the project does not use them, and before they are set up.
    Modules* modules() const { return m_modules.get(); }
    Environment* environment() const { return m_environment.get(); }
    TimeEvents* timeEvents() const { return m_timeEvents.get(); }
    MapGrid* standGrid() const { return m_standGrid.get(); }
    DEM* dem() const { return m_dem.get(); }
    Saplings* saplings() const { return m_saplings.get(); }
    GrassCover* grassCover() const { return m_grassCover.get(); }
    Management* management() const { return m_management.get(); }
    UMO::ForestManagementEngine* managementEngine() const { return m_managementEngine.get(); }
    QEMStates* forestStates() const { return m_forestStates.get(); }
    DRYX::DryxHost* dryx() const { return m_dryx.get(); }

private:
    // Loading the project (model_setup.cpp).
    void loadInitialTrees(StandLoader& loader);
    void loadClimates();
    void checkPhenologyGroups() const;
    void completeInitialState(StandLoader& loader);

    // The landscape (model_landscape.cpp).
    void setupLandscape();
    void setupGrids();
    void loadTimeEvents();
    void setupEnvironment();
    void loadEnvironmentTable();
    void outlineProjectArea();
    void createUnits();
    void createUnit(const QPoint& unitCell);
    void indexStandGrid();
    void calculateStockableArea();
    void applyAreaMask();
    void loadElevationModel();
    void setupRegenerationLayer();
    void setupModules();
    void setupThreads();

    // Light (model_light.cpp).
    void initializeGrid();

    // The year (model_year.cpp).
    void beginYear();
    void competeForLight();
    void grow();
    void calculateStockedArea();
    void computeProduction();
    void growTrees();
    void regenerate();
    void establishSaplings();
    void growSaplings();
    void disturb();
    void cycleCarbon();
    void endYear();

    // Calls into the scripts, the outputs and the engines (model.cpp).
    void loadProjectScript();
    void registerScriptObjects();
    void setupEngines();
    void setupScriptedManagement();
    void setupManagementEngine();
    void initializeManagementEngine();
    void manage();
    void runBioticAgents();
    void endManagementYear();
    void warnOfUnknownKeys() const;
    void setupOutputs();
    void writeStartupOutputs();
    void writeYearlyOutputs();

    /// Runs a process on every unit, in parallel if the project says so. Its failure is told to the controller.
    void runProcess(const ParallelRunner::UnitTask& process) const;
    /// Likewise for a process that reaches into neighbouring units.
    void runProcess(const ParallelRunner::UnitTask& process, const ParallelRunner::Neighbours& neighbours) const;
    /// Bookkeeping that touches only its own unit: in parallel, or else in list order.
    void forEachUnit(const ParallelRunner::UnitTask& task) const;

    bool m_isSetup = false;
    QString m_activity;
    ParallelRunner m_runner;

    QRectF m_extent;
    double m_totalStockableArea = 0.0;
    FloatGrid m_lightGrid;
    HeightGrid m_heightGrid;

    std::vector<std::unique_ptr<ResourceUnit>> m_ownedUnits;
    std::vector<ResourceUnit*> m_units;
    std::unordered_map<int, ResourceUnit*> m_unitsById;
    Grid<ResourceUnit*> m_unitGrid;
    std::vector<std::unique_ptr<SpeciesSet>> m_speciesSets;
    std::vector<std::unique_ptr<Climate>> m_climates;

    std::unique_ptr<Modules> m_modules;
    std::unique_ptr<Environment> m_environment;
    std::unique_ptr<TimeEvents> m_timeEvents;
    std::unique_ptr<MapGrid> m_standGrid;
    std::unique_ptr<DEM> m_dem;
    std::unique_ptr<Saplings> m_saplings;
    std::unique_ptr<GrassCover> m_grassCover;
    std::unique_ptr<Management> m_management;
    std::unique_ptr<UMO::ForestManagementEngine> m_managementEngine;
    std::unique_ptr<QEMStates> m_forestStates;
    std::unique_ptr<DRYX::DryxHost> m_dryx;
};
