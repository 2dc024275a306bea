#include "viewer/control/batch_mode.h"

#include "core/file_writer.h"
#include "core/script/script_errors.h"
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

bool batchLogFailed = false; ///< in the batch under way

void batchLog(const QString& line)
{
    FileWriter file(QCoreApplication::applicationDirPath() + "/batchlog.txt", FileWriter::MoreRows);
    file.writeText(line + '\n');
    if (const QString reason = file.commit(); !reason.isEmpty() && !std::exchange(batchLogFailed, true))
        qCritical().noquote() << QString("The batch log '%1' could not be written: %2. The batch goes on without it, "
                                         "and ends with exit code 1.")
                                     .arg(file.fileName(), reason);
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
    control.destroyModel(); // the project's onBeforeDestroy may still meet a script error
    // The years went on after these errors, but not as the project meant them to.
    const bool metScriptErrors = logScriptErrors();
    if (!errorMessage.isEmpty())
        batchLog(QString("error: %1").arg(errorMessage));
    batchLog(QString("%1 Finished!!! shutting down...").arg(now()));
    qDebug() << rule;
    qDebug() << "Finished automated model run: " << errorMessage;
    qDebug() << rule;
    window.close();
    finished(errorMessage.isEmpty() && !metScriptErrors && !batchLogFailed ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace

void automaticRun(QWidget& window, ModelControl& control, const QString& projectFile, const QString& yearsArgument,
                  const std::function<void(int exitCode)>& finished)
{
    window.setWindowTitle("Zarvo viewer --- batch mode");
    batchLogFailed = false;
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

    batchLog("*** zarvo batch mode ***");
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
    batchLog(QString("%1 Running the model (%2 years)...").arg(now()).arg(years));
    control.runYears(years);
    shutDownIfEnded();
}
