// How a species reads its row of the species table.

#include "model/species/species.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/project_xml.h"
#include "model/species/species_set.h"
#include "processes/regeneration/external_seeds.h"
#include "processes/regeneration/sapling_cell.h"

#include <QDebug>

#include <cmath>

namespace {

/// The setting is one number for all species, or pairs of a species id and its number. A number such as 1e-3 is one
/// part.
double adultSproutProbability(const ProjectXml& xml, const QString& speciesId)
{
    const QString key = "model.species.sprouting.adultSproutProbability";
    const QStringList parts = settingWords(xml.value(key));
    if (parts.size() == 1)
        return xml.numberIn(key, parts.first());
    const int position = parts.indexOf(speciesId);
    if (position < 0)
        return 0.0;
    const QString number = parts.value(position + 1); // none after the last id: 0
    const double probability = number.isEmpty() ? 0.0 : xml.numberIn(key, number);
    qDebug() << "enabled species specific sprouting probability for" << speciesId << ": p=" << probability;
    return probability;
}

} // namespace

void Species::setup()
{
    m_id = textVar("shortName");
    m_name = textVar("name");
    m_displayColor = '#' + textVar("displayColor");
    readStamps();
    m_isConiferous = m_set.var("isConiferous").toBool();
    m_isEvergreen = m_set.var("isEvergreen").toBool();
    readBiomass();
    readWood();
    readAgingAndMortality();
    readResponses();
    readSeeds();
    readEstablishment();
    readSaplings();
}

void Species::readStamps()
{
    GlobalSettings& global = GlobalSettings::instance();
    m_stamps.load(global.path(textVar("LIPFile"), "lip"));
    m_stamps.attachReaderStamps(m_set.readerStamps());
    if (global.settings().paramValueBool("debugDumpStamps", false))
        qDebug().noquote() << m_stamps.dump();
}

void Species::readBiomass()
{
    m_foliage = {doubleVar("bmFoliage_a"), doubleVar("bmFoliage_b")};
    m_stem = {doubleVar("bmWoody_a"), doubleVar("bmWoody_b")};
    m_root = {doubleVar("bmRoot_a"), doubleVar("bmRoot_b")};
    m_branch = {doubleVar("bmBranch_a"), doubleVar("bmBranch_b")};
    m_specificLeafArea = doubleVar("specificLeafArea");
    m_finerootFoliageRatio = doubleVar("finerootFoliageRatio");
    m_barkThickness = doubleVar("barkThickness");

    m_cnFoliage = doubleVar("cnFoliage");
    m_cnFineRoot = doubleVar("cnFineRoot");
    m_cnWood = doubleVar("cnWood");
    if (m_cnFineRoot * m_cnFoliage * m_cnWood == 0.0)
        throw IException(QString("Error setting up species %1: CN ratio is 0.").arg(m_id));

    m_turnoverLeaf = doubleVar("turnoverLeaf");
    m_turnoverRoot = doubleVar("turnoverRoot");
}

void Species::readWood()
{
    constexpr double largestTabulatedDbh = 100.0; // cm
    m_hdLow.setAndParse(textVar("HDlow"));
    m_hdHigh.setAndParse(textVar("HDhigh"));
    m_hdLow.linearize(0.0, largestTabulatedDbh);
    m_hdHigh.linearize(0.0, largestTabulatedDbh);

    m_woodDensity = doubleVar("woodDensity");
    m_volumeFactor = doubleVar("formFactor") * (pi / 4.0);
    m_snagKSW = doubleVar("snagKSW");
    m_snagHalfLife = doubleVar("snagHalfLife");
    m_snagKYL = doubleVar("snagKYL");
    m_snagKYR = doubleVar("snagKYR");

    for (double required : {m_foliage.a, m_foliage.b, m_root.a, m_root.b, m_stem.a, m_stem.b, m_branch.a, m_branch.b,
                            m_woodDensity, m_volumeFactor, m_specificLeafArea, m_finerootFoliageRatio})
        if (required == 0.0)
            throw IException(QString("Error setting up species %1: one value is NULL in database.").arg(m_id));
}

void Species::readAgingAndMortality()
{
    m_maximumAge = doubleVar("maximumAge");
    m_maximumHeight = doubleVar("maximumHeight");
    m_aging.setAndParse(textVar("aging"));
    m_aging.linearize(0.0, 1.0);
    if (m_maximumAge * m_maximumHeight == 0.0)
        throw IException(QString("Error setting up species %1:invalid aging parameters.").arg(m_id));

    const double shareReachingMaximumAge = doubleVar("probIntrinsic");
    m_probStress = doubleVar("probStress");
    if (shareReachingMaximumAge * m_probStress == 0.0)
        throw IException(QString("Error setting up species %1: invalid mortality parameters.").arg(m_id));
    m_intrinsicDeathProbability = 1.0 - std::pow(shareReachingMaximumAge, 1.0 / m_maximumAge);
    if (GlobalSettings::logLevelInfo())
        qDebug() << "species" << m_name << "probStress" << m_probStress
                 << "resulting probability:" << m_intrinsicDeathProbability;
}

void Species::readResponses()
{
    m_respVpdExponent = doubleVar("respVpdExponent");
    if (m_respVpdExponent >= 0.0)
        throw IException("Error: vpd exponent >=0 for species (must be a negative value).");

    m_respTempMin = doubleVar("respTempMin");
    m_respTempMax = doubleVar("respTempMax");
    if (m_respTempMax == 0.0 || m_respTempMax <= m_respTempMin)
        throw IException("temperature response parameters invalid for species");

    m_respNitrogenClass = doubleVar("respNitrogenClass");
    if (m_respNitrogenClass < 1.0 || m_respNitrogenClass > 3.0)
        throw IException("nitrogen class invalid (must be >=1 and <=3) for species");

    m_phenologyClass = intVar("phenologyClass");
    m_maxCanopyConductance = doubleVar("maxCanopyConductance");
    m_psiMin = -std::abs(doubleVar("psiMin"));

    m_lightResponseClass = doubleVar("lightResponseClass");
    if (m_lightResponseClass < 1.0 || m_lightResponseClass > 5.0)
        throw IException(QString("invalid light response class for species %1. Allowed: 1..5.").arg(m_id));
}

void Species::readSeeds()
{
    const int seedYearInterval = intVar("seedYearInterval");
    if (seedYearInterval == 0)
        throw IException(QString("seedYearInterval = 0 for %1").arg(m_id));

    SeedParameters& seeds = m_seedParameters;
    seeds.seedYearProbability = 1.0 / seedYearInterval;
    seeds.maturityYears = intVar("maturityYears");
    seeds.seedKernel_as1 = doubleVar("seedKernel_as1");
    seeds.seedKernel_as2 = doubleVar("seedKernel_as2");
    seeds.seedKernel_ks0 = doubleVar("seedKernel_ks0");
    seeds.fecundity_m2 = doubleVar("fecundity_m2");
    seeds.nonSeedYearFraction = doubleVar("nonSeedYearFraction");

    const QString serotinyFormula = textVar("serotinyFormula");
    m_serotiny.setExpression(serotinyFormula);
    m_hasSerotiny = !serotinyFormula.trimmed().isEmpty();
    seeds.serotinyFecundity = doubleVar("serotinyFecundity");
}

void Species::readEstablishment()
{
    EstablishmentParameters& establishment = m_establishmentParameters;
    establishment.estMinTemp = doubleVar("estMinTemp");
    establishment.estChillRequirement = intVar("estChillRequirement");
    establishment.estGDDMin = intVar("estGDDMin");
    establishment.estGDDMax = intVar("estGDDMax");
    establishment.estGDDBaseTemp = doubleVar("estGDDBaseTemp");
    establishment.estBudBirstGDD = intVar("estBudBirstGDD");
    establishment.estFrostFreeDays = intVar("estFrostFreeDays");
    establishment.estFrostTolerance = doubleVar("estFrostTolerance");
    establishment.estPsiMin = -std::abs(doubleVar("estPsiMin"));
    if (GlobalSettings::instance().settings().valueBool("model.settings.permafrost.enabled", false))
        establishment.estSOLthickness = std::abs(doubleVar("estSOLthickness"));
}

void Species::readSaplings()
{
    SaplingGrowthParameters& saplings = m_saplingGrowthParameters;
    saplings.sapHeightGrowthPotential.setAndParse(textVar("sapHeightGrowthPotential"));
    saplings.sapHeightGrowthPotential.linearize(0.0, recruitmentHeight);
    saplings.sapHDSapling = float(doubleVar("sapHDSapling"));
    saplings.sapStressThreshold = doubleVar("sapStressThreshold");
    saplings.sapMaxStressYears = intVar("sapMaxStressYears");
    saplings.sapReferenceRatio = doubleVar("sapReferenceRatio");
    saplings.sapReinekesR = doubleVar("sapReinekesR");
    saplings.browsingProbability = doubleVar("browsingProbability");

    saplings.sapSproutGrowth = doubleVar("sapSproutGrowth");
    if (saplings.sapSproutGrowth > 0.0 && (saplings.sapSproutGrowth < 1.0 || saplings.sapSproutGrowth > 10.0))
        qWarning() << "Value of 'sapSproutGrowth' dubious for species" << m_name
                   << "(value: " << saplings.sapSproutGrowth << ", expected range: 1-10)";
    saplings.setupStemNumbers();

    const ProjectXml& xml = GlobalSettings::instance().settings();
    saplings.adultSproutProbability = adultSproutProbability(xml, m_id);
}

QString Species::textVar(const char* column) const
{
    return m_set.var(column).toString();
}

double Species::doubleVar(const char* column) const
{
    return m_set.var(column).toDouble();
}

int Species::intVar(const char* column) const
{
    return m_set.var(column).toInt();
}
