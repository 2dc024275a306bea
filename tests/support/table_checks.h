#pragma once

#include "support/test_project.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

/// Expects two queries to give the same rows, at least one. Numbers may differ by a relative `tolerance`.
inline void expectSameRows(const TestProject& project, const QString& query, const QString& reference,
                           double tolerance = 1e-6)
{
    SCOPED_TRACE(query.toStdString());
    const Rows actual = project.rows(query);
    const Rows expected = project.rows(reference);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(actual.size(), expected.size());
    for (int row = 0; row < actual.size(); ++row) {
        ASSERT_EQ(actual[row].size(), expected[row].size());
        for (int column = 0; column < actual[row].size(); ++column) {
            const QVariant& is = actual[row][column];
            const QVariant& wanted = expected[row][column];
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            if (wanted.type() == QVariant::String)
                ASSERT_EQ(is.toString().toStdString(), wanted.toString().toStdString());
            else
                ASSERT_NEAR(is.toDouble(), wanted.toDouble(), tolerance * std::abs(wanted.toDouble()));
        }
    }
}

/// A row as text, its numbers with all their digits, since QVariant compares doubles only roughly.
inline std::string exactly(const QVariantList& row)
{
    std::string text;
    for (const QVariant& value : row)
        text += (value.type() == QVariant::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString())
                    .toStdString() +
                '|';
    return text;
}

/// Every row of every table of an output database but the one that tells when the run took place, each after its
/// table's name and with all its digits.
inline std::vector<std::string> allRows(const QString& database)
{
    std::vector<std::string> rows;
    for (const QVariantList& table :
         querySqlite(database, "select name from sqlite_master where type = 'table' and name != 'runinfo' order by 1"))
        for (const QVariantList& row : querySqlite(database, "select * from \"" + table.at(0).toString() + "\""))
            rows.push_back(table.at(0).toString().toStdString() + ": " + exactly(row));
    return rows;
}

/// A world of two units, of which the eastern one is stockable only in its western half.
inline TestProject& setOneAndAHalfHectares(TestProject& project)
{
    return project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 150 ? 1 : -1; });
}
