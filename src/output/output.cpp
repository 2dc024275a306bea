/*
 * Carries rows of values to a database table or a CSV file. Once the columns are declared, open()
 * creates an empty table with a prepared insert statement, or a file with a caption line. Values
 * put with << fill m_row slot by slot, and writeRow() sends the row to the target that the mode
 * names. Table rows belong to the manager's transaction until it commits, while file lines can be
 * dropped until flush() hands them over. A CSV file that is to replace an earlier one does so only
 * in keepFile(); close() before that discards it.
 */
#include "output/output.h"

#include "core/exception.h"
#include "core/file_writer.h"
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/sql.h"
#include "output/output_manager.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

template <class Text>
QString joinColumns(const std::vector<OutputColumn>& columns, char separator, const Text& text)
{
    QStringList texts;
    for (const OutputColumn& column : columns)
        texts << text(column);
    return texts.join(separator);
}

QString quotedName(const OutputColumn& column)
{
    return quoteIdentifier(column.name);
}

QString createStatement(const QString& table, const std::vector<OutputColumn>& columns)
{
    const auto definition = [](const OutputColumn& column) { return quotedName(column) + ' ' + column.sqlType(); };
    // With an integer column year and a real column dbh, the part in brackets reads "year
    // integer,dbh real". Both texts go into one arg() call, which does not search the inserted
    // text for further place markers, so a "%1" in a column name stays as it is.
    return QString("create table %1(%2)").arg(table, joinColumns(columns, ',', definition));
}

QString insertStatement(const QString& table, const std::vector<OutputColumn>& columns)
{
    // Only a plain identifier can name a placeholder, and Qt cannot mix named and unnamed ones.
    const bool plain = std::all_of(columns.begin(), columns.end(),
                                   [](const OutputColumn& column) { return quotedName(column) == column.name; });
    // Columns year and dbh give ":year,:dbh"; if one name needs quoting, all of them become "?".
    // Either form works for saveDatabase(), which binds by position.
    const auto placeholder = [plain](const OutputColumn& column) { return plain ? ":" + column.name : QString("?"); };
    return QString("insert into %1 (%2) values (%3)")
        .arg(table, joinColumns(columns, ',', quotedName), joinColumns(columns, ',', placeholder));
}

IException creationError(const QSqlError& error, const QString& statement)
{
    return IException(
        withSystemError(QString("Error creating output: %1 \n Statement: %2").arg(error.text(), statement),
                        GlobalSettings::instance().outputDatabase()));
}

IException savingError(const QSqlError& error)
{
    const QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    const QString reason = systemError(database, error.text());
    return IException(QString("Error during saving of output tables: '%1' (native code: '%2', driver: '%3') in the "
                              "output database '%4'%5")
                          .arg(error.text(), error.nativeErrorCode(), error.driverText(), database.databaseName(),
                               reason.isEmpty() ? QString() : ": " + reason));
}

[[noreturn]] void failWriting(const QSqlError& error)
{
    // The manager has to learn first whether the failure ended the transaction. Otherwise it would
    // go on taking it for open, and startTransaction() would return without complaint for the next
    // row.
    GlobalSettings::instance().outputManager().checkForLostTransaction();
    throw savingError(error);
}

} // namespace

Output::Output() = default;

// Defined here because destroying the unique_ptr members needs the full FileWriter and
// SqliteStatement, which the header only declares.
Output::~Output() = default;

void Output::exec()
{
    qDebug() << "Output::exec() called! (should be overrided!)";
}

void Output::setName(const QString& name, const QString& tableName)
{
    m_name = name;
    m_tableName = tableName;
}

void Output::appendColumn(const OutputColumn& column)
{
    m_columns.push_back(column);
    // Keeps one slot per column, so that putting more values than there are columns throws in
    // at().
    m_row.resize(m_columns.size());
}

bool Output::removeColumnsAfter(const QString& columnName)
{
    const auto last = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&](const OutputColumn& column) { return column.name == columnName; });
    // Testing for end() first also covers an empty list, on which back() must not be called. With
    // columns year, ru, a and b, the name "ru" removes a and b; a second call finds ru last and
    // returns false.
    if (last == m_columns.end() || m_columns.back().name == columnName)
        return false;
    m_columns.erase(last + 1, m_columns.end());
    m_row.resize(m_columns.size());
    return true;
}

QString Output::wikiFormat() const
{
    const QString lines = joinColumns(m_columns, '\n', [](const OutputColumn& column) {
        return QString("%1|%2|%3").arg(column.name, column.datatypeString(), column.description);
    });
    return QString("!!%1\nTable Name: %2\n%3\n\n||__caption__|__datatype__|__description__\n%4 ||\n")
        .arg(m_name, m_tableName, m_description, lines);
}

void Output::open()
{
    if (m_open)
        return;
    // Set before the attempt, so an output that failed to open is not tried again at each row:
    // saveDatabase() or checkFile() then throws for want of a statement or writer, until close()
    // allows a new start.
    m_open = true;
    // Resets only the index. When writeRow() opens the output, the values already put therefore
    // survive and become the first row.
    startRow();
    if (m_mode == OutDatabase)
        openDatabase();
    else if (m_mode == OutFile)
        openFile();
    else
        throw IException("Invalid output mode");
}

void Output::openDatabase()
{
    const QSqlDatabase database = GlobalSettings::instance().outputDatabase();
    const QString table = quoteIdentifier(m_tableName);
    // Should a later step fail, m_inserter stays null, and saveDatabase() reports that instead of
    // using a statement for the earlier table.
    m_inserter.reset();
    sqliteConnection(database); // refuses another kind of database before anything is dropped

    QSqlQuery query(database);
    const QString drop = QString("drop table if exists %1").arg(table);
    if (!query.exec(drop))
        throw creationError(query.lastError(), drop);
    const QString create = createStatement(table, m_columns);
    if (!query.exec(create))
        throw creationError(query.lastError(), create);
    const QString insert = insertStatement(table, m_columns);
    // Prepared only after the table exists, since SQLite resolves the table and its columns while
    // preparing.
    auto inserter = std::make_unique<SqliteStatement>(database, insert);
    if (!inserter->isPrepared())
        throw creationError(inserter->error(), insert);
    m_inserter = std::move(inserter);
}

void Output::openFile()
{
    GlobalSettings& hub = GlobalSettings::instance();
    m_fileName = hub.path(m_tableName + ".csv", "output");
    // During a set-up that may still fail, the lines go to a new file that replaces the earlier one once the set-up is
    // kept. A device or a pipe in the file's place is written as it is.
    const QFileInfo target(m_fileName);
    m_replacing = hub.outputManager().isSettingUp() && (!target.exists() || target.isFile());
    m_writer = std::make_unique<FileWriter>(m_fileName, m_replacing ? FileWriter::WholeFile : FileWriter::NewRows);
    if (m_writer->failed()) {
        // The reason is copied before the writer that holds it goes. m_replacing must not stay
        // true without a writer, as keepFile() would then commit through a null pointer.
        const QString reason = m_writer->reason();
        m_writer.reset();
        m_replacing = false;
        throw IException(
            QString("The file '%1' for output '%2' cannot be opened! (%3)").arg(m_fileName, m_name, reason));
    }
    m_writer->writeText(joinColumns(m_columns, ';', [](const OutputColumn& column) { return column.name; }) + '\n');
    if (!m_replacing) // so that the caption line stays should the year fail; a failure is told at the first row
        m_writer->flush();
}

void Output::keepFile()
{
    if (!m_replacing)
        return;
    m_replacing = false;
    // An empty text means success. Only then is the file opened again, to append further rows;
    // after a failed commit no writer remains, and later rows throw in checkFile().
    const QString reason = m_writer->commit();
    m_writer.reset();
    if (reason.isEmpty())
        m_writer = std::make_unique<FileWriter>(m_fileName, FileWriter::MoreRows);
    if (!reason.isEmpty() || m_writer->failed())
        throw IException(QString("The file '%1' for output '%2' cannot be written: %3")
                             .arg(m_fileName, m_name, reason.isEmpty() ? m_writer->reason() : reason));
}

void Output::writeRow()
{
    open();
    if (m_mode == OutDatabase)
        saveDatabase();
    else if (m_mode == OutFile)
        saveFile();
    else
        throw IException("Invalid output mode");
    startRow();
}

void Output::writeRowLocked(Row row)
{
    // The row moves into the task because it may run after the caller has returned. The output
    // itself is captured by pointer and has to live until then.
    ParallelRunner::defer([this, row = std::move(row)] {
        startRow();
        for (const OutputValue& value : row)
            *this << value;
        writeRow();
    });
}

void Output::saveDatabase()
{
    if (!m_inserter)
        throw savingError(QSqlError("The output was not opened as a table."));
    // Returns at once if a transaction is open, so the rows of a year share one; it throws if
    // earlier rows were lost.
    GlobalSettings::instance().outputManager().startTransaction();
    SqliteStatement& inserter = *m_inserter;
    // Every slot is bound for every row, nulls included, by the type of the value rather than that
    // of the column. Slots keep their values between rows, so each row must put all its columns.
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        const OutputValue& value = m_row[i];
        switch (value.type()) {
        case OutputValue::Integer:
            inserter.bindInteger(int(i), value.integer());
            break;
        case OutputValue::Real:
            inserter.bindReal(int(i), value.real());
            break;
        case OutputValue::Text:
            inserter.bindText(int(i), value.text());
            break;
        case OutputValue::Null:
            inserter.bindNull(int(i));
            break;
        }
    }
    if (!inserter.run())
        failWriting(inserter.error());
}

void Output::saveFile()
{
    m_line.resize(0); // which keeps its memory for the next row
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        m_line += m_row[i].toString();
        m_line += i + 1 < m_row.size() ? ';' : '\n';
    }
    // The first check stops at a missing writer or an earlier failure, the second catches one from
    // writing this line.
    checkFile();
    m_writer->writeText(m_line);
    checkFile();
}

void Output::checkFile() const
{
    if (!m_writer)
        throw IException(QString("The file '%1' for output '%2' cannot be written!").arg(m_fileName, m_name));
    if (m_writer->failed())
        throw IException(
            QString("The file '%1' for output '%2' cannot be written: %3").arg(m_fileName, m_name, m_writer->reason()));
}

void Output::flush()
{
    // Outputs to the database have no writer, which lets the manager flush all outputs alike.
    if (!m_writer)
        return;
    m_writer->flush();
    checkFile();
}

void Output::discardUnsaved()
{
    // A file that is still to replace an earlier one is left alone, as close() discards it whole.
    if (m_writer && !m_replacing)
        m_writer->discardUnflushed();
}

void Output::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_mode != OutDatabase && m_mode != OutFile)
        qWarning() << "Output::close with invalid mode";
    // A file whose failure has been told already says nothing more.
    if (m_writer && !m_replacing && !m_writer->failed() && !m_writer->commit().isEmpty())
        qWarning().noquote() << QString("The file '%1' for output '%2' cannot be written: %3")
                                    .arg(m_fileName, m_name, m_writer->reason());
    m_writer.reset(); // uncommitted, a new file is removed, which leaves the earlier one
    m_replacing = false;
    m_inserter.reset();
}

void Output::truncateTable()
{
    if (m_mode == OutFile) {
        // Closing comes first because open() does nothing while the output is open; the new file
        // gets its caption line again.
        close();
        open();
        return;
    }
    GlobalSettings& global = GlobalSettings::instance();
    // The deletion joins the pending transaction, so a rollback brings the rows back. The table
    // itself stays, and with it the prepared insert statement.
    global.outputManager().startTransaction();
    QSqlQuery query(global.outputDatabase());
    if (!query.exec(QString("delete from %1").arg(quoteIdentifier(m_tableName))))
        failWriting(query.lastError());
    qDebug() << "truncated table" << m_tableName << "(=delete all records from output database)";
}
