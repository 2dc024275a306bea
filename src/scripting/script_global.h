#pragma once

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QVariant>

class MapGridWrapper;
class QJSEngine;
class ScriptResourceUnit;
struct ScriptResult;

/// The script object "Globals", owned by the script engine. Its static operations set the engine up and run code in it.
///
/// A script's own error is logged or returned as text. An IException raised by something that the script called ends
/// the script and reaches the caller. What works on the landscape takes the model that is current at the call; without
/// one it logs a warning and gives 0, false or undefined. File names are relative to the home directory unless noted.
class ScriptGlobal : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentDir READ currentDir WRITE setCurrentDir)
    Q_PROPERTY(bool qt5 READ qt5)
    Q_PROPERTY(int msec READ msec)
    Q_PROPERTY(QJSValue viewOptions READ viewOptions WRITE setViewOptions)
    Q_PROPERTY(int year READ year)
    Q_PROPERTY(int resourceUnitCount READ resourceUnitCount)
    Q_PROPERTY(double worldX READ worldX)
    Q_PROPERTY(double worldY READ worldY)

public:
    explicit ScriptGlobal(QObject* parent = nullptr);

    /// Publishes a new "Globals" in a new engine.
    static void installInto(QJSEngine& engine);
    /// Adds print, include, alert and the remaining global objects, once for each engine.
    static void registerGlobalObjects();

    /// Calls the global function `name`, if there is one, and reports its failure as a script error of the run (see
    /// script_errors.h). Returns the error text, which is empty after success.
    static QString executeFunction(const QString& name);
    /// Evaluates code that the program runs at `place`, such as "onAfterFire", and reports its failure as a script
    /// error of the run. The failure of code without a place, which a user has typed, is only logged. Returns the error
    /// text, which is empty after success.
    static QString executeCode(const QString& code, const QString& place = {});
    /// The text of a script file that a project names. Raises IException when there is no such file, and warns on the
    /// console when it is empty.
    static QString readScriptFile(const QString& fileName);
    /// Runs a script file, which must exist (readScriptFile()). Raises IException when the script fails.
    static void loadScriptFile(const QString& fileName);
    /// Runs the text of a script file. A hook such as onYearEnd that an earlier file has defined, and that this one
    /// defines again, is said on the console: only the later one runs.
    static ScriptResult evaluateScriptFile(const QString& source, const QString& fileName);

    /// The report of a failed script, with the lines of `source` around the error; empty after success. `fileName`
    /// names the file where the thrown value does not know its own.
    static QString formatScriptError(const ScriptResult& result, const QString& source, const QString& fileName = {});
    /// The numbered lines of `source` around `errorLine`, which is marked.
    static QString contextRows(const QString& source, int errorLine);
    /// Fails the slot that calls it with a ScriptCallError: thrown into the calling script, which may catch it.
    [[noreturn]] static void throwError(const QString& message);

    /// The own property `key` of `object`. If it is missing: with a `context` (which names the object for the user) an
    /// IException; without one `defaultValue` as a number or text, or undefined when that is empty.
    static QJSValue objectValue(const QJSValue& object, const QString& key, const QString& defaultValue = {},
                                const QString& context = {});
    static QString jsonText(const QJSValue& value);

    /// At first the script directory. Scripts may use it as they like; nothing else reads it.
    const QString& currentDir() const { return m_currentDir; }
    void setCurrentDir(const QString& directory) { m_currentDir = directory; }
    bool qt5() const { return true; }
    int msec() const; ///< since midnight
    /// The display options can only be written.
    QJSValue viewOptions() const { return {}; }
    void setViewOptions(const QJSValue& options);
    int year() const;
    int resourceUnitCount() const;
    double worldX() const; ///< width of the world, m
    double worldY() const; ///< height of the world, m

public slots:
    // Settings, files and the system (script_global.cpp).
    /// The text of a project key, also for numbers; undefined when there is no such key.
    QVariant setting(const QString& key) const;
    /// Changes a project key. One that the project file does not have raises IException.
    void set(const QString& key, const QString& value);
    void print(const QString& message) const;
    /// Runs another script file. A missing file or an error in it raises IException.
    void include(const QString& filename);
    /// A directory such as "temp" or "script", with a separator at its end.
    QString defaultDirectory(const QString& dir) const;
    QString path(const QString& filename) const;
    QString loadTextFile(const QString& fileName) const;
    /// Takes the name as given.
    void saveTextFile(const QString& fileName, const QString& content) const;
    /// Takes the name as given.
    bool fileExists(const QString& fileName) const;
    /// Runs a program with its arguments, without a shell, and logs what it writes.
    void systemCmd(const QString& command) const;
    void wait(const QJSValue& milliseconds) const;
    /// Builds the agent-based management anew from its files.
    void reloadUMO() const;
    void test_tree_mortality(double thresh, int years, double p_death) const;

    // Outputs (script_global_outputs.cpp), named by their table or as "debug_<kind>".
    bool startOutput(const QString& table_name);
    bool stopOutput(const QString& table_name);
    /// Limits the debug outputs to the units with these indices; an empty list stands for all.
    void debugOutputFilter(const QJSValue& ru_indices);
    bool saveDebugOutputs(bool do_clear);

    // The viewer (script_global_viewer.cpp). The console program ignores these.
    void alert(const QString& message) const;
    void setViewport(const QJSValue& x, const QJSValue& y, const QJSValue& scale_px_per_m);
    bool screenshot(const QString& file_name);
    void repaint();
    /// Offers the script calls that name the object's properties as links, with the values as their texts.
    void setUIshortcuts(const QJSValue& shortcuts);

    // Planting (script_global_planting.cpp). `content` is a table as in the files of initial trees. Arguments that
    // make no sense (see ScriptCall) are refused, and nothing is planted.
    int addSingleTrees(const QJSValue& resourceIndex, const QString& content);
    int addTrees(const QJSValue& resourceIndex, const QString& content);
    /// The counts in `content`, and their sum that is returned, are per hectare.
    int addTreesOnMap(const QJSValue& standID, const QString& content);
    /// Saplings up to the height at which they become trees, on `px_per_hectare` cells per hectare of a stand.
    int addSaplingsOnMap(const QJSValue& map, const QJSValue& mapID, const QString& species,
                         const QJSValue& px_per_hectare, const QJSValue& height, const QJSValue& age);
    // With a stand id above 0 the rectangle (m) counts from the south-west corner of that stand. It must lie within
    // the world.
    /// Returns the number of cells that got a cohort; -1 without regeneration.
    int addSaplings(const QJSValue& standId, const QJSValue& x, const QJSValue& y, const QJSValue& width,
                    const QJSValue& height, const QString& species, const QJSValue& treeheight, const QJSValue& age);
    void removeSaplings(const QJSValue& standId, const QJSValue& x, const QJSValue& y, const QJSValue& width,
                        const QJSValue& height);

    // The state of the landscape (script_global_grids.cpp).
    QJSValue grid(const QString& type) const;
    /// Writes "height", "lif" or "lifc", which is the light at `hlevel` metres above the ground.
    bool gridToFile(const QString& grid_type, const QString& file_name, const QJSValue& hlevel = 0.0) const;
    /// The standing volume of one species on each unit, m³/ha.
    QJSValue speciesShareGrid(const QString& species) const;
    QJSValue resourceUnitGrid(const QString& expression) const;
    /// Always the same object, pointed at the unit with that index; not valid, with a warning, for an index outside
    /// the list.
    QJSValue resourceUnit(const QJSValue& index);
    /// Has the next seed dispersal of a species write its seed map.
    bool seedMapToFile(const QString& species, const QString& file_name);

    // Snapshots (script_global_snapshots.cpp). A failure, a stand id that names no stand and an id that is no whole
    // number are thrown into the script.
    bool saveModelSnapshot(const QString& file_name);
    bool loadModelSnapshot(const QString& file_name);
    /// A negative `stand_id` only opens or creates the database.
    bool saveStandSnapshot(const QJSValue& stand_id, const QString& file_name);
    /// Refuses a file that holds no trees of the stand, which is then left as it is.
    bool loadStandSnapshot(const QJSValue& stand_id, const QString& file_name);
    /// `ru_ids` holds the ids of the units or, without `rid_mode`, their indices.
    bool saveStandCarbon(const QJSValue& stand_id, const QJSValue& ru_ids, bool rid_mode = true);
    bool loadStandCarbon();

private:
    QString m_currentDir;
    ScriptResourceUnit* m_resourceUnit;  ///< a child of this object
    QHash<QString, QString> m_hookFiles; ///< the file that has defined each hook
};
