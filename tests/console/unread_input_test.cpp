// Runs of zarvoc on inputs that hold something the program does not use: rows of stands that the stand grid lacks,
// stands that the management does not name, fields beyond the captions and trees taller than any grows. Each is said
// once on the console, the run ends with exit code 0, and where nothing else differs the tables are those of the run
// without the slip.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

/// The managed example for two years, with some of its tables replaced by copies in a folder of the test's own.
class UnreadInput : public testing::Test
{
protected:
    static constexpr int years = 2;

    // Gives the path of a file that belongs to one of the examples in the build folder. The macro
    // has to be a string literal, because the compiler joins it to the literal after it before the
    // first + makes a QString of them.
    QString exampleFile(const QString& example, const QString& name) const
    {
        return ZARVO_BUILD_PATH "/examples/" + example + "/" + name;
    }

    /// The example's table `name` with `change` applied to its text, written under `copy`.
    QString changed(const QString& example, const QString& name, const QString& copy,
                    const std::function<QByteArray(QByteArray)>& change) const
    {
        QFile file(exampleFile(example, name));
        // A failed ASSERT returns without a value and so does not compile in a method that returns
        // a QString. With EXPECT the test fails but goes on, and the later checks then work on a
        // copy made from whatever readAll gives.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return files.write(copy, change(file.readAll()));
    }

    /// Runs the example with these key=value settings into a database of its own, whose tables are returned.
    std::vector<std::string> run(const QString& example, const QStringList& settings, Outcome& outcome)
    {
        // The counter gives each run within a test a new database, so the tables of a second run
        // cannot mix with those of the first, with which they are compared. The log file has the
        // same name for all runs.
        const QString database = files.path(QString("run%1.sqlite").arg(++m_runs));
        outcome =
            zarvoc(QStringList{exampleFile(example, "project.xml"), QString::number(years),
                               "system.database.out=" + database, "system.logging.logFile=" + files.path("log.txt")} +
                   settings);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output << outcome.errors;
        // A failed run gives no tables. Two failed runs would therefore compare as equal, and it
        // is the check of the exit code above that makes the test fail then.
        return outcome.exitCode == 0 ? allRows(database) : std::vector<std::string>();
    }

    // Serves as the folder for copies, databases and the log. The project that runs is the
    // project.xml of the example, which stays as it is, since all changes come as settings.
    // GoogleTest builds a new fixture for each test, so neither the files nor the run numbers
    // carry over.
    TestProject files;

private:
    int m_runs = 0;
};

// Each case runs an example twice, first as it is and then with a copy of one table that has rows
// appended. The first run must not give the message, or finding it in the second would prove
// nothing about the added rows.
TEST_F(UnreadInput, RowsOfStandsThatTheGridLacksAreSaidOnceAndChangeNothing)
{
    struct Case
    {
        const char* example;
        const char* key;
        const char* file;
        // Joined to the text as they are, so the table has to end with a line break for the first
        // of them to be a row of its own.
        QByteArray rows; ///< appended to the table
        const char* lost;
    };
    // The message counts rows but names each stand once: the two sapling rows of stand 77 give "2
    // rows" and a single 77. The third row, with stand -1, is neither counted nor named, as a
    // negative id is not taken for a stand that the grid lacks.
    const Case cases[] = {
        {"managed", "model.initialization.file", "trees.csv", "77,piab,100,20,30,80,40,0\n78,fasy,50,20,30,80,40,0\n",
         "2 rows name stands that the stand grid '%1' does not have: 77, 78; no trees are planted for them."},
        {"managed", "model.management.umo.agentDataFile", "stands.csv", "77,estate,company,40\n",
         "1 row names a stand that the stand grid '%1' does not have: 77; they are not managed."},
        {"landscape", "model.initialization.saplingFile", "saplings.csv",
         "77,fasy,6000,0.3,2\n77,piab,100,0.3,2\n-1,fasy,100,0.3,2\n",
         "2 rows name stands that the stand grid '%1' does not have: 77; no saplings are planted for them."},
    };
    for (const Case& slip : cases) {
        SCOPED_TRACE(slip.file);
        Outcome intact;
        const std::vector<std::string> before = run(slip.example, {}, intact);
        EXPECT_THAT(intact.output + intact.errors, Not(HasSubstr("does not have")));

        const QString copy =
            changed(slip.example, slip.file, slip.file, [&](QByteArray text) { return text + slip.rows; });
        Outcome outcome;
        EXPECT_EQ(run(slip.example, {QString("%1=%2").arg(slip.key, copy)}, outcome), before);
        const QString grid = exampleFile(slip.example, "gis/stands.asc");
        // Both texts have a %1 of their own, so they are filled separately: the first with the
        // copied table, the second with the stand grid.
        const std::string message =
            QString("'%1': ").arg(copy).toStdString() + QString(slip.lost).arg(grid).toStdString();
        EXPECT_EQ(occurrences(outcome.output + outcome.errors, message), 1) << outcome.output << outcome.errors;
    }
}

// The table gives a file of trees for each stand. Of the ids 1, 77 and 0, the message counts and
// names 77; the row with 0 passes without a word, and the tables equal those of the run with stand
// 1 alone.
TEST_F(UnreadInput, RowsOfTheTableOfFilesByStandThatNameStandsThatTheGridLacksAreSaidOnce)
{
    const QString classes = files.write("classes.csv", "species,count,dbh_from,dbh_to,hd,age\npiab,300,20,30,80,40\n");
    // Each call writes map.csv anew under the same name. The second call must therefore come after
    // the first run has ended, as it does below.
    const auto settings = [&](const QStringList& ids) {
        QByteArray table = "id,filename\n";
        for (const QString& id : ids)
            table += (id + ',' + classes + '\n').toUtf8();
        return QStringList{"model.initialization.mode=map",
                           "model.initialization.mapFileName=" + files.write("map.csv", table),
                           "model.initialization.file="};
    };
    Outcome outcome;
    const std::vector<std::string> before = run("managed", settings({"1"}), outcome);
    EXPECT_EQ(run("managed", settings({"1", "77", "0"}), outcome), before);
    const std::string message =
        QString("'%1': 1 row names a stand that the stand grid '%2' does not have: 77; no trees are planted for them.")
            .arg(files.path("map.csv"), exampleFile("managed", "gis/stands.asc"))
            .toStdString();
    EXPECT_EQ(occurrences(outcome.output + outcome.errors, message), 1) << outcome.output << outcome.errors;
}

TEST_F(UnreadInput, AStandOfTheGridThatTheManagementDoesNotNameGoesUnmanagedAndIsSaid)
{
    // Each pattern takes the line breaks on both sides and puts one back, so the rows around it
    // stay apart and the second pattern still matches if its row comes directly after the first. A
    // row that is not found stays in the copy, and the expected message with 2 stands would then
    // fail to appear.
    const QString copy = changed("managed", "stands.csv", "stands.csv", [](QByteArray text) {
        return text.replace("\n22,farm,farmer,25\n", "\n").replace("\n23,farm,farmer,45\n", "\n");
    });
    Outcome outcome;
    // The tables are not compared here, because two stands without management may well grow
    // differently. The exit code is still checked within run.
    run("managed", {"model.management.umo.agentDataFile=" + copy}, outcome);
    EXPECT_EQ(
        occurrences(outcome.output + outcome.errors,
                    QString("The stand grid '%1' has 2 stands that the management's stand file '%2' does not name: "
                            "22, 23; they go unmanaged.")
                        .arg(exampleFile("managed", "gis/stands.asc"), copy)
                        .toStdString()),
        1);
}

TEST_F(UnreadInput, FieldsBeyondTheCaptionsAreSaidOnceWithTheFirstLine)
{
    // The stray fields take the last column with them, so the rows that have them give 0 there, as the intact rows do.
    const auto withDensity0 = [](QByteArray text) {
        return text.replace("\n1,piab,300,32,53,78,95,0.7\n", "\n1,piab,300,32,53,78,95,0\n")
            .replace("\n2,piab,2080,9,14,98,25,0.7\n", "\n2,piab,2080,9,14,98,25,0\n");
    };
    const QString intact = changed("managed", "trees.csv", "intact.csv", withDensity0);
    // Starts from the same changed text as the intact copy, so the patterns end in 0 and not in
    // 0.7, and the two files differ in nothing but the stray fields. The rows then have 9 and 10
    // fields for 8 captions; both count as one line each, however many fields are too many.
    const QString slipped = changed("managed", "trees.csv", "slipped.csv", [&](QByteArray text) {
        return withDensity0(text)
            .replace("\n1,piab,300,32,53,78,95,0\n", "\n1,piab,300,32,53,78,95,0,0.7\n")
            .replace("\n2,piab,2080,9,14,98,25,0\n", "\n2,piab,2080,9,14,98,25,0,0.7,stray\n");
    });

    Outcome outcome;
    const std::vector<std::string> before = run("managed", {"model.initialization.file=" + intact}, outcome);
    EXPECT_EQ(run("managed", {"model.initialization.file=" + slipped}, outcome), before);
    const std::string message = QString("'%1': 2 lines have more fields than the 8 captions, the first line 3; their "
                                        "fields beyond the captions are not read, and neither is their last column "
                                        "'density'.")
                                    .arg(slipped)
                                    .toStdString();
    EXPECT_EQ(occurrences(outcome.output + outcome.errors, message), 1) << outcome.output << outcome.errors;
}

TEST(UnreadInputOfATreeList, TreesTallerThanAnyGrowsAreSaidOncePerList)
{
    TestProject project;
    project.setWorld(300, 100).set({{"model.initialization.mode", "unit"}, {"model.initialization.type", "single"}});
    const QString list = project.write("trees.txt", "x;y;dbh;height;species\n10;10;30;25;piab\n20;20;40;500;piab\n"
                                                    "30;30;40;600;fasy\n");
    // The height of a class follows from its upper diameter and hd: 200 cm times 80 is 16000 cm,
    // or 160 m, which is above the limit of 150 m. The spruce class reaches 30 cm times 80, or 24
    // m, and is not counted.
    const QString classes = project.write("classes.csv", "count,species,dbh_from,dbh_to,hd,age\n"
                                                         "10,piab,20,30,80,40\n10,fasy,100,200,80,40\n");
    const struct
    {
        const char* type;
        QString file;
        std::string message;
    } cases[] = {
        {"single", list,
         "'" + list.toStdString() +
             "', line 3, column 'height': '500' is taller than any tree grows (150 m); 2 rows of the list give trees "
             "so "
             "tall, planted as the list has them."},
        {"distribution", classes,
         "'" + classes.toStdString() +
             "', line 3: a class up to 200 cm with hd 80 gives trees of 160 m, taller than any tree grows (150 m); 1 "
             "row "
             "of the list gives trees so tall, planted as the list has them."},
    };
    // The project is used again, and each pass replaces the type and the file of the one before.
    // In the single list the trees of 500 m and 600 m give one message, with the count 2 and the
    // place of the first.
    for (const auto& [type, file, message] : cases) {
        const Outcome run =
            tryZarvoc(project.set("model.initialization.type", type).set("model.initialization.file", file), 1);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(occurrences(run.output + run.errors, message), 1) << run.output << run.errors;
        EXPECT_THAT(run.output + run.errors, Not(HasSubstr("invalid value"))) << "no warning for each tree";
    }
}

TEST(UnreadInputOfATreeList, RowsThatTheModeDoesNotReadAreSaidOnce)
{
    TestProject project;
    // The whole area is stand 1, the stand that the list names. If no trees are planted, the
    // reason is thus the mode or the missing column and not a stand that the grid lacks.
    project.setWorld(200, 100).setStandGrid([](double, double) { return 1; });
    const QString byStand = project.write("by_stand.csv", "stand_id,species,count,dbh_from,dbh_to,hd,age\n"
                                                          "1,piab,100,20,30,80,40\n1,fasy,50,20,30,80,40\n");
    const QString byUnit = project.write("by_unit.csv", "species,count,dbh_from,dbh_to,hd,age\npiab,100,20,30,80,40\n");
    const struct
    {
        const char* mode;
        QString file;
        std::string message;
    } cases[] = {
        {"unit", byStand,
         "'" + byStand.toStdString() +
             "': 2 rows name a stand in the column 'stand_id', which only the mode 'standgrid' reads; no trees are "
             "planted for them."},
        {"standgrid", byUnit,
         "'" + byUnit.toStdString() +
             "' has no column 'stand_id', which the mode 'standgrid' needs: its 1 row plants "
             "no trees."},
    };
    project.set("model.initialization.type", "distribution").enableOutputs({"stand"});
    for (const auto& [mode, file, message] : cases) {
        // With 0 years the run ends after the initial state, which is the year 0 that the query
        // below looks at.
        const Outcome run =
            tryZarvoc(project.set("model.initialization.mode", mode).set("model.initialization.file", file), 0);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(occurrences(run.output + run.errors, message), 1) << run.output << run.errors;
        EXPECT_EQ(project.number("select count(*) from stand where year = 0 and count_ha > 0"), 0) << mode;
    }
}

} // namespace
