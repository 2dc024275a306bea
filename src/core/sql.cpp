#include "core/sql.h"

#include "core/exception.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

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
    return isPlainIdentifier(name) ? name : '"' + QString(name).replace('"', "\"\"") + '"';
}

SqlTransaction::SqlTransaction(const QSqlDatabase& database) : m_database(database), m_open(m_database.transaction()) {}

SqlTransaction::~SqlTransaction()
{
    if (m_open)
        m_database.rollback();
}

void SqlTransaction::commit()
{
    if (m_open && !m_database.commit()) {
        throw IException(QString("Cannot write to the database %1: %2")
                             .arg(m_database.databaseName(), m_database.lastError().text()));
    }
    m_open = false;
}
