/*
 * Builds the SQL of snapshot tables from their column lists and carries rows in and out of the
 * database. The column list sets the order for the inserts and selections alike, so callers can
 * work with plain column positions. To write, one value per column is pushed into a RowWriter,
 * followed by writeRow(). To read, forEachRow() hands over each row and SnapshotValues checks its
 * numbers, naming the file, table, row and column when one is refused.
 */
#include "output/snapshot/snapshot_table.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/sql.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <utility>

bool SnapshotTable::recreate(const QSqlDatabase& database, bool keyed) const
{
    QStringList definitions;
    for (const Column& column : columns)
        definitions << column.name + ' ' + column.type;
    // Only the first column can become the key, giving for example "ID integer primary key".
    if (keyed)
        definitions.first() += " primary key";
    // The old table goes with all its rows. If dropping it fails, the creation is not tried and
    // the result is false.
    return runSqlStatement("drop table if exists " + name, database) &&
           runSqlStatement(QString("create table %1 (%2)").arg(name, definitions.join(", ")), database);
}

QString SnapshotTable::insertStatement() const
{
    // Eight columns give one "?" and seven times ",?". The list must hold at least one column.
    const QString places = '?' + QString(",?").repeated(static_cast<int>(columns.size()) - 1);
    // A row replaces an earlier one only where it has the same key; in a table without a key it is
    // simply added.
    return QString("insert or replace into %1 (%2) values (%3)").arg(name, columnNames(), places);
}

QString SnapshotTable::selectStatement() const
{
    // The columns are named one by one, so result positions follow `columns` even if the table in
    // the file has another order.
    return QString("select %1 from %2").arg(columnNames(), name);
}

QString SnapshotTable::columnNames() const
{
    QStringList names;
    for (const Column& column : columns)
        names << column.name;
    return names.join(", ");
}

RowWriter::RowWriter(const QSqlDatabase& database, const QString& statement, const QString& prepareError,
                     QString executeError)
    : m_query(database), m_executeError(std::move(executeError))
{
    // The statement is prepared once and then run again for each row with new values.
    if (!m_query.prepare(statement))
        throw IException(prepareError + m_query.lastError().text());
}

RowWriter& RowWriter::operator<<(const QVariant& value)
{
    // Values are bound by position from 0, so one left out would shift those after it into the
    // wrong columns.
    m_query.bindValue(m_column++, value);
    return *this;
}

void RowWriter::writeRow()
{
    // The next row starts at the first column again. A row that fails raises an exception and is
    // not counted.
    m_column = 0;
    if (!m_query.exec())
        throw IException(m_executeError + m_query.lastError().text());
    ++m_rowCount;
}

SnapshotValues::SnapshotValues(const QSqlDatabase& database, QString table, std::vector<int> keyColumns)
    : m_fileName(database.databaseName()), m_table(std::move(table)), m_keyColumns(std::move(keyColumns))
{}

QVariant SnapshotValues::number(const QSqlQuery& row, int column) const
{
    const QVariant value = row.value(column);
    if (value.userType() == QMetaType::LongLong || value.userType() == QMetaType::Int)
        return value; // whole numbers as they are, so that ids keep every digit
    // Real numbers arrive here, and whatever else finiteField() accepts. A double holds whole
    // numbers exactly only up to 2^53, hence the separate way for integers above.
    if (const std::optional<double> number = finiteField(value))
        return *number;
    throw IException(notANumberFieldMessage(place(row, column), value));
}

void SnapshotValues::refuse(const QSqlQuery& row, int column, const QString& problem) const
{
    // The problem is appended as it is, so the text has to bring its own separator, such as the ":
    // " in readTree().
    throw IException(place(row, column) + problem);
}

QString SnapshotValues::place(const QSqlQuery& row, int column) const
{
    const QSqlRecord record = row.record();
    QStringList keys;
    // Key columns are positions in the result of the query, not in the table. With three of them
    // the row reads like "RUindex 4, posx 130, posy 77".
    for (const int key : m_keyColumns) {
        const QVariant value = row.value(key);
        keys << QString("%1 %2").arg(record.fieldName(key), value.isNull() ? QString("NULL") : value.toString());
    }
    return QString("Snapshot '%1', table '%2', row %3, column '%4'")
        .arg(m_fileName, m_table, keys.join(", "), record.fieldName(column));
}

QSqlDatabase openForReading(const QString& connectionName, const QString& fileName)
{
    GlobalSettings::instance().setupDatabaseConnection(connectionName, fileName, true);
    QSqlDatabase database = QSqlDatabase::database(connectionName);
    // The connection is closed before the exception leaves, as the caller gets no database to
    // close. A file that is no database is not refused here; callers notice it when they look for
    // tables.
    if (readability(database) == Readability::HeldByJournal) {
        database.close();
        throw IException(QString("the snapshot '%1' %2. A load only reads, and leaves both as they are.")
                             .arg(fileName, unfinishedWriteText(fileName)));
    }
    return database;
}

QString unfinishedWriteText(const QString& fileName)
{
    return QString("has a journal beside it, left by a write that did not end ('%1'). SQLite undoes that write when "
                   "the file is next opened for writing (sqlite3 '%2' 'pragma integrity_check'); a copy of both files "
                   "in another folder can be read at once")
        .arg(journalOf(fileName), fileName);
}

WriteError notWritten(const QString& kind, const QString& fileName, const QString& cause, const QSqlDatabase& database)
{
    // The system's reason is preferred; where there is none, the text of the cause stands in.
    const QString reason = systemError(database, cause);
    return WriteError(QString("The %1 '%2' could not be written: %3")
                          .arg(kind, fileName, reason.isEmpty() ? cause.trimmed() : reason));
}

int forEachRow(const QSqlDatabase& database, const QString& selection, const QString& error,
               const std::function<void(const QSqlQuery&)>& readRow)
{
    QSqlQuery query(database);
    // Rows are visited once and in order, so the query need not keep those already read, which
    // matters for large tables.
    query.setForwardOnly(true);
    int rows = 0;
    // A selection that fails skips the loop and is raised below, like an error between rows.
    // Exceptions from readRow pass through and end the reading.
    if (query.exec(selection))
        for (; query.next(); ++rows)
            readRow(query);
    // A damaged file may also fail half-way through.
    if (query.lastError().isValid())
        throw IException(error + query.lastError().text());
    return rows;
}

void reportProgress(int count, int interval, const char* text)
{
    if (count % interval != 0)
        return;
    qDebug() << count << text;
    // Waiting events are handled here, so other code of the application can run in the middle of a
    // save or load.
    QCoreApplication::processEvents();
}
