// Runs of zarvoc on diameter-class lists and sapling files with a fault: each stops before the first year with a
// message that names the file, the line, the column and the text, and leaves the output database as it was. So does
// the table of mode "map" that names the file of each stand.

#include "support/run_example.h"

#include <QElapsedTimer>
#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

/// Rows of a table, and the message that they must give, with %1 for the path of the file.
struct BadRows
{
    // Empty where the test writes the table itself, since expectRefused reads only the message.
    QByteArray rows;
    QString message;
};

// Each test writes good tables and calls runOnce, then overwrites a table for each case and hands
// its path to expectRefused. Without runOnce there would be no earlier database for a refused run
// to leave alone.
class BadTreeLists : public testing::Test
{
protected:
    BadTreeLists()
    {
        project.enableOutputs({"stand"}).set("system.database.out", "result.sqlite");
        project.set("model.initialization.type", "distribution").set("model.initialization.file", "trees.csv");
    }

    /// Writes the list below a comment and its captions, so that its first row is the file's third line.
    QString writeList(const QString& name, const QByteArray& captions, const QByteArray& rows)
    {
        return project.write(name, "# a list to load\n" + captions + "\n" + rows);
    }

    /// Runs the project on good tables, whose output database the bad ones must leave as it is.
    void runOnce()
    {
        ASSERT_EQ(zarvoc({project.save(), "1"}).exitCode, 0);
        databaseBefore = project.read(database);
        // Two empty reads would compare as equal, so the check in expectRefused means something
        // only if the database has content here.
        ASSERT_FALSE(databaseBefore.isEmpty());
    }

    void expectRefused(const QString& path, const BadRows& bad)
    {
        // Saving anew before each run puts the settings changed since the last one into effect.
        const Outcome run = zarvoc({project.save(), "1"});
        const std::string message = bad.message.arg(path).toStdString();
        EXPECT_EQ(run.exitCode, 1) << message;
        // The two streams are joined, so the message may come on either, and the expected text may
        // be just a part of what is printed.
        EXPECT_THAT(run.output + run.errors, HasSubstr(message));
        EXPECT_THAT(run.output, Not(HasSubstr("simulating year")));
        // The files are compared byte by byte, so rewriting the database with the same rows in
        // another layout would fail as well.
        EXPECT_EQ(project.read(database), databaseBefore) << message;
    }

    const QString database = "output/result.sqlite";
    QByteArray databaseBefore;
    TestProject project;
};

const QByteArray diameterClasses = "species,count,dbh_from,dbh_to,hd,age,density";
// The closing line break lets a case append a bad row, and the stand tables put "1," in front of
// it to supply the stand_id.
const QByteArray goodClass = "piab,50,20,30,80,40,0\n";

TEST_F(BadTreeLists, AFieldOfADiameterClassThatNoForestHasStopsTheRun)
{
    project.set("model.initialization.mode", "unit");
    writeList("trees.csv", diameterClasses, goodClass);
    runOnce();

    // The message must quote just the first 60 characters and state the full length, so that a
    // huge field does not flood the output.
    const QByteArray longText(100000, 'x');
    const BadRows cases[] = {
        {"piab,abc,20,30,80,40,0\n", "'%1', line 3, column 'count': 'abc' is not a number."},
        {goodClass + "piab,12x,20,30,80,40,0\n", "'%1', line 4, column 'count': '12x' is not a number."},
        {"piab,50,nan,30,80,40,0\n", "'%1', line 3, column 'dbh_from': 'nan' is not a number."},
        {"piab,50,20,-inf,80,40,0\n", "'%1', line 3, column 'dbh_to': '-inf' is not a number."},
        {"piab,50,20,30,80,forty,0\n", "'%1', line 3, column 'age': 'forty' is not a number."},
        {"piab,50,20,30,80,40,.\n", "'%1', line 3, column 'density': '.' is not a number."},
        {"piab,-5,20,30,80,40,0\n", "'%1', line 3, column 'count': '-5' is below 0."},
        {"piab,50,-20,30,80,40,0\n", "'%1', line 3, column 'dbh_from': '-20' is below 0."},
        {"piab,50,20,-30,80,40,0\n", "'%1', line 3, column 'dbh_to': '-30' is below 0."},
        {"piab,50,20,30,0,40,0\n",
         "'%1', line 3, column 'hd': '0' is not above 0: the trees of the class would have no height."},
        {"piab,50,0,0,80,40,0\n", "'%1', line 3, column 'dbh_to': '0' leaves the class no diameter above 0."},
        {"piab,25001,20,30,80,40,0\n",
         "'%1', line 3, column 'count': '25001' is more trees per hectare than the ground can hold: at most 25000, 10 "
         "on each 2 m cell."},
        {goodClass + "abies,50,20,30,80,40,0\n", "load-ini-file: unknown speices 'abies' in file '%1', line 4."},
        {"piab,50,20,30,80,40,-2\n",
         "load-ini-file: invalid value for density. Allowed range is -1..1: '-2' in file '%1', line 3."},
        {"piab," + longText + ",20,30,80,40,0\n",
         "'%1', line 3, column 'count': '" + QString(60, 'x') + "...' (100000 characters) is not a number."},
    };
    // writeList replaces trees.csv before the run starts and returns the path that takes the place
    // of %1 in the message.
    for (const BadRows& bad : cases)
        expectRefused(writeList("trees.csv", diameterClasses, bad.rows), bad);
}

TEST_F(BadTreeLists, ACountThatTheGroundCannotHoldIsRefusedAtOnceAndTheLargestOneIsPlanted)
{
    project.set("model.initialization.mode", "unit");
    writeList("trees.csv", diameterClasses, goodClass);
    runOnce();

    QElapsedTimer clock;
    clock.start();
    expectRefused(writeList("trees.csv", diameterClasses, "piab,1e9,20,30,80,40,0\n"),
                  {{}, "'%1', line 3, column 'count': '1e9' is more trees per hectare than the ground can hold"});
    // The limit is ten seconds in milliseconds, for writing the list, starting the program and
    // refusing. It tells a check of the number itself from an attempt to plant 1e9 trees.
    EXPECT_LT(clock.elapsed(), 10000);

    // Ten trees on each 2 m cell of the hectare, 10 × 10,000 m² / 4 m²: beyond 25 on a 10 m cell, trees share cells.
    writeList("trees.csv", diameterClasses, "piab,25000,20,30,80,40,0\n");
    // A run of 0 years leaves the stand as it was planted, which the query below reads as year 0.
    ASSERT_EQ(zarvoc({project.set("model.settings.mortalityEnabled", false).save(), "0"}).exitCode, 0);
    // Equality shows that no tree was dropped for want of room. Together with the refusal of 25001
    // in the test above, this pins the limit from both sides.
    EXPECT_EQ(querySqlite(project.path(database), "select count_ha from stand where year = 0").at(0).at(0), 25000);
}

TEST_F(BadTreeLists, AFieldOfAStandTableOrSaplingFileThatNoForestHasStopsTheRun)
{
    // Each point gets the value 1, which is the stand_id of the good rows in both tables.
    project.setStandGrid([](double, double) { return 1; });
    project.set("model.initialization.mode", "standgrid").set("model.settings.regenerationEnabled", true);
    project.set("model.initialization.saplingFile", "saplings.csv");
    const QByteArray standClasses = "stand_id," + diameterClasses;
    const QByteArray saplingCaptions = "stand_id,species,count,height_from,height_to,grass_cover";
    const QByteArray goodSaplings = "1,fasy,1000,0.3,2,20\n";
    writeList("trees.csv", standClasses, "1," + goodClass);
    writeList("saplings.csv", saplingCaptions, goodSaplings);
    runOnce();

    const BadRows trees[] = {
        {"one,piab,50,20,30,80,40,0\n", "'%1', line 3, column 'stand_id': 'one' is not a whole number."},
        {"1,piab,1e9,20,30,80,40,0\n",
         "'%1', line 3, column 'count': '1e9' is more trees per hectare than the ground can hold"},
    };
    for (const BadRows& bad : trees)
        expectRefused(writeList("trees.csv", standClasses, bad.rows), bad);
    // The last bad tree list would otherwise stop the runs below with a message about trees.csv
    // instead of saplings.csv.
    writeList("trees.csv", standClasses, "1," + goodClass);

    // The '2O' of grass_cover ends in the letter O, not in a zero. The message for 1e9 saplings
    // breaks off before the limit, so this test does not fix that number.
    const BadRows saplings[] = {
        {"1,fasy,many,0.3,2,20\n", "'%1', line 3, column 'count': 'many' is not a number."},
        {goodSaplings + "1x,fasy,1000,0.3,2,20\n", "'%1', line 4, column 'stand_id': '1x' is not a whole number."},
        {"1,fasy,1000,nan,2,20\n", "'%1', line 3, column 'height_from': 'nan' is not a number."},
        {"1,fasy,1000,0.3,2,2O\n", "'%1', line 3, column 'grass_cover': '2O' is not a whole number."},
        {"1,fasy,-1000,0.3,2,20\n", "'%1', line 3, column 'count': '-1000' is below 0."},
        {"1,fasy,1e9,0.3,2,20\n", "'%1', line 3, column 'count': '1e9' is more saplings per hectare than stand 1 can "
                                  "hold: at most "},
    };
    for (const BadRows& bad : saplings)
        expectRefused(writeList("saplings.csv", saplingCaptions, bad.rows), bad);

    // The table that names a file for each stand.
    project.set("model.initialization.mode", "map").set("model.initialization.mapFileName", "stands.csv");
    expectRefused(writeList("stands.csv", "id,filename", "x1,trees.csv\n"),
                  {{}, "'%1', line 3, column 'id': 'x1' is not a whole number."});
}

TEST_F(BadTreeLists, ATreeListWithoutAColumnOrWithASpeciesThatTheSetLacksNamesTheFileAndLine)
{
    project.set("model.initialization.mode", "unit");
    writeList("trees.csv", diameterClasses, goodClass);
    runOnce();

    const BadRows classes[] = {
        {{},
         "load-ini-file: file '%1' containts not all required fields (count, species, dbh_from, dbh_to, hd, age): "
         "it has no column 'hd'."},
    };
    // The captions lack 'hd' while the row keeps its seven values, so the message must come from
    // checking the captions.
    expectRefused(writeList("trees.csv", "species,count,dbh_from,dbh_to,age,density", goodClass), classes[0]);

    project.set("model.initialization.type", "single");
    const QByteArray captions = "x,y,dbh,height,species";
    // An unknown name is reported in quotes with the general message, while a number in the
    // species column has a message of its own, so both are tried.
    const BadRows trees[] = {
        {"10,10,30,25,piab\n10,20,30,25,abies\n",
         "Loading init-file: either resource unit or species invalid. Species: 'abies' in file '%1', line 4."},
        {"10,10,30,25,5\n", "Loading init-file: invalid Tavik-species-id. Species: 5 in file '%1', line 3."},
    };
    for (const BadRows& bad : trees)
        expectRefused(writeList("trees.csv", captions, bad.rows), bad);
    // Two columns are missing at once, and a single message must name both.
    expectRefused(writeList("trees.csv", "x,dbh,height", "10,30,25\n"),
                  {{}, "Initfile '%1' is not valid: it has no column 'y', no column 'species'."});
}

} // namespace
