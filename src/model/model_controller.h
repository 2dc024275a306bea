#pragma once

#include "core/grid/grid_view_type.h"
#include "model/dynamic_output.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QVariantMap>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

template <class T>
class Grid;
class LayeredGridBase;
class MapGrid;
class Model;
class Species;

/// The object through which the front ends create, run, pause, cancel and destroy the model, which it owns. Everything
/// happens on the caller's thread; pending events are processed after each year, so that they can pause or cancel.
///
/// A front end makes one controller and registers it with GlobalSettings::setModelController(). Where the front end has
/// taken over the stop signals (StopSignals::install()), the controller tells them which years are under way and in the
/// tables, and a run takes no year after the one that a signal has named.
class ModelController : public QObject
{
    Q_OBJECT

public:
    ModelController();
    ~ModelController() override;

    Model* model() const { return m_model.get(); }
    const QString& projectFileName() const { return m_projectFileName; }
    /// The project script of the model, resolved.
    const QString& lastScriptFile() const { return m_lastScriptFile; }
    void setLastScriptFile(const QString& fileName) { m_lastScriptFile = fileName; }

    bool canCreate() const { return !m_model; }
    bool canDestroy() const { return m_model != nullptr; }
    bool canRun() const;
    bool isRunning() const { return m_running; } ///< stays set while paused
    bool isPaused() const { return m_paused; }
    bool isCreating() const { return m_creating; }
    /// Whether the model is being created or is in the middle of a year, and so must not be painted.
    bool isBusy() const { return m_creating || m_inYear; }
    bool hasError() const { return m_hasError; }
    const QString& lastError() const { return m_lastError; }

    int currentYear() const;
    /// What the output tables hold after the years committed so far, such as "the tables hold years 0 to 70", or that
    /// they have gone with the database file.
    QString tablesHeld() const;
    /// The last year whose rows are all committed; -1 before the set-up is kept.
    int committedYear() const { return m_committedYear; }
    int stopYear() const { return m_stopYear; }
    /// After a run that SIGINT or SIGTERM has stopped (see StopSignals), what the front end says of it, such as
    /// "Stopped by SIGTERM after year 71: the tables hold years 0 to 71."; empty when no signal has arrived.
    QString signalStopReport() const;
    /// The time that the run under way has taken, pauses left out, and an estimate of the time it still needs. Both
    /// count from the year at which that run began.
    QString timeString() const;
    /// The active species of the model's species set. Raises IException when there is not exactly one set.
    std::vector<Species*> availableSpecies() const;

    /// Records and announces the failure of a unit's task, then raises it as an IException.
    [[noreturn]] void throwError(const QString& message);

    void setupDynamicOutput(const QString& fieldText) { m_dynamicOutput.setup(fieldText); }
    void setDynamicOutputEnabled(bool on) { m_dynamicOutput.setEnabled(on); }
    bool isDynamicOutputEnabled() const { return m_dynamicOutput.isEnabled(); }
    QString dynamicOutput() const { return m_dynamicOutput.text(); }

    // Requests to the viewer (see ViewerInterface). Without one they do nothing.
    void connectSignals();
    void paintGrid(const Grid<float>* grid, const QString& name, GridViewType viewType, double minValue,
                   double maxValue);
    void paintMap(const MapGrid* map, double minValue, double maxValue);
    void addLayers(const LayeredGridBase* layers, const QString& name);
    void removeLayers(const LayeredGridBase* layers);
    void addPaintLayers(QObject* handler, const QStringList& names, const std::vector<GridViewType>& viewTypes);
    void removePaintLayers(QObject* handler);
    /// False, with a warning, when the picture cannot be written.
    bool saveScreenshot(const QString& fileName);
    void setUIshortcuts(const QVariantMap& shortcuts);
    void setViewport(const QPointF& centre, double pixelsPerMetre);

    /// The grid of one of `handler`'s paint layers, which stays with the handler; null when it has none. A layer of
    /// classes also gives their `names` and `colors`.
    Grid<double>* preparePaintGrid(QObject* handler, const QString& layerName, QStringList& names, QStringList& colors);
    /// What `handler` knows of the cell at a point, as lines of "name: value". It tells all that it knows of the cell,
    /// whichever of its layers `layerName` is.
    QStringList evaluateClick(QObject* handler, const QPointF& point, const QString& layerName) const;
    /// The value of `handler`'s layer with that index at a point; 0 where it has none.
    double layerValueAt(QObject* handler, const QPointF& point, int layerIndex) const;

signals:
    /// A run has stopped, or a creation has failed. The message is empty when all went well.
    void finished(QString errorMessage);
    /// A year of a run is over; `year` is the next one to simulate.
    void year(int year);
    void bufferLogs(bool do_buffer);
    void stateChanged();

public slots:
    /// Loads the settings of a project.
    void setFileName(QString initFileName);
    /// Builds the model and prepares its first year. After a failure the model can only be destroyed.
    void create();
    void destroy();
    /// Simulates until the current year is `years`.
    void run(int years);
    /// Simulates one year; true when it failed.
    bool runYear();
    /// Pauses a run or lifts the pause, after which continueRun() resumes it. Returns whether the run is now paused.
    bool pause();
    /// True when the run has finished.
    bool continueRun();
    /// Stops the run, but never in the middle of a year.
    void cancel();
    void repaint();
    /// Raises WriteError when a file cannot be written.
    void saveDebugOutputJs(bool do_clear);
    /// One step of a run: a year, or the stop.
    void runloop();

private:
    void createModel();
    bool runUntilStopped();
    void runNextYear();
    std::optional<QString> simulateYear();
    void takeBreak();
    void stop(QString errorMessage = {});
    /// Commits the outputs' rows, which end with the year `lastYear`; at the end of a run it waits for a reader of the
    /// output database, between years it lets them wait for a later commit. Gives the reason when that fails.
    std::optional<QString> commitYears(int lastYear, bool isRunEnd);

    /// The message of a failure in `year` (by default the current one): `message`, after the year.
    QString yearFailure(const QString& message, std::optional<int> year = {}) const;
    void setError(const QString& message);
    void announceFinished(QString errorMessage);

    /// Raises WriteError when a file cannot be written.
    void saveDebugOutputs(bool isFinal);
    /// Writes the debug rows to files whose names begin with `prefix`; with `clear` they are dropped afterwards.
    /// Raises WriteError when a file cannot be written.
    void writeDebugOutputs(const QString& prefix, bool clear);
    void writeDebugFile(int flag, const QString& fileName);

    std::unique_ptr<Model> m_model;
    QString m_projectFileName;
    QString m_lastScriptFile;
    std::optional<QString> m_loadError; ///< why the project file could not be loaded

    bool m_creating = false;
    bool m_inYear = false;
    bool m_running = false;
    bool m_paused = false;
    bool m_finished = false;
    bool m_cancelled = false;
    int m_stopYear = 0;
    int m_committedYear = -1; ///< the last year whose rows are all in the tables; -1 before the set-up is kept
    int m_writtenYear = -1;   ///< the last year whose rows are all written, committed or waiting for a reader
    bool m_saidReaderKeepsRows = false;
    int m_firstYearOfRun = 0; ///< the current year when the run under way began
    QElapsedTimer m_sinceRunStart;
    QElapsedTimer m_sincePause;
    qint64 m_pausedTime = 0; ///< ms of the run under way spent paused before the current pause
    QElapsedTimer m_sinceLastBreak;

    std::mutex m_errorMutex;
    bool m_hasError = false;
    bool m_errorAnnounced = false; ///< throwError() has already emitted finished() for the current failure
    QString m_lastError;

    DynamicOutput m_dynamicOutput;
    /// By DebugOutputType flag: the size of the file after the last save of this model that cleared its rows.
    std::map<int, qint64> m_clearedDebugFileSizes;
};
