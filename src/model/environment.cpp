#include "model/environment.h"

#include "core/constants.h"
#include "core/csv_file.h"
#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "model/model_settings.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "processes/climate/climate.h"

#include <QDebug>

#include <iterator>

namespace {

constexpr char speciesKey[] = "model.species.source";
constexpr char climateKey[] = "model.climate.tableName";

/// Whether the column places a row ("id", "x", "y") rather than setting a key.
bool isPlaceColumn(const QString& key)
{
    return key == "id" || key == "x" || key == "y";
}

/// Whether the model has read the key for the whole landscape before the environment sets up the first unit, and never
/// reads it again: its own switches and constants, and the classes of standing dead wood.
bool isReadBeforeTheUnits(const QString& key)
{
    return ModelSettings::isKey(key) || key == "model.settings.soil.swdDBHClass12" ||
           key == "model.settings.soil.swdDBHClass23";
}

ProjectXml& projectSettings()
{
    return GlobalSettings::instance().settings();
}

template <class T>
void moveAll(std::vector<T>& from, std::vector<T>& to)
{
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

} // namespace

Environment::Environment() = default;
Environment::~Environment() = default;

bool Environment::setGridMode(const QString& fileName)
{
    auto idGrid = std::make_unique<GisGrid>();
    if (!idGrid->loadFromFile(fileName, EsriRaster::Cells::ids))
        throw IException(QString("Environment: the grid file does not exist or is empty (%1)").arg(fileName));
    m_idGrid = std::move(idGrid);
    return true;
}

bool Environment::loadFromFile(const QString& fileName)
{
    const QString source = Helper::loadTextFile(GlobalSettings::instance().path(fileName));
    if (source.isEmpty())
        throw IException(QString("Environment: input file does not exist or is empty (%1)").arg(fileName));
    m_fileName = fileName;
    return loadFromString(source);
}

bool Environment::loadFromString(const QString& source)
{
    try {
        readTable(source);
        checkKeys();
        indexRows();
        createSpeciesSets();
        prepareClimates();
        return true;
    } catch (const IException& error) {
        reportFailure(error.message());
        return false;
    }
}

void Environment::setDefaults(Climate* climate, SpeciesSet* speciesSet)
{
    m_currentClimate = climate;
    m_currentSpeciesSet = speciesSet;
}

void Environment::handOver(std::vector<std::unique_ptr<Climate>>& climates,
                           std::vector<std::unique_ptr<SpeciesSet>>& speciesSets)
{
    moveAll(m_ownedClimates, climates);
    moveAll(m_ownedSpeciesSets, speciesSets);
}

void Environment::readTable(const QString& source)
{
    m_table = std::make_unique<CSVFile>();
    m_table->loadFromString(source, m_fileName);
    m_keys = m_table->columnNames();

    m_rowIndex.clear();
    m_climates.clear();
    m_speciesSets.clear();
    m_climatesByTable.clear();
    m_speciesSetsByTable.clear();
    m_currentId = 0;
    m_pointsWithoutId = 0;
}

/// A column whose key is not there would give its units nothing of what it holds, and text for a key that holds a
/// number would read as 0. A key that the model has read for the whole landscape before it sets up the first unit
/// takes nothing from the table.
void Environment::checkKeys()
{
    m_wanted.assign(static_cast<std::size_t>(m_keys.size()), Wanted::Text);
    for (int column = 0; column < m_keys.size(); ++column) {
        const QString& key = m_keys.at(column);
        if (m_table->isTrailingColumn(column))
            continue;
        if (isPlaceColumn(key)) { // "x" and "y" are read in matrix mode only
            if (key == "id" || !m_idGrid)
                m_wanted[column] = Wanted::Number;
            continue;
        }
        projectSettings().requireSettable(key, QString("The environment file '%1'").arg(m_fileName));
        if (isReadBeforeTheUnits(key))
            qWarning().noquote() << QString("%1: the model reads this key once for the whole landscape, before it sets "
                                            "up the units, so the column changes nothing but what a script reads of "
                                            "it.")
                                        .arg(m_table->place(-1, column));
        if (TimeEvents::takesNumber(key, projectSettings()))
            m_wanted[column] = Wanted::Number;
        else if (TimeEvents::takesYesNo(key, projectSettings()))
            m_wanted[column] = Wanted::YesNo;
    }
}

void Environment::indexRows()
{
    const int id = m_table->columnIndex("id");
    const int x = m_table->columnIndex("x");
    const int y = m_table->columnIndex("y");
    if (m_idGrid && id < 0)
        throw IException(QString("Environment:: (grid mode) input file '%1' has no 'id' column!").arg(m_fileName));
    if (!m_idGrid && (x < 0 || y < 0))
        throw IException(
            QString("Environment:: (matrix mode) input file '%1' has no x/y coordinates!").arg(m_fileName));

    for (int row = 0; row < m_table->rowCount(); ++row) {
        checkNumbers(row);
        m_rowIndex[m_idGrid ? m_table->text(row, id) : m_table->text(row, x) + '_' + m_table->text(row, y)] = row;
    }
    m_table->warnOfLongLines();
}

/// The columns that place a row hold whole numbers, and those of keys that hold a number numbers, which keep the
/// key's rule. A yes/no text that is none of the six words is said at the first row that holds it. An empty field is
/// left as it is: it gives its key the default.
void Environment::checkNumbers(int row) const
{
    for (int column = 0; column < m_keys.size(); ++column) {
        const QString& key = m_keys.at(column);
        if (m_wanted[column] == Wanted::Number) {
            if (isPlaceColumn(key))
                m_table->checkedInteger(row, column);
            else if (const QString text = m_table->text(row, column); !text.isEmpty())
                TimeEvents::checkNumber(key, m_table->checkedNumber(row, column), m_table->place(row, column));
        } else if (m_wanted[column] == Wanted::YesNo) {
            if (const QString text = m_table->text(row, column); !yesNo(text))
                ProjectXml::warnOfYesNoText(m_table->place(row, column), text, m_table->place(-1, column));
        }
    }
}

void Environment::createSpeciesSets()
{
    if (!m_keys.contains(speciesKey)) {
        m_currentSpeciesSet = createSpeciesSet();
        return;
    }
    const DebugTimer timer("environment:load species");
    const QStringList tables = distinctValues(speciesKey);
    qDebug() << "creating species sets:" << tables;
    for (const QString& table : tables) {
        projectSettings().setNodeValue(speciesKey, table);
        try {
            m_speciesSetsByTable[table] = createSpeciesSet();
        } catch (const IException& error) {
            throw IException(QString("%1: %2").arg(firstPlaceOf(speciesKey, table), error.message()));
        }
    }
    qDebug() << m_speciesSets.size() << "species sets created.";
    if (!m_speciesSets.empty())
        m_currentSpeciesSet = m_speciesSets.front();
}

/// A climate that the table names waits for its first unit, whose row may hold further climate settings.
void Environment::prepareClimates()
{
    if (!m_keys.contains(climateKey)) {
        m_currentClimate = createClimate();
        return;
    }
    const DebugTimer timer("environment:load climate");
    const QStringList tables = distinctValues(climateKey);
    if (GlobalSettings::logLevelDebug())
        qDebug() << "creating climatae: " << tables;
    qDebug() << "Environment: climate: # of climates in environment file:" << tables.size();
    if (!tables.isEmpty())
        projectSettings().setNodeValue(climateKey, tables.last());
}

SpeciesSet* Environment::createSpeciesSet()
{
    SpeciesSet* speciesSet = m_ownedSpeciesSets.emplace_back(std::make_unique<SpeciesSet>()).get();
    m_speciesSets.push_back(speciesSet);
    speciesSet->setup();
    return speciesSet;
}

Climate* Environment::createClimate()
{
    Climate* climate = m_ownedClimates.emplace_back(std::make_unique<Climate>()).get();
    m_climates.push_back(climate);
    climate->setup();
    return climate;
}

QStringList Environment::distinctValues(const QString& key) const
{
    const int column = m_table->columnIndex(key);
    QStringList values;
    for (int row = 0; row < m_table->rowCount(); ++row)
        values << m_table->text(row, column);
    values.removeDuplicates();
    return values;
}

QString Environment::firstPlaceOf(const QString& key, const QString& value) const
{
    const int column = m_table->columnIndex(key);
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->text(row, column) == value)
            return m_table->place(row, column);
    return m_table->place(-1, column);
}

/// Every refusal names its file and its field or column: it stands alone.
void Environment::reportFailure(const QString& message)
{
    m_lastError = message;
    qDebug().noquote() << m_lastError;
}

void Environment::setPosition(const QPointF& point)
{
    if (!m_table)
        return;
    const std::optional<int> row = m_idGrid ? rowByGridId(point) : rowByUnitIndices(point);
    if (!row)
        return;
    if (GlobalSettings::logLevelInfo())
        qDebug() << "settting up point" << point << "with row" << *row;
    applyRow(*row);
}

/// A unit without an id in the raster has no row: it keeps the settings of the unit before it, if there was one.
std::optional<int> Environment::rowByGridId(const QPointF& point)
{
    m_currentId = static_cast<int>(m_idGrid->value(point));
    const bool hasId = m_currentId != GisGrid::missing;
    if (!hasId && m_currentClimate && m_currentSpeciesSet) {
        ++m_pointsWithoutId;
        return std::nullopt;
    }

    const int row = hasId ? m_rowIndex.value(QString::number(m_currentId), -1) : -1;
    if (row < 0)
        throw IException(
            QString(
                "Environment:setposition: invalid grid id (or not present in input file '%4'): %1m/%2m (mapped to id "
                "%3).")
                .arg(point.x())
                .arg(point.y())
                .arg(m_currentId)
                .arg(m_fileName));
    return row;
}

int Environment::rowByUnitIndices(const QPointF& point)
{
    const int x = static_cast<int>(point.x() / unitSize);
    const int y = static_cast<int>(point.y() / unitSize);
    ++m_currentId;

    const int row = m_rowIndex.value(QString("%1_%2").arg(x).arg(y), -1);
    if (row < 0)
        throw IException(QString("Environment:setposition: invalid coordinates (or not present in input file '%5'): "
                                 "%1m/%2m (mapped to indices %3/%4).")
                             .arg(point.x())
                             .arg(point.y())
                             .arg(x)
                             .arg(y)
                             .arg(m_fileName));
    return row;
}

void Environment::applyRow(int row)
{
    for (int column = 0; column < m_keys.size(); ++column) {
        const QString& key = m_keys.at(column);
        if (key == "id")
            m_currentId = m_table->checkedInteger(row, column);
        if (isPlaceColumn(key) || m_table->isTrailingColumn(column))
            continue;

        // A value that the model refuses later, when it reads the key, is named by this field; one that it only warns
        // of is said once for the column, not once for each row that holds it.
        const QString value = m_table->text(row, column);
        projectSettings().setNodeValue(key, value, m_table->placeLater(row, column), m_table->place(-1, column));
        if (GlobalSettings::logLevelInfo())
            qDebug() << "set" << key << "to" << value;
        if (key == speciesKey)
            m_currentSpeciesSet = m_speciesSetsByTable.value(value);
    }
    // Last, so that a new climate reads all climate settings of this row, wherever their columns stand.
    if (const int column = m_keys.indexOf(climateKey); column >= 0)
        selectClimate(m_table->text(row, column));
}

void Environment::selectClimate(const QString& tableName)
{
    Climate*& climate = m_climatesByTable[tableName];
    if (!climate)
        climate = createClimate();
    m_currentClimate = climate;
}
