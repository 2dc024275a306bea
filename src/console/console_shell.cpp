#include "console/console_shell.h"

#include "console/console_log.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/input_number.h"
#include "core/log_file.h"
#include "core/project_keys.h"
#include "core/script/script_errors.h"
#include "core/stop_signals.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "output/output_manager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDomElement>

#include <cstdlib>
#include <limits>

namespace {

constexpr char rule[] = "**************************************************";

QString keyOf(const QString& parameter)
{
    return parameter.section('=', 0, 0);
}

QString valueOf(const QString& parameter)
{
    return parameter.mid(parameter.indexOf('=') + 1);
}

/// A parameter that holds a script to run, not a setting.
bool isTrigger(const QString& key)
{
    return key == "onCreate" || key == "onFinish";
}

/// Whether the key lies below system.path. The directories are read as the project file is loaded, before the
/// command line's settings, so a new value there would change nothing.
bool isDirectory(const ProjectXml& settings, const QString& key)
{
    const QDomElement directories = settings.node("system.path");
    for (QDomNode node = settings.node(key); !node.isNull(); node = node.parentNode())
        if (node == directories)
            return true;
    return false;
}

void logHeading(const QString& text)
{
    qWarning() << rule;
    qWarning().noquote() << text;
    qWarning() << rule;
}

/// Tells whether the controller's last operation failed, and logs why.
bool reportError(const ModelController& controller)
{
    if (controller.hasError()) {
        qWarning() << "!!!! ERROR !!!!";
        qWarning().noquote() << controller.lastError();
        qWarning() << "!!!! ERROR !!!!";
    }
    return controller.hasError();
}

} // namespace

void ConsoleShell::run()
{
    bool succeeded = false;
    try {
        succeeded = runCommandLine(QCoreApplication::arguments());
    } catch (const IException& error) {
        qWarning() << "*** An exception occured ***";
        qWarning().noquote() << error.message();
    } catch (const std::exception& error) {
        qWarning() << "*** An (std)exception occured ***";
        qWarning() << error.what();
    }
    // The years went on after these errors, but not as the project meant them to.
    for (const QString& line : ScriptErrors::summary()) {
        qCritical().noquote() << line;
        succeeded = false;
    }
    if (!succeeded)
        QCoreApplication::exit(EXIT_FAILURE);
    else
        QCoreApplication::exit(m_stopSignal ? StopSignals::exitCode(m_stopSignal) : EXIT_SUCCESS);
}

bool ConsoleShell::runCommandLine(const QStringList& arguments)
{
    const QString& projectFile = arguments.at(1);
    bool isNumber = false;
    const int years = arguments.at(2).toInt(&isNumber);
    if (!isNumber || years < 0 || years == std::numeric_limits<int>::max()) {
        qDebug() << arguments.at(2) << "is an invalid number of years to run!";
        return false;
    }
    m_parameters = arguments.mid(3).replaceInStrings("\"", "");
    return runProject(projectFile, years);
}

bool ConsoleShell::runProject(const QString& projectFile, int years)
{
    ModelController controller;
    GlobalSettings::instance().setModelController(&controller);
    connect(&controller, &ModelController::year, this, &ConsoleShell::runYear);

    controller.setFileName(projectFile);
    if (reportError(controller))
        return false;
    overrideSettings();
    // Before the log file is opened, which a second run on the same project would otherwise begin anew under the
    // first. A name with the date in it is another file for every run.
    if (!GlobalSettings::instance().settings().value("system.database.out").contains("$date$"))
        GlobalSettings::instance().outputManager().lockDatabase(Model::outputDatabasePath({}));
    if (!setupLogging()) {
        logHeading("********* Error in setup of logging **************");
        GlobalSettings::instance().outputManager().close(); // lets go of the output database
        return false;
    }
    StopSignals::setLogFile(logFileDescriptor());

    qDebug() << rule;
    qDebug() << "***********     Zarvo console session     ********";
    qDebug() << rule;
    if (GlobalSettings::instance().settings().valueBool("output.dynamic.enabled"))
        qWarning() << "The dynamic output (output.dynamic) is collected only by the viewer; zarvoc writes none. The "
                      "table 'dynamicstand' gives such statistics.";
    qWarning() << "*** creating model...";
    qWarning() << rule;
    controller.create();
    if (reportError(controller))
        return false;
    runJavascript("onCreate");
    if (StopSignals::stopsBefore(1))
        return stoppedBySignal();

    logHeading(QString("*** running model for %1 years").arg(years));
    controller.run(years + 1);
    if (reportError(controller))
        return false;
    if (stoppedBySignal())
        return true;
    runJavascript("onFinish");
    // what the trigger has written
    if (OutputManager& outputs = GlobalSettings::instance().outputManager();
        outputs.save(OutputManager::SaveMode::untilCommitted) == OutputManager::SaveOutcome::failed) {
        qWarning().noquote() << outputs.saveError();
        return false;
    }
    if (logHasLostMessages()) // the results are complete, but not the account of how they came about
        return false;
    logHeading("*** model run finished.");
    return true;
}

void ConsoleShell::overrideSettings() const
{
    if (m_parameters.isEmpty())
        return;
    qWarning() << "set command line values:";
    ProjectXml& settings = GlobalSettings::instance().settings();
    for (const QString& parameter : m_parameters) {
        // Taken whole as both key and value, it would set the key to its own name.
        if (!parameter.contains('='))
            throw IException(
                QString("The command line: %1 has no '='; write it as key=value.").arg(quotedInput(parameter)));
        const QString key = keyOf(parameter);
        if (isTrigger(key))
            continue;
        // A key that nothing reads changes nothing, like one in the file; one that is not there cannot even be set.
        if (const std::optional<UnknownKey> unknown = unknownKey(key)) {
            const QString message = QString("The command line: %1").arg(unknown->message());
            if (!settings.hasNode(key))
                throw IException(message);
            qWarning().noquote() << message;
        }
        // A key that is not there would leave the run as it was, which is not what was asked for.
        settings.requireSettable(key, "The command line");
        if (isDirectory(settings, key))
            throw IException(QString("The command line names the key '%1', a directory, which is set as the project "
                                     "file is loaded and cannot be changed there.")
                                 .arg(key));
        const QString value = valueOf(parameter);
        // Messages on the value name the command line, which gave it, not the project file.
        settings.setNodeValue(key, value, [key] { return QString("The command line, key '%1'").arg(key); });
        qWarning().noquote() << QString("set '%1' to value %2. result: %3")
                                    .arg(key, quotedInput(value), quotedInput(settings.value(key)));
    }
}

bool ConsoleShell::setupLogging()
{
    return redirectLogToFile(projectLogFileName());
}

void ConsoleShell::runJavascript(const QString& trigger) const
{
    for (const QString& parameter : m_parameters) {
        if (keyOf(parameter) != trigger)
            continue;
        qWarning() << "executing trigger" << trigger;
        const ScriptErrors::Stage stage(trigger == "onCreate" ? "set-up" : "end of the run");
        GlobalSettings::instance().executeJavascript(valueOf(parameter), trigger);
    }
}

bool ConsoleShell::stoppedBySignal()
{
    m_stopSignal = StopSignals::received();
    if (m_stopSignal) {
        printToConsole("\n");
        qWarning().noquote() << GlobalSettings::instance().controller()->signalStopReport();
    }
    return m_stopSignal != 0;
}

void ConsoleShell::runYear(int year)
{
    const ModelController* controller = GlobalSettings::instance().controller();
    printToConsole(
        QString("\r%1: simulating year %2 %3          ")
            .arg(QTime::currentTime().toString("hh:mm:ss"), QString::number(year - 1), controller->timeString()));
}
