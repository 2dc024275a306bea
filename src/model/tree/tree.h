#pragma once

#include "core/numeric.h"

#include <QPoint>
#include <QPointF>
#include <QVariantList>

#include <cstdint>
#include <functional>

class DominantHeights;
template <class T>
class Grid;
struct HeightGridCell;
class ResourceUnit;
class Species;
class Stamp;
class UnitSpecies;

/// The bits of Tree::flags. Scripts and the table of removed trees see the same values.
enum TreeFlags : std::uint32_t {
    TreeDead = 1,
    TreeDebugging = 2,
    TreeDeadBarkBeetle = 16,
    TreeDeadWind = 32,
    TreeDeadFire = 64,
    TreeDeadKillAndDrop = 128, ///< felled and left on site
    TreeHarvested = 256,
    MarkForCut = 512,
    MarkForHarvest = 1024,
    MarkCropTree = 2048,
    MarkCropCompetitor = 4096,
    TreeAffectedDryx = 8192,
};

/// Why a tree left the living stand. Scripts see 1 << code.
enum TreeRemovalType {
    RemovedDeath = 0,
    RemovedHarvest = 1,
    RemovedDisturbance = 2,
    RemovedSalavaged = 3,
    RemovedKilled = 4,
    RemovedCutDown = 5,
};

/// The height (m) that no tree exceeds: a taller one is a slip in the input.
constexpr float tallestPlausibleHeight = 150.f;

/// The cross-section (m²) of a stem of this diameter (cm).
constexpr double basalAreaOf(double dbh)
{
    return square(dbh / 200.0) * pi;
}

/// What one year's growth of one tree yields.
struct TreeGrowthData
{
    double NPP = 0.0;      ///< net primary production, kg biomass
    double NPPAbove = 0.0; ///< its above-ground part, kg
    double NPPStem = 0.0;  ///< the part that goes into the stem, kg
    double stressIndex = 0.0;
};

/// One tree, held by value in the list of its resource unit. It moves when that list grows or is compacted: keep a
/// TreeHandle, not a pointer.
struct Tree
{
    int id = 0;
    int age = 0;          ///< years
    float dbh = 0.f;      ///< diameter at breast height, cm
    float height = 0.f;   ///< m
    QPoint positionIndex; ///< the light cell in which the stem stands
    float leafArea = 0.f; ///< m²
    float opacity = 0.f;  ///< of the crown, 0..1

    // Biomass, kg.
    float foliageMass = 0.f;
    float stemMass = 0.f;
    float branchMass = 0.f;
    float fineRootMass = 0.f;
    float coarseRootMass = 0.f;
    float reserve = 0.f;

    float lightResourceIndex = 0.f; ///< 0..1
    float lightResponse = 0.f;
    float dbhDelta = 0.f;    ///< last year's diameter increment, cm
    float stressIndex = 0.f; ///< 0..1

    const Stamp* stamp = nullptr;
    Species* species = nullptr;
    ResourceUnit* resourceUnit = nullptr;
    std::uint32_t flags = 0; ///< TreeFlags

    /// Uses up the next tree id. In a parallel task the id stays 0: ids are handed out on the model's thread, in the
    /// order of the tasks, so that they do not depend on the threads (ResourceUnit::newTree).
    Tree();
    /// A tree with an id of its own, from a list or a snapshot. Where a new tree would take an id, it uses one up all
    /// the same, so that the ids of the trees after it are those they have always been.
    explicit Tree(int givenId);

    /// The next tree id, which is then used up. Raises IException once the largest id has been given: ids never wrap.
    static int takeId();

    /// Lets the ids start at 1 again.
    static void resetStatistics();
    /// Makes sure that no later tree gets an id up to `usedId`.
    static void reserveIdsUpTo(int usedId);
    /// True for an id that no tree has been given yet: the ids of all trees lie below the next one.
    static bool isUnusedId(int id);
    static void setGrids(Grid<float>* lightGrid, Grid<HeightGridCell>* heightGrid);

    /// Derives biomass, leaf area and stamp from species, diameter and height.
    void setup();
    void setPosition(const QPointF& point);
    void setHeight(float newHeight);
    /// An age of 0 is estimated from `treeHeight`.
    void setAge(int newAge, float treeHeight);

    bool hasFlag(TreeFlags flag) const { return (flags & flag) != 0; }
    void setFlag(TreeFlags flag, bool on = true) { flags = on ? flags | flag : flags & ~flag; }
    bool isDead() const { return hasFlag(TreeDead); }

    QPointF position() const; ///< the centre of its light cell, m
    /// Whether it stands on the ground of its own unit. A tree list may put a tree on that of another, whose cells
    /// belong to another parallel task.
    bool standsOnOwnUnit() const;
    double basalArea() const { return basalAreaOf(dbh); } ///< m²
    double volume() const;                                ///< of the stem, m³
    double barkThickness() const;                         ///< cm
    float crownRadius() const;                            ///< m

    /// Appends the columns with which every debug row of a tree begins.
    void dumpList(QVariantList& row) const;

    // Competition for light. On a torus, what leaves one side of the unit enters it from the other.
    void updateHeightGrid() const;
    void updateHeightGridTorus() const;
    void applyLIP(const DominantHeights& canopy) const;
    void applyLIPTorus(const DominantHeights& canopy) const;
    void readLIF();
    void readLIFTorus();

    // Growth.
    void calcLightResponse();
    /// One year's production, growth and chance of death.
    void grow();

    // Removal. Removing a tree that is already dead does nothing. Scripts that hear of it may plant trees, so the tree
    // may have moved afterwards.
    void die(const TreeGrowthData* growth = nullptr);
    /// Harvest: the given fractions leave the site, the rest goes to the soil.
    void remove(double removeFoliage = 0.0, double removeBranch = 0.0, double removeStem = 0.0);
    /// Death by disturbance: what goes neither to the soil nor to the snags is lost.
    void removeDisturbance(double stemToSoil, double stemToSnag, double branchToSoil, double branchToSnag,
                           double foliageToSoil);

    // Losses that the tree survives, as fractions.
    void removeBiomassOfTree(double removeFoliage, double removeBranch, double removeStem);
    void removeRootBiomass(double fineRootFraction, double coarseRootFraction);

private:
    struct Allocation;

    UnitSpecies& unitSpecies() const;
    void updateLeafArea();
    void updateOpacity();
    /// Appends a debug row of the given DebugOutputType: the columns of dumpList(), then `values`.
    void writeDebugRow(int kind, const QVariantList& values) const;

    void setLightResourceIndex(float light);
    /// The light resource index, scaled so that the unit's trees together get the light that its canopy intercepts.
    double scaledLightResourceIndex() const;

    double produce();
    void partitioning(TreeGrowthData& growth);
    Allocation allocate(double npp) const;
    void shedLitter(Allocation& allocation);
    void growRoots(Allocation& allocation);
    void growFoliage(const Allocation& allocation);
    void growWood(Allocation& allocation, TreeGrowthData& growth);
    double shedSurplusWood(float& mass, double allometricMass) const;
    void grow_diameter(const TreeGrowthData& growth);
    double relativeHeightGrowth() const;
    bool mortality(const TreeGrowthData& growth);
    /// Seeds and root suckers in the cells around it.
    void reproduce() const;

    void markDead();
    /// Leaves a sprout on the stump, if the species can.
    void resprout() const;
    /// Tells the engines, the modules and the removal outputs, always on the model's thread, and then hands the tree,
    /// as they have left it, to `afterwards`.
    void notifyRemoval(TreeRemovalType reason, std::function<void(const Tree&)> afterwards = {}) const;

    static inline Grid<float>* s_lightGrid = nullptr;
    static inline Grid<HeightGridCell>* s_heightGrid = nullptr;
};
