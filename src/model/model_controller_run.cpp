// Runs: the loop over the years, pausing and stopping it, and what is saved on the way.

#include "model/model_controller.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/stop_signals.h"
#include "model/model.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

/// Says the failure of a commit whose caller has no other way to tell it.
void sayFailure(const std::optional<QString>& failure)
{
    if (failure)
        qWarning().noquote() << *failure;
}

QString debugFilePrefix()
{
    return GlobalSettings::instance().path("debug_", "temp");
}

} // namespace

void ModelController::run(int years)
{
    if (!canRun() || isBusy())
        return;
    emit bufferLogs(true);
    const DebugTimer timer(QString("Timer for %1 runs").arg(years));
    m_paused = m_finished = m_cancelled = false;
    m_stopYear = years;
    m_firstYearOfRun = currentYear();
    m_pausedTime = 0;
    m_sinceRunStart.start();
    DebugTimer::clearAllTimers();

    m_running = true;
    emit stateChanged();
    qDebug() << "ModelControler: runloop started.";
    runUntilStopped();
    emit stateChanged();
}

bool ModelController::pause()
{
    if (!m_running)
        return m_paused;
    m_paused = !m_paused;
    if (m_paused) {
        m_sincePause.start();
        if (!isBusy()) {
            sayFailure(commitYears(m_writtenYear, false));
            StopSignals::setYearUnderWay(currentYear() - 1);
        }
        emit bufferLogs(false);
    } else {
        m_pausedTime += m_sincePause.elapsed();
    }
    emit stateChanged();
    return m_paused;
}

bool ModelController::continueRun()
{
    if (!canRun() || isBusy())
        return false;
    m_running = !m_finished;
    emit stateChanged();
    return runUntilStopped();
}

void ModelController::cancel()
{
    m_cancelled = true;
    if (isBusy())
        return;
    stop();
    emit stateChanged();
}

bool ModelController::runUntilStopped()
{
    try {
        while (m_running && !m_paused && !m_finished)
            runloop();
    } catch (const IException& error) {
        setError(error.message());
        Helper::msg(error.message());
    }
    return canRun() && !m_running && m_finished;
}

void ModelController::runloop()
{
    if (m_paused || !canRun() || isBusy())
        return;
    m_hasError = false;
    // Whichever year a signal named, the run takes none after it.
    if (!m_cancelled && !StopSignals::stopsBefore(currentYear()) && currentYear() < m_stopYear)
        runNextYear();
    else
        stop();
    QCoreApplication::processEvents();
}

void ModelController::runNextYear()
{
    m_running = true;
    const std::optional<QString> failure = simulateYear();
    // Between two years of a run the next one is as good as under way: a signal from now on stops the run after it.
    const bool goesOn = !failure && !m_paused && !m_cancelled && currentYear() < m_stopYear;
    StopSignals::setYearUnderWay(goesOn ? currentYear() : currentYear() - 1);
    if (StopSignals::stopsBefore(currentYear()))
        m_cancelled = true;
    emit year(currentYear());

    if (failure) {
        setError("An error occured while running the model. Please check the logs.");
        stop(*failure);
        return;
    }
    takeBreak();
    // A signal, cancel or pause from within the year is carried out now; a cancel from a receiver of year() has been
    // already.
    if (m_cancelled && m_running)
        stop();
    else if (m_paused)
        sayFailure(commitYears(m_writtenYear, false));
}

bool ModelController::runYear()
{
    if (!canRun() || isBusy())
        return false;
    const std::optional<QString> failure = simulateYear();
    if (failure) {
        setError(*failure);
        if (!std::exchange(m_errorAnnounced, false))
            Helper::msg(*failure);
    }
    QCoreApplication::processEvents();
    return failure.has_value();
}

/// Gives the message of the year's failure, if it failed.
std::optional<QString> ModelController::simulateYear()
{
    const QScopedValueRollback inYear(m_inYear, true);
    const DebugTimer timer("ModelController:runYear");
    qDebug() << QTime::currentTime().toString("hh:mm:ss:") << "ModelController: run year" << currentYear();

    const int simulatedYear = currentYear();
    StopSignals::setYearUnderWay(simulatedYear);
    std::optional<QString> failure;
    m_errorAnnounced = false;
    emit bufferLogs(true);
    try {
        GlobalSettings::instance().executeJSFunction("onYearBegin");
        m_model->runYear();
        // Each finished year reaches the files, so that a run that is stopped or killed keeps it.
        if (const auto commitError = commitYears(simulatedYear, false))
            throw IException(*commitError);
        m_dynamicOutput.addRow(*m_model, currentYear());
        saveDebugOutputs(false);
    } catch (const IException& error) {
        // What a failed year has written stays out of the tables, which hold whole years only; the years before it
        // that wait for a reader go in before the run ends.
        const bool keptWaitingYears = Model::discardUnsavedOutputs();
        failure = yearFailure(error.message(), simulatedYear);
        qCritical().noquote() << *failure;
        if (!keptWaitingYears)
            m_writtenYear = m_committedYear;
        else
            sayFailure(commitYears(m_writtenYear, true));
        qWarning().noquote() << capitalised(tablesHeld()) + '.';
    }
    m_hasError = failure.has_value();
    emit bufferLogs(false);
    return failure;
}

void ModelController::takeBreak()
{
    constexpr int yearsBetweenBreaks = 50;
    constexpr int minTimeBetweenBreaks = 10000; // ms
    if (currentYear() % yearsBetweenBreaks == 0 && m_sinceLastBreak.elapsed() > minTimeBetweenBreaks)
        qDebug() << "--- little break ---- (after " << m_sinceLastBreak.restart() << "ms).";
}

std::optional<QString> ModelController::commitYears(int lastYear, bool isRunEnd)
{
    const Model::CommitOutcome outcome =
        Model::commitOutputs(isRunEnd ? Model::CommitPoint::runEnd : Model::CommitPoint::yearEnd);
    if (outcome.error)
        return outcome.error;
    m_writtenYear = lastYear;
    if (!outcome.waitsForReader) {
        m_committedYear = lastYear;
        StopSignals::setCommittedYear(lastYear);
    } else if (!std::exchange(m_saidReaderKeepsRows, true)) {
        qWarning().noquote() << QString("A reader of the output database '%1' is in the middle of a read: year %2 "
                                        "waits, and is committed at the end of a later year, once the read has ended.")
                                    .arg(GlobalSettings::instance().outputDatabase().databaseName())
                                    .arg(lastYear);
    }
    return std::nullopt;
}

void ModelController::stop(QString errorMessage)
{
    if (m_running) {
        if (const auto commitError = commitYears(m_writtenYear, true); commitError && errorMessage.isEmpty()) {
            errorMessage = *commitError;
            setError(errorMessage);
        } else {
            sayFailure(commitError);
        }
        DebugTimer::printAllTimers();
        try {
            saveDebugOutputs(true);
        } catch (const IException& error) {
            if (errorMessage.isEmpty()) {
                errorMessage = error.message();
                setError(errorMessage);
            }
        }
        m_finished = true;
    }
    m_paused = m_running = false;
    StopSignals::setYearUnderWay(std::max(currentYear() - 1, 0));
    emit bufferLogs(false);
    announceFinished(errorMessage);
    emit stateChanged();
}

QString ModelController::signalStopReport() const
{
    const int signal = StopSignals::received();
    if (!signal)
        return {};
    return QString("Stopped by %1 after year %2: %3.")
        .arg(StopSignals::name(signal))
        .arg(m_committedYear)
        .arg(tablesHeld());
}

QString ModelController::timeString() const
{
    const qint64 elapsed = m_sinceRunStart.elapsed() - m_pausedTime - (m_paused ? m_sincePause.elapsed() : 0);
    const int yearsDone = currentYear() - m_firstYearOfRun;
    const int yearsOfRun = m_stopYear - m_firstYearOfRun;
    const QString remaining =
        yearsDone > 0 && yearsOfRun > 0
            ? DebugTimer::timeStr(std::trunc((double(yearsOfRun) / yearsDone - 1.0) * double(elapsed)))
            : "-";
    return QString("%1 (%2 remaining)").arg(DebugTimer::timeStr(double(elapsed)), remaining);
}

void ModelController::saveDebugOutputs(bool isFinal)
{
    GlobalSettings& hub = GlobalSettings::instance();
    if (!hub.settings().valueBool("system.settings.debugOutputAutoSave"))
        return;
    const bool clearAfterwards = hub.settings().paramValueBool("debug_clear", true);
    const QString prefix = debugFilePrefix();

    // One file that cannot be written keeps none of the others from being written.
    QString failures;
    try {
        writeDebugOutputs(prefix, clearAfterwards);
    } catch (const WriteError& error) {
        failures = error.message();
    }
    try {
        if (isFinal)
            Helper::writeTextFile(prefix + "dynamic.csv", dynamicOutput());
    } catch (const WriteError& error) {
        failures += (failures.isEmpty() ? "" : "\n") + error.message();
    }
    if (!failures.isEmpty())
        throw WriteError(failures);
    if (GlobalSettings::logLevelDebug())
        qDebug() << "saved debug outputs to" << prefix;
}

void ModelController::saveDebugOutputJs(bool do_clear)
{
    writeDebugOutputs(debugFilePrefix(), do_clear);
}

/// Each file holds all rows of the run: those that an earlier save has cleared, then those held now. So a file starts
/// anew unless such a save has written to it, and what a save without clearing added after that is written again.
/// When a file cannot be written, all rows are kept, so that the next save writes them again, and WriteError names
/// every such file with the system's reason.
void ModelController::writeDebugOutputs(const QString& prefix, bool clear)
{
    std::map<int, qint64> writtenSizes;
    QStringList failures;
    for (const DebugOutputKind& kind : debugOutputKinds()) {
        if (GlobalSettings::instance().debugLists(-1, kind.flag).empty())
            continue;
        const QString fileName = prefix + kind.fileName;
        try {
            writeDebugFile(kind.flag, fileName);
            writtenSizes[kind.flag] = QFileInfo(fileName).size();
        } catch (const WriteError& error) {
            failures << error.message();
        }
    }
    if (!failures.isEmpty())
        throw WriteError(failures.join('\n'));
    if (!clear)
        return;
    for (const auto& [flag, size] : writtenSizes)
        m_clearedDebugFileSizes[flag] = size;
    GlobalSettings::instance().clearDebugLists();
}

/// Writes the rows held of one kind after those that clearing saves have written to the file. A file that has been
/// removed or shortened since then starts anew. When the file cannot be written, the next save decides again, so that
/// a file put back in the meantime keeps its rows.
void ModelController::writeDebugFile(int flag, const QString& fileName)
{
    const auto cleared = m_clearedDebugFileSizes.find(flag);
    const QFileInfo file(fileName);
    const bool append = cleared != m_clearedDebugFileSizes.end() && file.isFile() && file.size() >= cleared->second;
    if (append) {
        QFile rows(fileName);
        if (!rows.resize(cleared->second))
            throw WriteError(QString("The debug file '%1' could not be written: %2").arg(fileName, rows.errorString()));
    }
    GlobalSettings::instance().debugDataTable(flag, ";", fileName, append);
    if (!append)
        m_clearedDebugFileSizes.erase(flag);
}
