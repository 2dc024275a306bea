#include "viewer/control/batch_mode.h"

#include "core/file_writer.h"
#include "core/script/script_errors.h"
#include "core/stop_signals.h"
#include "model/model_controller.h"
#include "viewer/control/model_control.h"
#include "viewer/dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QWidget>

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {

/// That of the batch under way. It stays open until the next batch or the end of the process, so that a stop signal
/// can write to it.
std::unique_ptr<FileWriter> batchLogFile;
bool batchLogFailed = false; ///< in the batch under way
bool batchLogBegun = false;  ///< by the batch under way, or by the one about to begin

void openBatchLog()
{
    auto file =
        std::make_unique<FileWriter>(QCoreApplication::applicationDirPath() + "/batchlog.txt", FileWriter::MoreRows);
    StopSignals::setLogFile(file->handle());
    batchLogFile = std::move(file); // the earlier one closes once a signal writes to this one
    batchLogFailed = false;
}

void batchLog(const QString& line)
{
    batchLogFile->writeText(line + '\n');
    if (!batchLogFile->flush() && !std::exchange(batchLogFailed, true))
        qCritical().noquote() << QString("The batch log '%1' could not be written: %2. The batch goes on without it, "
                                         "and ends with exit code 1.")
                                     .arg(batchLogFile->fileName(), batchLogFile->reason());
}

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

/// Writes the script errors that the run has shown, and how many it met, to the batch log and the log. Returns whether
/// there were any.
bool logScriptErrors()
{
    for (const QString& report : ScriptErrors::shown())
        batchLog(report);
    const QStringList summary = ScriptErrors::summary();
    for (const QString& line : summary) {
        batchLog(line);
        qCritical().noquote() << line;
    }
    return !summary.isEmpty();
}

void shutDown(QWidget& window, ModelControl& control, const QString& errorMessage,
              const std::function<void(int)>& finished)
{
    constexpr char rule[] = "****************************";
    // As in the console program, an error is what is said of a run that a signal was to stop too.
    const int stopSignal = errorMessage.isEmpty() ? StopSignals::received() : 0;
    if (stopSignal) {
        const QString report = control.controller().signalStopReport();
        batchLog(report);
        qWarning().noquote() << report;
    }
    control.destroyModel(); // the project's onBeforeDestroy may still meet a script error
    // The years went on after these errors, but not as the project meant them to.
    const bool metScriptErrors = logScriptErrors();
    if (!errorMessage.isEmpty())
        batchLog(QString("error: %1").arg(errorMessage));
    batchLog(QString("%1 Finished!!! shutting down...").arg(now()));
    batchLogBegun = false;
    qDebug() << rule;
    qDebug().noquote() << "Finished automated model run: " << errorMessage;
    qDebug() << rule;
    window.close();
    const bool succeeded = errorMessage.isEmpty() && !metScriptErrors && !batchLogFailed;
    finished(!succeeded ? EXIT_FAILURE : stopSignal ? StopSignals::exitCode(stopSignal) : EXIT_SUCCESS);
}

} // namespace

bool isBatchRun(const QStringList& arguments)
{
    return arguments.contains("run");
}

void beginBatchLog()
{
    if (std::exchange(batchLogBegun, true))
        return;
    openBatchLog();
    batchLog("*** zarvo batch mode ***");
}

void automaticRun(QWidget& window, ModelControl& control, const QString& projectFile, const QString& yearsArgument,
                  const std::function<void(int exitCode)>& finished)
{
    window.setWindowTitle("Zarvo viewer --- batch mode");
    beginBatchLog();
    setUnattended(true);
    // The run or the failed creation ends while the model is still in use; the batch shuts down once it is free.
    auto ended = std::make_shared<std::optional<QString>>();
    const QMetaObject::Connection connection = QObject::connect(
        &control, &ModelControl::ended, &window, [ended](const QString& errorMessage) { *ended = errorMessage; });
    const auto shutDownIfEnded = [&] {
        QObject::disconnect(connection);
        if (*ended)
            shutDown(window, control, **ended, finished);
    };

    // Checked before the model is created, which would replace the tables of the run before. As in zarvoc, 0 years
    // only set the model up.
    bool isNumber = false;
    const int years = yearsArgument.toInt(&isNumber);
    if (!isNumber || years < 0 || years == std::numeric_limits<int>::max()) {
        qDebug() << "invalid number of years....";
        QObject::disconnect(connection);
        shutDown(window, control, QString("%1 is an invalid number of years to run!").arg(yearsArgument), finished);
        return;
    }
    batchLog(QString("%1 Loading project %2").arg(now(), projectFile));
    batchLog(QString("%1 Loading the model...").arg(now()));
    if (!control.createModel()) {
        shutDownIfEnded();
        return;
    }
    // As in the console program, a signal that has come before the first year stops the batch before it.
    if (StopSignals::stopsBefore(1)) {
        QObject::disconnect(connection);
        shutDown(window, control, {}, finished);
        return;
    }
    batchLog(QString("%1 Running the model (%2 years)...").arg(now()).arg(years));
    control.runYears(years);
    shutDownIfEnded();
}
