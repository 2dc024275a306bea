#pragma once

#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

/// A table on its way into a database.
struct Table
{
    QStringList columns;
    std::vector<QVariantList> rows;

    QVariant value(const QVariantList& row, const QString& column) const;
};

using Tables = std::map<QString, Table>;

/// Reads a table that is written on its side: each line holds the name of a column and then its values, one for each
/// row or one for all. An indented line continues the line above, quotes hold blanks, and '#' starts a comment.
Table readParameterTable(const QString& fileName);

/// Replaces an SQLite file by one that holds these tables.
void writeDatabase(const QString& fileName, const Tables& tables);
