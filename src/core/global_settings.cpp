#include "core/global_settings.h"

#include "core/exception.h"
#include "core/helper.h"
#include "output/output_manager.h"
#include "scripting/script_global.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QSqlQuery>

#include <array>
#include <cerrno>

GlobalSettings::GlobalSettings() = default;
GlobalSettings::~GlobalSettings() = default;

OutputManager& GlobalSettings::outputManager()
{
    // Not made by the constructor, so that the outputs can use the hub while they are created.
    if (!m_outputManager)
        m_outputManager = std::make_unique<OutputManager>();
    return *m_outputManager;
}

void GlobalSettings::loadProjectFile(const QString& fileName)
{
    qDebug() << "Loading Project file" << fileName;
    if (!QFileInfo::exists(fileName))
        throw IException(QString("'%1' does not exist.").arg(fileName));
    m_settings.loadFromFile(fileName);
    setupDirectories(m_settings.node("system.path"), QFileInfo(fileName).absolutePath());
}

void GlobalSettings::setupDirectories(const QDomElement& paths, const QString& projectDirectory)
{
    struct Directory
    {
        const char* type;
        const char* defaultBelowHome;
    };
    constexpr Directory directories[] = {{"lip", "lip"},      {"database", "database"}, {"temp", ""},
                                         {"log", ""},         {"script", ""},           {"init", ""},
                                         {"output", "output"}};

    const ProjectXml xml(paths);
    m_directories.clear();
    m_directories["exe"] = QCoreApplication::applicationDirPath();
    // Relative keys, so that a missing one is reported by its full name.
    m_directories["home"] = QDir(xml.value(".home", projectDirectory)).absolutePath();
    for (const auto& [type, defaultBelowHome] : directories)
        m_directories[type] = path(xml.value(QString(".") + type, defaultBelowHome));
}

QString GlobalSettings::path(const QString& fileName, const QString& type) const
{
    if (!fileName.isEmpty() && QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    const auto directory = m_directories.find(type);
    if (directory != m_directories.end())
        return QDir::cleanPath(QDir(directory->second).filePath(fileName));
    qDebug() << "GlobalSettings::path() called with unknown type" << type;
    return QDir::cleanPath(QDir::current().filePath(fileName));
}

QString GlobalSettings::requiredFile(const QString& key, const QString& what, const QString& type) const
{
    const QString fileName = m_settings.value(key);
    if (fileName.trimmed().isEmpty())
        throw IException(QString("%1: the key is %2, but it names %3, which the run needs: give the file's name.")
                             .arg(m_settings.place(key), m_settings.hasNode(key) ? "empty" : "missing", what));
    return path(fileName, type);
}

void GlobalSettings::printDirectories() const
{
    qDebug() << "current File Paths:";
    for (const auto& [type, directory] : m_directories)
        qDebug() << type << ": " << directory;
}

bool GlobalSettings::setupDatabaseConnection(const QString& name, const QString& fileName, bool readOnly)
{
    QSqlDatabase::removeDatabase(name);
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
    qDebug() << "setup database connection" << name << "to" << fileName;
    const QFileInfo file(fileName);
    if (readOnly && !file.exists())
        throw IException("Error setting up database connection: file " + fileName + " does not exist!");
    // A pipe holds no database, and would hold up the read until something wrote to it; a device holds none either.
    if (readOnly && !file.isFile() && !file.isDir())
        throw IException("Error setting up database connection: " + fileName + " is a device or a pipe, not a file");

    database.setDatabaseName(fileName);
    // A writer waits for readers (sqlite3, a notebook) to end their reads before it commits: Qt's default of five
    // seconds would let one longer query fail a snapshot. The output database has a wait of its own (OutputManager).
    database.setConnectOptions(readOnly ? "QSQLITE_OPEN_READONLY" : "QSQLITE_BUSY_TIMEOUT=60000");
    errno = 0;
    if (!database.open()) {
        // SQLite tells only that it could not open the file; the system says why, such as "Not a directory".
        const int reason = errno;
        throw IException(QString("Error in setting up the database connection <%2> connection to file %1.%3\n")
                             .arg(fileName, name, reason ? " " + Helper::systemReason(reason) : QString()));
    }
    if (!readOnly) {
        // Not waiting for the disk is a risk only if the machine fails. The journal has to be a file, though: a killed
        // run leaves part of its open transaction in the database, and the next reader needs the journal to undo it.
        QSqlQuery(database).exec("PRAGMA synchronous = OFF");
    }
    return true;
}

void GlobalSettings::clearDatabaseConnections()
{
    for (const char* name : {"in", "out", "climate"})
        QSqlDatabase::removeDatabase(name);
}

void GlobalSettings::resetScriptEngine()
{
    m_scriptEngine.reset(); // the old objects must be gone before their successors appear
    m_scriptEngine = std::make_unique<QJSEngine>();
    m_scriptEngine->installExtensions(QJSEngine::ConsoleExtension);
    ScriptGlobal::installInto(*m_scriptEngine);
}

QString GlobalSettings::executeJSFunction(const QString& name)
{
    return ScriptGlobal::executeFunction(name);
}

QString GlobalSettings::executeJavascript(const QString& code, const QString& place)
{
    return ScriptGlobal::executeCode(code, place);
}

void GlobalSettings::setLogLevel(int level)
{
    constexpr std::array messages{"Loglevel set to Debug.", "Loglevel set to Info.", "Loglevel set to Warning.",
                                  "Loglevel set to Error/Quiet."};
    s_logLevel = level;
    if (level >= 0 && level < int(messages.size()))
        qDebug() << messages[level];
    else
        qDebug() << "invalid log level" << level;
}
