/*
 * Reads what the wind module needs from outside: its settings in the project file and the species
 * parameters in the input database. The constructor supplies defaults, converts units and throws
 * an IException for values that the calculations could not use. The table loader checks the
 * columns before it reads a row, then links each row to the species of the model, so the species
 * sets must exist by then.
 */
#include "plugins/wind/wind_settings.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/sql.h"
#include "model/model.h"
#include "model/species/species_set.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The comparison is exact, so "Yes" is refused as well. `place` only serves the message, to lead
// the user to the setting.
WindSettings::SoilFreezeMode parseSoilFreezeMode(const QString& text, const QString& place)
{
    if (text == "yes")
        return WindSettings::Frozen;
    if (text == "no")
        return WindSettings::NotFrozen;
    if (text == "auto")
        return WindSettings::EstimateFrost;
    throw IException(QString("%1: WindModule::setup: parameter 'soilFreezeMode' has invalid value '%2'. Allowed: yes, "
                             "no, auto.")
                         .arg(place, text));
}

// Pairs each column with the field that it fills. The column check and the loader both go through
// this list, so a further parameter needs only its field and one entry here.
constexpr struct
{
    const char* name;
    double WindSpeciesParameters::*field;
} parameterColumns[] = {
    {"CReg", &WindSpeciesParameters::CReg},
    {"crownAreaFactor", &WindSpeciesParameters::crownAreaFactor},
    {"crownLength", &WindSpeciesParameters::crownLength},
    {"MOR", &WindSpeciesParameters::MOR},
    {"wetBiomassFactor", &WindSpeciesParameters::wetBiomassFactor},
};

// A column that is not there would read as 0 for every species without any error, so it has to be
// found out beforehand.
bool hasAllColumns(const QSqlRecord& record)
{
    return record.contains("shortName") &&
           std::all_of(std::begin(parameterColumns), std::end(parameterColumns),
                       [&](const auto& column) { return record.contains(column.name); });
}

/// The place of a key below modules.wind, also of one that the command line set.
QString placeOf(const char* name)
{
    return GlobalSettings::instance().settings().placeOnLine(QString("modules.wind.") + name);
}

} // namespace

WindSettings::WindSettings(const ProjectXml& xml)
{
    // Given in degrees, but measureFetch() adds it to an angle in radians.
    directionVariation = toRadians(xml.valueDouble(".directionVariation"));
    gustModifier = xml.valueDouble(".gustModifier", 1.0);
    requireNotNegative(gustModifier, placeOf("gustModifier"), "share by which gusts change the wind speed");
    edgeDetectionThreshold = xml.valueDouble(".edgeDetectionThreshold", 10.0);
    factorEdge = xml.valueDouble(".factorEdge", 5.0);
    requireNotNegative(factorEdge, placeOf("factorEdge"), "factor on the load of an edge");
    // Any text other than "additive" selects the multiplicative way.
    additiveTopography = xml.value(".topexModifierType", "multiplicative") == "additive";
    const double durationPerIteration = xml.valueDouble(".durationPerIteration", 10.0);
    // Written as a negation so that NaN is refused too.
    if (!(durationPerIteration > 0.0)) // it divides the storm's duration
        throw IException(QString("%1: %2 is no duration of an iteration; it must be above 0.")
                             .arg(placeOf("durationPerIteration"))
                             .arg(durationPerIteration));
    iterationsPerDuration = 1.0 / durationPerIteration;
    // Turns the light index into the competition that assessCell() passes on. The default falls
    // with more light and stays between 0.5 and 3.41: an index of 0 gives 3.41, 0.3 gives about
    // 1.79 and 0.6 gives 0.5.
    lriTransferFunction.setAndParse(xml.value(".LRITransferFunction", "max(min(3.733-6.467*LRI,3.41),0.5)"));
    edgeProbability.setAndParse(xml.value(".edgeProbability", "1"));
    edgeAgeBaseValue = xml.valueInt(".edgeAgeBaseValue", 10);
    edgeBackgroundProbability = xml.valueDouble(".edgeBackgroundProbability");
    soilFreezeMode = parseSoilFreezeMode(xml.value(".soilFreezeMode", "auto"), xml.place(".soilFreezeMode"));
    afterWindScript = xml.value(".onAfterWind");
}

WindSpeciesTable loadWindSpeciesTable(const QString& tableName)
{
    const GlobalSettings& hub = GlobalSettings::instance();
    const QString statement = QString("select * from %1").arg(quoteIdentifier(tableName));
    QSqlQuery query(hub.inputDatabase());
    if (!query.exec(statement))
        throw IException(QString("Error loading species parameters for wind module: %1 \n %2")
                             .arg(statement, query.lastError().text()));
    if (!hasAllColumns(query.record()))
        throw IException(
            QString("Error in wind parameter table '%1'. A required column was not found.").arg(tableName));

    WindSpeciesTable table;
    // Rows whose short name fits no species in any set are passed over. If a species has several
    // rows, the last one read wins.
    while (query.next())
        for (const auto& speciesSet : hub.model()->speciesSets())
            if (const Species* species = speciesSet->species(query.value("shortName").toString()))
                for (const auto& [name, field] : parameterColumns)
                    table[species].*field = query.value(name).toDouble();
    qDebug() << "wind:" << table.size() << "species parameter vectors loaded.";
    return table;
}
