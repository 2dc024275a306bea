#pragma once

#include "core/expression/expression.h"
#include "model/species/species_parameters.h"
#include "model/species/stamp_container.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

class SeedDispersal;
class SpeciesSet;
struct Tree;

/// One tree species: a row of the species table with its stamps, formulas and seed dispersal. Its species set owns it.
class Species
{
public:
    Species(SpeciesSet& set, int index);
    ~Species();

    /// Reads the row of the species table on which the set stands.
    void setup();

    const QString& id() const { return m_id; } ///< the short name, such as "piab"
    const QString& name() const { return m_name; }
    const QString& displayColor() const { return m_displayColor; } ///< "#rrggbb"
    int index() const { return m_index; }                          ///< position in its set
    SpeciesSet& speciesSet() const { return m_set; }
    bool isConiferous() const { return m_isConiferous; }
    bool isEvergreen() const { return m_isEvergreen; }

    const StampContainer& stamps() const { return m_stamps; }
    const Stamp* stamp(float dbh, float height) const { return m_stamps.stamp(dbh, height); }

    // Biomass (kg) of a tree of the given diameter (cm).
    double biomassFoliage(double dbh) const { return m_foliage.biomass(dbh); }
    double biomassStem(double dbh) const { return m_stem.biomass(dbh); }
    double biomassRoot(double dbh) const { return m_root.biomass(dbh); } ///< coarse roots
    double biomassBranch(double dbh) const { return m_branch.biomass(dbh); }
    const Allometry& foliageAllometry() const { return m_foliage; }
    const Allometry& stemAllometry() const { return m_stem; }
    const Allometry& branchAllometry() const { return m_branch; }
    /// The share of new wood that goes into the stem; the rest goes into the branches.
    double stemFraction(double dbh) const;

    double specificLeafArea() const { return m_specificLeafArea; } ///< m²/kg
    double finerootFoliageRatio() const { return m_finerootFoliageRatio; }
    double barkThickness() const { return m_barkThickness; } ///< cm per cm of diameter
    double cnFoliage() const { return m_cnFoliage; }
    double cnFineRoot() const { return m_cnFineRoot; }
    double cnWood() const { return m_cnWood; }
    double turnoverLeaf() const { return m_turnoverLeaf; } ///< per year
    double turnoverRoot() const { return m_turnoverRoot; } ///< per year
    double woodDensity() const { return m_woodDensity; }   ///< kg/m³
    double volumeFactor() const { return m_volumeFactor; } ///< stem volume / (diameter² × height)

    // The height-diameter ratio of new growth in full light and in deep shade.
    double hdLow(double dbh) const { return m_hdLow.calculate(dbh); }
    double hdHigh(double dbh) const { return m_hdHigh.calculate(dbh); }

    // Decay of dead wood and litter.
    double snagKSW() const { return m_snagKSW; }           ///< per year, standing dead wood
    double snagHalfLife() const { return m_snagHalfLife; } ///< years until half of the snags have fallen
    double snagKYL() const { return m_snagKYL; }           ///< per year, litter
    double snagKYR() const { return m_snagKYR; }           ///< per year, downed wood

    // Aging and mortality.
    double maximumAge() const { return m_maximumAge; }       ///< years
    double maximumHeight() const { return m_maximumHeight; } ///< m
    /// The share of its production that is left to a tree of this height (m) and age, 0..1.
    double aging(float height, int age) const;
    int estimateAge(float height) const;
    double intrinsicDeathProbability() const { return m_intrinsicDeathProbability; } ///< per year
    /// The probability of dying within a year, by chance or from stress.
    double deathProbability(double stressIndex) const;

    // Responses to the environment.
    double respVpdExponent() const { return m_respVpdExponent; }
    double respTempMin() const { return m_respTempMin; }             ///< °C
    double respTempMax() const { return m_respTempMax; }             ///< °C
    double respNitrogenClass() const { return m_respNitrogenClass; } ///< 1..3
    int phenologyClass() const { return m_phenologyClass; }
    double maxCanopyConductance() const { return m_maxCanopyConductance; } ///< m/s
    double psiMin() const { return m_psiMin; }                             ///< MPa, never positive
    double lightResponseClass() const { return m_lightResponseClass; }     ///< 1 (needs light) .. 5 (bears shade)

    // Regeneration.
    const SeedParameters& seedParameters() const { return m_seedParameters; }
    const EstablishmentParameters& establishmentParameters() const { return m_establishmentParameters; }
    const SaplingGrowthParameters& saplingGrowthParameters() const { return m_saplingGrowthParameters; }
    SeedDispersal* seedDispersal() const { return m_seedDispersal.get(); } ///< null without regeneration
    void setSeedDispersal(std::unique_ptr<SeedDispersal> seedDispersal);
    /// Draws whether this is a seed year.
    void newYear();
    bool isSeedYear() const { return m_isSeedYear; }
    /// Draws whether a tree of this age keeps its seeds until a fire opens the cones.
    bool isTreeSerotinous(int age) const;
    /// Enters a mature tree in the map of seed sources.
    void seedProduction(const Tree& tree);

private:
    void readStamps();
    void readBiomass();
    void readWood();
    void readAgingAndMortality();
    void readResponses();
    void readSeeds();
    void readEstablishment();
    void readSaplings();

    QString textVar(const char* column) const;
    /// A yes/no column: true for 1, "true" and "True". Any text but those, 0, "false", "False" and an empty field is
    /// read as false, and said on the console.
    bool yesNoVar(const char* column) const;
    /// Parses the formula of the column into `formula`; one that cannot be parsed raises an IException that names the
    /// table, the species and the column.
    void parseVar(Expression& formula, const char* column) const;
    // Numbers of the row: text that is no number, NULL, NaN and infinity raise an IException that names the table,
    // the species, the column and the value; so do values out of range.
    double doubleVar(const char* column) const;
    int intVar(const char* column) const;
    /// Where a zero is refused: here, or by a check of several columns with a message of its own.
    enum ZeroCheck { ZeroCheckedHere, ZeroCheckedLater };
    /// A magnitude that no tree has at 0 or below.
    double positiveVar(const char* column, ZeroCheck zero = ZeroCheckedHere) const;
    /// A magnitude, rate or share that no tree has below 0; 0 may mean "none".
    double nonNegativeVar(const char* column) const;
    /// Raises IException for the first of these columns that holds 0.
    void refuseZero(std::initializer_list<std::pair<double, const char*>> values) const;
    [[noreturn]] void refuse(const char* column, double value, const QString& reason) const;
    QString place(const char* column) const;

    SpeciesSet& m_set;
    int m_index;
    QString m_id;
    QString m_name;
    QString m_displayColor;
    bool m_isConiferous = false;
    bool m_isEvergreen = false;

    Allometry m_foliage;
    Allometry m_stem;
    Allometry m_root;
    Allometry m_branch;
    double m_specificLeafArea = 0.0;
    double m_finerootFoliageRatio = 0.0;
    double m_barkThickness = 0.0;
    double m_cnFoliage = 0.0;
    double m_cnFineRoot = 0.0;
    double m_cnWood = 0.0;
    double m_turnoverLeaf = 0.0;
    double m_turnoverRoot = 0.0;
    double m_woodDensity = 0.0;
    double m_volumeFactor = 0.0;
    Expression m_hdLow;
    Expression m_hdHigh;

    double m_snagKSW = 0.0;
    double m_snagHalfLife = 0.0;
    double m_snagKYL = 0.0;
    double m_snagKYR = 0.0;

    double m_maximumAge = 0.0;
    double m_maximumHeight = 0.0;
    Expression m_aging;
    double m_intrinsicDeathProbability = 0.0;
    double m_probStress = 0.0;

    double m_respVpdExponent = 0.0;
    double m_respTempMin = 0.0;
    double m_respTempMax = 0.0;
    double m_respNitrogenClass = 0.0;
    int m_phenologyClass = 0;
    double m_maxCanopyConductance = 0.0;
    double m_psiMin = 0.0;
    double m_lightResponseClass = 0.0;

    SeedParameters m_seedParameters;
    EstablishmentParameters m_establishmentParameters;
    SaplingGrowthParameters m_saplingGrowthParameters;
    Expression m_serotiny;
    bool m_hasSerotiny = false;
    bool m_isSeedYear = false;
    std::unique_ptr<SeedDispersal> m_seedDispersal;

    StampContainer m_stamps;
};
