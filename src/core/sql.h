#pragma once

#include <QSqlDatabase>
#include <QString>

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
