/*
 * Exercises the output layer from the columns of one table up to the commit of the database, using
 * a small extra output named plots that the tests fill by hand or through the manager. Rows go
 * into a SQLite table or, in file mode, into a CSV file, and become lasting with save() or when
 * the model is destroyed. The manager is shared through GlobalSettings, and destroying a model
 * drops outputs added to it, so plots has to be added again for the next one. Several tests break
 * the database or the file and check that lost rows are reported.
 */
#include "core/global_settings.h"
#include "core/parallel_runner.h"
#include "core/sql.h"
#include "output/output_manager.h"
#include "output/table_output.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>

using testing::ElementsAre;

namespace {

struct Plot
{
    int number = 0;
    double stems = 0.0;
    QString owner;
};

// Columns take their values through member pointers or a function. stems is a double under an
// integer column type, and the %1 in a description must reach the documentation unchanged. The
// using declarations open members of the base classes to the tests.
class PlotOut : public TableOutput<Plot>
{
public:
    PlotOut()
    {
        setName("Sample plots", "plots");
        setDescription("Who owns what.");
        addColumns({
            {"number", IntColumn, "of the plot", &Plot::number},
            {"stems", IntColumn, "per ha", &Plot::stems},
            {"owner", StringColumn, "100%1 private", [](const Plot& plot) { return plot.owner; }},
        });
    }

    void exec() override { write({7, 1.5, "state"}); }

    using Output::removeColumnsAfter;
    using Output::setName;
    using TableOutput::addColumns;
    using TableOutput::write;
};

/// The driver of a database other than SQLite.
class OtherDriver : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override
    {
        setOpen(true);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult* createResult() const override { return nullptr; }
    // The variant holds a void pointer, and its type name is what the check of the connection
    // reports.
    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(nullptr)); }
};

/// The manager with one more output, on a model that has nothing else enabled.
class OutputTest : public testing::Test
{
protected:
    OutputTest() { addPlots(); }
    ~OutputTest() override { manager.close(); }

    void addPlots()
    {
        auto output = std::make_unique<PlotOut>();
        // The manager takes over the output, so the raw pointer is good until the manager drops
        // it; it is renewed with each new output.
        plots = output.get();
        manager.addOutput(std::move(output));
    }

    void create(const QString& mode)
    {
        // Destroying a model drops the added output, but before the first model the one from the
        // constructor is still registered. The look-up keeps a second output of the same name from
        // being added.
        project.destroy();
        if (!manager.find("plots"))
            addPlots();
        project.enableOutputs({"plots"}).set("output.plots.mode", mode).create();
    }

    /// What another reader of the database sees; unlike TestProject::rows() this commits nothing.
    int committedRows() const { return querySqlite(databaseFile, "select count(*) from plots")[0][0].toInt(); }

    TestProject project;
    // Initialising the path also names the database in the settings, so this member has to follow
    // project.
    const QString databaseFile = project.set("system.database.out", "out.db").path("output/out.db");
    OutputManager& manager = GlobalSettings::instance().outputManager();
    PlotOut* plots;
};

} // namespace

TEST_F(OutputTest, ValuesKeepTheirOwnTypeInTheDatabase)
{
    create("File"); // only "file" selects the file mode
    plots->write({1, 12.5, "a"});
    plots->write({2, 74.0, QString()});
    plots->write({3, NAN, "it's"});
    plots->write({4, 0.5, "Zirbe, Föhre"});

    EXPECT_EQ(project.rows("select sql from sqlite_master where name = 'plots'"),
              Rows{{"CREATE TABLE plots(number integer,stems integer,owner text)"}});
    // quote() shows how SQLite has stored a value: the integer affinity of the column turns 74.0
    // into 74 but leaves 12.5 a real number. NAN arrives as NULL, a null QString as an empty text.
    EXPECT_EQ(project.rows("select quote(stems), quote(owner) from plots"),
              (Rows{{"12.5", "'a'"}, {"74", "''"}, {"NULL", "'it''s'"}, {"0.5", "'Zirbe, Föhre'"}}));

    plots->truncateTable();
    plots->write({4, 0.0, ""});
    EXPECT_THAT(project.numbers("select number from plots"), ElementsAre(4));
}

TEST_F(OutputTest, TextsArriveAsWrittenHoweverOftenTheyRecur)
{
    create("");
    QStringList owners;
    // As 7 and 20 share no factor, twenty different texts pass before one returns: 0, 7, 14, 1, 8
    // and so on.
    for (int i = 0; i < 60; ++i)
        owners << QString("owner %1").arg(i * 7 % 20); // twenty owners, more than are kept converted
    for (int i = 0; i < owners.size(); ++i)
        plots->write({i, 0.0, owners[i]});
    Rows expected;
    for (const QString& owner : owners)
        expected.push_back({owner});
    EXPECT_EQ(project.rows("select owner from plots order by number"), expected);
}

TEST_F(OutputTest, FileModeWritesCsv)
{
    create("file");
    plots->write({3, 0.1, "a b"});
    plots->write({4, 1e6, ""});
    // A float widened to double carries its rounding error along, hence the long number in the
    // file.
    plots->write({5, 0.1f, "ö"});
    EXPECT_EQ(manager.save(), OutputManager::SaveOutcome::committed);
    EXPECT_EQ(project.read("output/plots.csv"), "number;stems;owner\n3;0.1;a b\n4;1e+06;\n5;0.10000000149011612;ö\n");
    EXPECT_EQ(project.number("select count(*) from sqlite_master where name = 'plots'"), 0);

    plots->truncateTable();
    EXPECT_TRUE(manager.execute("plots"));
    project.destroy();
    // Read after destroy(), which writes out the row without a save(); emptying the output has
    // kept the header line.
    EXPECT_EQ(project.read("output/plots.csv"), "number;stems;owner\n7;1.5;state\n");
}

TEST_F(OutputTest, FirstRowOpensTheOutputAndOpeningAgainEmptiesIt)
{
    project.create();
    EXPECT_FALSE(manager.execute("plots"));
    *plots << 1 << 2.5 << "first";
    plots->writeRow();
    // Opening an output that is already open changes nothing, so the row is still there. After
    // close(), open() starts with an empty table.
    plots->open();
    EXPECT_EQ(project.rows("select * from plots"), (Rows{{1, 2.5, "first"}}));

    plots->close();
    plots->open();
    EXPECT_EQ(project.number("select count(*) from plots"), 0);
}

TEST_F(OutputTest, NamesFromOutsideCannotChangeTheStatements)
{
    const QStringList names = {"a", "order", "dbh^2", "x\" real); drop table runinfo; --", "why? :a"};
    plots->setName("Sample plots", "my \"plots\"");
    EXPECT_TRUE(plots->removeColumnsAfter("number"));
    // True means that columns were dropped: the second time nothing follows number, and stems
    // itself is gone.
    EXPECT_FALSE(plots->removeColumnsAfter("number"));
    EXPECT_FALSE(plots->removeColumnsAfter("stems"));
    for (int i = 0; i < names.size(); ++i)
        plots->addColumns({{names[i], DoubleColumn, "", [i] { return i; }}});
    project.create();
    plots->write({9, 0.0, ""});
    plots->truncateTable();
    plots->write({8, 0.0, ""});

    EXPECT_EQ(project.rows(R"(select * from "my ""plots""")"), (Rows{{8, 0, 1, 2, 3, 4}}));
    // Column 0 is number, so cid 4 is the fourth added name, the one with a quote and a statement
    // in it.
    EXPECT_EQ(project.rows(R"(select name from pragma_table_info('my "plots"') where cid = 4)"), Rows{{names[3]}});
}

TEST_F(OutputTest, RowsOfParallelTasksArriveInOrderInsideTheTransaction)
{
    project.set("system.settings.multithreading", true);
    create("");
    ParallelRunner::forEach(500, [this](std::size_t i) { plots->write({int(i) + 1, 0.0, ""}); });
    EXPECT_EQ(committedRows(), 0);
    // rowid counts in order of insertion, so it equals number in each row just when the rows went
    // in by task order.
    EXPECT_EQ(project.number("select count(*) from plots where number = rowid"), 500);
}

TEST_F(OutputTest, DestroyingTheModelCommitsPendingRows)
{
    for (int model = 0; model < 2; ++model) {
        create("");
        manager.execute("plots");
        EXPECT_EQ(committedRows(), 0);
        project.destroy();
        EXPECT_EQ(committedRows(), 1);
    }
}

TEST_F(OutputTest, ADatabaseNamedByASymbolicLinkToAFileNotYetThereIsMadeThroughTheLink)
{
    const QString target = project.path("output/kept elsewhere.db");
    ASSERT_TRUE(QFile::link(target, databaseFile));
    create("");
    manager.execute("plots");
    project.destroy();
    EXPECT_EQ(querySqlite(target, "select count(*) from plots")[0][0].toInt(), 1);
    EXPECT_TRUE(QFileInfo(databaseFile).isSymLink());
}

TEST_F(OutputTest, NoStatementOutlivesTheModelSoThatTheDatabaseCanClose)
{
    // SQLite refuses to close a connection on which a statement is still prepared, and keeps its file open.
    const auto preparedStatements = [] {
        sqlite3* connection = sqliteConnection(GlobalSettings::instance().outputDatabase());
        int count = 0;
        // Passing nullptr yields the connection's first statement, passing a statement the one
        // after it, and a null result marks the end.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(connection, nullptr); statement;
             statement = sqlite3_next_stmt(connection, statement))
            ++count;
        return count;
    };
    create("");
    plots->write({1, 1.0, "a"});
    EXPECT_GT(preparedStatements(), 0);
    project.destroy();
    EXPECT_EQ(preparedStatements(), 0);

    // A set-up that fails after the table stand was made.
    addPlots();
    plots->addColumns({{"owner", StringColumn, "", &Plot::owner}});
    EXPECT_THAT(project.enableOutputs({"stand", "plots"}).tryCreate().toStdString(),
                testing::HasSubstr("Error creating output"));
    EXPECT_EQ(preparedStatements(), 0);
}

TEST_F(OutputTest, NextProjectInheritsNeitherAddedOutputsNorTheFileMode)
{
    project.enableOutputs({"stand"}).set("output.stand.mode", "file");
    create("");
    project.set({{"system.database.out", "next.db"}, {"output.plots.enabled", false}})
        .remove("output.stand.mode")
        .create();
    EXPECT_EQ(project.rows("select name from sqlite_master order by 1"), (Rows{{"runinfo"}, {"stand"}}));
    EXPECT_EQ(manager.tableNames().size(), 21);
}

TEST_F(OutputTest, ACommitThatAReaderHoldsUpKeepsItsRowsForTheNextSave)
{
    create("");
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
        reader.setDatabaseName(databaseFile);
        ASSERT_TRUE(reader.open() && reader.transaction());
        // The select takes a shared lock, and the open transaction keeps it after the query object
        // is gone, which holds up the commit.
        QSqlQuery(reader).exec("select * from runinfo");

        manager.execute("plots");
        EXPECT_EQ(manager.save(OutputManager::SaveMode::yearEnd), OutputManager::SaveOutcome::pending);
        manager.execute("plots");
        EXPECT_EQ(manager.save(OutputManager::SaveMode::yearEnd), OutputManager::SaveOutcome::pending);
        EXPECT_TRUE(manager.saveError().isEmpty());
    }
    // A connection should be removed after the last QSqlDatabase that refers to it has gone, hence
    // the block. Closing it frees the lock.
    QSqlDatabase::removeDatabase("reader");
    // Until the commit is through, SQLite lets no new reader in.
    EXPECT_THROW(committedRows(), std::exception);
    manager.execute("plots");
    EXPECT_EQ(manager.save(), OutputManager::SaveOutcome::committed);
    // Two rows were held back and one was written since.
    EXPECT_EQ(committedRows(), 3);
}

TEST_F(OutputTest, NothingIsWrittenAfterRowsWereLostEvenIfTheErrorWasOnlyLogged)
{
    create("");
    // A full disk, too, makes SQLite roll back.
    project.rows("create trigger full before insert on plots when exists (select * from plots) "
                 "begin select raise(rollback, 'disk is full'); end");
    // The first row passes, as the table is empty; the second finds it there, and the rollback
    // takes both away.
    manager.execute("plots");
    EXPECT_THAT(raisedMessage([&] { manager.execute("plots"); }), testing::HasSubstr("disk is full"));

    // Were this row accepted, a later commit would keep it without the rows before it.
    EXPECT_THAT(raisedMessage([&] { plots->write({1, 0.0, ""}); }), testing::HasSubstr("has lost rows"));
    EXPECT_EQ(manager.save(), OutputManager::SaveOutcome::failed);
    EXPECT_EQ(committedRows(), 0);
}

TEST_F(OutputTest, FailedInsertRaisesAndStopsTheOutput)
{
    create("");
    // Unlike rollback, abort undoes the failing statement alone and leaves the transaction open.
    project.rows("create trigger refuse before insert on plots begin select raise(abort, 'no room'); end");
    EXPECT_THAT(raisedMessage([&] { manager.execute("plots"); }),
                testing::StartsWith("Error during saving of output tables: 'no room"));
    EXPECT_FALSE(manager.execute("plots"));
    EXPECT_TRUE(project.log().contains("Output \"Sample plots\" invalid (not at new row)!!!"));
}

TEST_F(OutputTest, RowsOfAFailedYearAreDroppedFromTablesAndFilesAndNoLaterRowHidesTheGap)
{
    const std::pair<const char*, std::function<QByteArray()>> modes[] = {
        {"", [&] { return QByteArray::number(committedRows()); }},
        {"file", [&] { return project.read("output/plots.csv"); }},
    };
    for (const auto& [mode, contents] : modes) {
        SCOPED_TRACE(mode);
        create(mode);
        plots->write({3, 0.1, "kept"});
        ASSERT_EQ(manager.save(), OutputManager::SaveOutcome::committed);
        const QByteArray saved = contents();
        manager.execute("plots");
        manager.execute("plots");
        // Drops the two rows written since the last save, so the save that follows has nothing to
        // add.
        manager.discardUnsaved();
        EXPECT_EQ(manager.save(), OutputManager::SaveOutcome::committed);
        EXPECT_EQ(contents(), saved);
        EXPECT_THAT(raisedMessage([&] { manager.execute("plots"); }), testing::HasSubstr("can take no later year"));
    }
}

TEST_F(OutputTest, UnwritableFileIsAnError)
{
    const QString file = project.path("output/plots.csv");
    const QString unwritable =
        QString("The file '%1' for output 'Sample plots' cannot be written: No space left on device").arg(file);
    // Linux lets /dev/full be opened but fails writes to it for lack of space, so the set-up
    // succeeds and the error comes with the row.
    ASSERT_TRUE(QFile::link("/dev/full", file));
    create("file");
    EXPECT_EQ(raisedMessage([&] { manager.execute("plots"); }), unwritable.toStdString());
    EXPECT_EQ(manager.save(), OutputManager::SaveOutcome::failed);
    EXPECT_EQ(manager.saveError(), unwritable);

    project.clearLog();
    project.destroy();
    EXPECT_FALSE(project.log().contains(unwritable)); // said once is enough

    QFile::remove(file);
    // Makes a directory with the name of the CSV file, so this time opening it fails during the
    // set-up.
    project.write("output/plots.csv/in the way", "");
    addPlots();
    EXPECT_TRUE(project.tryCreate().contains("plots.csv' for output 'Sample plots' cannot be opened!"));
}

TEST_F(OutputTest, ConnectionToAnotherDatabaseIsRefused)
{
    project.create();
    QSqlDatabase::removeDatabase("out");
    QSqlDatabase::addDatabase(new OtherDriver, "out");
    EXPECT_THAT(raisedMessage([&] { plots->open(); }),
                testing::StartsWith("The database connection 'out' is not one of SQLite: the handle of its driver is "
                                    "of type 'void*', not 'sqlite3*'."));
    QSqlDatabase::removeDatabase("out");
}

TEST_F(OutputTest, TableThatCannotBeCreatedStopsTheSetUp)
{
    plots->addColumns({{"owner", StringColumn, "", &Plot::owner}});
    const QString error = project.enableOutputs({"plots"}).tryCreate();
    EXPECT_TRUE(error.contains("Error creating output: duplicate column name: owner"));
    EXPECT_TRUE(error.contains("\n Statement: create table plots(number integer,stems integer,owner text,owner text)"));
}

TEST_F(OutputTest, ManagerFindsAndDocumentsOutputsByTableName)
{
    // Table names are compared with regard to case, so this removes nothing.
    manager.removeOutput("Plots");
    EXPECT_EQ(manager.find("plots"), plots);
    EXPECT_FALSE(manager.execute("Plots"));
    EXPECT_TRUE(project.log().contains("output \"Plots\" not found!"));

    const QString text = manager.wikiFormat();
    EXPECT_TRUE(text.startsWith("!!Tree Output\nTable Name: tree\n"));
    EXPECT_TRUE(text.endsWith("||\n\n\n!!Sample plots\nTable Name: plots\nWho owns what.\n\n"
                              "||__caption__|__datatype__|__description__\nnumber|integer|of the plot\n"
                              "stems|integer|per ha\nowner|string|100%1 private ||\n\n\n"));
}
