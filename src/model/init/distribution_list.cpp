#include "model/init/distribution_list.h"

#include "core/constants.h"
#include "core/csv_file.h"
#include "core/exception.h"
#include "core/input_number.h"
#include "model/init/init_table.h"
#include "model/tree/tree.h"
#include "processes/regeneration/sapling_cell.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Columns
{
    explicit Columns(const CSVFile& table)
        : count(table.columnIndex("count")), species(table.columnIndex("species")),
          dbhFrom(table.columnIndex("dbh_from")), dbhTo(table.columnIndex("dbh_to")), hd(table.columnIndex("hd")),
          age(table.columnIndex("age")), density(table.columnIndex("density")), standId(table.columnIndex("stand_id"))
    {}

    /// The required columns that the list lacks.
    QStringList missing() const
    {
        QStringList names;
        const std::pair<int, const char*> required[] = {{count, "count"},  {species, "species"}, {dbhFrom, "dbh_from"},
                                                        {dbhTo, "dbh_to"}, {hd, "hd"},           {age, "age"}};
        for (const auto& [column, name] : required)
            if (column < 0)
                names << QString("'%1'").arg(name);
        return names;
    }

    int count, species, dbhFrom, dbhTo, hd, age;
    int density, standId; // optional
};

/// Trees share a light cell when a 10 m cell gets more than its 25, so a class may hold more trees than its area has
/// light cells. But ten trees of 4 m or more on one cell of 2 m are more than any forest holds: a class that asks for
/// more is a mistake in the list, and placing it would keep the set-up busy for hours.
constexpr int maxTreesPerLightCell = 10;
constexpr double maxTreesPerHectare = maxTreesPerLightCell * squareMetresPerHectare / lightCellArea;

QString describeValue(const QString& value, const QString& fileName, const CSVFile& table, int row)
{
    return QString("%1 in file '%2', line %3.")
        .arg(quotedInput(value), fileName, QString::number(table.editorLine(row)));
}

double readCount(const CSVFile& table, int row, int column)
{
    const double count = checkedNonNegative(table, row, column);
    if (count > maxTreesPerHectare)
        refuseField(table, row, column,
                    QString("is more trees per hectare than the ground can hold: at most %1, %2 on each %3 m cell.")
                        .arg(maxTreesPerHectare)
                        .arg(maxTreesPerLightCell)
                        .arg(lightCellSize));
    return count;
}

/// A class of trees without height or without diameter could not set up a single tree.
double readHd(const CSVFile& table, int row, int column)
{
    const double hd = table.checkedNumber(row, column);
    if (!(hd > 0.0))
        refuseField(table, row, column, "is not above 0: the trees of the class would have no height.");
    return hd;
}

void checkDiameters(const CSVFile& table, int row, const Columns& columns, const InitFileItem& item)
{
    if (!(std::max(item.dbhFrom, item.dbhTo) > 0.0))
        refuseField(table, row, columns.dbhTo, "leaves the class no diameter above 0.");
}

/// 0, which means that the age is to be estimated, for a number that is no whole number.
int readAge(const CSVFile& table, int row, int column)
{
    const double age = table.checkedNumber(row, column);
    return std::trunc(age) == age && std::abs(age) <= std::numeric_limits<int>::max() ? int(age) : 0;
}

InitFileItem readItem(const CSVFile& table, const Columns& columns, int row, const QString& fileName,
                      const Model& model)
{
    const double density = columns.density < 0 ? 0.0 : table.checkedNumber(row, columns.density);
    if (!(density >= -1.0))
        throw IException("load-ini-file: invalid value for density. Allowed range is -1..1: " +
                         describeValue(QString::number(density), fileName, table, row));

    const QString speciesId = table.text(row, columns.species);
    return {InitSpecies(speciesId, model,
                        "load-ini-file: unknown speices " + describeValue(speciesId, fileName, table, row)),
            readCount(table, row, columns.count),
            checkedNonNegative(table, row, columns.dbhFrom),
            checkedNonNegative(table, row, columns.dbhTo),
            readHd(table, row, columns.hd),
            readAge(table, row, columns.age),
            density};
}

/// Classes whose largest trees would be taller than any tree grows: they are planted as the list has them, but the
/// list surely means something else.
class TallClasses
{
public:
    void check(const CSVFile& table, int row, const InitFileItem& item)
    {
        const double dbh = std::max(item.dbhFrom, item.dbhTo);
        if (!(item.heightAt(dbh) > tallestPlausibleHeight))
            return;
        if (m_count++ == 0)
            m_first = QString("%1: a class up to %2 cm with hd %3 gives trees of %4 m")
                          .arg(table.place(row))
                          .arg(dbh)
                          .arg(item.hd)
                          .arg(item.heightAt(dbh));
    }

    void warn() const
    {
        if (m_count > 0)
            qWarning().noquote() << QString("%1, taller than any tree grows (%2 m); %3 of the list %4 so tall, "
                                            "planted as the list has them.")
                                        .arg(m_first)
                                        .arg(tallestPlausibleHeight)
                                        .arg(m_count == 1 ? QString("1 row") : QString("%1 rows").arg(m_count))
                                        .arg(m_count == 1 ? "gives trees" : "give trees");
    }

private:
    int m_count = 0;
    QString m_first;
};

} // namespace

DistributionList DistributionList::parseInitFile(const QString& text, const QString& fileName, const Model& model)
{
    CSVFile table;
    table.loadFromString(text, fileName);
    const Columns columns(table);
    if (const QStringList missing = columns.missing(); !missing.isEmpty())
        throw IException(QString("load-ini-file: file '%1' containts not all required fields "
                                 "(count, species, dbh_from, dbh_to, hd, age): it has no column %2.")
                             .arg(fileName, missing.join(", ")));

    DistributionList list;
    TallClasses tallClasses;
    for (int row = 0; row < table.rowCount(); ++row) {
        InitFileItem item = readItem(table, columns, row, fileName, model);
        checkDiameters(table, row, columns, item);
        tallClasses.check(table, row, item);
        if (item.heightAt(item.dbhFrom) < recruitmentHeight)
            qWarning() << QString("load init file: file '%1' tries to init trees below minimum height. hd=%2, dbh=%3.")
                              .arg(fileName, QString::number(item.hd), QString::number(item.dbhFrom));

        const double total = list.totalCount + item.count;
        if (!(std::abs(total) <= std::numeric_limits<int>::max()))
            throw IException("load-ini-file: invalid value for count: " +
                             describeValue(QString::number(item.count), fileName, table, row));
        list.totalCount = int(total);

        auto& items =
            columns.standId < 0 ? list.unitItems : list.standItems[table.checkedInteger(row, columns.standId)];
        items.push_back(std::move(item));
    }
    tallClasses.warn();
    table.warnOfLongLines();
    return list;
}
