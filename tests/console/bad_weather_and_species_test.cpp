/*
 * Runs the console program on weather and species tables with one fault each, and expects a
 * refusal that names the table, the place and the value. Calendars that are merely odd must give
 * one warning and a complete run instead. A test first makes its tables with SQL in the project's
 * databases, then calls runIntact, which saves the project and fills the output database. Only
 * then can the program be pointed at a changed table, by a "key=value" argument that overrides the
 * saved project for that run. The saved project itself thus stays on the intact tables throughout.
 */
#include "support/run_example.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

/// A project whose weather and species come from tables that each case makes from those of the test project, and a
/// run of one year on the intact tables, whose output database every failed set-up must leave as it was.
class BadWeatherAndSpecies : public testing::Test
{
protected:
    BadWeatherAndSpecies()
    {
        project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand"});
        project.set({{"system.database.out", "result.sqlite"}, {"system.logging.logFile", "log.txt"}});
    }

    /// A copy of the years of the climate "temperate", named `table`, changed by the statements of `change`, which
    /// are separated by ";" and have %1 for the table.
    void makeWeather(const QString& table, const QString& years, const QString& change = {})
    {
        // The text in `years` completes the condition, as in "= 1991" or "between 1991 and 1995".
        // In SQLite such a copy takes over no keys or constraints, so a change may leave nulls,
        // text or the same date twice.
        project.changeClimate(QString("create table %1 as select * from temperate where year %2").arg(table, years));
        // The statements run in order, each on the result of the last. For 'thirtyDays', deleting
        // each day 31 leaves 358 rows of 1991, the insert appends copies of 27 and 28 February,
        // and the update moves these last two rows to days 29 and 30, which makes 360. An empty
        // change gives no statements, so the copy stays as it is.
        for (const QString& statement : change.split(';', Qt::SkipEmptyParts))
            project.changeClimate(statement.arg(table));
    }

    /// A copy of the species table, named `table`, changed by `change` with %1 for the table.
    void makeSpecies(const QString& table, const QString& change)
    {
        // Unlike makeWeather, this takes one statement and does not split it at ";".
        project.changeSpecies(QString("create table %1 as select * from species").arg(table));
        project.changeSpecies(change.arg(table));
    }

    /// Runs the years with these settings; `message` must be the only sign of it, with exit code 1.
    void expectRefusal(const QStringList& settings, const std::string& message, int years = 1)
    {
        // The database is read again for each refusal, so a case is compared with the state just
        // before its own run.
        const QByteArray before = project.read("output/result.sqlite");
        // The settings follow the file and the number of years, and hold for this run only.
        const Outcome run = zarvoc(QStringList{file, QString::number(years)} + settings);
        EXPECT_EQ(run.exitCode, 1) << message;
        EXPECT_THAT(run.output + run.errors, HasSubstr(message));
        EXPECT_THAT(run.output, Not(HasSubstr("model run finished"))) << message;
        // Comparing inside EXPECT_TRUE keeps the bytes of two whole databases out of the report
        // when they differ.
        EXPECT_TRUE(project.read("output/result.sqlite") == before) << message;
    }

    /// Saves the project and runs it for a year on the intact tables.
    void runIntact()
    {
        // Later runs reuse this path, so a setting changed in the project after this call would
        // not reach them unless it is saved again.
        file = project.save();
        ASSERT_EQ(zarvoc({file, "1"}).exitCode, 0);
    }

    TestProject project;
    // Empty until runIntact has run, which is why the tests call it before they use the path.
    QString file;
};

} // namespace

TEST_F(BadWeatherAndSpecies, AFaultyDayStopsTheRunBeforeItsFirstYear)
{
    // The table name also serves as the name of the case. It must differ from the others, as a
    // second "create table" with the same name would fail.
    const struct
    {
        const char* table;
        // SQLite stores text such as 'abc' or 'nan' as it is even in a numeric column, and reads
        // the literal 9e999 as infinity. That is how values that are no finite numbers get into
        // the tables.
        const char* change;
        const char* message;
        // One year is enough for most faults. A case whose fault lies in a later year, or that
        // needs a year after the faulty one, gives its own range.
        const char* years = "= 1991";
    } cases[] = {
        {"text", "update %1 set min_temp = 'abc' where month = 3 and day = 5",
         "climate table 'text', 1991-03-05, column 'min_temp': 'abc' is not a number."},
        {"textAfterDigits", "update %1 set rad = '12x' where month = 3 and day = 5",
         "climate table 'textAfterDigits', 1991-03-05, column 'rad': '12x' is not a number."},
        {"meanTemperature",
         "alter table %1 rename column max_temp to temp; update %1 set temp = 'warm' where month = 2 and day = 3",
         "climate table 'meanTemperature', 1991-02-03, column 'temp': 'warm' is not a number."},
        {"nan", "update %1 set min_temp = 'nan' where month = 7 and day = 1",
         "climate table 'nan', 1991-07-01, column 'min_temp': 'nan' is not a number."},
        {"infinity", "update %1 set max_temp = 9e999 where month = 7 and day = 1",
         "climate table 'infinity', 1991-07-01, column 'max_temp': 'inf' is not a number."},
        {"nulls", "update %1 set vpd = null where month = 12 and day = 31",
         "climate table 'nulls', 1991-12-31, column 'vpd': NULL is not a number."},
        {"rain", "update %1 set prec = -50 where month = 5 and day = 10",
         "climate table 'rain', 1991-05-10, column 'prec': -50 is below 0."},
        {"radiation", "update %1 set rad = -0.5 where month = 5 and day = 10",
         "climate table 'radiation', 1991-05-10, column 'rad': -0.5 is below 0."},
        {"deficit", "update %1 set vpd = -1 where month = 5 and day = 10",
         "climate table 'deficit', 1991-05-10, column 'vpd': -1 is below 0."},
        {"day32", "update %1 set day = 32 where month = 1 and day = 31",
         "Invalid dates in climate table day32: year 1991 month 1 day 32!"},
        {"april31", "update %1 set day = 31 where month = 4 and day = 30",
         "The climate table 'april31' has the day 1991-04-31, which the calendar does not have: every year must have "
         "its calendar days"},
        {"february30", "update %1 set day = 30 where year = 1994 and month = 2 and day = 28",
         "The climate table 'february30' has the day 1994-02-30, which the calendar", "between 1991 and 1995"},
        // Twelve months of 30 days: 29 and 30 February are copies of the two days before them.
        {"thirtyDays",
         "delete from %1 where day = 31; insert into %1 select * from %1 where month = 2 and day > 26; update %1 set "
         "day = day + 2 where rowid > (select max(rowid) - 2 from %1)",
         "The climate table 'thirtyDays' has the day 1991-02-29, which the calendar does not have: every year must "
         "have its calendar days, 365 or, in a leap year, 366"},
        // Text sorts after all numbers, so the row is the last of the 365 by date.
        {"year", "update %1 set year = '19x1' where month = 6 and day = 1",
         "climate table 'year', row 365 by date, column 'year': '19x1' is not a whole number."},
        {"calendar360", "delete from %1 where day = 31",
         "the year 1991 of the climate table 'calendar360' ends on 1991-12-30; a year must end on 31 December.",
         "between 1991 and 1992"},
        // Only the first year is loaded at the start; the fault of a later one must stop the run all the same.
        {"laterYear", "update %1 set min_temp = null where year = 1994 and month = 8 and day = 2",
         "climate table 'laterYear', 1994-08-02, column 'min_temp': NULL is not a number.", "between 1991 and 1995"},
        {"emptyYear", "update %1 set year = '' where month = 6 and day = 1",
         "climate table 'emptyYear', row 365 by date, column 'year': '' is not a whole number."},
        {"yearWithoutItsEnd", "delete from %1 where year = 1992 and month = 12 and day = 31",
         "Error in reading climate file: the year 1992 of the climate table 'yearWithoutItsEnd' ends on 1992-12-30; a "
         "year must end on 31 December.",
         "between 1991 and 1994"},
        {"monthMissing", "delete from %1 where year = 1993 and month = 3",
         "Invalid dates in climate table monthMissing: year 1993 month 4 day 1!", "between 1991 and 1994"},
        {"yearMissing", "delete from %1 where year = 1993", "invalid year break at y-m-d: 1994-1-1!",
         "between 1991 and 1995"},
        {"withoutVpd", "alter table %1 drop column vpd", "The climate table 'withoutVpd' has no column 'vpd'."},
        {"empty", "delete from %1", "The climate table 'empty' is empty."},
    };
    // All tables are made before the first run, so the runs below differ only in the table they
    // name.
    for (const auto& c : cases)
        makeWeather(c.table, c.years, c.change);
    runIntact();
    // Each run asks for a single year, so faults in 1992, 1993 or 1994 must be found although the
    // simulation would not get that far.
    for (const auto& c : cases)
        expectRefusal({QString("model.climate.tableName=") + c.table}, c.message);
}

TEST_F(BadWeatherAndSpecies, AFaultySpeciesParameterStopsTheRunBeforeItsFirstYear)
{
    const struct
    {
        const char* table;
        // The condition on shortName changes one species and leaves the others intact, so the
        // message has to pick out the right row. The case 'none' empties the table instead.
        const char* change;
        // A message may be a fragment: the one for 'stamps' ends before the rest of the sentence,
        // which is not checked.
        const char* message;
    } cases[] = {
        {"density", "update %1 set woodDensity = -450 where shortName = 'piab'",
         "species table 'density', species 'piab', column 'woodDensity': -450 must be above 0."},
        {"ratio", "update %1 set sapHDSapling = 0 where shortName = 'fasy'",
         "species table 'ratio', species 'fasy', column 'sapHDSapling': 0 must be above 0."},
        {"share", "update %1 set turnoverRoot = -0.1 where shortName = 'piab'",
         "species table 'share', species 'piab', column 'turnoverRoot': -0.1 must not be below 0."},
        {"text", "update %1 set cnWood = 'abc' where shortName = 'piab'",
         "species table 'text', species 'piab', column 'cnWood': 'abc' is not a number."},
        {"nan", "update %1 set respTempMin = 'nan' where shortName = 'Psme'",
         "species table 'nan', species 'Psme', column 'respTempMin': 'nan' is not a number."},
        {"infinity", "update %1 set snagHalfLife = 9e999 where shortName = 'piab'",
         "species table 'infinity', species 'piab', column 'snagHalfLife': 'inf' is not a number."},
        {"nulls", "update %1 set maximumHeight = null where shortName = 'piab'",
         "species table 'nulls', species 'piab', column 'maximumHeight': NULL is not a number."},
        {"fraction", "update %1 set seedYearInterval = 2.5 where shortName = 'piab'",
         "species table 'fraction', species 'piab', column 'seedYearInterval': '2.5' is not a whole number."},
        {"none", "delete from %1", "The species table 'none' has no species (none of its rows is active)."},
        {"zero", "update %1 set formFactor = 0 where shortName = 'fasy'",
         "species table 'zero', species 'fasy', column 'formFactor': 0 must be above 0."},
        {"ageless", "update %1 set maximumAge = 0 where shortName = 'piab'",
         "species table 'ageless', species 'piab', column 'maximumAge': 0 must be above 0."},
        {"nitrogen", "update %1 set respNitrogenClass = 4 where shortName = 'pico'",
         "species table 'nitrogen', species 'pico', column 'respNitrogenClass': 4 must be from 1 to 3."},
        {"formula", "update %1 set aging = '1+*x' where shortName = 'fasy'",
         "species table 'formula', species 'fasy', column 'aging': Expression::parse: Error in: 1+*x"},
        {"stamps", "update %1 set LIPFile = 'lost.bin' where shortName = 'fasy'",
         "species table 'stamps', species 'fasy', column 'LIPFile': The LIP stampfile "},
        {"phenology", "update %1 set phenologyClass = 7 where shortName = 'piab'",
         "species table 'phenology', species 'piab', column 'phenologyClass': 7 is no phenology group of the project, "
         "whose groups are 0, 1 (model.species.phenology)."},
    };
    for (const auto& c : cases)
        makeSpecies(c.table, c.change);
    runIntact();
    // The default of one year applies, as the fault has to show while the species are set up.
    for (const auto& c : cases)
        expectRefusal({QString("model.species.source=") + c.table}, c.message);
}

TEST_F(BadWeatherAndSpecies, OddCalendarsAreNamedOnceAndUsedAsTheyStand)
{
    // 1991 lacks a day and 1992 has a day twice in place of 29 February; 1993 is intact.
    makeWeather(
        "odd", "between 1991 and 1993",
        "delete from %1 where year = 1991 and month = 6 and day = 15 or year = 1992 and month = 2 and day = 29");
    // 1992 loses 29 February and gains a second 1 March, so it still has 366 rows. Its length
    // alone would not give it away, while 1991 is left with 364.
    project.changeClimate("insert into odd select * from odd where year = 1992 and month = 3 and day = 1");
    runIntact();

    // Three years take the run through both odd years and the intact 1993.
    const Outcome run = zarvoc({file, "3", "model.climate.tableName=odd"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string warning = "The climate table 'odd' has 2 years not 365 or 366 days long or with a date twice: "
                                "1991 (364 days), 1992 (a date twice). Their days are used as they stand.";
    // This must stop the test on failure: if the warning were absent, find and rfind would both
    // return npos and the check below would pass.
    ASSERT_THAT(run.output + run.errors, HasSubstr(warning));
    const std::string all = run.output + run.errors;
    // The first and the last place of the warning are the same only if it is printed once in both
    // streams together.
    EXPECT_EQ(all.find(warning), all.rfind(warning));
    // Year 0 and the three simulated years make four rows, so no year was skipped or written
    // twice.
    EXPECT_EQ(querySqlite(project.path("output/result.sqlite"), "select count(*), max(year) from stand").at(0),
              QVariantList({4, 3}));
}

TEST_F(BadWeatherAndSpecies, LeapYearsWithout29FebruaryAreNamedOnceAndRunOnTheir365Days)
{
    // 1992 and 1996 are the leap years in this range, and each is left with 365 days.
    makeWeather("noLeapDays", "between 1991 and 1996", "delete from %1 where month = 2 and day = 29");
    runIntact();
    const Outcome run = zarvoc({file, "6", "model.climate.tableName=noLeapDays"});
    const std::string all = run.output + run.errors;
    EXPECT_EQ(run.exitCode, 0) << all;
    const std::string warning = "The climate table 'noLeapDays' lacks 29 February in 2 leap years: 1992, 1996. Their "
                                "365 days are used as they stand.";
    ASSERT_THAT(all, HasSubstr(warning));
    EXPECT_EQ(all.find(warning), all.rfind(warning));
    // A year of 365 days has an accepted length, so the warning about odd lengths must not appear
    // beside the one about leap years.
    EXPECT_THAT(all, Not(HasSubstr("not 365 or 366 days long")));
    // Six years from 1991 end with 1996, so the run passes both shortened leap years. With year 0
    // that makes seven rows.
    EXPECT_EQ(querySqlite(project.path("output/result.sqlite"), "select count(*), max(year) from stand").at(0),
              QVariantList({7, 6}));
}

TEST_F(BadWeatherAndSpecies, ATableCutShortIsNamedAtTheStartAndItsYearWhenTheRunGetsThere)
{
    // Just the last day of the second year is gone, so 1991 is complete and 1992 is not.
    makeWeather("short", "between 1991 and 1992", "delete from %1 where year = 1992 and month = 12 and day = 31");
    runIntact();
    // These rows must be read now, because the next run writes to the same database.
    const Rows intact = querySqlite(project.path("output/result.sqlite"), "select * from stand order by year");

    const std::string warning = "The climate table 'short' ends on 1992-12-30, within the year 1992: a run that "
                                "reaches that year stops there, as a year must end on 31 December.";
    // One year needs only 1991, so the cut in 1992 gives a warning but no failure.
    const Outcome firstYear = zarvoc({file, "1", "model.climate.tableName=short"});
    EXPECT_EQ(firstYear.exitCode, 0);
    EXPECT_THAT(firstYear.output + firstYear.errors, HasSubstr(warning));
    // The 1991 of the copy is unchanged, so the rows must equal those of the intact run in every
    // column.
    EXPECT_EQ(querySqlite(project.path("output/result.sqlite"), "select * from stand order by year"), intact);

    // The second year reaches 1992, and the same table that passed above must now end the run with
    // exit code 1.
    const Outcome twoYears = zarvoc({file, "2", "model.climate.tableName=short"});
    EXPECT_EQ(twoYears.exitCode, 1);
    EXPECT_THAT(twoYears.output + twoYears.errors, HasSubstr(warning));
    // The error has a semicolon after the year where the warning has a colon, so the warning
    // printed at the start cannot satisfy this check.
    EXPECT_THAT(twoYears.output + twoYears.errors,
                HasSubstr("the climate table 'short' ends on 1992-12-30, within the year 1992; a year must end on "
                          "31 December."));
}

TEST_F(BadWeatherAndSpecies, ATableThatTheDatabaseLacksIsNamedBeforeTheFirstYear)
{
    // Needed even though no table is changed here: it sets the path of the project and creates the
    // database that the refusals must leave alone.
    runIntact();
    // The text breaks off at the opening quote, so whatever the message gives as the database is
    // not checked.
    expectRefusal({"model.climate.tableName=alpine"}, "key 'model.climate.tableName': the climate database '");
    // Here the text begins with a closing quote for the same reason, and goes on with the table
    // and the setting that asked for it.
    expectRefusal({"model.species.source=trees"}, "', table 'trees' (model.species.source): Error loading species set");
}
