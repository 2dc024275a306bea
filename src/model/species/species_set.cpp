/*
 * Loads the active rows of one species table and answers the questions that its species share,
 * such as how strongly they respond to nitrogen, CO2 and light. setup() takes the reader stamps
 * first, then builds a species from each active row, then reads the shared responses and shuffles
 * the species orders. While the table is read, m_query points to the current row and var() hands
 * its columns to the species being built. Later calls work on the finished lists, and the seed
 * functions pass the yearly work on to each species' own dispersal, which setupSeedDispersal()
 * must have created.
 */
#include "model/species/species_set.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/numeric.h"
#include "core/parallel_runner.h"
#include "core/project_xml.h"
#include "core/random/random_generator.h"
#include "core/sql.h"
#include "model/model_settings.h"
#include "model/species/species.h"
#include "processes/regeneration/seed_dispersal.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <numeric>

SpeciesSet::SpeciesSet() = default;

// Defined here because m_ownedSpecies needs the complete Species type to delete its elements, and
// the header only declares it.
SpeciesSet::~SpeciesSet() = default;

int SpeciesSet::setup()
{
    GlobalSettings& global = GlobalSettings::instance();
    const ProjectXml& xml = global.settings();
    m_name = xml.value("model.species.source", "species");
    // The old species go before the reader stamps are loaded again, since their stamps keep
    // pointers into the old ones.
    clear();
    try {
        m_readerStamps.load(global.path(xml.value("model.species.reader", "reader.bin"), "lip"));
    } catch (const IException& error) {
        throw IException(QString("%1: %2").arg(xml.place("model.species.reader"), error.message()));
    }
    if (xml.paramValueBool("debugDumpStamps", false))
        qDebug().noquote() << m_readerStamps.dump();

    // Needs the reader stamps, because every species attaches its own stamps to them as it reads
    // its row.
    loadSpecies();
    readNitrogenClasses();
    readCO2Parameters();
    readLightResponse();
    // Comes after loadSpecies(), as the orders cover exactly the species counted by then.
    drawRandomOrders();
    return int(m_speciesById.size());
}

void SpeciesSet::clear()
{
    // The lists of plain pointers are emptied before the owners, so neither refers to a deleted
    // species. Pointers that callers kept from an earlier setup() become invalid here.
    m_speciesById.clear();
    m_activeSpecies.clear();
    m_ownedSpecies.clear();
}

void SpeciesSet::loadSpecies()
{
    const QString statement = QString("select * from %1").arg(quoteIdentifier(m_name));
    QSqlQuery query(GlobalSettings::instance().inputDatabase());
    if (!query.exec(statement))
        throw IException(QString("The species database '%1', table '%2' (model.species.source): Error loading species "
                                 "set: %3 \n %4")
                             .arg(GlobalSettings::instance().inputDatabase().databaseName(), m_name, statement,
                                  query.lastError().text()));

    qDebug() << "attempting to load a species set from" << m_name;
    // The query lives only in this function. The rollback sets m_query back on every way out,
    // including an exception from a species, so var() cannot reach a query that is gone.
    const QScopedValueRollback<QSqlQuery*> whileReading(m_query, &query);
    while (query.next())
        if (var("active").toInt() != 0)
            addSpecies();

    qDebug() << "loaded" << count() << "active species:";
    qDebug() << "index, id, name";
    for (const Species* species : m_activeSpecies)
        qDebug() << species->index() << species->id() << species->name();
}

void SpeciesSet::addSpecies()
{
    // The index is count() before the species joins m_activeSpecies, so it equals its later
    // position there. Inactive rows use up no index: if the second of three rows is inactive, the
    // third gets index 1.
    Species* species = m_ownedSpecies.emplace_back(std::make_unique<Species>(*this, count())).get();
    species->setup();
    m_activeSpecies.push_back(species);
    m_speciesById[species->id()] = species;
    // Lets formulas use a species id as a name for its index.
    Expression::setGlobalVar(species->id(), species->index());
}

QString SpeciesSet::noSpeciesMessage() const
{
    // With at least one species the table is not to blame for an unknown id, so the message stays
    // empty.
    if (count() > 0)
        return {};
    return QString("The species table '%1' has no species (none of its rows is active).").arg(m_name);
}

QVariant SpeciesSet::var(const QString& column) const
{
    if (!m_query)
        throw IException("SpeciesSet: query is not active!");
    // A missing column is an error and not an empty value, so a parameter cannot silently fall
    // back to a default.
    const int index = m_query->record().indexOf(column);
    if (index < 0)
        throw IException(QString("SpeciesSet: The species parameter table '%1' does not contain the column: '%2'\n%3")
                             .arg(m_name, column, "Please check the release notes of Zarvo for details."));
    return m_query->value(index);
}

void SpeciesSet::readNitrogenClasses()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    const QString element = "model.species.nitrogenResponseClasses";
    if (!xml.hasNode(element))
        throw IException(QString("%1: model.species.nitrogenResponseClasses not present!").arg(xml.place(element)));
    int number = 0;
    for (NitrogenClass& nitrogenClass : m_nitrogenClasses) {
        const QString key = QString("%1.class_%2").arg(element).arg(++number);
        nitrogenClass = {xml.valueDouble(key + "_a"), xml.valueDouble(key + "_b")};
        // Checks each value under its own key, so the error points to the exact setting, such as
        // class_2_b.
        for (const auto& [value, suffix] : {std::pair(nitrogenClass.a, "_a"), std::pair(nitrogenClass.b, "_b")})
            if (value == 0.0)
                throw IException(QString("%1: at least one parameter of model.species.nitrogenResponseClasses is not "
                                         "valid (value=0)!")
                                     .arg(xml.place(key + suffix)));
    }
}

void SpeciesSet::readCO2Parameters()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    m_co2.baseConcentration = xml.valueDouble("model.species.CO2Response.baseConcentration");
    m_co2.compensationPoint = xml.valueDouble("model.species.CO2Response.compensationPoint");
    m_co2.p0 = xml.valueDouble("model.species.CO2Response.p0");
    m_co2.beta0 = xml.valueDouble("model.species.CO2Response.beta0");
    // The product is 0 as soon as one of the four is. Equal concentrations would make the base
    // distance in co2Response() 0, and that is a divisor.
    if (m_co2.baseConcentration == m_co2.compensationPoint ||
        m_co2.compensationPoint * m_co2.baseConcentration * m_co2.beta0 * m_co2.p0 == 0.0)
        throw IException(QString("%1: at least one parameter of model.species.CO2Response is not valid! "
                                 "(baseConcentration %2, compensationPoint %3, p0 %4, beta0 %5: none may be 0, and "
                                 "the first two must differ)")
                             .arg(xml.place("model.species.CO2Response"))
                             .arg(m_co2.baseConcentration)
                             .arg(m_co2.compensationPoint)
                             .arg(m_co2.p0)
                             .arg(m_co2.beta0));
}

void SpeciesSet::readLightResponse()
{
    const ProjectXml& xml = GlobalSettings::instance().settings();
    const QString tolerant = xml.value("model.species.lightResponse.shadeTolerant");
    const QString intolerant = xml.value("model.species.lightResponse.shadeIntolerant");
    if (tolerant.isEmpty() || intolerant.isEmpty())
        throw IException(QString("%1: at least one parameter of model.species.lightResponse is empty!")
                             .arg(xml.place(tolerant.isEmpty() ? "model.species.lightResponse.shadeTolerant"
                                                               : "model.species.lightResponse.shadeIntolerant")));
    m_lightResponseTolerant.setAndParse(tolerant);
    m_lightResponseIntolerant.setAndParse(intolerant);
    // Both curves are tabulated over 0 to 1, the range of the light resource index, and only after
    // their formulas are parsed.
    m_lightResponseTolerant.linearize(0.0, 1.0);
    m_lightResponseIntolerant.linearize(0.0, 1.0);

    // Without this setting the modifier is 1 for any light and height.
    m_lriModifier.setAndParse(xml.value("model.species.lightResponse.LRImodifier", "1"));
    m_lriModifier.linearize2d(0.0, 1.0, 0.0, 1.0);
}

void SpeciesSet::drawRandomOrders()
{
    for (std::vector<int>& order : m_randomOrders) {
        std::vector<int> remaining(count());
        std::iota(remaining.begin(), remaining.end(), 0);
        order.clear();
        while (!remaining.empty()) {
            // Drawing without replacement: each index leaves `remaining` once picked, so every
            // order holds each species exactly once.
            const auto pick = remaining.begin() + irandom(int(remaining.size()));
            order.push_back(*pick);
            remaining.erase(pick);
        }
    }
}

const std::vector<int>& SpeciesSet::randomSpeciesOrder() const
{
    return m_randomOrders[irandom(int(m_randomOrders.size()))];
}

Species* SpeciesSet::species(const QString& id) const
{
    const auto found = m_speciesById.find(id);
    return found == m_speciesById.end() ? nullptr : found->second;
}

int SpeciesSet::maxStampOffset() const
{
    int offset = 0;
    for (const Species* species : m_activeSpecies)
        offset = std::max(offset, species->stamps().maxOffset());
    return offset;
}

double SpeciesSet::NitrogenClass::response(double availableNitrogen) const
{
    // At or below b the response is 0, which also keeps it from going negative. With a = -0.05 and
    // b = 10, a supply of 50 gives 1 - exp(-2) = 0.86.
    return availableNitrogen <= b ? 0.0 : 1.0 - std::exp(a * (availableNitrogen - b));
}

double SpeciesSet::nitrogenResponse(double availableNitrogen, double responseClass) const
{
    const auto responseOf = [&](int number) { return m_nitrogenClasses[number - 1].response(availableNitrogen); };
    if (responseClass == 3.0)
        return responseOf(3);
    // Interpolates between the two neighbouring classes: 2.4 takes class 2 plus 0.4 of the way to
    // class 3. Class 3 has no upper neighbour and was returned above.
    const int lowerClass = responseClass < 2.0 ? 1 : 2;
    const double lower = responseOf(lowerClass);
    return lower + (responseOf(lowerClass + 1) - lower) * (responseClass - lowerClass);
}

/// A saturation curve that is 0 at the compensation point, p0 at the base concentration and beta times that at twice
/// the base concentration. More CO2 helps most where nitrogen is plentiful and water is short.
double SpeciesSet::co2Response(double ambientCO2, double nitrogenResponse, double soilWaterResponse) const
{
    // Without nitrogen beta would be 1, and the saturation term below divides by beta - 1.
    if (nitrogenResponse == 0.0)
        return 0.0;
    // With beta0 = 0.5 and full nitrogen, beta is 1.35 when water is ample (response 1) and 1.69
    // when there is none (response 0).
    const double beta = 1.0 + std::log(2.0) * m_co2.beta0 * nitrogenResponse * (2.0 - soilWaterResponse);

    // Concentrations above the compensation point, ppm.
    const double base = m_co2.baseConcentration - m_co2.compensationPoint;
    const double doubled = 2.0 * m_co2.baseConcentration - m_co2.compensationPoint;
    const double ambient = ambientCO2 - m_co2.compensationPoint;

    // Chosen so that the curve meets beta at twice the base concentration. For a base of 380, a
    // compensation point of 80 and beta 1.35, the distances are 300 and 680 and the saturation is
    // about 0.00385.
    const double saturation = (doubled - base * beta) / ((beta - 1.0) * base * doubled);
    return m_co2.p0 * (saturation * base + 1.0) / base * ambient / (saturation * ambient + 1.0);
}

void SpeciesSet::setupSeedDispersal()
{
    // External seeds are set up before the first dispersal and finalized after the last, so the
    // species' setup runs between the two calls.
    SeedDispersal::setupExternalSeeds();
    for (Species* species : m_activeSpecies) {
        auto dispersal = std::make_unique<SeedDispersal>(species);
        dispersal->setup();
        species->setSeedDispersal(std::move(dispersal));
    }
    SeedDispersal::finalizeExternalSeeds();
    qDebug() << "Setup of seed dispersal maps finished.";
}

void SpeciesSet::newYear()
{
    for (Species* species : m_activeSpecies)
        species->newYear();
}

void SpeciesSet::regeneration()
{
    if (!ModelSettings::current().regenerationEnabled)
        return;
    const DebugTimer timer("seed dispersal (all species)");
    ParallelRunner runner;
    runner.setSpecies(m_activeSpecies);
    // Each call works on the dispersal of its own species and does not test for null, so
    // setupSeedDispersal() must have run.
    runner.runSpecies([](Species* species) { species->seedDispersal()->execute(); });
    if (GlobalSettings::logLevelDebug())
        qDebug() << "seed dispersal finished.";
}

void SpeciesSet::clearSaplingSeedMaps()
{
    for (const Species* species : m_activeSpecies)
        if (SeedDispersal* dispersal = species->seedDispersal())
            dispersal->clearSaplingMap();
}
