/*
 * Serves the daily weather one year at a time out of a batch of years held in memory, and derives
 * monthly and annual aggregates, phenology and daily series from the selected year. setup() must
 * come first: it reads the settings and loads the first batch. Each nextYear() then selects a year
 * of the batch or loads the next one, and recalculates what depends on it. References to days last
 * until the next load, those to daily values until a year is selected again. The CO2 concentration
 * and the drawn sampling years are static, shared by all climates.
 */
#include "processes/climate/climate.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/random/random_generator.h"
#include "model/model_settings.h"
#include "processes/climate/climate_table.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

PhenologyLimits readPhenologyLimits(const ProjectXml& xml, const QString& groupKey)
{
    PhenologyLimits limits;
    limits.vpdMax = xml.valueDouble(groupKey + ".vpdMax", limits.vpdMax);
    limits.vpdMin = xml.valueDouble(groupKey + ".vpdMin", limits.vpdMin);
    limits.dayLengthMax = xml.valueDouble(groupKey + ".dayLengthMax", limits.dayLengthMax);
    limits.dayLengthMin = xml.valueDouble(groupKey + ".dayLengthMin", limits.dayLengthMin);
    limits.tempMax = xml.valueDouble(groupKey + ".tempMax", limits.tempMax);
    limits.tempMin = xml.valueDouble(groupKey + ".tempMin", limits.tempMin);
    return limits;
}

double sumOver(const DayRange& days, double ClimateDay::*quantity)
{
    double sum = 0.0;
    for (const ClimateDay& day : days)
        sum += day.*quantity;
    return sum;
}

} // namespace

// Constructor and destructor are defined here, where ClimateTable is a complete type: the header
// only declares it, and the unique_ptr needs the full type to delete the table.
Climate::Climate() = default;
Climate::~Climate() = default;

void Climate::setup()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    m_name = xml.value("model.climate.tableName");
    // At least 1, since nextYear() takes a remainder by it. It must be read before the sampling
    // list, whose entries are checked against it.
    m_loadYears = std::max(xml.valueInt("model.climate.batchYears", 1), 1);

    m_randomSampling = xml.valueBool("model.climate.randomSamplingEnabled");
    if (m_randomSampling)
        setupRandomSampling(xml.value("model.climate.randomSamplingList"));

    m_temperatureShift = xml.valueDouble("model.climate.temperatureShift", 0.0);
    m_precipitationShift = xml.valueDouble("model.climate.precipitationShift", 1.0);
    if (isShifted())
        qDebug() << "Climate modifaction: add temperature:" << m_temperatureShift
                 << ". Multiply precipitation: " << m_precipitationShift;

    m_table = std::make_unique<ClimateTable>(m_name, xml.value("model.climate.filter"));
    // The empty store tells load() that no day precedes the batch, so a repeated set-up does not
    // carry on the smoothed temperature of the run before.
    m_store.clear();
    load();
    setupPhenology();
    m_sun.setup(ModelSettings::current().latitude);

    // The draws are shared, so this discards them for every climate; set-ups therefore belong
    // before the first draw, or climates could sample different years.
    s_randomYears.clear();
    m_yearsServed = 0;
    m_isSetup = true;
}

void Climate::setupRandomSampling(const QString& yearList)
{
    m_randomSamplingList.clear();
    // Any run of characters other than letters, digits and underscores separates entries: "0, 2;1"
    // gives 0, 2 and 1. An empty list is valid and makes sampleYear() draw the years.
    for (const QString& entry : yearList.split(QRegularExpression("\\W+"), Qt::SkipEmptyParts)) {
        const std::optional<int> year = wholeNumber(QStringView(entry));
        if (!year)
            throw IException(notAWholeNumberMessage(
                GlobalSettings::instance().settings().place("model.climate.randomSamplingList"), entry));
        const int index = *year;
        if (index < 0 || index >= m_loadYears)
            throw IException(
                QString("%1: '%2': Invalid randomSamplingList! Year numbers are 0-based and must to "
                        "between 0 and batchYears-1 (check value of batchYears)!!!")
                    .arg(GlobalSettings::instance().settings().place("model.climate.randomSamplingList"), entry));
        m_randomSamplingList.push_back(index);
    }

    if (m_randomSamplingList.empty())
        qDebug() << "Climate: Random sampling enabled (without a fixed list). climate:" << m_name;
    else
        qDebug() << "Climate: Random sampling enabled with fixed list" << m_randomSamplingList.size()
                 << "of years. climate:" << m_name;
}

void Climate::setupPhenology()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    // The default group comes first. The configured ones follow, numbered from 0 without a gap, as
    // the first missing node ends the loop.
    m_phenologyGroups = {Phenology(this)};
    for (int i = 0;; ++i) {
        const QString key = QString("model.species.phenology.type[%1]").arg(i);
        const QDomElement group = xml.node(key);
        if (group.isNull())
            break;
        const int id = group.attribute("id", "-1").toInt();
        if (id < 0)
            throw IException(
                QString("%1: Error setting up phenology: id invalid ('%2')\ndump: %3")
                    .arg(xml.place(key), group.attribute("id"), xml.dump("model.species.phenology").join(" - ")));
        m_phenologyGroups.emplace_back(id, this, readPhenologyLimits(xml, key));
    }
}

namespace {

/// The CO2 concentration of the air this year (ppm), which a time event may change.
double co2OfTheAir()
{
    constexpr char key[] = "model.climate.co2concentration";
    const ProjectXml& settings = GlobalSettings::instance().settings();
    const double concentration = settings.valueDouble(key, 380.0);
    Climate::checkCO2Concentration(concentration, settings.place(key));
    return concentration;
}

} // namespace

/// No air is without CO2: at 0 or below, production would turn into loss and the forest would die of a typo.
void Climate::checkCO2Concentration(double ppm, const QString& place)
{
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    if (!(ppm > 0.0))
        throw IException(
            QString("%1: %2 ppm is no CO2 concentration of the air; it must be above 0.").arg(place).arg(ppm));
}

void Climate::nextYear()
{
    // With batches of 3 years, the first three calls select the indices 0, 1 and 2, and the fourth
    // loads the next batch. The very first call finds its batch already loaded by setup(), hence
    // the test of m_yearsServed. With sampling, no further batch is loaded.
    const int nextInBatch = m_yearsServed % m_loadYears;
    if (m_randomSampling)
        selectYear(sampleYear());
    else if (nextInBatch == 0 && m_yearsServed > 0)
        load();
    else
        selectYear(nextInBatch);
    ++m_yearsServed;

    s_ambientCO2 = co2OfTheAir();
    if (GlobalSettings::logLevelDebug())
        qDebug() << "CO2 concentration" << s_ambientCO2 << "ppm.";

    calculateAggregates();
    for (Phenology& group : m_phenologyGroups)
        group.calculation();
}

/// One of the years of the first batch: the next on the list, or else the one drawn for this simulation year.
int Climate::sampleYear()
{
    if (!m_randomSamplingList.empty())
        return m_randomSamplingList[m_yearsServed % m_randomSamplingList.size()];

    const std::size_t simulationYear = GlobalSettings::instance().currentYear();
    // Fills the list up to and including this year, so that the simulation year is the index: an
    // empty list in year 1 gets two draws. Climates that come later in the same year find the
    // entry and take it.
    while (s_randomYears.size() <= simulationYear)
        s_randomYears.push_back(irandom(m_loadYears));

    // Another climate with a longer batch may have drawn it.
    const int index = s_randomYears[simulationYear];
    if (index >= m_loadYears)
        throw IException(QString("Climate: load year with random sampling: the actual year %1 is invalid. Only %2 "
                                 "years are loaded from the climate database.")
                             .arg(index)
                             .arg(m_loadYears));
    if (GlobalSettings::logLevelDebug())
        qDebug() << "Climate: current year (randomized):" << index;
    return index;
}

void Climate::selectYear(int index)
{
    // The index must be set first, because monthStart() reads it. monthStart(12) is the start of
    // the next year or the closing entry of m_dayIndices: with years of 365 and 366 days, index 1
    // spans the positions 365 to 730.
    m_currentYearIndex = index;
    m_year = {m_store.data() + monthStart(0), m_store.data() + monthStart(monthsPerYear)};
    m_dailySeries.clear();
}

void Climate::calculateAggregates()
{
    for (int month = 0; month < monthsPerYear; ++month) {
        m_monthlyPrecipitation[month] = sumOver(monthRange(month), &ClimateDay::precipitation);
        m_monthlyTemperature[month] = sumOver(monthRange(month), &ClimateDay::temperature) / daysOfMonth(month);
    }
    m_annualRadiation = sumOver(m_year, &ClimateDay::radiation);
    m_annualMeanTemperature = sumOver(m_year, &ClimateDay::temperature) / daysOfYear();
}

double Climate::annualPrecipitation() const
{
    return std::accumulate(m_monthlyPrecipitation.begin(), m_monthlyPrecipitation.end(), 0.0);
}

const ClimateDay& Climate::day(int month, int day) const
{
    static const ClimateDay invalidDay;
    // While no year is selected, m_dayIndices may be empty, so monthStart() must not be called. A
    // day past the end of its month runs on into the next month; only the end of the store yields
    // the invalid day.
    if (!begin())
        return invalidDay;
    const std::size_t index = monthStart(month) + day;
    return index < m_store.size() ? m_store[index] : invalidDay;
}

DayRange Climate::monthRange(int month) const
{
    return {m_store.data() + monthStart(month), m_store.data() + monthStart(month + 1)};
}

Climate::Date Climate::toDate(int day) const
{
    // The stored day and month count from 1: 5 March becomes day 4 of month 2.
    const ClimateDay& date = dayOfYear(day);
    return {date.dayOfMonth - 1, date.month - 1, date.year};
}

const DailyValues& Climate::dailyValues(DailyFunction function, double parameter) const
{
    // The lock is held during the computation too, so concurrent callers wait for the finished
    // series, and `function` must not call back into here. Being a list, m_dailySeries keeps
    // references to older series valid when another is added.
    const std::lock_guard lock(m_dailySeriesMutex);
    for (const DailySeries& series : m_dailySeries)
        if (series.function == function && series.parameter == parameter)
            return series.values;

    // Entries past the last day of the year stay 0, such as entry 365 in a year of 365 days.
    DailyValues& values = m_dailySeries.emplace_back(DailySeries{function, parameter, {}}).values;
    std::transform(begin(), end(), values.begin(), [&](const ClimateDay& day) { return function(day, parameter); });
    return values;
}

const Phenology& Climate::phenology(int id) const
{
    for (const Phenology& group : m_phenologyGroups)
        if (group.id() == id)
            return group;
    throw IException(QString("Error at SpeciesSet::phenology(): invalid group: %1").arg(id));
}
