// Writes sapling cohorts into the cells of a stand: from the sapling file, and for scripts.

#include "model/init/stand_loader.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/input_number.h"
#include "core/random/random_generator.h"
#include "model/init/init_table.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double defaultHeight = 0.05; // m

/// One row of a sapling table.
struct SaplingRow
{
    InitSpecies species;
    double count;      ///< per hectare: stems in the sapling file, cohorts for scripts
    double height;     ///< m
    double age;        ///< years
    double heightFrom; ///< m
    double heightTo;   ///< m
    double age4m;      ///< years to grow to 4 m
    double minLif;     ///< cells with no more light than this are avoided

    bool hasHeightRange() const { return heightFrom >= 0.0 || heightTo >= 0.0; }
};

struct LightCell
{
    float light;
    int index; ///< in the light grid
};

int toCount(double number)
{
    return number > 0.0 ? int(std::min<double>(number, std::numeric_limits<int>::max())) : 0;
}

void checkRequiredColumns(const CSVFile& table)
{
    QStringList missing;
    for (const char* column : {"species", "count"})
        if (table.columnIndex(column) < 0)
            missing << QString("'%1'").arg(column);
    if (!missing.isEmpty())
        throw IException(
            QString("%1: Error while loading saplings: columns 'species' or 'count' are missing!! It has no "
                    "column %2.")
                .arg(table.place(-1), missing.join(", ")));
}

/// A row of a file names its line in messages; a table that a script made from its arguments has no lines to name.
enum class RowPlace { Named, Unnamed };

SaplingRow readRow(const CSVFile& table, int row, const Model& model, RowPlace place)
{
    const auto number = [&](const QString& name, double defaultValue) {
        const int column = table.columnIndex(name);
        return column < 0 ? defaultValue : table.checkedNumber(row, column);
    };
    const auto nonNegative = [&](const QString& name, double defaultValue) {
        const int column = table.columnIndex(name);
        return column < 0 ? defaultValue : checkedNonNegative(table, row, column);
    };
    const QString speciesId = table.text(row, table.columnIndex("species"));
    return {
        InitSpecies(speciesId, model,
                    QString("Error while loading saplings: invalid species %1%2.")
                        .arg(quotedInput(speciesId), place == RowPlace::Named ? " in " + table.place(row) : QString())),
        nonNegative("count", 0.0),
        nonNegative("height", defaultHeight),
        number("age", 1.0),
        number("height_from", -1.0), // negative: no range
        number("height_to", -1.0),
        nonNegative("age4m", 10.0),
        number("min_lif", 1.0)};
}

/// The height (m) of the row's lowest cohorts.
double lowestHeight(const SaplingRow& row)
{
    if (!row.hasHeightRange())
        return row.height;
    return limit<double>(std::min(row.heightFrom, row.heightTo), defaultHeight, recruitmentHeight);
}

/// Refuses a row that asks for more stems than the stand can hold: a light cell takes one cohort of a species, and a
/// cohort stands for the more stems the smaller it is.
void checkRoom(const CSVFile& table, int row, const SaplingRow& sapling, int standId, double hectares, int lightCells)
{
    const double height = lowestHeight(sapling);
    double stemsPerCohort = 1.0;
    for (const Species* species : sapling.species.inEverySet())
        stemsPerCohort = std::max(stemsPerCohort, species->saplingGrowthParameters().representedStemNumber(height));
    const double mostStems = lightCells * stemsPerCohort / hectares;
    if (sapling.count > mostStems)
        refuseField(table, row, table.columnIndex("count"),
                    QString("is more saplings per hectare than stand %1 can hold: at most %2, as each %3 m cell "
                            "takes one cohort of a species, which stands for %4 stems at a height of %5 m.")
                        .arg(standId)
                        .arg(mostStems)
                        .arg(lightCellSize)
                        .arg(stemsPerCohort)
                        .arg(height));
}

/// Grass follows the light alone, so the cover is only checked.
void checkGrassCover(const CSVFile& table, int row, int standId)
{
    const int column = table.columnIndex("grass_cover");
    const int percentage = column < 0 ? 0 : table.checkedInteger(row, column);
    if (percentage < 0 || percentage > 100)
        throw IException(QString("%1: The grass cover percentage (column 'grass_cover') for stand '%2' is '%3', which "
                                 "is invalid (expected: 0-100)")
                             .arg(table.place(row, column))
                             .arg(standId)
                             .arg(percentage));
}

/// The light cells in the given cells of a stand grid, brightest first.
std::vector<LightCell> lightCellsByBrightness(const std::vector<int>& cells, const MapGrid& map,
                                              const FloatGrid& lightGrid)
{
    std::vector<LightCell> lightCells;
    lightCells.reserve(cells.size() * square(lightCellsPerHeightCell));
    for (const int cell : cells) {
        const QPoint corner = map.grid().indexOf(cell) * lightCellsPerHeightCell;
        for (int y = corner.y(); y < corner.y() + lightCellsPerHeightCell; ++y)
            for (int x = corner.x(); x < corner.x() + lightCellsPerHeightCell; ++x)
                if (lightGrid.isIndexValid(x, y))
                    lightCells.push_back({lightGrid.valueAtIndex(x, y), lightGrid.linearIndex(x, y)});
    }
    std::stable_sort(lightCells.begin(), lightCells.end(),
                     [](const LightCell& a, const LightCell& b) { return a.light > b.light; });
    return lightCells;
}

/// How many of the brightest cells a row may use: those above its light limit, but at least one for each stem.
int countCandidates(const std::vector<LightCell>& lightCells, double minLif, double stems)
{
    if (minLif >= 1.0)
        return int(lightCells.size());
    const auto firstDark = std::partition_point(lightCells.begin(), lightCells.end(),
                                                [minLif](const LightCell& cell) { return cell.light > minLif; });
    return limit(toCount(stems), int(firstDark - lightCells.begin()), int(lightCells.size()));
}

/// Adds a cohort unless the cell is full or already has the species. Returns the species, or null after a failure.
const Species* tryToAddCohort(SaplingCell& cell, const InitSpecies& initSpecies, double height, double age)
{
    const Species& species = initSpecies.on(*cell.ru);
    const bool added =
        !cell.hasSpecies(species.index()) && cell.addSapling(float(height), toCount(age), species.index());
    return added ? &species : nullptr;
}

/// Adds cohorts to random bright cells until they stand for the given number of stems.
void plantInLight(const SaplingRow& row, double stems, const std::vector<LightCell>& lightCells, int standId,
                  const Model& model)
{
    const int candidates = countCandidates(lightCells, row.minLif, stems);
    int cohorts = 0;
    qint64 failures = 0;
    double represented = 0.0;
    while (represented < stems) {
        const QPoint pixel = model.lightGrid().indexOf(lightCells[irandom(candidates)].index);
        double height = row.height;
        double age = row.age;
        if (row.hasHeightRange()) {
            height = limit<double>(drandomRange(row.heightFrom, row.heightTo), defaultHeight, recruitmentHeight);
            if (row.age <= 1.0)
                age = std::max(std::round(height / recruitmentHeight * row.age4m), 1.0);
        }

        SaplingCell* cell = model.saplings()->cellAt(pixel);
        if (const Species* species = cell ? tryToAddCohort(*cell, row.species, height, age) : nullptr) {
            ++cohorts;
            represented +=
                std::max<double>(1.0, species->saplingGrowthParameters().representedStemNumber(float(height)));
        } else if (++failures > toCount(stems)) {
            qDebug() << "tried to add" << stems << "saplings of species " << row.species.id() << "to stand" << standId
                     << "but failed in finding enough free positions. Added" << cohorts
                     << "cohorts (Nrepr=" << represented << ") and stopped.";
            return;
        }
    }
}

QPoint drawLightCell(const std::vector<int>& cells, const MapGrid& map)
{
    const QPoint corner = map.grid().indexOf(cells[irandom(int(cells.size()))]) * lightCellsPerHeightCell;
    const int slot = irandom(square(lightCellsPerHeightCell));
    return corner + QPoint(slot / lightCellsPerHeightCell, slot % lightCellsPerHeightCell);
}

/// Adds cohorts to random cells where none is taller, and returns how many found a place.
int plantAtRandom(const SaplingRow& row, int cohorts, const std::vector<int>& cells, int standId, const MapGrid& map,
                  const Saplings& saplings)
{
    constexpr qint64 failuresPerCohort = 3;
    constexpr qint64 failuresPerLightCell = 30; // by then every cell has been tried, however many cohorts are wanted
    const qint64 lightCells = qint64(cells.size()) * square(lightCellsPerHeightCell);
    const qint64 maxFailures = std::min(failuresPerCohort * cohorts, failuresPerLightCell * lightCells);
    int added = 0;
    qint64 failures = 0;
    while (added < cohorts) {
        SaplingCell* cell = saplings.cellAt(drawLightCell(cells, map));
        if (cell && cell->maxHeight() <= float(row.height) && tryToAddCohort(*cell, row.species, row.height, row.age)) {
            ++added;
        } else if (++failures > maxFailures) {
            qDebug() << "tried to add" << cohorts << "saplings at stand" << standId
                     << "but failed in finding enough free positions. Added" << added << "and stopped.";
            break;
        }
    }
    return added;
}

} // namespace

void StandLoader::loadSaplingFile(const QString& path)
{
    if (!QFile::exists(path))
        throw IException(QString("load-sapling-ini-file: file '%1' does not exist.").arg(path));
    CSVFile table;
    table.loadFile(path);
    const int standColumn = table.columnIndex("stand_id");
    if (standColumn < 0)
        throw IException(
            QString("Sapling-Init: the init file '%1' contains no 'stand_id' column (required in 'standgrid' mode).")
                .arg(path));

    qint64 total = 0;
    int rowsNotOnGrid = 0;
    std::vector<int> standsNotOnGrid;
    for (int firstRow = 0, lastRow = 0; firstRow < table.rowCount(); firstRow = ++lastRow) {
        const int standId = table.checkedInteger(firstRow, standColumn);
        while (lastRow + 1 < table.rowCount() && table.checkedInteger(lastRow + 1, standColumn) == standId)
            ++lastRow;
        if (standId < 0) // a block that the file leaves out on purpose
            continue;
        if (!standGrid().hasStand(standId)) {
            rowsNotOnGrid += lastRow - firstRow + 1;
            if (std::find(standsNotOnGrid.begin(), standsNotOnGrid.end(), standId) == standsNotOnGrid.end())
                standsNotOnGrid.push_back(standId);
        }
        total += loadSaplingsLIF(standId, table, firstRow, lastRow);
    }
    table.warnOfLongLines();
    warnOfStandsNotOnGrid(path, rowsNotOnGrid, standsNotOnGrid, "no saplings are planted for them");
    qDebug() << "initialization of sapling: total created:" << total;
}

/// Fills a stand from its rows of the sapling file, and returns the number of stems that they ask for.
int StandLoader::loadSaplingsLIF(int standId, const CSVFile& table, int firstRow, int lastRow)
{
    const MapGrid& map = standGrid();
    if (!map.hasStand(standId) || !m_model.saplings())
        return 0;
    const std::vector<LightCell> lightCells = lightCellsByBrightness(cellsOfStand(standId), map, m_model.lightGrid());
    if (lightCells.empty())
        return 0;

    if ((table.columnIndex("height_from") < 0) != (table.columnIndex("height_to") < 0))
        throw IException(QString("%1: Error while loading saplings: height not correctly provided. "
                                 "Use either 'height' or 'height_from' and 'height_to'.")
                             .arg(table.place(-1)));
    checkRequiredColumns(table);

    const double hectares = map.area(standId) / squareMetresPerHectare;
    int total = 0;
    for (int index = firstRow; index <= lastRow; ++index) {
        const SaplingRow row = readRow(table, index, m_model, RowPlace::Named);
        checkRoom(table, index, row, standId, hectares, int(lightCells.size()));
        const double stems = row.count * hectares;
        plantInLight(row, stems, lightCells, standId, m_model);
        total = toCount(total + stems);
    }
    checkGrassCover(table, firstRow, standId);
    return total;
}

int StandLoader::loadSaplings(const QString& text, int standId, const QString& fileName)
{
    const std::vector<int> cells = cellsOfStand(standId);
    if (cells.empty())
        return -1;
    CSVFile table;
    table.loadFromString(text, fileName);
    checkRequiredColumns(table);
    if (!m_model.saplings())
        return 0;

    const double hectares = standGrid().area(standId) / squareMetresPerHectare;
    int total = 0;
    for (int index = 0; index < table.rowCount(); ++index) {
        const SaplingRow row = readRow(table, index, m_model, RowPlace::Unnamed);
        const int cohorts = toCount(std::round(hectares * row.count));
        total += plantAtRandom(row, cohorts, cells, standId, standGrid(), *m_model.saplings());
    }
    return total;
}
