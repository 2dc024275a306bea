#pragma once

#include "model/tree/tree.h"
#include "model/unit/stand_aggregates.h"

#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Climate;
struct SaplingCell;
class Snag;
class Soil;
class SpeciesSet;
class UnitSpecies;
class WaterCycle;

/// The carbon balance of a unit, kg C/ha.
struct CarbonFluxes
{
    double NPP = 0.0; ///< net primary production
    double Rh = 0.0;  ///< heterotrophic respiration
    double NEP = 0.0; ///< net ecosystem productivity
};

/// Where a unit stands in the forest-state classification.
struct UnitForestState
{
    int stateId = 0;
    int previousStateId = 0;
    int years = 0;
    int previousYears = 0;
    std::vector<float> localSpeciesShares; ///< by species index
    std::vector<float> midSpeciesShares;   ///< by species index
};

/// One hectare of the landscape, owned by the model. It holds the trees that stand on it, a record for each species,
/// its water, soil and dead wood and its sapling cells, and shares a climate and a species set with other units.
class ResourceUnit
{
public:
    explicit ResourceUnit(int index);
    ~ResourceUnit();

    // Set-up.
    void setId(int id) { m_id = id; }
    void setBoundingBox(const QRectF& box);
    void setClimate(Climate* climate) { m_climate = climate; }
    void setSpeciesSet(SpeciesSet* speciesSet);
    void setStockableArea(double area) { m_stockableArea = area; }
    /// Reads the site from the project settings, which the environment has set for this unit.
    void setup();

    int index() const { return m_index; } ///< position in the model's list
    int id() const { return m_id; }       ///< from the environment; -1 for a unit outside the project area
    const QRectF& boundingBox() const { return m_boundingBox; }
    QPoint cornerPointOffset() const { return m_cornerPointOffset; } ///< light cell of the south-west corner
    Climate* climate() const { return m_climate; }
    SpeciesSet* speciesSet() const { return m_speciesSet; }
    WaterCycle& waterCycle() const { return *m_waterCycle; }
    Snag* snag() const { return m_snag.get(); } ///< null without the carbon cycle
    Soil* soil() const { return m_soil.get(); } ///< null without the carbon cycle

    /// The species records, in the order of the species set.
    const std::vector<std::unique_ptr<UnitSpecies>>& unitSpecies() const { return m_unitSpecies; }
    UnitSpecies& resourceUnitSpecies(const Species* species);
    const UnitSpecies& constResourceUnitSpecies(const Species* species) const;

    // Trees. The list includes dead trees until it is cleaned; only the operations below may change its length.
    std::vector<Tree>& trees() { return m_trees; }
    const std::vector<Tree>& trees() const { return m_trees; }
    /// Appends a tree that knows this unit, with `givenId` or else a new id.
    Tree& newTree(std::optional<int> givenId = {});
    int newTreeIndex();
    /// Makes room for so many more trees.
    void reserveTrees(std::size_t count) { m_trees.reserve(m_trees.size() + count); }
    /// Drops the trees from position `count` on without booking them anywhere.
    void truncateTreeList(std::size_t count);
    void markHasDeadTrees() { m_hasDeadTrees = true; }
    bool hasDeadTrees() const { return m_hasDeadTrees; }
    /// Drops the dead trees, which reorders the living ones.
    void cleanTreeList();
    /// Changes whenever trees leave the list or change places; no value is ever used twice in a process.
    std::uint64_t treeListVersion() const { return m_treeListVersion; }

    /// The 50 x 50 sapling cells, row by row from the south; null without regeneration.
    SaplingCell* saplingCells() const { return m_saplingCells.get(); }
    SaplingCell& saplingCell(const QPoint& lightCell) const;

    // The year, in this order.
    void newYear();
    /// Enters the trees in the height grid, then stamps their shade onto the light grid. Both reach into neighbouring
    /// units: by one height cell, and by SpeciesSet::maxStampOffset() light cells.
    void applyPattern();
    /// Lets every tree read its light, and sums up the leaf area anew.
    void readPattern();
    void production();
    /// Shares the intercepted light among the trees, which then grow or die. In a parallel phase the deaths are
    /// reported when all units are done; the tree list must not be cleaned before that.
    void growTrees();
    double calculateAverageAging();
    void calculateCarbonCycle();
    /// Statistics and carbon balance. Units may do this in parallel; updateForestState() then follows in list order.
    void yearEnd();
    void updateForestState();

    // What the trees and the model add up during a year.
    void addLeafArea(double leafArea, double lightResourceIndex)
    {
        m_aggregatedLeafArea += leafArea;
        m_aggregatedLRILeafArea += leafArea * lightResourceIndex;
    }
    void addLightResponse(double leafArea, double response)
    {
        m_aggregatedLightResponseLeafArea += leafArea * response;
    }
    void addTreeAging(double leafArea, double aging) { m_aging += leafArea * aging; }
    void addTreeAgingForAllTrees();
    void countHeightCell(bool stocked);

    // Statistics.
    void createStandStatistics();
    void recreateStandStatistics(bool recalculate);
    const StandAggregates& statistics() const { return m_statistics; }

    double stockableArea() const { return m_stockableArea; }           ///< m² inside the project area
    double stockedArea() const { return m_stockedArea; }               ///< m² covered by trees
    double aggregatedLeafArea() const { return m_aggregatedLeafArea; } ///< m²
    double leafAreaIndex() const { return m_stockableArea > 0.0 ? m_aggregatedLeafArea / m_stockableArea : 0.0; }
    double effectiveArea() const { return m_effectiveArea; } ///< m² of light that the canopy intercepts
    double effectiveAreaPerWLA() const { return m_effectiveAreaPerWLA; }
    double lriModifier() const { return m_lriModifier; }
    double aging() const { return m_aging; }
    /// The 90th percentile of the tallest trees of its 10 m cells, m; `irregular` when that is over twice their median.
    double topHeight(bool& irregular) const;
    double saplingCoveredArea(bool smallOnly) const; ///< m²

    double availableNitrogen() const { return m_availableNitrogen; } ///< kg/ha/yr
    /// Added to every unit's available nitrogen in the species responses, kg/ha/yr.
    static double deltaAvailableNitrogen() { return s_deltaAvailableNitrogen; }
    static void resetDeltaAvailableNitrogen() { s_deltaAvailableNitrogen = 0.0; }

    const CarbonFluxes& cumulativeCarbonFluxes() const { return m_cumulativeCarbonFluxes; }
    UnitForestState& forestState() { return m_forestState; }
    const UnitForestState& forestState() const { return m_forestState; }

    bool createDebugOutput() const { return m_createDebugOutput; }
    void setCreateDebugOutput(bool on) { m_createDebugOutput = on; }

private:
    void setupCarbonPools();
    static void readDeltaAvailableNitrogen();
    /// `reach` holds every light cell that the trees can shade.
    void castShade(const QRect& reach) const;
    double estimateStockedArea() const;
    void calculateSpeciesProduction();
    void calculateInterceptedArea();
    void addLivingTreesToStatistics();
    void sumUpSpecies();
    void warnOfInvalidAging() const;
    void calculateCarbonFluxes();
    void writeProductionDebugRows() const;

    int m_index;
    int m_id = 0;
    QRectF m_boundingBox;
    QPoint m_cornerPointOffset;
    Climate* m_climate = nullptr;
    SpeciesSet* m_speciesSet = nullptr;

    std::unique_ptr<WaterCycle> m_waterCycle;
    std::unique_ptr<Snag> m_snag;
    std::unique_ptr<Soil> m_soil;
    std::vector<std::unique_ptr<UnitSpecies>> m_unitSpecies;
    std::unique_ptr<SaplingCell[]> m_saplingCells;

    std::vector<Tree> m_trees;
    std::uint64_t m_treeListVersion;
    bool m_hasDeadTrees = false;
    bool m_treesAwaitIds = false; ///< trees added in the running parallel phase, whose ids are still to come

    double m_aggregatedLeafArea = 0.0;
    double m_aggregatedLRILeafArea = 0.0;
    double m_aggregatedLightResponseLeafArea = 0.0;
    double m_effectiveArea = 0.0;
    double m_effectiveAreaPerWLA = 0.0;
    double m_lriModifier = 0.0;
    double m_aging = 0.0; ///< a sum over leaf area while the trees grow, their mean afterwards

    int m_heightCellCount = 0;
    int m_stockedCellCount = 0;
    double m_stockedArea = 0.0;
    double m_stockableArea = 0.0;

    StandAggregates m_statistics;
    double m_availableNitrogen = 0.0;
    CarbonFluxes m_carbonFluxes;
    CarbonFluxes m_cumulativeCarbonFluxes;
    UnitForestState m_forestState;
    bool m_createDebugOutput = true;

    static inline double s_deltaAvailableNitrogen = 0.0;
};
