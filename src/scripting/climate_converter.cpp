/*
 * Reads a text table into memory and writes it as a new table of an SQLite database, row by row.
 * Each input row becomes an array of numbers that is put into eight formulas, whose results are
 * the columns of one inserted row. Dropping the old table, creating the new one and filling it
 * share one transaction, which is committed after the last row. The steps pass failure up as
 * false, and writeDatabase() turns exceptions into the same result.
 */
#include "scripting/climate_converter.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/script/script_guard.h"
#include "core/sql.h"
#include "scripting/script_support.h"

#include <QDebug>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <array>

namespace {

// Qt keeps connections by name for the whole process, so writeDatabase() has to remove this one
// before the next run can add it again.
constexpr char connectionName[] = "cctemp";

// The formulas see no further columns: whatever an input row holds beyond c9 is left out by
// numbersOf().
constexpr int inputColumns = Expression::maxPlainVariables;
constexpr int outputColumns = 8;
constexpr int dateColumns = 3; // come first, and hold whole numbers

/// The formula of one output column, over the columns c0 to c9 of an input row.
class ColumnFormula
{
public:
    // addVar() gives the address at which the formula reads a variable, so valueFor() can set the
    // columns of each row without looking up names.
    explicit ColumnFormula(const QString& text) : m_formula(text)
    {
        for (int column = 0; column < inputColumns; ++column)
            m_variables[column] = m_formula.addVar(QString("c%1").arg(column));
    }
    // A copy would hold pointers to the variables of the original's expression. The array in
    // writeTable() needs no copies, because its elements are built in place.
    Q_DISABLE_COPY(ColumnFormula)

    double valueFor(const std::array<double, inputColumns>& row)
    {
        for (int column = 0; column < inputColumns; ++column)
            *m_variables[column] = row[column];
        return m_formula.execute();
    }

private:
    Expression m_formula;
    std::array<double*, inputColumns> m_variables{};
};

/// What is missing or is no number counts as 0.
std::array<double, inputColumns> numbersOf(const CSVFile& input, int row)
{
    // Starts at 0 throughout, so a table with three columns gives c0 to c2 their numbers and
    // leaves c3 to c9 at 0.
    std::array<double, inputColumns> numbers{};
    for (int column = 0; column < std::min(input.colCount(), inputColumns); ++column)
        numbers[column] = input.number(row, column);
    return numbers;
}

/// Logs the error of a query and gives false.
bool fail(const char* complaint, const QSqlQuery& query)
{
    qDebug().noquote() << complaint << query.lastError().text();
    return false;
}

/// Replaces the table by an empty one and leaves `query` ready to insert a row.
bool prepareTable(QSqlQuery& query, const QString& table)
{
    // `table` must be quoted already, as it goes into the statements as text. SQLite can roll back
    // both the drop and the create, so the old table survives if a later step fails.
    if (!query.exec(QString("drop table if exists %1").arg(table)))
        return fail("ClimateConverter: Sql-Error (drop):", query);
    if (!query.exec(QString("CREATE TABLE %1 ( year INTEGER, month INTEGER, day INTEGER, "
                            "temp REAL, min_temp REAL, prec REAL, rad REAL, vpd REAL)")
                        .arg(table)))
        return fail("ClimateConverter: Sql-Error (create table):", query);
    // Values are bound by position, so this order of columns must match the order of the formulas
    // in writeTable().
    if (!query.prepare(QString("insert into %1 (year, month, day, temp, min_temp, prec, rad, vpd) "
                               "values (?,?,?, ?,?,?,?,?)")
                           .arg(table)))
        return fail("ClimateConverter: Sql-Error (prepare):", query);
    return true;
}

} // namespace

void ClimateConverter::run()
{
    guarded([&] {
        CSVFile input;
        if (m_database.isEmpty())
            qDebug() << "ClimateConverter: database is empty!";
        else if (m_tableName.isEmpty())
            qDebug() << "ClimateConverter::run: invalid climate database or table name.";
        else if (readInput(input) && writeDatabase(input))
            qDebug() << "ClimateConverter::run: processing complete." << input.rowCount() << "rows inserted.";
    });
}

bool ClimateConverter::readInput(CSVFile& input) const
{
    if (m_fileName.isEmpty()) {
        qDebug() << "ClimateConverter::run: empty filename.";
        return false;
    }
    input.setCaptions(m_captions);
    input.loadFile(m_fileName);
    // A file without rows counts as a failure too; the database is then not opened and its table
    // stays.
    if (input.isEmpty())
        qDebug() << "ClimateConverter::run: cannot load file:" << m_fileName;
    return !input.isEmpty();
}

bool ClimateConverter::writeDatabase(const CSVFile& input) const
{
    // Declared before `database`, so that it runs after that object is gone. Qt warns of a
    // connection that is removed while something still uses it.
    const auto removeConnection = qScopeGuard([] { QSqlDatabase::removeDatabase(connectionName); });
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    database.setDatabaseName(m_database);
    if (!database.open()) {
        qDebug().noquote() << "ClimateConverter: invalid database: " << database.lastError().text();
        return false;
    }
    // A formula that fails during evaluation raises an exception, which leaves this block before
    // commit() just as a false from writeTable() does.
    try {
        SqlTransaction transaction(database);
        if (!writeTable(input, database))
            return false;
        transaction.commit();
        return true;
    } catch (const IException& error) {
        qDebug().noquote() << "ClimateConverter::run:" << error.message();
        return false;
    }
}

bool ClimateConverter::writeTable(const CSVFile& input, const QSqlDatabase& database) const
{
    // The query ends with this function, and so before the caller commits and the connection is
    // removed.
    QSqlQuery insert(database);
    if (!prepareTable(insert, quoteIdentifier(m_tableName)))
        return false;

    // The order is that of the insert statement, with the three date columns first.
    ColumnFormula formulas[outputColumns] = {ColumnFormula(m_year), ColumnFormula(m_month),   ColumnFormula(m_day),
                                             ColumnFormula(m_temp), ColumnFormula(m_minTemp), ColumnFormula(m_prec),
                                             ColumnFormula(m_rad),  ColumnFormula(m_vpd)};
    for (int row = 0; row < input.rowCount(); ++row) {
        const auto numbers = numbersOf(input, row);
        for (int column = 0; column < outputColumns; ++column) {
            const double value = formulas[column].valueFor(numbers);
            // Columns 0 to 2 are bound as whole numbers, so a year computed as 2005.0 is stored as
            // 2005; from column 3 on, the value is bound as it is.
            insert.bindValue(column, column < dateColumns ? QVariant(wholePart(value)) : QVariant(value));
        }
        if (!insert.exec())
            return fail("ClimateConverter: Sql-Error:", insert);
    }
    return true;
}
