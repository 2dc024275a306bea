#pragma once

#include "core/grid/grid.h"
#include "plugins/wind/wind_cell.h"
#include "plugins/wind/wind_layers.h"
#include "plugins/wind/wind_settings.h"

#include <vector>

class ResourceUnit;
class TreeHandle;

/// The latest storm, and the damage since the beginning of the year's run.
struct WindEvent
{
    double windSpeed = 0.0; ///< m/s
    double direction = 0.0; ///< where the wind comes from, radians clockwise from north
    int maxIterations = 10;
    int currentIteration = 0;
    double gustFactor = 1.0;

    int pixelsAffected = 0;
    int treesKilled = 0;
    double basalAreaKilled = 0.0; ///< m²
    double volumeKilled = 0.0;    ///< m³
};

/// Storms on a grid of 10 m cells. A storm attacks the edges of stands: where the wind at the crown of a cell's tallest
/// tree exceeds what its roots or its stem can bear, all trees of the cell fall, which opens new edges for the next
/// iteration. The wind plug-in makes one module for each model.
class WindModule
{
public:
    /// Reads the settings and starts with new cells.
    void setup();
    void setupResourceUnit(const ResourceUnit* unit);
    /// Raises IException for a species that the parameter table lacks.
    const WindSpeciesParameters& speciesParameters(const Species* species) const;

    /// The yearly run surveys the forest, and a storm follows if the project settings hold one. With `fromScript` a
    /// storm blows over the cells as they are. An `iteration` of 0 or more runs that one iteration only.
    void run(int iteration = -1, bool fromScript = false);

    void setWindProperties(double direction, double windSpeed); ///< radians, m/s
    void setMaximumIterations(int iterations) { m_event.maxIterations = iterations; }
    /// A simulated storm counts its damage but changes no tree, sapling or edge age.
    void setSimulationMode(bool simulate) { m_simulationMode = simulate; }
    bool simulationMode() const { return m_simulationMode; }

    // The yearly survey.
    void resetGrid();
    void initializeEdgeAge(int years);
    void incrementEdgeAge();

    /// Replaces every plain edge by its fetch towards `degrees`.
    void testFetch(double degrees);

    const WindEvent& event() const { return m_event; }
    const WindLayers& layers() const { return m_layers; }

private:
    enum class Damage { None, Undefined, Uprooting, Breakage };
    struct CellDamage
    {
        QPoint index;
        Damage kind;
    };
    struct Impact
    {
        int processed = 0;
        int affected = 0;
        int undefined = 0;
    };

    /// False without a file name. Raises IException when the file cannot be read.
    bool loadTopography(const QString& fileName);
    void applyTopoModifier(const ResourceUnit& unit);

    void surveyForest();
    void loadCellTrees(const ResourceUnit& unit);
    bool isSoilFrozen(const ResourceUnit& unit) const;
    void markEdges(bool markOnly);
    bool isEdge(int x, int y) const;
    void measureFetch();
    void measureFetch(WindCell& cell);
    float fetchAlongLine(const QPoint& start, double angle, double maxDistance, double threshold) const;

    bool eventStarts();
    Impact runIteration();
    void reportEvent() const;
    Impact damageCells();
    std::vector<CellDamage> assessUnit(const ResourceUnit& unit);
    Damage assessCell(WindCell& cell, bool soilFrozen) const;
    void damageUnit(ResourceUnit& unit, const std::vector<CellDamage>& cells, Impact& impact);
    void damageCell(const CellDamage& damage, const std::vector<TreeHandle>& trees);

    WindSettings m_settings;
    WindSpeciesTable m_speciesParameters;
    bool m_topoGridLoaded = false;
    bool m_simulationMode = false;
    int m_dayOfYear = 0;
    WindEvent m_event;

    Grid<WindCell> m_grid; ///< congruent with the height grid
    Grid<WindRUCell> m_ruGrid;
    WindLayers m_layers{m_grid, m_ruGrid};
};
