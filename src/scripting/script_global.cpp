// "Globals": the settings, files and the system.

#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "scripting/script_resource_unit.h"
#include "scripting/script_support.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTime>

namespace {

/// Logs a key that the project file does not have.
bool checkKey(const QString& key)
{
    const bool exists = GlobalSettings::instance().settings().hasNode(key);
    if (!exists)
        qDebug() << "scriptglobal: setting key " << key << "not valid.";
    return exists;
}

void includeFile(const QString& fileName)
{
    if (!QFile::exists(fileName))
        throw IException(QString("include(): The javascript source file '%1' could not be found.").arg(fileName));
    const QString source = Helper::loadTextFile(fileName);
    const ScriptResult result = ScriptGlobal::evaluateScriptFile(source, fileName);
    if (result.failed) {
        const QString report = ScriptGlobal::formatScriptError(result, source);
        qDebug().noquote() << report;
        throw IException("Error in javascript-include():" + report);
    }
}

} // namespace

ScriptGlobal::ScriptGlobal(QObject* parent) : QObject(parent), m_resourceUnit(new ScriptResourceUnit(this))
{
    if (GlobalSettings::instance().model())
        m_currentDir = defaultDirectory("script");
}

int ScriptGlobal::msec() const
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

int ScriptGlobal::year() const
{
    return GlobalSettings::instance().currentYear();
}

QVariant ScriptGlobal::setting(const QString& key) const
{
    return checkKey(key) ? GlobalSettings::instance().settings().value(key, "") : QVariant();
}

void ScriptGlobal::set(const QString& key, const QString& value)
{
    // A setting that is not there would leave the run as it was, which is not what the script asked for.
    guarded([&] {
        ProjectXml& settings = GlobalSettings::instance().settings();
        settings.requireSettable(key, "Globals.set()");
        settings.setNodeValue(key, value);
    });
}

void ScriptGlobal::print(const QString& message) const
{
    qDebug() << message;
}

void ScriptGlobal::include(const QString& filename)
{
    guarded([&] { includeFile(path(filename)); });
}

QString ScriptGlobal::defaultDirectory(const QString& dir) const
{
    return GlobalSettings::instance().path({}, dir) + QDir::separator();
}

QString ScriptGlobal::path(const QString& filename) const
{
    return GlobalSettings::instance().path(filename);
}

QString ScriptGlobal::loadTextFile(const QString& fileName) const
{
    return guarded([&] { return Helper::loadTextFile(path(fileName)); });
}

void ScriptGlobal::saveTextFile(const QString& fileName, const QString& content) const
{
    guarded([&] { writingForScript("Globals.saveTextFile", [&] { Helper::writeTextFile(fileName, content); }); });
}

bool ScriptGlobal::fileExists(const QString& fileName) const
{
    return QFile::exists(fileName);
}

void ScriptGlobal::systemCmd(const QString& command) const
{
    constexpr int timeLimit = 30000; // ms
    qDebug() << "running system command:" << command;
    QStringList words = QProcess::splitCommand(command);
    QProcess process;
    if (!words.isEmpty()) {
        const QString program = words.takeFirst();
        process.start(program, words);
        process.waitForFinished(timeLimit);
    }
    qDebug() << "result (stdout):" << process.readAllStandardOutput();
    qDebug() << "result (stderr):" << process.readAllStandardError();
}

void ScriptGlobal::wait(const QJSValue& milliseconds) const
{
    guarded([&] {
        const int duration = ScriptCall("Globals.wait").wholeNumber(milliseconds, "the time to wait (ms)", 0);
        if (duration > 0)
            QThread::msleep(duration);
    });
}

void ScriptGlobal::reloadUMO() const
{
    qDebug() << "attempting to reload UMO";
    if (Model* model = landscapeFor("reloadUMO"))
        guarded([model] { ParallelRunner::defer([model] { model->reloadUMO(); }); });
}

void ScriptGlobal::test_tree_mortality(double /*thresh*/, int /*years*/, double /*p_death*/) const
{
    qDebug() << "test_tree_mortality() not enabled!!";
}
