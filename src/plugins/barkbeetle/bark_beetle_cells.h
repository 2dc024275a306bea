#pragma once

/// Breeding material on a pixel. The numbers are those of the layer "deadwood".
enum class Deadwood : unsigned char {
    None = 0,
    Vicinity = 5,  ///< within two pixels of either kind below
    TrapTrees = 8, ///< hosts that were felled and left on site
    Windthrow = 10,
};

/// One 10 m pixel of the bark beetle module.
struct BarkBeetleCell
{
    float backgroundInfestationProbability = 0.f; ///< that an outbreak starts here within a year

    // The thickest living host tree.
    float dbh = 0.f; ///< cm; 0 without one
    float treeStress = 0.f;

    bool infested = false; ///< beetles breed here, and will kill the hosts when they fly out
    bool killed = false;   ///< in the latest run
    Deadwood deadwood = Deadwood::None;
    int killedIteration = 0;  ///< the generation that killed the pixel in the latest run, from 1
    float outbreakYear = 0.f; ///< in which the outbreak that has reached the pixel began

    // Arriving cohorts.
    int n = 0;                   ///< of the present generation; scripts may use it for values of their own
    float outbreakYearSum = 0.f; ///< over these
    int nLanded = 0;             ///< of the whole run
    float pColonize = 0.f;       ///< the best chance that they had this year

    // Since the simulation began.
    int nEvents = 0;
    float sumVolume = 0.f; ///< m³ of killed trees

    /// Whether beetles could settle here.
    bool isHost() const { return dbh > 0.f && killedIteration == 0 && !infested; }

    void infest(float yearOfOutbreak)
    {
        infested = true;
        killedIteration = 0;
        n = 0;
        outbreakYear = yearOfOutbreak;
    }
};

/// One resource unit of the bark beetle module.
struct BarkBeetleRUCell
{
    double generations = 0.0;    ///< of this year; a half stands for the sister brood of the last one
    bool addSisterBrood = false; ///< whether there is such a half
    int coldDays = 0;            ///< of the last winter
    int coldDaysLate = 0;        ///< of this year from midsummer on, which count for the next winter

    bool scanned = false; ///< its pixels show this year's hosts
    bool hasKilledPixels = false;
    int infestedPixels = 0; ///< before the beetles fly
};

/// The totals of one run of the bark beetle module. Unless a name says otherwise they count pixels.
struct BarkBeetleStatistics
{
    int maxGenerations = 0; ///< the most whole generations on any unit
    int infestedAtStart = 0;
    int winterMortality = 0;
    int backgroundActivations = 0;
    int stormActivations = 0;
    int spreadCohorts = 0; ///< also those that sanitation has stopped
    int landedCohorts = 0;
    int landedPixels = 0;
    int newlyInfested = 0;
    int killedPixels = 0;
    int maxKilledIteration = 0;
    int killedTrees = 0;
    double killedBasalArea = 0.0; ///< m²
    double killedVolume = 0.0;    ///< m³
};
