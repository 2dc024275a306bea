/*
 * Carries the dead wood of a resource unit through a year: standing snags in three diameter
 * classes and a rota of pools for branches and coarse roots. The yearly step first derives a
 * climate factor from temperature and moisture, then hands one pool of the rota to the soil, lets
 * the rest decay, and ages and fells the snags. Carbon lost on the way is booked in the fluxes,
 * which start from zero in newYear(), while the state lives on. The diameter limits are shared by
 * all units and must be set before any unit is set up.
 */
#include "processes/soil/snag.h"

#include "core/constants.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/numeric.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/water/water_cycle.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr int smallSnags = 0;
constexpr int mediumSnags = 1;
constexpr int largeSnags = 2;

/// The carbon (kg) below which a snag of this diameter (cm) is too rotten to stand: a hundredth of a sound stem.
double collapseThreshold(double dbh)
{
    constexpr double remainingShare = 0.01;
    const double stemBiomass = 0.10568 * std::pow(dbh, 2.4247);
    return stemBiomass * carbonFraction * remainingShare;
}

/// How moisture limits decomposition in a month, 0..1, from its precipitation and reference evapotranspiration (mm).
double decompositionMoistureFactor(double precipitation, double referenceET)
{
    // Without evapotranspiration the wetness is 0, which avoids a division by zero and gives the
    // minimum of 1/31, about 0.03. When precipitation equals evapotranspiration, the factor is
    // already about 0.99.
    const double wetness = referenceET > 0.0 ? precipitation / referenceET : 0.0;
    return 1.0 / (1.0 + 30.0 * std::exp(-8.5 * wetness));
}

/// How a day's temperature speeds up decomposition after Lloyd and Taylor; about 1 at 10 °C.
double decompositionTemperatureFactor(const ClimateDay& day, double)
{
    constexpr double coldestActive = -30.0;                   // °C
    constexpr double activationEnergy = 308.56;               // K
    constexpr double inverseReference = 0.017850767583006067; // 1/K
    constexpr double standstill = 227.13;                     // K
    // The cut-off also keeps the formula away from its pole near -46 °C, where the denominator
    // becomes zero.
    if (day.temperature <= coldestActive)
        return 0.0;
    return std::exp(activationEnergy * (inverseReference - 1.0 / (day.temperature + zeroCelsius - standstill)));
}

/// The share of the snags that fall in a year. Small ones fall twice as fast.
double fallFraction(double halfLife, double climateFactor, bool small)
{
    // With a half-life of 10 years and a climate factor of 1, about 6.7 % fall in a year, or 12.9
    // % of the small ones.
    const double rate = std::log(2.0) * climateFactor / halfLife;
    return 1.0 - std::exp(-(small ? 2.0 * rate : rate));
}

} // namespace

void Snag::setupThresholds(double lowerDbh, double upperDbh)
{
    s_lowerDbh = lowerDbh;
    s_upperDbh = upperDbh;
    // Each class gets the threshold of a typical diameter. Limits of 20 and 40 cm give 10, 30 and
    // 50 cm; a sound stem of 30 cm has about 403 kg of biomass, so its snag collapses below the
    // carbon in 4 kg.
    const double halfWidth = (upperDbh - lowerDbh) / 2.0;
    s_carbonThresholds = {collapseThreshold(lowerDbh / 2.0), collapseThreshold(lowerDbh + halfWidth),
                          collapseThreshold(upperDbh + halfWidth)};
}

int Snag::classOf(double dbh)
{
    // Both limits themselves belong to the medium class.
    if (dbh < s_lowerDbh)
        return smallSnags;
    return dbh > s_upperDbh ? largeSnags : mediumSnags;
}

void Snag::setup(const ResourceUnit* unit)
{
    // The lower limit starts at -1, so this catches a call before setupThresholds().
    if (s_lowerDbh <= 0.0)
        throw IException("Snag::setupThresholds() not called or called with invalid parameters.");
    *this = {};
    // Has to follow the reset above, which clears the pointer too.
    m_unit = unit;

    const ProjectXml& xml = GlobalSettings::instance().settings();
    const auto initial = [&](const char* name, double defaultValue) {
        return xml.valueDouble(QString("model.initialization.snags.") + name, defaultValue);
    };
    const double rate = xml.valueDouble("model.site.youngRefractoryDecompRate", -1.0);
    const auto wood = [&](double carbon, const char* cnRatio) {
        return CNPool(carbon, carbon == 0.0 ? 0.0 : carbon / initial(cnRatio, 50.0), rate);
    };

    // All initial snags go into the medium class, whatever their size; scaleInitialState() relies
    // on this.
    SnagClass& snags = m_state.classes[mediumSnags];
    snags.SWD = wood(initial("swdC", 0.0), "swdCN");
    snags.ksw = initial("swdDecompRate", 0.0);
    snags.numberOfSnags = initial("swdCount", 0.0);
    snags.halfLife = initial("swdHalfLife", 0.0);

    const double otherCarbon = initial("otherC", 0.0);
    m_state.otherWood.fill(wood(sharePerOtherWoodPool * otherCarbon, "otherCN"));
    m_state.otherAbovegroundFraction = initial("otherAbovegroundFraction", 0.5);
    m_totalSnagCarbon = otherCarbon + snags.SWD.C;
}

void Snag::scaleInitialState()
{
    // Only amounts are scaled, not rates, half-life or shares. On 5000 m² everything is halved; a
    // second call would halve it again.
    const double hectares = m_unit->stockableArea() / squareMetresPerHectare;
    m_state.classes[mediumSnags].SWD *= hectares;
    m_state.classes[mediumSnags].numberOfSnags *= hectares;
    for (CNPool& pool : m_state.otherWood)
        pool *= hectares;
    m_totalSnagCarbon *= hectares;
}

void Snag::setState(const SnagState& state)
{
    m_state = state;
    // The counter is used as an index into the pools, so a stored value out of range restarts the
    // rota.
    if (m_state.branchCounter < 0 || m_state.branchCounter >= otherWoodPoolCount)
        m_state.branchCounter = 0;
    sumPools();
}

void Snag::newYear()
{
    // Discards the inputs collected so far, so the soil must have taken up the old fluxes by now.
    m_newSnags = {};
    m_fluxes = {};
}

double Snag::calculateClimateFactors()
{
    // Without trees, nothing has run the water cycle yet.
    m_unit->waterCycle().run();

    const Climate& climate = *m_unit->climate();
    const MonthlyValues& referenceET = m_unit->waterCycle().referenceET();
    const MonthlyValues& precipitation = climate.monthlyPrecipitation();
    MonthlyValues moisture;
    for (int month = 0; month < monthsPerYear; ++month) {
        moisture[month] = decompositionMoistureFactor(precipitation[month], referenceET[month]);
        if (GlobalSettings::logLevelDebug())
            qDebug() << "month" << month << "PET" << referenceET[month] << "prec" << precipitation[month];
    }

    const DailyValues& warmth = climate.dailyValues(decompositionTemperatureFactor);
    double sum = 0.0;
    // Pairs each day's warmth with the moisture of its month, whose number starts at 1, and
    // averages the products over the year.
    for (int day = 0; day < climate.daysOfYear(); ++day)
        sum += warmth[day] * moisture[climate.dayOfYear(day).month - 1];
    m_state.climateFactor = sum / climate.daysOfYear();
    return m_state.climateFactor;
}

void Snag::calculateYear()
{
    m_fluxes.SWDtoDWD = {};
    // Comes before the early return, so that climateFactor() is up to date even on a unit without
    // dead wood.
    calculateClimateFactors();
    if (isEmpty())
        return;

    // Dropping comes before decay, so the pool whose turn it is reaches the soil without losing
    // carbon this year.
    dropOtherWood();
    for (CNPool& pool : m_state.otherWood)
        if (pool.C > 0.0)
            decay(pool, pool.parameter);

    m_state.totalSWD = {};
    for (int index = 0; index < snagClassCount; ++index) {
        advanceClass(index);
        m_state.totalSWD += m_state.classes[index].SWD;
    }
    sumPools();

    if (m_totalSnagCarbon < 0.0)
        qDebug() << "SnagCarbon < 0: " << debugList();
    if (std::isnan(m_fluxes.refractoryFlux.C))
        qDebug() << "Snag:calculateYear: refr.flux is NAN";
    if (m_totalOther.N < 0.0)
        qDebug() << "Snag-Other N < 0 on RU (index):" << m_unit->index();
}

/// The pool of branches and coarse roots whose turn it is goes to the soil.
void Snag::dropOtherWood()
{
    // After the last pool the turn returns to the first. Initial wood of 100 kg carbon, split into
    // five pools of 20 kg, has thus left after five yearly steps.
    CNPool& pool = m_state.otherWood[m_state.branchCounter];
    m_fluxes.refractoryFlux += pool;
    m_fluxes.refractoryAbovegroundC += m_state.otherAbovegroundFraction * pool.C;
    pool = {};
    m_state.branchCounter = (m_state.branchCounter + 1) % otherWoodPoolCount;
}

/// Carbon goes to the air at `rate` (1/yr); the nitrogen stays.
void Snag::decay(CNPair& pool, double rate)
{
    // As only carbon shrinks, the C/N ratio narrows with time. At a rate of 0.1 and a climate
    // factor of 1, 100 kg become about 90.5 kg.
    const double remaining = pool.C * std::exp(-rate * m_state.climateFactor);
    m_fluxes.totalToAtm.C += pool.C - remaining;
    pool.C = remaining;
}

/// The year's new snags join their class, all of them decay, and some fall.
void Snag::advanceClass(int index)
{
    SnagClass& snags = m_state.classes[index];
    NewSnags& fresh = m_newSnags[index];
    // The rate must be mixed before the carbon is added, because it is weighted by the old amount:
    // 30 kg at 0.02 and 10 kg at 0.06 give 0.03.
    snags.ksw = carbonWeightedRate(snags.SWD.C, snags.ksw, fresh.toSWD.C, fresh.kswInput);
    // The new stems are not cleared here but in newYear(), so a second yearly step without it
    // would add them again.
    snags.SWD += fresh.toSWD;
    if (snags.SWD.C < 0.0)
        qDebug() << "Snag:calculateYear: C < 0.";

    if (snags.SWD.C > 0.0) {
        decay(snags.SWD, snags.ksw);
        const double falling = fallFraction(snags.halfLife, m_state.climateFactor, index == smallSnags);
        if (!isFraction(falling))
            qDebug() << "transfer alarm!";
        fellSnags(snags, falling);
        // The count shrinks by the same fraction that was felled, and so becomes fractional.
        snags.numberOfSnags *= 1.0 - falling;
        snags.timeSinceDeath += 1.0;
    }

    constexpr double lastSnag = 0.5;
    // A count that shrinks by fractions would hardly ever reach zero, so the class is closed below
    // half a snag. Testing the count first also protects the division from an empty class.
    if (snags.numberOfSnags < lastSnag || snags.SWD.C / snags.numberOfSnags < s_carbonThresholds[index]) {
        fellSnags(snags, 1.0);
        snags = {};
        fresh.kswInput = 0.0;
    }
}

void Snag::sumPools()
{
    m_totalOther = {};
    // The total is a plain pair without a rate, so amounts are simply added.
    for (const CNPool& pool : m_state.otherWood)
        m_totalOther += pool;
    m_totalSnagCarbon = 0.0;
    for (const SnagClass& snags : m_state.classes)
        m_totalSnagCarbon += snags.SWD.C;
    m_totalSnagCarbon += m_totalOther.C;
}

bool Snag::isEmpty() const
{
    // The exact comparison works because unused and emptied pools hold a true zero. Nitrogen alone
    // does not count.
    return m_fluxes.labileFlux.C == 0.0 && m_fluxes.refractoryFlux.C == 0.0 && m_totalSnagCarbon == 0.0;
}

QVariantList Snag::debugList() const
{
    // Values are told apart by position only, so the order and the number of entries must stay
    // fixed: 9 totals and fluxes, 9 for each class, then carbon and nitrogen of each pool, 46 in
    // all.
    QVariantList row{m_totalSnagCarbon, m_fluxes.totalIn.C, m_fluxes.totalToAtm.C};
    const auto append = [&row](const CNPair& pool) { row << pool.C << pool.N; };
    append(m_fluxes.SWDtoDWD);
    append(m_fluxes.labileFlux);
    append(m_fluxes.refractoryFlux);
    for (int index = 0; index < snagClassCount; ++index) {
        const SnagClass& snags = m_state.classes[index];
        append(snags.SWD);
        row << snags.numberOfSnags << snags.timeSinceDeath;
        append(m_newSnags[index].toSWD);
        row << snags.avgDbh << snags.avgHeight << snags.avgVolume;
    }
    for (const CNPool& pool : m_state.otherWood)
        append(pool);
    return row;
}
