#pragma once

// The SQL that all tables of the snapshot databases share. An error message is the caller's text followed directly by
// that of the database.

#include "core/exception.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

/// The layout of one table.
struct SnapshotTable
{
    struct Column
    {
        QString name;
        QString type;
    };

    QString name;
    std::vector<Column> columns;

    bool existsIn(const QSqlDatabase& database) const { return database.tables().contains(name, Qt::CaseInsensitive); }
    /// Drops the table and creates it empty; false when that fails. If `keyed`, the first column is the primary key.
    [[nodiscard]] bool recreate(const QSqlDatabase& database, bool keyed = false) const;

    /// In a keyed table it replaces the row with the same key.
    QString insertStatement() const;
    QString selectStatement() const;

private:
    QString columnNames() const;
};

/// Writes rows through a statement that is prepared once: `writer << a << b; writer.writeRow();`.
class RowWriter
{
public:
    RowWriter(const QSqlDatabase& database, const QString& statement, const QString& prepareError,
              QString executeError);

    RowWriter& operator<<(const QVariant& value);
    /// The driver would store a float as text.
    RowWriter& operator<<(float value) { return *this << QVariant(double(value)); }
    RowWriter& operator<<(double value) { return *this << QVariant(value); }
    RowWriter& operator<<(int value) { return *this << QVariant(value); }
    void writeRow();

    int rowCount() const { return m_rowCount; }

private:
    QSqlQuery m_query;
    QString m_executeError;
    int m_column = 0;
    int m_rowCount = 0;
};

/// Checks the values of a table's rows as they are read: a numeric column must hold a finite number, not NULL (which
/// is also what SQLite makes of NaN), text or infinity. A message names the snapshot file, the table, the row by its
/// key columns and the column.
class SnapshotValues
{
public:
    /// `keyColumns` are the columns of a selection that tell its rows apart.
    SnapshotValues(const QSqlDatabase& database, QString table, std::vector<int> keyColumns);

    /// The value of a numeric column; raises IException unless it is a finite number.
    QVariant number(const QSqlQuery& row, int column) const;
    /// Raises IException: the place of the value, followed directly by `problem`.
    [[noreturn]] void refuse(const QSqlQuery& row, int column, const QString& problem) const;
    /// "Snapshot 'state.sqlite', table 'trees', row ID 7, column 'dbh'"
    QString place(const QSqlQuery& row, int column) const;

private:
    QString m_fileName;
    QString m_table;
    std::vector<int> m_keyColumns;
};

/// Opens a snapshot database that is only read under the connection's name. Raises IException, naming the file, where
/// a journal beside it holds a write that did not end, which a load that only reads may not undo.
QSqlDatabase openForReading(const QString& connectionName, const QString& fileName);
/// What stands beside a database that a write which did not end has left with its journal, and what the user may do.
QString unfinishedWriteText(const QString& fileName);
/// A save that failed: "The model snapshot 'state.sqlite' could not be written: File too large", with the database's
/// own words where the system gave no reason. `database` is the open connection that failed.
WriteError notWritten(const QString& kind, const QString& fileName, const QString& cause, const QSqlDatabase& database);

/// Hands the rows of a selection to `readRow`, without keeping them, and returns their number.
int forEachRow(const QSqlDatabase& database, const QString& selection, const QString& error,
               const std::function<void(const QSqlQuery&)>& readRow);

/// Logs every `interval`th count and lets the application handle its events, which keeps the viewer alive.
void reportProgress(int count, int interval, const char* text);
