/*
 * Converts a small text file to an SQLite climate table through the script object and reads the
 * table back. The constructor does a first conversion, so each test starts from a table of two
 * rows. Every convert() call sets up a new converter, whose settings the caller can override one
 * by one.
 */
#include "support/test_project.h"

#include <QSqlDatabase>
#include <gmock/gmock.h>

namespace {

class ClimateConverterTest : public testing::Test
{
protected:
    ClimateConverterTest()
    {
        // The odd values test the reading: the year 2001.9 is stored as 2001, -35 becomes -3.5 by
        // c3/10, and the text n/a counts as 0.
        project.write("weather.csv", "y;m;d;t;a;b;c;e;f;rain;k;l\n"
                                     "2001.9;1;1;-35;0;0;0;0;0;2.5;0;0\n"
                                     "2001;1;2;n/a;0;0;0;0;0;4;0;0\n");
        project.script(R"(
            function convert(changes) {
                Object.assign(Factory.newClimateConverter(), {
                    fileName: Globals.path('weather.csv'), database: Globals.path('new.sqlite'), tableName: 'a "b"; c',
                    year: 'c0', month: 'c1', day: 'c2', temp: 'c3/10', minTemp: 'c3/10-4', prec: 'c9', vpd: '1'
                }, changes).run();
            }
            convert({});)");
    }

    // Within a quoted SQL name a quote is doubled, so this reads the table that the converter was
    // told to call a "b"; c.
    Rows table() const
    {
        return querySqlite(project.path("new.sqlite"),
                           R"(select year, month, day, temp, min_temp, prec, rad, vpd from "a ""b""; c")");
    }

    TestProject project;
    const Rows converted{{2001, 1, 1, -3.5, -7.5, 2.5, 0.0, 1.0}, {2001, 1, 2, 0.0, -4.0, 4.0, 0.0, 1.0}};
};

TEST_F(ClimateConverterTest, EachRunReplacesTheTableWithTheValuesOfTheFormulas)
{
    EXPECT_EQ(table(), converted);
    project.script("convert({captions: false})");
    // Read as data, the caption line gives a row of zeros, with 0 / 10 - 4 = -4 as the minimum.
    EXPECT_EQ(table(), (Rows{{0, 0, 0, 0.0, -4.0, 0.0, 0.0, 1.0}} + converted));
}

TEST_F(ClimateConverterTest, AFailedRunIsLoggedAndLeavesTheTableAsItWas)
{
    const std::pair<QString, std::string> failures[] = {
        {"{database: ''}", "ClimateConverter: database is empty!"},
        {"{database: Globals.path('no/such/folder')}", "ClimateConverter: invalid database: "},
        {"{database: Globals.path('weather.csv')}", "ClimateConverter: Sql-Error (drop):"},
        {"{tableName: ''}", "invalid climate database or table name."},
        {"{fileName: ''}", "empty filename."},
        {"{fileName: 'missing.csv'}", "cannot load file:"},
        {"{rad: 'c10'}", "Variable 'c10'"},
    };
    for (const auto& [changes, message] : failures) {
        project.clearLog();
        project.script(QString("convert(%1)").arg(changes));
        EXPECT_THAT(project.log().toStdString(), testing::HasSubstr(message));
        EXPECT_EQ(table(), converted) << message;
        // A failed run must also give up its database connection.
        EXPECT_FALSE(QSqlDatabase::contains("cctemp"));
    }
}

} // namespace
