/*
 * Builds a simulation project in a directory of its own and drives a model with it. Setters change
 * an XML document in memory, and data files are mostly written at once, but a model sees changed
 * settings only after save() has written project.xml, which each tryCreate() does once it has
 * destroyed the previous model. run(), script() and model() create a missing model themselves.
 * Queries read the SQLite output back. The functions named try... return an error as text, while
 * their counterparts throw it.
 */
#include "support/test_project.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_runner.h"
#include "model/model_controller.h"
#include "output/output_manager.h"
#include "support/log_capture.h"
#include "support/paths.h"

#include <QDir>
#include <QDomDocument>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Test data that all projects read in common; changes go to a copy made by privateDatabase().
const QString sharedData = ZARVO_BUILD_PATH "/tests/data/";
const QString speciesDatabaseKey = "system.database.in";
const QString climateDatabaseKey = "system.database.climate";
const QString treeListName = "single_trees.csv";

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void failUnlessEmpty(const QString& error)
{
    if (!error.isEmpty())
        fail(error);
}

/// The element of a key; the missing ones on its path are created.
QDomElement element(QDomDocument& settings, const QString& key)
{
    // QDomElement is a handle to a shared node, so what is appended here ends up in `settings`
    // itself.
    QDomElement current = settings.documentElement();
    for (const QString& name : key.split('.')) {
        const QDomElement child = current.firstChildElement(name);
        current = child.isNull() ? current.appendChild(settings.createElement(name)).toElement() : child;
    }
    return current;
}

void setText(QDomDocument& settings, const QString& key, const QString& text)
{
    QDomElement target = element(settings, key);
    // All children go, nested elements included, so a key that has keys below it would lose them.
    while (target.hasChildNodes())
        target.removeChild(target.firstChild());
    target.appendChild(settings.createTextNode(text));
}

// Values are joined without quoting, so none may contain the separator or a line break.
QByteArray line(const QVariantList& values, char separator = ',')
{
    return QVariant(values).toStringList().join(separator).toUtf8() + '\n';
}

// Coordinates are written relative to `origin`: with an origin of x = 100, a tree at x = 150 gets
// 50.
QByteArray treeList(const std::vector<TestProject::SingleTree>& trees, const QPointF& origin)
{
    QByteArray text = "species,x,y,dbh,height,age\n";
    for (const auto& tree : trees)
        text += line({tree.species, tree.x - origin.x(), tree.y - origin.y(), tree.dbh, tree.height, tree.age});
    return text;
}

} // namespace

// Also serves statements that return nothing, such as an update, and then gives no rows.
Rows querySqlite(const QString& fileName, const QString& sql)
{
    const QString connection = "test query";
    // Declared before the database and the query, the guard runs after both are destroyed; Qt
    // warns of a connection still in use if it is removed earlier.
    const auto removeConnection = qScopeGuard([&] { QSqlDatabase::removeDatabase(connection); });
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", connection);
    database.setDatabaseName(fileName);
    // SQLite creates a missing file on opening, so a wrong file name usually shows only when the
    // query finds no table.
    if (!database.open())
        fail(QString("Cannot open %1: %2").arg(fileName, database.lastError().text()));

    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.exec("pragma synchronous = off");
    if (!query.exec(sql))
        fail(QString("%1: %2").arg(sql, query.lastError().text()));
    const int columnCount = query.record().count();
    Rows rows;
    while (query.next()) {
        rows.append(QVariantList());
        for (int column = 0; column < columnCount; ++column)
            rows.last().append(query.value(column));
    }
    return rows;
}

TestProject::TestProject() : m_log(std::make_unique<LogCapture>()), m_settings(std::make_unique<QDomDocument>())
{
    m_settings->setContent(read(sharedData + "project.xml"));
    set("system.path.database", ".");
    set("system.path.lip", sharedData + "lip");
    // The project file holds bare file names here, which become full paths into the shared data.
    for (const QString& key : {speciesDatabaseKey, climateDatabaseKey})
        set(key, sharedData + "database/" + value(key));
    for (const char* folder : {"output", "temp", "log"})
        QDir().mkpath(path(folder));
}

TestProject::~TestProject()
{
    if (!m_controller)
        return;
    // Another project may have registered its controller since; only this project's own
    // registration is cleared, so that no dangling pointer stays behind.
    const bool registered = GlobalSettings::instance().controller() == m_controller.get();
    m_controller.reset();
    if (registered) {
        GlobalSettings::instance().setModelController(nullptr);
        GlobalSettings::instance().setDebugFlags(0);
    }
}

TestProject& TestProject::set(const QString& key, const QVariant& value)
{
    setText(*m_settings, key, value.toString());
    return *this;
}

TestProject& TestProject::set(const std::vector<std::pair<QString, QVariant>>& settings)
{
    for (const auto& [key, value] : settings)
        set(key, value);
    return *this;
}

TestProject& TestProject::remove(const QString& key)
{
    // element() creates a missing key first, so removing one that is not there works too, though
    // its new parents stay.
    const QDomElement target = element(*m_settings, key);
    target.parentNode().removeChild(target);
    return *this;
}

TestProject& TestProject::setWorld(double width, double height)
{
    return set("model.world.width", width).set("model.world.height", height);
}

TestProject& TestProject::enableOutputs(const QStringList& names)
{
    for (const QString& name : names)
        set("output." + name + ".enabled", true);
    return *this;
}

// A missing key gives an empty text: looking for a child of a null element yields another null
// element, and nothing is created.
QString TestProject::value(const QString& key) const
{
    QDomElement current = m_settings->documentElement();
    for (const QString& name : key.split('.'))
        current = current.firstChildElement(name);
    return current.text();
}

QRectF TestProject::world() const
{
    return {0.0, 0.0, value("model.world.width").toDouble(), value("model.world.height").toDouble()};
}

// An absolute `name` comes back as it is, only cleaned, which lets read() and write() take full
// paths as well.
QString TestProject::path(const QString& name) const
{
    return QDir::cleanPath(QDir(m_directory.path()).filePath(name));
}

QString TestProject::write(const QString& name, const QByteArray& content) const
{
    QFile file(path(name));
    QDir().mkpath(QFileInfo(file).path());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        fail("Cannot write " + file.fileName());
    return file.fileName();
}

QByteArray TestProject::read(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot read " + file.fileName());
    return file.readAll();
}

// Writes an ASCII grid with `value` taken at the cell centres: an extent of 100 m from 0 with
// cells of 10 m is sampled at 5, 15, ... 95.
QString TestProject::writeRaster(const QString& name, const QRectF& extent, double cellSize,
                                 const std::function<double(double, double)>& value) const
{
    // Rounding makes up for inexact division: 0.3 / 0.1 gives slightly less than 3 and would be
    // cut to 2.
    const int columns = qRound(extent.width() / cellSize);
    const int rows = qRound(extent.height() / cellSize);
    QByteArray text = "ncols " + line({columns}) + "nrows " + line({rows}) + "xllcorner " + line({extent.x()}) +
                      "yllcorner " + line({extent.y()}) + "cellsize " + line({cellSize}) + "NODATA_value -9999\n";
    // The format begins with the northernmost row, so the rows are counted down.
    for (int row = rows - 1; row >= 0; --row) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values.append(value(extent.x() + (column + 0.5) * cellSize, extent.y() + (row + 0.5) * cellSize));
        text += line(values, ' ');
    }
    return write(name, text);
}

// Only remembers the trees. save() writes them, as their division into files depends on the size
// the world has by then.
TestProject& TestProject::setTrees(const std::vector<SingleTree>& trees)
{
    m_trees = trees;
    set("model.initialization.mode", "unit").set("model.initialization.type", "single");
    // This file name is also the sign by which save() knows that setTrees() is in force;
    // setStand() replaces it and so switches the trees off.
    return set("model.initialization.file", treeListName);
}

// Changes only the copy in `settings`. The check of environmentEnabled below reads the project's
// own settings, so a second save() is not stopped by what the first one wrote.
void TestProject::writeTreeLists(QDomDocument& settings) const
{
    constexpr int unitSize = 100;
    if (world().width() <= unitSize && world().height() <= unitSize) {
        write(treeListName, treeList(m_trees, {}));
        return;
    }
    if (value("model.world.environmentEnabled") == "true")
        fail("On more than one hectare setTrees() needs the environment table for itself.");

    QByteArray environment = "x,y,model.initialization.file\n";
    // A unit that is only partly inside counts too: a width of 250 gives the columns 0, 1 and 2.
    for (int y = 0; y * unitSize < world().height(); ++y) {
        for (int x = 0; x * unitSize < world().width(); ++x) {
            std::vector<SingleTree> trees;
            std::copy_if(m_trees.begin(), m_trees.end(), std::back_inserter(trees), [=](const SingleTree& tree) {
                // A tree on a border belongs to the unit that begins there: x = 100 falls into
                // column 1. A tree outside the world gets into no list.
                return std::floor(tree.x / unitSize) == x && std::floor(tree.y / unitSize) == y;
            });
            // A unit without trees still gets a file, with just the header.
            const QString file =
                write(QString("trees_%1_%2.csv").arg(x).arg(y), treeList(trees, QPointF(x, y) * unitSize));
            environment += line({x, y, file});
        }
    }
    setText(settings, "model.world.environmentEnabled", "true");
    setText(settings, "model.world.environmentFile", write("tree_lists.csv", environment));
}

TestProject& TestProject::setStand(const std::vector<DiameterClass>& classes)
{
    QByteArray text = "species,count,dbh_from,dbh_to,hd,age\n";
    for (const DiameterClass& row : classes)
        text += line({row.species, row.count, row.dbhFrom, row.dbhTo, row.hd, row.age});
    set("model.initialization.mode", "unit").set("model.initialization.type", "distribution");
    return set("model.initialization.file", write("diameter_classes.csv", text));
}

// Takes the size of the world at the time of the call, so setWorld() has to come first.
TestProject& TestProject::setStandGrid(const std::function<double(double, double)>& standId)
{
    set("model.world.standGrid.enabled", true);
    return set("model.world.standGrid.fileName", writeRaster("stand_grid.asc", world(), 10, standId));
}

TestProject& TestProject::setScript(const QByteArray& code)
{
    return set("system.javascript.fileName", write("project.js", code));
}

QString TestProject::database(const QString& key) const
{
    return path(value(key));
}

// Copies a shared database into the project on the first call and points the setting to the copy.
// Later calls find it there, so changes add up.
QString TestProject::privateDatabase(const QString& key)
{
    if (const QString shared = database(key); shared.startsWith(sharedData))
        set(key, write(QFileInfo(shared).fileName(), read(shared)));
    return database(key);
}

// An empty `speciesId` changes every species, since '' in ('', shortName) holds for each row;
// 'piab' matches only the row with that short name.
TestProject& TestProject::setSpeciesParameter(const QString& speciesId, const QString& parameter, const QVariant& value)
{
    const QString literal = value.type() == QVariant::String ? "'" + value.toString() + "'" : value.toString();
    return changeSpecies(
        QString("update species set %1 = %2 where '%3' in ('', shortName)").arg(parameter, literal, speciesId));
}

TestProject& TestProject::changeSpecies(const QString& sql)
{
    querySqlite(privateDatabase(speciesDatabaseKey), sql);
    return *this;
}

TestProject& TestProject::changeClimate(const QString& sql)
{
    querySqlite(privateDatabase(climateDatabaseKey), sql);
    return *this;
}

Rows TestProject::querySpecies(const QString& sql) const
{
    return querySqlite(database(speciesDatabaseKey), sql);
}

Rows TestProject::queryClimate(const QString& sql) const
{
    return querySqlite(database(climateDatabaseKey), sql);
}

QString TestProject::save() const
{
    // A deep copy, so the entries for the tree lists do not get into the project's own settings.
    QDomDocument settings = m_settings->cloneNode().toDocument();
    if (value("model.initialization.file") == treeListName)
        writeTreeLists(settings);
    return write("project.xml", settings.toByteArray());
}

void TestProject::load()
{
    GlobalSettings::instance().loadProjectFile(save());
}

// Registers the controller anew at each call, so that among several projects the one used last is
// the current one.
ModelController& TestProject::controller()
{
    if (!m_controller)
        m_controller = std::make_unique<ModelController>();
    GlobalSettings::instance().setModelController(m_controller.get());
    return *m_controller;
}

Model& TestProject::create()
{
    failUnlessEmpty(tryCreate());
    return model();
}

// The old model goes before the new files are written. Returns an empty text on success.
QString TestProject::tryCreate()
{
    destroy();
    controller().setFileName(save());
    controller().create();
    return controller().hasError() ? controller().lastError() : QString();
}

void TestProject::run(int years)
{
    failUnlessEmpty(tryRun(years));
}

QString TestProject::tryRun(int years)
{
    model();
    QString error;
    // The connection ends with this object, before the captured `error` goes out of scope.
    const QObject listener;
    QObject::connect(
        &controller(), &ModelController::finished, &listener, [&](const QString& message) { error += message; },
        Qt::DirectConnection);
    // The controller gets a sum, not the number of years: two more from year 3 are passed as 5.
    controller().run(controller().currentYear() + years);
    // The stored error counts only if the signal brought no message.
    return error.isEmpty() && controller().hasError() ? controller().lastError() : error;
}

void TestProject::destroy()
{
    controller().destroy();
}

Model& TestProject::model()
{
    // Creates a model if the present one cannot run, which discards whatever is left of it.
    return controller().canRun() ? *controller().model() : create();
}

QJSValue TestProject::script(const QString& code)
{
    model();
    const ScriptResult result = ScriptRunner::evaluate(code);
    if (result.failed)
        fail(QString("%1\nin: %2").arg(result.text(), code));
    return result.value;
}

QString TestProject::scriptError(const QString& code)
{
    // Stays outside the `try`, so that a failing set-up is not taken for the error of the script.
    model();
    try {
        const ScriptResult result = ScriptRunner::evaluate(code);
        return result.failed ? result.text() : QString();
    } catch (const IException& error) {
        return error.message();
    }
}

Rows TestProject::rows(const QString& sql) const
{
    // The query uses a connection of its own, so the output manager has to save its rows first.
    // After destroy() the file is read as it is.
    if (m_controller && m_controller->model())
        GlobalSettings::instance().outputManager().save();
    return querySqlite(QDir(path("output")).filePath(value("system.database.out")), sql);
}

double TestProject::number(const QString& sql) const
{
    // value(0) of an empty list gives a default value, so a query without rows fails below just
    // like one that returns null.
    const QVariant first = rows(sql).value(0).value(0);
    if (first.isNull())
        fail("No value for: " + sql);
    return first.toDouble();
}

// Takes the first column of each row; unlike in number(), a null counts as 0.
std::vector<double> TestProject::numbers(const QString& sql) const
{
    std::vector<double> values;
    for (const QVariantList& row : rows(sql))
        values.push_back(row.first().toDouble());
    return values;
}

QStringList TestProject::columns(const QString& table) const
{
    QStringList names;
    // For an unknown table this yields no rows, and so an empty list.
    for (const QVariantList& row : rows(QString("select name from pragma_table_info('%1')").arg(table)))
        names.append(row.first().toString());
    return names;
}

QString TestProject::log() const
{
    return m_log->text();
}

void TestProject::clearLog()
{
    m_log->clear();
}
