#pragma once

#include "processes/soil/cn_pool.h"

#include <QVariantList>

#include <array>

class ResourceUnit;
class Species;
struct Tree;

constexpr int snagClassCount = 3;
constexpr int otherWoodPoolCount = 5;

/// The standing dead trees of one diameter class.
struct SnagClass
{
    CNPool SWD; ///< standing woody debris, kg; its rate applies once it has reached the soil
    double numberOfSnags = 0.0;
    double avgDbh = 0.0;         ///< cm
    double avgHeight = 0.0;      ///< m
    double avgVolume = 0.0;      ///< m³
    double timeSinceDeath = 0.0; ///< years
    double ksw = 0.0;            ///< decay rate while standing, 1/yr
    double halfLife = 0.0;       ///< years until half of them have fallen
};

/// The dead wood that a unit carries from year to year, and a snapshot stores. Pools in kg on the unit.
struct SnagState
{
    double climateFactor = 0.0; ///< of decomposition in the last year
    std::array<SnagClass, snagClassCount> classes;
    CNPair totalSWD; ///< as of the last yearly step
    /// Branches and coarse roots of dead trees; each year one of these pools reaches the soil.
    std::array<CNPool, otherWoodPoolCount> otherWood;
    int branchCounter = 0; ///< the pool whose turn is next
    double otherAbovegroundFraction = 0.0;
};

/// What has moved since the year began, kg on the unit.
struct SnagFluxes
{
    CNPool labileFlux;     ///< litter for the soil
    CNPool refractoryFlux; ///< wood for the soil
    double labileAbovegroundC = 0.0;
    double refractoryAbovegroundC = 0.0;
    CNPair totalIn;            ///< into standing dead wood and other wood
    CNPair SWDtoDWD;           ///< snags that fell or were cut
    CNPair totalToAtm;         ///< released by decay (carbon only)
    CNPair totalToExtern;      ///< parts of dead trees that left the site
    CNPair totalToDisturbance; ///< dead wood that was removed
};

/// The dead wood of the resource unit that owns it, as long as it is not part of the soil, and the collector of
/// everything that plants pass to the soil during a year. Biomass, carbon and nitrogen are in kg on the unit.
class Snag
{
public:
    /// The diameters (cm) that part the three classes, for all units.
    static void setupThresholds(double lowerDbh, double upperDbh);

    /// Reads the initial state per hectare from the project settings.
    void setup(const ResourceUnit* unit);
    /// Brings the initial state to the unit's stockable area, once that is known.
    void scaleInitialState();

    void newYear();
    /// Lets the dead wood decay and fall. Afterwards fluxes() holds the soil's input of the year.
    void calculateYear();
    /// The factor by which the year's warmth and moisture speed up decomposition.
    double calculateClimateFactors();

    /// Distributes a dead tree by fractions of its parts. Roots always stay; what goes nowhere leaves the site.
    void addBiomassPools(const Tree& tree, double stemToSnag, double stemToSoil, double branchToSnag,
                         double branchToSoil, double foliageToSoil);
    void addMortality(const Tree& tree) { addBiomassPools(tree, 1.0, 0.0, 1.0, 0.0, 1.0); }
    void addHarvest(const Tree& tree, double removeStem, double removeBranch, double removeFoliage)
    {
        addBiomassPools(tree, 0.0, 1.0 - removeStem, 0.0, 1.0 - removeBranch, 1.0 - removeFoliage);
    }

    // Direct input to the soil.
    void addTurnoverLitter(const Species* species, double foliageBiomass, double fineRootBiomass);
    void addTurnoverWood(const Species* species, double woodyBiomass);
    void addToSoil(const Species* species, const CNPair& wood, const CNPair& litter, double woodAbovegroundC,
                   double litterAbovegroundC);
    /// All of it counts as above ground.
    void addToSoilFlux(const CNPool& refractory, const CNPool& labile);

    /// Cuts down that fraction of the snags and their branches and leaves it on the ground.
    void management(double factor);
    /// Takes that fraction of all dead wood off the site.
    void removeCarbon(double factor);

    const SnagState& state() const { return m_state; }
    /// Also recomputes totalOther() and totalSnagCarbon().
    void setState(const SnagState& state);
    const SnagFluxes& fluxes() const { return m_fluxes; }

    // As of the last yearly step.
    double climateFactor() const { return m_state.climateFactor; }
    const CNPair& totalSWD() const { return m_state.totalSWD; }
    const CNPair& totalOther() const { return m_totalOther; }
    double totalSnagCarbon() const { return m_totalSnagCarbon; }

    /// Whether there is neither dead wood nor any input for the soil.
    bool isEmpty() const;

    /// The leaves that broadleaved trees have shed since the water cycle last ran; they smother moss.
    double deciduousFoliageLitter() const { return m_deciduousFoliageLitter; }
    void resetDeciduousFoliageLitter() { m_deciduousFoliageLitter = 0.0; }

    QVariantList debugList() const;

private:
    /// The stems that died this year; they join their class in the yearly step.
    struct NewSnags
    {
        CNPool toSWD;
        double kswInput = 0.0; ///< 1/yr
    };

    static constexpr double sharePerOtherWoodPool = 1.0 / otherWoodPoolCount;

    static int classOf(double dbh);
    void addOtherWood(const Species& species, double branches, double coarseRoots);
    void addStandingStem(const Tree& tree, double stemBiomass, double fraction);
    void dropFoliage(const Species& species, double biomass);
    void dropToGround(const CNPool& wood);
    void fellSnags(SnagClass& snags, double fraction);

    void dropOtherWood();
    void decay(CNPair& pool, double rate);
    void advanceClass(int index);
    void sumPools();

    const ResourceUnit* m_unit = nullptr;
    SnagState m_state;
    std::array<NewSnags, snagClassCount> m_newSnags;
    SnagFluxes m_fluxes;
    CNPair m_totalOther;
    double m_totalSnagCarbon = 0.0;
    double m_deciduousFoliageLitter = 0.0;

    static inline double s_lowerDbh = -1.0;
    static inline double s_upperDbh = 0.0;
    static inline std::array<double, snagClassCount> s_carbonThresholds{}; ///< kg in a snag, below which all fall
};
