#pragma once

#include "core/debug_output.h"
#include "core/project_xml.h"
#include "core/run_statistics.h"

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <memory>

class Model;
class ModelController;
class OutputManager;
class QJSEngine;

/// The hub through which every part of the program reaches what is shared: the model, the project file and its
/// directories, the databases, the script engine and the debug outputs. It lives as long as the process.
///
/// Only the model's thread changes the hub. Parallel tasks may read it and add debug rows.
class GlobalSettings
{
public:
    static GlobalSettings& instance()
    {
        static GlobalSettings* const hub = new GlobalSettings; // never destroyed: it must outlive Qt's own statics
        return *hub;
    }

    Model* model() const { return m_model; } ///< null while there is none
    void setModel(Model* model) { m_model = model; }
    ModelController* controller() const { return m_controller; } ///< null until a front end registers one
    void setModelController(ModelController* controller) { m_controller = controller; }
    OutputManager& outputManager();
    RunStatistics& runStatistics() { return m_runStatistics; }

    /// The year being simulated: 0 during the set-up, then 1, 2, ...
    int currentYear() const { return m_currentYear; }
    void setCurrentYear(int year) { m_currentYear = year; }

    // The project file and its directories.
    void loadProjectFile(const QString& fileName);
    ProjectXml& settings() { return m_settings; }
    /// Rebuilds the directory table from the element "system.path".
    void setupDirectories(const QDomElement& paths, const QString& projectDirectory);
    /// Resolves a file name against the directory "home", "lip", "database", "temp", "log", "script", "init", "output"
    /// or "exe". The result is absolute and clean; an empty name gives the directory itself.
    QString path(const QString& fileName, const QString& type = QStringLiteral("home")) const;
    /// path() of the file that the project key names, which the run needs: a key that is empty or missing, which
    /// would name the folder itself, raises IException with the key and `what` the file is, such as "the climate
    /// database".
    QString requiredFile(const QString& key, const QString& what, const QString& type = QStringLiteral("home")) const;
    void printDirectories() const;

    // SQLite connections, for use on the model's thread only.
    /// Opens `fileName` under `name`, replacing a connection of that name. Raises IException when that fails.
    bool setupDatabaseConnection(const QString& name, const QString& fileName, bool readOnly);
    /// Removes the connections "in", "out" and "climate".
    void clearDatabaseConnections();
    QSqlDatabase inputDatabase() const { return QSqlDatabase::database(QStringLiteral("in")); }
    QSqlDatabase climateDatabase() const { return QSqlDatabase::database(QStringLiteral("climate")); }
    QSqlDatabase outputDatabase() const { return QSqlDatabase::database(QStringLiteral("out")); }

    // Scripts.
    QJSEngine* scriptEngine() const { return m_scriptEngine.get(); } ///< null before the first reset
    /// Deletes the engine with all it owns and starts a new one that knows "console" and "Globals".
    void resetScriptEngine();
    /// Calls the global script function `name`, if there is one. Returns the error text, empty after success.
    QString executeJSFunction(const QString& name);
    /// Runs code that the program calls at `place`, such as "onAfterFire", where a failure is a script error of the
    /// run; without a place it is only logged (see ScriptGlobal::executeCode()). Returns the error text, empty after
    /// success.
    QString executeJavascript(const QString& code, const QString& place = {});

    // How much is logged: 0 debug, 1 info, 2 warning, 3 error.
    static int logLevel() { return s_logLevel; }
    static void setLogLevel(int level);
    static bool logLevelDebug() { return s_logLevel < 1; }
    static bool logLevelInfo() { return s_logLevel < 2; }

    // Debug outputs. A flag is a DebugOutputType or a sum of several.
    bool isDebugEnabled(int flag) const { return (m_debugFlags & flag) != 0; }
    void setDebugOutput(int flag, bool on) { m_debugFlags = on ? m_debugFlags | flag : m_debugFlags & ~flag; }
    int debugFlags() const { return m_debugFlags; }
    void setDebugFlags(int flags) { m_debugFlags = flags; }
    /// The names by which scripts know the debug outputs, and the flag of such a name (0 for any other).
    static QStringList debugOutputNames();
    static int debugOutputId(const QString& name);
    static QStringList debugListCaptions(int flag);
    /// A new row that holds id, kind and year, for the caller to append its values to. Ask isDebugEnabled() first.
    DebugRow& debugList(int id, DebugOutputType kind) { return m_debugRows.add(id, kind, m_currentYear); }
    /// The rows filed under `id` (-1: all) of the kinds in `flag` (-1: all), by ascending row id.
    std::vector<const DebugRow*> debugLists(int id, int flag) const;
    /// The rows of one kind as lines of text by descending row id, captions first. They go into the file if one is
    /// named (without captions when appending), else they are returned. Raises WriteError, naming the file and the
    /// system's reason, when the file cannot be written.
    QStringList debugDataTable(int flag, const QString& separator, const QString& fileName = {},
                               bool append = false) const;
    /// Captions and values of all rows of a tree (by its id) or a resource unit (by its negated index).
    std::vector<std::pair<QString, QVariant>> debugDataForId(int id) const;
    void clearDebugLists() { m_debugRows.clear(); }

private:
    GlobalSettings();
    ~GlobalSettings();

    Model* m_model = nullptr;
    ModelController* m_controller = nullptr;
    std::unique_ptr<OutputManager> m_outputManager;
    std::unique_ptr<QJSEngine> m_scriptEngine;
    int m_currentYear = 0;
    int m_debugFlags = 0;
    std::map<QString, QString> m_directories;
    ProjectXml m_settings;
    DebugRows m_debugRows;
    RunStatistics m_runStatistics;

    static inline int s_logLevel = 0;
};
