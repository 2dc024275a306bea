#pragma once

#include "core/grid/grid.h"
#include "plugins/barkbeetle/bark_beetle_cells.h"
#include "plugins/barkbeetle/bark_beetle_layers.h"
#include "plugins/barkbeetle/bark_beetle_parameters.h"

#include <optional>
#include <vector>

class Climate;
class ResourceUnit;
class Species;
struct Tree;

/// Outbreaks of the spruce bark beetle on 10 m pixels. Each generation of beetles kills the pixels it has bred on and
/// flies out in cohorts to colonise others; the year's warmth sets the number of generations. The plug-in makes one
/// module for each model.
class BarkBeetleModule
{
public:
    void setup();
    void setupResourceUnit(const ResourceUnit& unit);
    /// Reads the project's settings, and begins the year anew.
    void loadParameters();
    /// Forgets all outbreaks, reads the settings and looks for hosts again.
    void clear();

    void yearBegin();
    /// Hosts that a storm has felled, or that were cut and left on site, become breeding material.
    void treeDeath(const Tree& tree);
    /// Iteration 0 is the yearly run. Any other repeats it with the same generations.
    void run(int iteration);

    int year() const { return m_year; }
    void setYear(int year) { m_year = year; }
    /// While set, pixels are killed and counted, but their trees stay alive.
    bool simulate() const { return m_simulate; }
    void setSimulate(bool simulate) { m_simulate = simulate; }

    const BarkBeetleStatistics& statistics() const { return m_statistics; }
    /// Congruent with the model's height grid, so it includes the buffer.
    Grid<BarkBeetleCell>& grid() { return m_grid; }
    /// The unit of the pixel with that linear index; null in the buffer.
    BarkBeetleRUCell* unitCellOf(int pixel) { return m_ruGrid.cellAt(m_grid.cellCenterPoint(pixel)); }
    const BarkBeetleLayers& layers() const { return m_layers; }
    const BarkBeetleRULayers& ruLayers() const { return m_ruLayers; }

private:
    BarkBeetleRUCell& cellOf(const ResourceUnit& unit);
    BarkBeetleCell& pixelOf(const Tree& tree);

    // The hosts (bark_beetle_hosts.cpp).
    void prepareHostPixels();
    void scanResourceUnitTrees(const ResourceUnit& unit);
    bool isHostTree(const Tree& tree, const Species* hostSpecies) const;
    void barkbeetleKill();
    void killTree(Tree& tree);

    // The start of the season (bark_beetle_outbreak.cpp).
    void calculateGenerations();
    void calculateOutbreakFactor();
    void startSpots(int iteration);
    void overwinter(int pixel);
    void tryOutbreak(BarkBeetleCell& cell);
    void dropUnsuitableWindthrow();
    void activateDeadwood();
    void markVicinity(const QPoint& centre);
    bool alertManagement();

    // The flight (bark_beetle_spread.cpp). Lists hold linear indices of pixels.
    void barkbeetleSpread(int iteration);
    int emergingCohorts(const BarkBeetleCell& cell, const BarkBeetleRUCell& unit, double outbreakDuration) const;
    void killPixel(BarkBeetleCell& cell, BarkBeetleRUCell& unit, int killedIteration);
    bool sanitationTreatment(const QPointF& point) const;
    void sendCohorts(int source, int cohorts, std::vector<int>& attacked);
    BarkBeetleCell* flyFrom(const QPoint& source);
    bool colonize(BarkBeetleCell& cell);

    BarkBeetleParameters m_parameters;
    std::optional<double> m_lastBackgroundProbability; ///< per hectare, as the project last gave it
    const Climate* m_referenceClimate = nullptr;

    Grid<BarkBeetleCell> m_grid;
    Grid<BarkBeetleRUCell> m_ruGrid;
    BarkBeetleStatistics m_statistics;
    BarkBeetleLayers m_layers{m_grid, m_statistics};
    BarkBeetleRULayers m_ruLayers{m_ruGrid};

    int m_year = 0;
    bool m_simulate = false;
    double m_outbreakFactor = 1.0; ///< by which this year's weather multiplies the odds of a new outbreak
};
