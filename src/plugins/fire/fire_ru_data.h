#pragma once

class ProjectXml;
class ResourceUnit;

/// What the latest fire did on one resource unit.
struct FireDamage
{
    int nCells = 0; ///< fire cells that burned
    int nTrees = 0; ///< living trees on them
    int nTreesDied = 0;
    double totalBasalArea = 0.0; ///< m²
    double diedBasalArea = 0.0;  ///< m²

    // Burned fuel, kg on the unit's hectare.
    double fuelMoss = 0.0;
    double fuelForestFloor = 0.0;
    double fuelDWD = 0.0; ///< downed woody debris

    // Sums over the burned cells while the fire spreads, their means afterwards.
    double crownKill = 0.0; ///< 0..1
    double avgDbh = 0.0;    ///< cm, capped as for the crown kill

    double burnedFuel() const { return fuelDWD + fuelForestFloor + fuelMoss; }
};

/// The fire regime and the fire history of one resource unit. All is 0 where there is no unit.
struct FireRUData
{
    const ResourceUnit* ru = nullptr;

    double KBDIref = 0.0;                 ///< the drought index at which fires come at their return interval
    double rFireSuppression = 0.0;        ///< divides the odds of an ignition
    double rLand = 0.0;                   ///< multiplies the probability that fire spreads from here
    double meanAnnualPrecipitation = 0.0; ///< mm
    double averageFireSize = 0.0;         ///< m²
    double minFireSize = 0.0;             ///< m²
    double maxFireSize = 0.0;             ///< m²
    double baseIgnitionProb = 0.0;        ///< of one fire cell in one year
    double fireExtinctionProb = 0.0;      ///< that a cell which has caught fire goes out

    double KBDI = 0.0; ///< the drought index of the year, 0..1

    int nFire = 0; ///< fires that have burned here
    int lastFireYear = 0;
    int fireId = 0; ///< of the latest fire if that has touched the unit, else 0
    FireDamage damage;

    /// Reads the regime from the element "modules.fire", which the environment has set for `unit`.
    void setup(const ResourceUnit& unit, const ProjectXml& xml);
};
