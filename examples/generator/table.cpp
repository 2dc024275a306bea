/*
 * Turns parameter text into tables, and tables into an SQLite file. Reading splits the text into
 * entries, one for a column, and turns them on their side, so that a row holds its values in the
 * order of the columns. Writing fills an emptied file within one transaction. Bad input and failed
 * SQL both end in fail().
 */
#include "table.h"

#include "files.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

/// The words of each entry: a column name and its values.
std::vector<QStringList> splitEntries(const QString& text)
{
    const QRegularExpression word(R"re(#.*|"([^"]*)"|([^\s#]+))re");
    std::vector<QStringList> entries;
    for (auto words = word.globalMatch(text); words.hasNext();) {
        const QRegularExpressionMatch match = words.next();
        if (match.captured().startsWith('#'))
            continue;
        // A word right after a line end opens an entry, and one after a blank continues the last.
        // The test for empty comes first because the first word may stand at position 0, with no
        // character before it.
        if (entries.empty() || text[match.capturedStart() - 1] == '\n')
            entries.emplace_back();
        entries.back().append(match.captured(match.lastCapturedIndex()));
    }
    return entries;
}

QVariant numberOrText(const QString& word)
{
    bool isNumber = false;
    // Only text that an int gives back unchanged becomes one: "12" does, but "007" stays text.
    if (const int number = word.toInt(&isNumber); isNumber && QString::number(number) == word)
        return number;
    if (const double number = word.toDouble(&isNumber); isNumber && word.contains('.'))
        return number;
    return word;
}

void check(bool succeeded, const QSqlQuery& query)
{
    if (!succeeded)
        fail(QString("%1: %2").arg(query.lastQuery(), query.lastError().text()));
}

void insertTable(QSqlQuery& query, const QString& name, const Table& table)
{
    check(query.exec(QString(R"(create table "%1" ("%2"))").arg(name, table.columns.join(R"(", ")"))), query);
    // Three columns give "?,?,?," and, without the last comma, "?,?,?". There has to be at least
    // one column.
    const QString placeholders = QString("?,").repeated(table.columns.size()).chopped(1);
    check(query.prepare(QString(R"(insert into "%1" values (%2))").arg(name, placeholders)), query);
    for (const QVariantList& row : table.rows) {
        for (const QVariant& value : row)
            query.addBindValue(value);
        check(query.exec(), query);
    }
}

} // namespace

QVariant Table::value(const QVariantList& row, const QString& column) const
{
    if (!columns.contains(column))
        fail(QString("the parameter %1 is missing").arg(column));
    return row[columns.indexOf(column)];
}

Table readParameterTable(const QString& fileName)
{
    Table table;
    for (QStringList& values : splitEntries(QString::fromUtf8(readFile(fileName)))) {
        table.columns.append(values.takeFirst());
        // The first entry sets the number of rows, so a column with one value for all cannot open
        // a table of several rows.
        if (table.rows.empty())
            table.rows.resize(values.size());
        const int rowCount = static_cast<int>(table.rows.size());
        if (values.size() != 1 && values.size() != rowCount)
            fail(QString("%1: %2 needs 1 or %3 values").arg(fileName, table.columns.last()).arg(rowCount));
        for (int row = 0; row < rowCount; ++row)
            table.rows[row].append(numberOrText(values.value(row, values.first())));
    }
    return table;
}

void writeDatabase(const QString& fileName, const Tables& tables)
{
    // SQLite takes an empty file for a new database, so no old table is in the way of "create
    // table".
    writeFile(fileName, {});
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", fileName);
    database.setDatabaseName(fileName);
    if (!database.open())
        fail(QString("cannot open %1: %2").arg(fileName, database.lastError().text()));

    QSqlQuery query(database);
    // Outside a transaction SQLite would commit each insert on its own, which is far slower.
    check(query.exec("begin"), query);
    for (const auto& [name, table] : tables)
        insertTable(query, name, table);
    check(query.exec("commit"), query);
    database.close();
}
