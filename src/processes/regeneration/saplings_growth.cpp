#include "processes/regeneration/saplings.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/seed_dispersal.h"

#include <QDebug>
#include <QVarLengthArray>

namespace {

/// The yearly probability of being browsed: the browsing pressure multiplies the odds of the species.
double browsingProbability(double speciesProbability, double pressure)
{
    return pressure * speciesProbability / (1.0 - speciesProbability + pressure * speciesProbability);
}

/// Where a cohort grows.
struct Site
{
    SaplingCell& cell;
    QPoint pixel;
    HeightGridCell& canopy;
    float light; ///< at the top of the canopy
    int cohorts; ///< that shared the cell when the year began
};

/// What all cohorts of one species on a unit have in common this year.
struct GrowingSpecies
{
    UnitSpecies* record = nullptr; ///< null until the first cohort is met
    const Species* species = nullptr;
    const SaplingGrowthParameters* parameters = nullptr;
    double environment = 0.0; ///< growth on this site relative to the species' potential, 0..1
    double browsingProbability = 0.0;
};

/// Draws the chance of death and counts the years of stress.
bool dies(SaplingCohort& cohort, const GrowingSpecies& species, double relativeGrowth)
{
    const bool diesByChance = species.species->intrinsicDeathProbability() > drandom();
    const bool stressed = relativeGrowth < species.parameters->sapStressThreshold;
    cohort.stress_years = stressed ? cohort.stress_years + 1 : 0;
    return diesByChance || (stressed && cohort.stress_years > species.parameters->sapMaxStressYears);
}

/// The stems that fit on the cell, rounded at random, but at least one.
int drawTreeCount(double stems)
{
    const int whole = static_cast<int>(stems);
    return stems - whole > drandom() || whole == 0 ? whole + 1 : whole;
}

/// Books the cohort as dead and frees its slot.
void kill(SaplingCohort& cohort, UnitSpecies& record)
{
    record.saplingStats().addDied(record.species()->saplingGrowthParameters().dbh(cohort.height));
    cohort.clear();
}

void writeDebugRow(const UnitSpecies& record)
{
    const ResourceUnit& unit = *record.resourceUnit();
    const SaplingStatistics& saplings = record.saplingStats();
    GlobalSettings& hub = GlobalSettings::instance();
    if (hub.isDebugEnabled(DebugSaplingGrowth) && unit.createDebugOutput() && saplings.livingCohorts != 0)
        hub.debugList(unit.index(), DebugSaplingGrowth)
            << record.species()->id() << unit.index() << unit.id() << saplings.livingCohorts << saplings.averageHeight
            << saplings.averageAge << saplings.averageDeltaHPot << saplings.averageDeltaHRealized << saplings.added
            << saplings.addedVegetative << saplings.died << saplings.recruited
            << record.species()->saplingGrowthParameters().sapReferenceRatio << saplings.carbonLiving.C
            << saplings.carbonGain.C;
}

} // namespace

/// One year in the life of the cohorts of one resource unit.
class Saplings::UnitGrowth
{
public:
    UnitGrowth(Saplings& layer, ResourceUnit& unit)
        : m_layer(layer), m_unit(unit), m_species(static_cast<int>(unit.unitSpecies().size()))
    {}

    void growCell(int cellIndex);

private:
    const GrowingSpecies& speciesOf(const SaplingCohort& cohort);
    bool growSapling(SaplingCohort& cohort, const Site& site);
    double relativeGrowth(const SaplingCohort& cohort, const Site& site, const GrowingSpecies& species,
                          double potentialIncrement) const;
    bool isBrowsed(SaplingCohort& cohort, const GrowingSpecies& species) const;
    void reproduce(const SaplingCohort& cohort, const Site& site, const GrowingSpecies& species, double stems);
    void recruit(SaplingCohort& cohort, const Site& site, const GrowingSpecies& species);
    float scatter(double dimension) const;

    Saplings& m_layer;
    ResourceUnit& m_unit;
    QVarLengthArray<GrowingSpecies, 64> m_species; ///< by species index
};

void Saplings::saplingGrowth(ResourceUnit* unit)
{
    UnitGrowth growth(*this, *unit);
    for (int i = 0; i < saplingCellsPerUnit; ++i)
        growth.growCell(i);

    RunStatistics& run = GlobalSettings::instance().runStatistics();
    for (const auto& record : unit->unitSpecies()) {
        SaplingStatistics& saplings = record->saplingStats();
        saplings.calculate(record->species(), unit, false);
        record->statistics().addSaplings(saplings);
        run.saplingCount += saplings.livingCohorts;
        run.newSaplings += saplings.added;
        writeDebugRow(*record);
    }
}

void Saplings::UnitGrowth::growCell(int cellIndex)
{
    SaplingCell& cell = m_unit.saplingCells()[cellIndex];
    const int cohorts = cell.occupiedSlots();
    if (cohorts == 0 || !cell.isValid())
        return;

    Model& model = m_layer.m_model;
    const QPoint pixel = pixelOfCell(&m_unit, cellIndex);
    const Site site{cell, pixel, model.heightGrid().valueAtIndex(heightCellOf(pixel)),
                    model.lightGrid().valueAtIndex(pixel), cohorts};
    if (site.canopy.height == 0.f)
        throw IException(QString("growSapling: height grid at %1/%2 has value 0").arg(pixel.x()).arg(pixel.y()));

    bool slotsFreed = false;
    for (SaplingCohort& cohort : cell.saplings)
        if (cohort.isOccupied())
            slotsFreed |= growSapling(cohort, site);
    if (slotsFreed)
        cell.checkState();
}

const GrowingSpecies& Saplings::UnitGrowth::speciesOf(const SaplingCohort& cohort)
{
    GrowingSpecies& known = m_species[cohort.species_index];
    if (!known.record) {
        UnitSpecies& record = *m_unit.unitSpecies()[cohort.species_index];
        record.calculate(true);
        const SaplingGrowthParameters& parameters = record.species()->saplingGrowthParameters();
        known = {&record, record.species(), &parameters, record.prod3PG().fEnvYr(),
                 browsingProbability(parameters.browsingProbability, m_layer.m_browsingPressure)};
    }
    return known;
}

/// True when the cohort has left its slot, dead or as trees.
bool Saplings::UnitGrowth::growSapling(SaplingCohort& cohort, const Site& site)
{
    const GrowingSpecies& species = speciesOf(cohort);
    const double potentialIncrement =
        species.parameters->sapHeightGrowthPotential.calculate(cohort.height) - cohort.height;
    const double unbrowsedGrowth = relativeGrowth(cohort, site, species, potentialIncrement);
    const double growth = isBrowsed(cohort, species) ? 0.0 : unbrowsedGrowth;
    if (dies(cohort, species, growth)) {
        kill(cohort, *species.record);
        return true;
    }

    const auto increment = static_cast<float>(growth * potentialIncrement);
    cohort.height += increment;
    ++cohort.age;
    if (cohort.height > recruitmentHeight) {
        recruit(cohort, site, species);
        return true;
    }

    const double stems = species.parameters->representedStemNumber(cohort.height) / site.cohorts;
    SaplingStatistics& statistics = species.record->saplingStats();
    statistics.addLiving(cohort, stems);
    statistics.tallCohorts += cohort.height > breastHeight;
    statistics.averageDeltaHPot += static_cast<float>(potentialIncrement);
    statistics.averageDeltaHRealized += increment;

    if (cohort.age > species.species->seedParameters().maturityYears)
        reproduce(cohort, site, species, stems);
    site.canopy.raiseMaxTreeHeight(cohort.height);
    return false;
}

/// The share of its potential height increment that site and light leave to a cohort; sprouts get more.
double Saplings::UnitGrowth::relativeGrowth(const SaplingCohort& cohort, const Site& site,
                                            const GrowingSpecies& species, double potentialIncrement) const
{
    const SpeciesSet& speciesSet = *m_unit.speciesSet();
    const double lightResourceIndex = speciesSet.lriCorrection(site.light, cohort.height / site.canopy.height);
    const double lightResponse = speciesSet.lightResponse(lightResourceIndex, species.species->lightResponseClass());
    const double growth = species.environment * lightResponse;
    if (potentialIncrement < 0.0 || !isFraction(lightResourceIndex) || !isFraction(growth))
        qDebug() << "invalid values in Sapling::growSapling";
    return cohort.hasFlag(SaplingSprout) ? growth * species.parameters->sapSproutGrowth : growth;
}

/// Whether game, or a disturbance that has flagged the cohort, takes this year's shoot.
bool Saplings::UnitGrowth::isBrowsed(SaplingCohort& cohort, const GrowingSpecies& species) const
{
    constexpr float browsingReach = 2.f; // m
    const bool flagged = cohort.hasFlag(SaplingBrowsed);
    cohort.setFlag(SaplingBrowsed, false);
    const bool withinReach = m_layer.m_browsingPressure > 0.0 && cohort.height <= browsingReach;
    return (withinReach && species.browsingProbability > drandom()) || flagged;
}

/// A mature cohort bears seeds and may spread by suckers.
void Saplings::UnitGrowth::reproduce(const SaplingCohort& cohort, const Site& site, const GrowingSpecies& species,
                                     double stems)
{
    if (SeedDispersal* dispersal = species.species->seedDispersal()) {
        const double foliage = stems * species.species->biomassFoliage(species.parameters->dbh(cohort.height));
        dispersal->setSaplingTree(site.pixel, static_cast<float>(foliage));
    }
    m_layer.vegetativeSpread(*species.species, site.cell, site.pixel);
}

/// Turns the cohort into trees, which outshade the other cohorts of the cell.
void Saplings::UnitGrowth::recruit(SaplingCohort& cohort, const Site& site, const GrowingSpecies& species)
{
    const double dbh = species.parameters->dbh(cohort.height);
    for (int trees = drawTreeCount(species.parameters->stemsPerCell(dbh)); trees > 0; --trees) {
        Tree& tree = m_unit.newTree();
        tree.positionIndex = site.pixel;
        tree.dbh = scatter(dbh);
        tree.setHeight(scatter(cohort.height));
        tree.species = species.record->species();
        tree.setAge(cohort.age, cohort.height);
        tree.setup();
        species.record->statistics().add(tree);
    }
    species.record->saplingStats().addRecruited(*species.species, dbh);

    cohort.clear();
    for (SaplingCohort& other : site.cell.saplings)
        if (other.isOccupied())
            kill(other, *other.resourceUnitSpecies(&m_unit));
}

/// Recruits differ a little from the mean of their cohort.
float Saplings::UnitGrowth::scatter(double dimension) const
{
    const double variation = m_layer.m_recruitmentVariation;
    return static_cast<float>(dimension * (1.0 - variation + 2.0 * variation * drandom()));
}
