#pragma once

#include <QJSValue>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Model;
class ModelController;
class QDomDocument;

/// The result of a query: rows of values.
using Rows = QList<QVariantList>;

/// Runs one SQL statement on an SQLite file, which is created if need be. Throws if the statement fails.
Rows querySqlite(const QString& fileName, const QString& sql);

/// A tiny project in a temporary directory, and the model made from it. Only one may hold a model at a time.
///
///     TestProject project;
///     project.set("output.stand.enabled", true).setTrees({{"piab", 51, 51, 30, 25}});
///     project.run(3);
///     EXPECT_EQ(project.number("select count(*) from stand"), 4);
///
/// Unless a test says otherwise the world is one bare hectare with a buffer of 60 m and no torus, the seed is fixed,
/// there is one thread, the log level is "warning", mortality is on, and regeneration, the carbon cycle and all outputs
/// are off. The settings are those of examples/shared/project.xml under data/project.xml, and the species (piab, fasy,
/// Psme, pico, potr, in this order) those of data/tables/species.txt. The climate tables "temperate" (the default),
/// "montane" and "cold" run from 1991 to 2020. The directories "output", "temp" and "log" are folders of these names,
/// "lip" is shared by all tests, and the others are the project's own directory.
///
/// Whatever goes wrong unexpectedly throws std::runtime_error, which ends the test and shows the message.
class TestProject
{
public:
    /// One tree of a tree list.
    struct SingleTree
    {
        QString species;
        double x;      ///< m
        double y;      ///< m
        double dbh;    ///< cm
        double height; ///< m
        int age = 40;  ///< years
    };

    /// One class of a diameter distribution.
    struct DiameterClass
    {
        QString species;
        double count;   ///< trees per hectare
        double dbhFrom; ///< cm
        double dbhTo;   ///< cm
        double hd = 80; ///< height over diameter
        int age = 40;   ///< years
    };

    TestProject();
    ~TestProject();

    // Settings: they take effect when the project is next loaded or created.

    /// Sets a key such as "model.world.width", creating the elements that are missing.
    TestProject& set(const QString& key, const QVariant& value);
    TestProject& set(const std::vector<std::pair<QString, QVariant>>& settings);
    /// Removes the element of a key with all that it holds.
    TestProject& remove(const QString& key);
    /// Sets the size of the world (m).
    TestProject& setWorld(double width, double height);
    /// Switches on the outputs with these names.
    TestProject& enableOutputs(const QStringList& names);

    // Input files. Names are relative to the project's directory.

    QString path(const QString& name = {}) const;
    /// Writes a file, with any folders that it needs, and returns its absolute path.
    QString write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;
    /// Writes an ESRI ASCII raster over `extent` (m) whose cells hold `value` at their centre; -9999 is "no data".
    QString writeRaster(const QString& name, const QRectF& extent, double cellSize,
                        const std::function<double(double x, double y)>& value) const;
    /// Starts the model with these trees, placed in world coordinates. On more than one hectare this takes an
    /// environment table, so the units get the ids 1, 2, ... and the test cannot bring a table of its own.
    TestProject& setTrees(const std::vector<SingleTree>& trees);
    /// Starts every resource unit with trees drawn from this distribution.
    TestProject& setStand(const std::vector<DiameterClass>& classes);
    /// Uses a 10 m stand grid over the world as it is now set; `standId` gives -1 outside the project area.
    TestProject& setStandGrid(const std::function<double(double x, double y)>& standId);
    /// Makes `code` the project script.
    TestProject& setScript(const QByteArray& code);

    // Databases: the first change gives the project a private copy.

    /// Sets a parameter of one species, or of all when `speciesId` is empty.
    TestProject& setSpeciesParameter(const QString& speciesId, const QString& parameter, const QVariant& value);
    /// Runs a statement on the species database, whose table is "species".
    TestProject& changeSpecies(const QString& sql);
    /// Runs a statement on the climate database, such as "update temperate set prec = 0".
    TestProject& changeClimate(const QString& sql);
    Rows querySpecies(const QString& sql) const;
    Rows queryClimate(const QString& sql) const;

    // The model.

    /// Writes the project file and returns its path.
    QString save() const;
    /// Saves the project and loads it into GlobalSettings without creating a model.
    void load();
    /// Saves the project and creates its model, in place of any earlier one.
    Model& create();
    /// Like create(), but returns the error message, which is empty on success.
    QString tryCreate();
    /// Simulates so many more years, after creating the model if there is none, and commits the outputs.
    void run(int years = 1);
    /// Like run(), but returns the error message of a failed year, which is empty on success.
    QString tryRun(int years = 1);
    void destroy();
    /// The model, which is created if there is none.
    Model& model();
    ModelController& controller();

    // Scripts. Both create the model if there is none.

    /// Evaluates JavaScript in the model's engine. The value must not outlive the model.
    QJSValue script(const QString& code);
    /// Evaluates JavaScript and returns the message of its error, which is empty if there was none.
    QString scriptError(const QString& code);

    // Results.

    /// Commits the pending rows and queries the output database.
    Rows rows(const QString& sql) const;
    /// The first value of the first row, which must exist and not be NULL.
    double number(const QString& sql) const;
    /// The first value of every row.
    std::vector<double> numbers(const QString& sql) const;
    /// The names of the columns of an output table.
    QStringList columns(const QString& table) const;
    /// All that was logged since the project was constructed, one message a line. It is printed if the test fails.
    QString log() const;
    void clearLog();

private:
    QString value(const QString& key) const;
    QRectF world() const;
    void writeTreeLists(QDomDocument& settings) const;
    QString database(const QString& key) const;
    QString privateDatabase(const QString& key);

    QTemporaryDir m_directory;
    std::unique_ptr<class LogCapture> m_log;
    std::unique_ptr<QDomDocument> m_settings;
    std::vector<SingleTree> m_trees;
    std::unique_ptr<ModelController> m_controller;
};
