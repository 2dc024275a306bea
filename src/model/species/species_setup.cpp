// How a species reads its row of the species table.

#include "model/species/species.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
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
    // A single part is the number for all species, so the species id plays no role here.
    if (parts.size() == 1)
        return xml.numberIn(key, parts.first());
    // In "abcd 0.2 efgh 0.05" the id efgh is part 2 and its number part 3, giving 0.05. A species
    // that is not listed gets 0.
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
    // The id comes first because place() puts it into the error messages of the later columns, and
    // readSaplings() looks up the sprouting setting with it. The set must be on this species' row
    // throughout. readBiomass() has to run before readWood(), which makes the zero check for the
    // values of both.
    m_id = textVar("shortName");
    m_name = textVar("name");
    m_displayColor = '#' + textVar("displayColor");
    readStamps();
    m_isConiferous = yesNoVar("isConiferous");
    m_isEvergreen = yesNoVar("isEvergreen");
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
    try {
        // Loading and attaching have separate handlers, so that a failed match names the reader
        // file as well as the species' own.
        m_stamps.load(global.path(textVar("LIPFile"), "lip"));
    } catch (const IException& error) {
        throw IException(QString("%1: %2").arg(place("LIPFile"), error.message()));
    }
    try {
        m_stamps.attachReaderStamps(m_set.readerStamps());
    } catch (const IException& error) {
        throw IException(QString("%1: %2 The reader stamps are those of %3.")
                             .arg(place("LIPFile"), error.message(), global.settings().place("model.species.reader")));
    }
    if (global.settings().paramValueBool("debugDumpStamps", false))
        qDebug().noquote() << m_stamps.dump();
}

void Species::readBiomass()
{
    // ZeroCheckedLater lets a 0 pass for now, while a negative number is refused at once. The
    // zeros among these allometries, the leaf area and the fine root ratio are caught at the end
    // of readWood().
    m_foliage = {positiveVar("bmFoliage_a", ZeroCheckedLater), positiveVar("bmFoliage_b", ZeroCheckedLater)};
    m_stem = {positiveVar("bmWoody_a", ZeroCheckedLater), positiveVar("bmWoody_b", ZeroCheckedLater)};
    m_root = {positiveVar("bmRoot_a", ZeroCheckedLater), positiveVar("bmRoot_b", ZeroCheckedLater)};
    m_branch = {positiveVar("bmBranch_a", ZeroCheckedLater), positiveVar("bmBranch_b", ZeroCheckedLater)};
    m_specificLeafArea = positiveVar("specificLeafArea", ZeroCheckedLater);
    m_finerootFoliageRatio = positiveVar("finerootFoliageRatio", ZeroCheckedLater);
    // Zero is a valid bark thickness, so only negative values are refused.
    m_barkThickness = nonNegativeVar("barkThickness");

    m_cnFoliage = positiveVar("cnFoliage", ZeroCheckedLater);
    m_cnFineRoot = positiveVar("cnFineRoot", ZeroCheckedLater);
    m_cnWood = positiveVar("cnWood", ZeroCheckedLater);
    // Only the carbon to nitrogen ratios are checked here.
    refuseZero({{m_cnFoliage, "cnFoliage"}, {m_cnFineRoot, "cnFineRoot"}, {m_cnWood, "cnWood"}});

    m_turnoverLeaf = nonNegativeVar("turnoverLeaf");
    m_turnoverRoot = nonNegativeVar("turnoverRoot");
}

void Species::readWood()
{
    constexpr double largestTabulatedDbh = 100.0; // cm
    parseVar(m_hdLow, "HDlow");
    parseVar(m_hdHigh, "HDhigh");
    // Both height-diameter limits are tabulated for diameters from 0 to 100 cm, after parsing.
    m_hdLow.linearize(0.0, largestTabulatedDbh);
    m_hdHigh.linearize(0.0, largestTabulatedDbh);

    m_woodDensity = positiveVar("woodDensity", ZeroCheckedLater);
    // The factor pi / 4 turns a squared diameter into the area of a circle, so a form factor of
    // 0.4 is kept as 0.314. The product is 0 only if the form factor is, so the zero check below
    // still fits the column.
    m_volumeFactor = positiveVar("formFactor", ZeroCheckedLater) * (pi / 4.0);
    m_snagKSW = nonNegativeVar("snagKSW");
    m_snagHalfLife = positiveVar("snagHalfLife");
    m_snagKYL = nonNegativeVar("snagKYL");
    m_snagKYR = nonNegativeVar("snagKYR");

    // Covers values from readBiomass() too. The first zero in this order is the one reported.
    refuseZero({{m_foliage.a, "bmFoliage_a"},
                {m_foliage.b, "bmFoliage_b"},
                {m_root.a, "bmRoot_a"},
                {m_root.b, "bmRoot_b"},
                {m_stem.a, "bmWoody_a"},
                {m_stem.b, "bmWoody_b"},
                {m_branch.a, "bmBranch_a"},
                {m_branch.b, "bmBranch_b"},
                {m_woodDensity, "woodDensity"},
                {m_volumeFactor, "formFactor"},
                {m_specificLeafArea, "specificLeafArea"},
                {m_finerootFoliageRatio, "finerootFoliageRatio"}});
}

void Species::readAgingAndMortality()
{
    m_maximumAge = positiveVar("maximumAge", ZeroCheckedLater);
    m_maximumHeight = positiveVar("maximumHeight", ZeroCheckedLater);
    parseVar(m_aging, "aging");
    // The aging formula is tabulated over arguments from 0 to 1.
    m_aging.linearize(0.0, 1.0);
    // Has to precede the death probability below, which divides by the maximum age.
    refuseZero({{m_maximumAge, "maximumAge"}, {m_maximumHeight, "maximumHeight"}});

    const double shareReachingMaximumAge = positiveVar("probIntrinsic", ZeroCheckedLater);
    m_probStress = positiveVar("probStress", ZeroCheckedLater);
    refuseZero({{shareReachingMaximumAge, "probIntrinsic"}, {m_probStress, "probStress"}});
    // The yearly probability that leaves the given share alive after maximumAge years, if it is
    // the same each year. With a share of 0.01 and 500 years it is 1 - 0.01^(1/500), about 0.0092.
    m_intrinsicDeathProbability = 1.0 - std::pow(shareReachingMaximumAge, 1.0 / m_maximumAge);
    if (GlobalSettings::logLevelInfo())
        qDebug() << "species" << m_name << "probStress" << m_probStress
                 << "resulting probability:" << m_intrinsicDeathProbability;
}

void Species::readResponses()
{
    m_respVpdExponent = doubleVar("respVpdExponent");
    if (m_respVpdExponent >= 0.0)
        refuse("respVpdExponent", m_respVpdExponent, "must be below 0.");

    m_respTempMin = doubleVar("respTempMin");
    m_respTempMax = doubleVar("respTempMax");
    // The upper limit must lie strictly above the lower one. A maximum of 0 is refused even if the
    // minimum is negative.
    if (m_respTempMax == 0.0 || m_respTempMax <= m_respTempMin)
        refuse("respTempMax", m_respTempMax,
               QString("must be above respTempMin (%1) and not 0.").arg(QString::number(m_respTempMin)));

    m_respNitrogenClass = doubleVar("respNitrogenClass");
    // SpeciesSet::nitrogenResponse() interpolates between classes 1, 2 and 3, and a class outside
    // them would run past the curves. Fractions such as 1.5 are allowed.
    if (m_respNitrogenClass < 1.0 || m_respNitrogenClass > 3.0)
        refuse("respNitrogenClass", m_respNitrogenClass, "must be from 1 to 3.");

    m_phenologyClass = intVar("phenologyClass");
    m_maxCanopyConductance = positiveVar("maxCanopyConductance");
    // The sign in the table does not matter: 1.5 and -1.5 both become -1.5.
    m_psiMin = -std::abs(doubleVar("psiMin"));

    m_lightResponseClass = doubleVar("lightResponseClass");
    // SpeciesSet::lightResponse() weights the tolerant curve by (class - 1) / 4, so 1 is fully
    // intolerant, 3 lies halfway and 5 is fully tolerant.
    if (m_lightResponseClass < 1.0 || m_lightResponseClass > 5.0)
        refuse("lightResponseClass", m_lightResponseClass, "must be from 1 to 5.");
}

void Species::readSeeds()
{
    const int seedYearInterval = intVar("seedYearInterval");
    // Checked before the interval is used as a divisor. An interval of 5 years gives a seed year
    // probability of 0.2.
    if (seedYearInterval <= 0)
        refuse("seedYearInterval", seedYearInterval, "must be above 0.");

    SeedParameters& seeds = m_seedParameters;
    seeds.seedYearProbability = 1.0 / seedYearInterval;
    seeds.maturityYears = intVar("maturityYears");
    // The first kernel component must be positive, while the second and its weight may be 0.
    seeds.seedKernel_as1 = positiveVar("seedKernel_as1");
    seeds.seedKernel_as2 = nonNegativeVar("seedKernel_as2");
    seeds.seedKernel_ks0 = nonNegativeVar("seedKernel_ks0");
    seeds.fecundity_m2 = nonNegativeVar("fecundity_m2");
    seeds.nonSeedYearFraction = nonNegativeVar("nonSeedYearFraction");

    const QString serotinyFormula = textVar("serotinyFormula");
    m_serotiny.setExpression(serotinyFormula);
    // A formula of blanks alone counts as none, so the species is then not serotinous.
    m_hasSerotiny = !serotinyFormula.trimmed().isEmpty();
    seeds.serotinyFecundity = nonNegativeVar("serotinyFecundity");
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
    establishment.estFrostTolerance = nonNegativeVar("estFrostTolerance");
    // Stored as zero or negative, whichever sign the table uses.
    establishment.estPsiMin = -std::abs(doubleVar("estPsiMin"));
    // The column is read only with permafrost enabled, so a table without it still loads otherwise
    // and the thickness effect keeps its default of 0.
    if (GlobalSettings::instance().settings().valueBool("model.settings.permafrost.enabled", false))
        establishment.estSOLthickness = std::abs(doubleVar("estSOLthickness"));
}

void Species::readSaplings()
{
    SaplingGrowthParameters& saplings = m_saplingGrowthParameters;
    parseVar(saplings.sapHeightGrowthPotential, "sapHeightGrowthPotential");
    // Saplings grow only up to the recruitment height, so the table ends there.
    saplings.sapHeightGrowthPotential.linearize(0.0, recruitmentHeight);
    // The ratio is a divisor in dbh(): at 80, a sapling of 2 m has a diameter of 2 / 80 * 100 =
    // 2.5 cm.
    saplings.sapHDSapling = float(positiveVar("sapHDSapling"));
    saplings.sapStressThreshold = doubleVar("sapStressThreshold");
    saplings.sapMaxStressYears = intVar("sapMaxStressYears");
    saplings.sapReferenceRatio = positiveVar("sapReferenceRatio");
    saplings.sapReinekesR = positiveVar("sapReinekesR");
    saplings.browsingProbability = nonNegativeVar("browsingProbability");

    saplings.sapSproutGrowth = nonNegativeVar("sapSproutGrowth");
    // Zero means no sprouting and raises no warning. Other values outside 1 to 10 are reported but
    // still used.
    if (saplings.sapSproutGrowth > 0.0 && (saplings.sapSproutGrowth < 1.0 || saplings.sapSproutGrowth > 10.0))
        qWarning() << "Value of 'sapSproutGrowth' dubious for species" << m_name
                   << "(value: " << saplings.sapSproutGrowth << ", expected range: 1-10)";
    // Must follow sapReinekesR, from which stemsPerCell() computes the numbers.
    saplings.setupStemNumbers();

    const ProjectXml& xml = GlobalSettings::instance().settings();
    saplings.adultSproutProbability = adultSproutProbability(xml, m_id);
}

QString Species::textVar(const char* column) const
{
    return m_set.var(column).toString();
}

bool Species::yesNoVar(const char* column) const
{
    const QString text = textVar(column);
    const std::optional<bool> answer = yesNo(text);
    // An answer that is neither yes nor no gives a warning and counts as no, whereas a bad number
    // stops the setup.
    if (!answer)
        qWarning().noquote() << notAYesNoMessage(place(column), text);
    return answer.value_or(false);
}

void Species::parseVar(Expression& formula, const char* column) const
{
    try {
        // The column is read inside the try block, so an error about a missing column also gets
        // the species and column in front.
        formula.setAndParse(textVar(column));
    } catch (const IException& error) {
        throw IException(QString("%1: %2").arg(place(column), error.message()));
    }
}

double Species::doubleVar(const char* column) const
{
    const QVariant field = m_set.var(column);
    // There is no default: a field that does not pass as a finite number ends the setup with an
    // error that names its place.
    if (const std::optional<double> number = finiteField(field))
        return *number;
    throw IException(notANumberFieldMessage(place(column), field));
}

int Species::intVar(const char* column) const
{
    const QVariant field = m_set.var(column);
    // Asks for a whole number, so a fraction is refused and not rounded.
    if (const std::optional<int> number = wholeField(field))
        return *number;
    throw IException(notAWholeNumberFieldMessage(place(column), field));
}

double Species::positiveVar(const char* column, ZeroCheck zero) const
{
    const double number = doubleVar(column);
    // Negative numbers are refused in either mode. A caller that passes ZeroCheckedLater must hand
    // the value to refuseZero() itself.
    if (number < 0.0 || (number == 0.0 && zero == ZeroCheckedHere))
        refuse(column, number, "must be above 0.");
    return number;
}

double Species::nonNegativeVar(const char* column) const
{
    const double number = doubleVar(column);
    if (number < 0.0)
        refuse(column, number, "must not be below 0.");
    return number;
}

void Species::refuseZero(std::initializer_list<std::pair<double, const char*>> values) const
{
    // Tests only for 0, since positiveVar() has already turned negative values away.
    for (const auto& [value, column] : values)
        if (value == 0.0)
            refuse(column, value, "must be above 0.");
}

void Species::refuse(const char* column, double value, const QString& reason) const
{
    // Always throws, so the callers need no return after it and can rely on the checked range from
    // there on.
    throw IException(QString("%1: %2 %3").arg(place(column), QString::number(value), reason));
}

QString Species::place(const char* column) const
{
    return QString("species table '%1', species '%2', column '%3'").arg(m_set.name(), m_id, column);
}
