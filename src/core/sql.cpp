/*
 * Helpers for SQLite databases that are opened through Qt: statements, quoted names, transactions,
 * the causes of failures and leftover journals. Some go through Qt's classes, others take the
 * sqlite3 connection out of Qt's driver with sqliteConnection() and call the library directly. A
 * SqliteStatement is prepared once, then bound and run repeatedly; a failed binding is remembered
 * and comes out in run(), and its errors have the form of Qt's driver.
 */
#include "core/sql.h"

#include "core/exception.h"
#include "core/helper.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern("[A-Za-z_][A-Za-z0-9_]*"));
    // The keywords that SQLite does not accept as names.
    static const QStringList reserved =
        QString("add all alter and as autoincrement between case check collate commit constraint create default "
                "deferrable delete distinct drop else escape except exists foreign from group having if in index "
                "insert intersect into is isnull join limit not nothing notnull null on or order primary references "
                "returning select set table then to transaction union unique update using values when where")
            .split(' ');
    return plain.match(name).hasMatch() && !reserved.contains(name, Qt::CaseInsensitive);
}

/// An error in the form in which Qt's SQLite driver reports it.
QSqlError sqliteError(sqlite3* connection, const char* what, QSqlError::ErrorType type, int code)
{
    // SQLite's message belongs to the latest call on the connection, so this must run before
    // another call replaces it.
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(connection)), type, QString::number(code));
}

} // namespace

bool runSqlStatement(const QString& statement, const QSqlDatabase& database)
{
    QSqlQuery query(database);
    if (query.exec(statement))
        return true;
    qDebug() << "query" << statement << " raised SQL-Error:" << query.lastError().text();
    return false;
}

QString quoteIdentifier(const QString& name)
{
    // A keyword such as "order" or a name such as "2nd" is quoted, and quotes within are doubled:
    // my"name becomes "my""name". The copy is needed because replace() changes the string in
    // place.
    return isPlainIdentifier(name) ? name : '"' + QString(name).replace('"', "\"\"") + '"';
}

// SQLite refuses to begin a transaction inside another. `m_open` is then false, and neither
// commit() nor the destructor touches the outer one.
SqlTransaction::SqlTransaction(const QSqlDatabase& database) : m_database(database), m_open(m_database.transaction()) {}

SqlTransaction::~SqlTransaction()
{
    if (m_open)
        m_database.rollback();
}

void SqlTransaction::commit()
{
    // After a failed commit `m_open` stays true, so the destructor rolls back while the exception
    // passes.
    if (m_open && !m_database.commit()) {
        throw IException(QString("Cannot write to the database %1: %2")
                             .arg(m_database.databaseName(), m_database.lastError().text()));
    }
    m_open = false;
}

QString systemError(const QSqlDatabase& database, const QString& failure)
{
    // SQLite keeps no system error number for a write that finds no room on the disk. None of the program's databases
    // limits its own size, so a database that is full is the disk.
    if (failure.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL))))
        return Helper::systemReason(ENOSPC);
    if (!database.isValid() || !database.isOpen())
        return {};
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    // The variant holds the pointer itself, so its data is the address of a sqlite3*.
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    int error = connection ? sqlite3_system_errno(connection) : 0;
    // SQLite may have no number, for instance if the file has vanished. Asking the system for the
    // file's status then gives the reason; a database in memory has no file to ask about.
    if (!error && !database.databaseName().isEmpty() && database.databaseName() != ":memory:") {
        struct stat status;
        if (stat(QFile::encodeName(database.databaseName()).constData(), &status) != 0)
            error = errno;
    }
    return error ? Helper::systemReason(error) : QString();
}

QString withSystemError(const QString& message, const QSqlDatabase& database)
{
    // The message must contain SQLite's own wording, because a full disk is recognised by that
    // text alone.
    const QString reason = systemError(database, message);
    return reason.isEmpty() ? message : message + " (" + reason + ")";
}

namespace {

/// Reads the list of tables, which is where SQLite first looks at the file and at a journal beside it. The extended
/// result code of the read.
int readSchema(sqlite3* connection)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(connection, "select count(*) from sqlite_master", -1, &statement, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_step(statement);
    // A count always yields one row, so anything but SQLITE_ROW is a failure. Its extended code is
    // read before sqlite3_finalize(), which accepts the null statement of a failed prepare.
    if (result != SQLITE_ROW)
        result = sqlite3_extended_errcode(connection);
    sqlite3_finalize(statement);
    return result;
}

} // namespace

Readability readability(const QSqlDatabase& database)
{
    switch (readSchema(sqliteConnection(database))) {
    // An extended code: the journal beside the file must be rolled back first, which a connection
    // that may only read cannot do.
    case SQLITE_READONLY_ROLLBACK:
        return Readability::HeldByJournal;
    case SQLITE_NOTADB:
        return Readability::NoDatabase;
    // Any other failure counts as readable, too, such as SQLITE_BUSY while another connection
    // holds the lock.
    default:
        return Readability::Readable;
    }
}

QString journalOf(const QString& fileName)
{
    return fileName + "-journal";
}

bool undoFailedWrite(const QSqlDatabase& database)
{
    // The read makes SQLite roll back a journal that an interrupted write has left, and in its
    // default journal mode delete it. Its result is not needed: whether the journal is gone tells
    // the outcome.
    readSchema(sqliteConnection(database));
    return !QFile::exists(journalOf(database.databaseName()));
}

bool removeDatabaseFile(const QString& fileName)
{
    // The journal goes first: if it stayed behind, SQLite could apply it to a new database of the
    // same name. A file that did not exist counts as removed.
    QFile::remove(journalOf(fileName));
    return QFile::remove(fileName) || !QFile::exists(fileName);
}

// Never returns null. The connection stays with Qt's driver: use it only while the database is
// open, and do not close it.
sqlite3* sqliteConnection(const QSqlDatabase& database)
{
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        throw IException(QString("The database connection '%1' is not one of SQLite: the handle of its driver is of "
                                 "type '%2', not 'sqlite3*'. Tables are written through the system's SQLite library, "
                                 "on which Qt's SQLite driver must be built.")
                             .arg(database.connectionName(), handle.typeName() ? handle.typeName() : "none"));
    }
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        throw IException(QString("The database connection '%1' is not open.").arg(database.connectionName()));
    return connection;
}

SqliteStatement::SqliteStatement(const QSqlDatabase& database, const QString& statement)
    : m_connection(sqliteConnection(database))
{
    const QByteArray text = statement.toUtf8();
    const char* rest = nullptr;
    // `rest` is set to the text after the first statement. For "delete from a; delete from b" it
    // is " delete from b", which is refused below, since SQLite would silently leave it out.
    const int result = sqlite3_prepare_v3(m_connection, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &m_statement, &rest);
    if (result != SQLITE_OK) {
        m_error = sqliteError(m_connection, "Unable to execute statement", QSqlError::StatementError, result);
    } else if (!QByteArray(rest).trimmed().isEmpty()) {
        m_error = sqliteError(m_connection, "Unable to execute multiple statements at a time",
                              QSqlError::StatementError, SQLITE_MISUSE);
    } else {
        // One list of recent texts for each parameter, which bindText() indexes by position.
        m_texts.resize(std::size_t(sqlite3_bind_parameter_count(m_statement)));
        return;
    }
    sqlite3_finalize(m_statement);
    // Null after a failure, so that the destructor does not finalize the statement a second time.
    m_statement = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::noteBinding(int result)
{
    // Keeps the first failure of a row; later ones do not replace it.
    if (result != SQLITE_OK && m_bindingResult == SQLITE_OK)
        m_bindingResult = result;
}

void SqliteStatement::bindNull(int position)
{
    // Positions count from 0 here, but from 1 in SQLite: position 0 is parameter 1.
    noteBinding(sqlite3_bind_null(m_statement, position + 1));
}

void SqliteStatement::bindInteger(int position, std::int64_t value)
{
    noteBinding(sqlite3_bind_int64(m_statement, position + 1, value));
}

void SqliteStatement::bindReal(int position, double value)
{
    noteBinding(sqlite3_bind_double(m_statement, position + 1, value));
}

void SqliteStatement::bindText(int position, const QString& text)
{
    if (position < 0 || std::size_t(position) >= m_texts.size())
        return noteBinding(SQLITE_RANGE);
    const QByteArray& utf8 = utf8Text(m_texts[std::size_t(position)], text);
    // With SQLITE_STATIC, SQLite keeps the pointer and copies nothing, so the bytes must live
    // until this parameter is bound again. The parameter's own list holds them, and moving a
    // QByteArray within it leaves its bytes in place.
    noteBinding(sqlite3_bind_text(m_statement, position + 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
}

const QByteArray& SqliteStatement::utf8Text(std::vector<BoundText>& recent, const QString& text)
{
    constexpr std::size_t kept = 16;
    // Most texts are copies of one, such as a species' name, and are found without comparing characters.
    for (const BoundText& bound : recent) {
        if (bound.text.isSharedWith(text))
            return bound.utf8;
    }
    for (const BoundText& bound : recent) {
        if (bound.text == text)
            return bound.utf8;
    }
    if (recent.size() < kept)
        return recent.emplace_back(BoundText{text, text.toUtf8()}).utf8;
    // Drops the text that was added first, however recently it was used: [a, b, c] becomes [b, c,
    // a], and the new text replaces a.
    std::rotate(recent.begin(), recent.begin() + 1, recent.end());
    recent.back() = {text, text.toUtf8()};
    return recent.back().utf8;
}

bool SqliteStatement::run()
{
    if (m_bindingResult != SQLITE_OK) {
        m_error = sqliteError(m_connection, "Unable to bind parameters", QSqlError::StatementError, m_bindingResult);
        // Cleared so that the next row starts afresh; this row is not executed.
        m_bindingResult = SQLITE_OK;
        return false;
    }
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        // Only the first step is taken, and a row that it yields is discarded. The reset readies
        // the statement for the next run but keeps its bindings, so an unchanged parameter need
        // not be bound again.
        sqlite3_reset(m_statement);
        return true;
    }
    m_error = sqliteError(m_connection, "Unable to fetch row", QSqlError::ConnectionError, result);
    sqlite3_reset(m_statement);
    return false;
}
