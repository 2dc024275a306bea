#pragma once

struct SaplingStatistics;
struct Tree;
struct TreeGrowthData;
class UnitSpecies;

/// Sums and means over trees and saplings: of one species on a unit, of a whole unit, or of the landscape. Values are
/// added up first; calculate() then derives the means and, for a species on a unit, scales the sums to the hectare.
struct StandAggregates
{
    const UnitSpecies* unitSpecies = nullptr; ///< the owner; null for a whole unit or the landscape

    double count = 0.0;
    double sumDbh = 0.0;          ///< cm
    double sumHeight = 0.0;       ///< m
    double basalArea = 0.0;       ///< m²
    double volume = 0.0;          ///< m³
    double totalProduction = 0.0; ///< m³, standing or removed since the start
    double avgDbh = 0.0;          ///< cm
    double avgHeight = 0.0;       ///< m
    double leafAreaIndex = 0.0;   ///< m² of leaves until calculate() turns it into the index

    // Net primary production, kg biomass.
    double NPP = 0.0;
    double NPPAbove = 0.0;
    double NPPSaplings = 0.0;

    double cohortCount = 0.0;
    double saplingCount = 0.0; ///< stems taller than 1.3 m
    double saplingAgeSum = 0.0;
    double saplingAge = 0.0; ///< years
    double LAISaplings = 0.0;
    double basalAreaSaplings = 0.0; ///< m²

    // Carbon and nitrogen, kg. The stem includes the reserve.
    double cStem = 0.0;
    double cFoliage = 0.0;
    double cBranch = 0.0;
    double cCoarseRoot = 0.0;
    double cFineRoot = 0.0;
    double nStem = 0.0;
    double nFoliage = 0.0;
    double nBranch = 0.0;
    double nCoarseRoot = 0.0;
    double nFineRoot = 0.0;
    double cRegeneration = 0.0;
    double nRegeneration = 0.0;

    void add(const Tree& tree, const TreeGrowthData* growth = nullptr);
    /// The production of a tree that has died this year.
    void addNPP(const TreeGrowthData& growth);
    void addSaplings(const SaplingStatistics& saplings);
    void add(const StandAggregates& other);
    void calculate();

    void addAreaWeighted(const StandAggregates& other, double weight);
    void calculateAreaWeighted();

    void clear();
    /// Keeps the production and the saplings.
    void clearOnlyTrees();
};
