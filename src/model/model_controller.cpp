// The life of the model: loading, creating and destroying it, and what there is to tell about it.

#include "model/model_controller.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/script/script_errors.h"
#include "core/stop_signals.h"
#include "core/version.h"
#include "model/model.h"
#include "model/species/species_set.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cerrno>
#include <utility>

namespace {

void logCreationBanner(const QString& projectFileName)
{
    constexpr char rule[] = "**************************************************";
    qDebug() << rule;
    qDebug() << "project-file:" << projectFileName;
    qDebug() << "started at: " << QDateTime::currentDateTime().toString("yyyy/MM/dd hh:mm:ss");
    qDebug() << "Zarvo " << versionNumber() << " (" << versionRevision() << ")";
    qDebug() << rule;
}

} // namespace

ModelController::ModelController()
{
    m_sinceRunStart.start();
    m_sinceLastBreak.start();
}

ModelController::~ModelController()
{
    // While the model is being destroyed the controller stays registered, so the onBeforeDestroy
    // script function still runs with it in place. Only then is the registration dropped, and only
    // if it is this controller's own, so that a controller registered later keeps its place.
    destroy();
    if (GlobalSettings::instance().controller() == this)
        GlobalSettings::instance().setModelController(nullptr);
}

bool ModelController::canRun() const
{
    // After a failed creation the model still exists but is not set up: it cannot run, and
    // canCreate() stays false until destroy() has removed it.
    return m_model && m_model->isSetup();
}

int ModelController::currentYear() const
{
    return GlobalSettings::instance().currentYear();
}

std::vector<Species*> ModelController::availableSpecies() const
{
    if (!m_model)
        return {};
    if (!m_model->speciesSet())
        throw IException("there are 0 or more than one species sets.");
    return m_model->speciesSet()->activeSpecies();
}

void ModelController::setFileName(QString initFileName)
{
    m_projectFileName = std::move(initFileName);
    try {
        GlobalSettings::instance().loadProjectFile(m_projectFileName);
        // A kept m_loadError makes create() refuse, so only a successful load may clear it.
        m_loadError.reset();
        m_hasError = false;
    } catch (const IException& error) {
        m_loadError = error.message();
        setError(error.message()); // which each front end shows once
        Helper::msg(error.message());
    }
}

void ModelController::create()
{
    if (!canCreate() || isBusy())
        return;
    // A flag left over from an earlier failure would make announceFinished() swallow the message
    // of this one.
    m_errorAnnounced = false;
    // The settings still hold the previous project, whose outputs must not be overwritten.
    if (m_loadError) {
        setError(*m_loadError);
        announceFinished(m_lastError);
        return;
    }

    emit bufferLogs(true);
    ProjectXml& settings = GlobalSettings::instance().settings();
    settings.resetWarnings();
    ScriptErrors::reset();
    logCreationBanner(m_projectFileName);
    try {
        createModel();
        m_hasError = false;
    } catch (const IException& error) {
        setError(error.message());
        qDebug().noquote() << error.message();
    }
    emit bufferLogs(false);
    settings.printSuppressedWarnings();

    if (m_hasError)
        announceFinished(m_lastError);
    else
        qDebug() << "Model created.";
}

void ModelController::createModel()
{
    // Makes isBusy() true, so that scripts or slots called during the set-up cannot start, run or
    // destroy a model. It is restored on an exception too.
    const QScopedValueRollback creating(m_creating, true);
    const ScriptErrors::Stage settingUp("set-up");
    GlobalSettings& hub = GlobalSettings::instance();
    DebugTimer::clearAllTimers();
    m_lastScriptFile.clear();
    // writeDebugFile() appends only where a size is recorded, so the debug files of the new model
    // start anew.
    m_clearedDebugFileSizes.clear();
    m_committedYear = m_writtenYear = -1;
    StopSignals::setCommittedYear(-1);
    StopSignals::setYearUnderWay(0);
    m_saidReaderKeepsRows = false;

    m_model = std::make_unique<Model>();
    // Runs on every exit by exception from here on. The model itself stays in m_model until
    // destroy().
    auto disableModel = qScopeGuard([this] {
        m_model->markIncomplete();
        Model::discardOutputs(); // a failed creation leaves the results of the run before
    });
    m_model->loadProject();
    hub.setCurrentYear(1);
    m_model->prepareRun();
    hub.executeJSFunction("onAfterCreate");
    // The year counters follow only after this has succeeded: if it raises, they stay at -1 and
    // the guard discards the outputs.
    Model::keepOutputs();
    m_writtenYear = m_committedYear = 0;
    StopSignals::setCommittedYear(0);
    disableModel.dismiss();
}

void ModelController::destroy()
{
    if (!canDestroy() || isBusy())
        return;
    try {
        // The script runs as if within a year: a run() or a nested destroy() called from it
        // returns at once, as isBusy() is true.
        const QScopedValueRollback busy(m_inYear, true);
        const ScriptErrors::Stage ending("end of the run");
        GlobalSettings::instance().executeJSFunction("onBeforeDestroy");
    } catch (const IException& error) {
        qWarning().noquote() << error.message();
        Helper::msg(error.message());
    }
    m_running = m_paused = false;
    m_model.reset();
    GlobalSettings::instance().setCurrentYear(0);
    qDebug() << "ModelController: Model destroyed.";
}

void ModelController::throwError(const QString& message)
{
    const std::lock_guard lock(m_errorMutex);
    qDebug() << "ModelController: throwError reached:";
    qDebug().noquote() << message;
    // Only the stored and announced text names the year. The exception carries the bare message,
    // because simulateYear() puts the year before it when it catches it.
    setError(yearFailure(message));
    m_errorAnnounced = true;
    emit bufferLogs(false);
    emit bufferLogs(true);
    emit finished(m_lastError);
    throw IException(message);
}

QString ModelController::yearFailure(const QString& message, std::optional<int> year) const
{
    // The message is inserted last, so that a "%1" within it is not taken for the place of the
    // year.
    return QString("Error in year %1: %2").arg(year.value_or(currentYear())).arg(message);
}

QString ModelController::tablesHeld() const
{
    // A database file that has been removed, or whose folder has, took the committed years with it.
    const QString database = GlobalSettings::instance().outputDatabase().databaseName();
    // An in-memory database has no file to look for, and before the set-up is kept there is no
    // year to lose.
    if (m_committedYear >= 0 && !database.isEmpty() && database != ":memory:" && !QFileInfo::exists(database))
        return QString("the tables are gone with the output database '%1': %2")
            .arg(database, Helper::systemReason(ENOENT));
    if (m_committedYear < 0)
        return "the tables hold no year";
    if (m_committedYear == 0)
        return "the tables hold year 0";
    return QString("the tables hold years 0 to %1").arg(m_committedYear);
}

void ModelController::setError(const QString& message)
{
    m_hasError = true;
    m_lastError = message;
}

void ModelController::announceFinished(QString errorMessage)
{
    // Reading the flag also clears it, so it silences one announcement at most. If throwError()
    // has emitted finished() in year 12, the stop() that follows with that failure emits nothing
    // more; an empty message is emitted in either case.
    const bool announced = std::exchange(m_errorAnnounced, false);
    if (!announced || errorMessage.isEmpty())
        emit finished(std::move(errorMessage));
}
