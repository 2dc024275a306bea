#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Runs one statement. A failure is logged and gives false.
bool runSqlStatement(const QString& statement, const QSqlDatabase& database);

/// The name of a table or column, safe to paste into a statement. A plain identifier stays as it is; anything else,
/// reserved words included, is put in double quotes.
QString quoteIdentifier(const QString& name);

/// A transaction that is rolled back unless it was committed. Inside a transaction that is already open it does
/// nothing and leaves the outcome to that one.
class SqlTransaction
{
public:
    explicit SqlTransaction(const QSqlDatabase& database);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    /// Raises IException when the changes cannot be stored.
    void commit();

private:
    QSqlDatabase m_database;
    bool m_open;
};

/// The connection of SQLite's own interface beneath a connection that Qt's SQLite driver opened. Raises IException
/// where the driver hands out no such connection.
sqlite3* sqliteConnection(const QSqlDatabase& database);

/// What the system said of the last failed read or write on an SQLite connection, of which `failure` gives SQLite's
/// words: such as "File too large" when SQLite itself reports only an I/O error, "No space left on device" where it
/// says that the database or disk is full, or "No such file or directory" when the database file has gone with its
/// folder, where SQLite speaks of a read-only database; empty when it said nothing.
QString systemError(const QSqlDatabase& database, const QString& failure);
/// `message`, followed by that reason in parentheses where the system gave one.
QString withSystemError(const QString& message, const QSqlDatabase& database);

/// Whether a database can be read through a connection that only reads. Other faults are left to the reads that meet
/// them.
enum class Readability {
    Readable,
    /// A journal beside the database holds what a write that did not end had changed: SQLite has to undo that first,
    /// which only a connection that may write can do.
    HeldByJournal,
    NoDatabase, ///< the file is no SQLite database
};
Readability readability(const QSqlDatabase& database);
/// The journal that SQLite keeps beside a database file while it writes.
QString journalOf(const QString& fileName);
/// After a write that failed and was rolled back, lets SQLite undo from the journal what the write had already put into
/// the file, and remove the journal, which it would otherwise leave for the next connection that may write. False when
/// the journal stays.
bool undoFailedWrite(const QSqlDatabase& database);

/// Removes a closed database file and the journal that SQLite may have left beside it after a failed write. False
/// when the file stays.
bool removeDatabaseFile(const QString& fileName);

/// A statement prepared once through SQLite's own interface, on a connection that Qt opened, and run again and again
/// with values bound by position and by type. It costs a fraction of a QSqlQuery, which makes a QVariant of every
/// value. Its errors read as those of Qt's driver. It must go before its connection is closed.
class SqliteStatement
{
public:
    /// Prepares the statement; see error() for whether that worked.
    SqliteStatement(const QSqlDatabase& database, const QString& statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isPrepared() const { return m_statement != nullptr; }

    // Positions count from 0.
    void bindNull(int position);
    void bindInteger(int position, std::int64_t value);
    /// NaN is stored as NULL.
    void bindReal(int position, double value);
    void bindText(int position, const QString& text);

    /// Runs the statement once with the values bound. False if that failed, and error() tells why.
    bool run();
    const QSqlError& error() const { return m_error; }

private:
    /// A text in UTF-8, the database's own encoding.
    struct BoundText
    {
        QString text;
        QByteArray utf8;
    };

    void noteBinding(int result);
    /// The text in UTF-8, converted anew only if it is none of those recently bound at the same position.
    static const QByteArray& utf8Text(std::vector<BoundText>& recent, const QString& text);

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    int m_bindingResult = 0; ///< the first failure to bind a value since the last run
    QSqlError m_error;
    /// By position, the latest few texts, so that a column whose few texts recur row after row, as the species do,
    /// converts each of them once.
    std::vector<std::vector<BoundText>> m_texts;
};
