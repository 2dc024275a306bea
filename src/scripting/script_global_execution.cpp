#include "scripting/script_global.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/script/script_errors.h"
#include "core/script/script_guard.h"
#include "core/script/script_runner.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

/// Reports a failure at `place`, or logs it if there is no place, and returns its text; after success the text is
/// empty.
QString reportFailure(const ScriptResult& result, const QString& place)
{
    if (!result.failed)
        return {};
    if (place.isEmpty())
        qDebug() << "Script Error occured:" << result.text();
    else
        reportScriptError(place, result);
    return QString("Script Error occured: %1\n").arg(result.text());
}

/// The functions that the model and the viewer call by name. Only one of each can exist in an engine.
const char* const hookNames[] = {"onBeforeCreate", "onAfterCreate",   "onYearBegin",
                                 "onYearEnd",      "onBeforeDestroy", "onFinish"};

/// A script file that is running, and the hooks as they were before it ran, to tell which of them it defines.
struct LoadingFile
{
    QString fileName;
    std::vector<QJSValue> hooks;

    static std::vector<QJSValue> currentHooks()
    {
        std::vector<QJSValue> hooks;
        for (const char* name : hookNames)
            hooks.push_back(ScriptRunner::global(name));
        return hooks;
    }
};

/// The files that are running now, the innermost last, as one includes another.
thread_local std::vector<LoadingFile> loadingFiles;

} // namespace

ScriptResult ScriptGlobal::evaluateScriptFile(const QString& source, const QString& fileName)
{
    loadingFiles.push_back({fileName, LoadingFile::currentHooks()});
    const auto evaluated = [&] {
        try {
            return ScriptRunner::evaluate(source, fileName);
        } catch (...) {
            loadingFiles.pop_back();
            throw;
        }
    };
    const ScriptResult result = evaluated();
    const std::vector<QJSValue> before = std::move(loadingFiles.back().hooks);
    loadingFiles.pop_back();
    LoadingFile* includer = loadingFiles.empty() ? nullptr : &loadingFiles.back();
    auto* globals = qobject_cast<ScriptGlobal*>(ScriptRunner::global("Globals").toQObject());
    const std::vector<QJSValue> after = LoadingFile::currentHooks();
    for (std::size_t hook = 0; hook < after.size(); ++hook) {
        if (after[hook].strictlyEquals(before[hook]) || !after[hook].isCallable())
            continue;
        const QString name = hookNames[hook];
        if (globals) {
            // A file that includes this one has defined the hook itself if it had changed before this one ran.
            const bool byIncluder = includer && !includer->hooks[hook].strictlyEquals(before[hook]);
            const QString earlier = byIncluder ? includer->fileName : globals->m_hookFiles.value(name);
            if (!earlier.isEmpty() && earlier != fileName && before[hook].isCallable())
                qWarning().noquote() << QString("The function %1 is defined in '%2' and again in '%3'; only the one "
                                                "in '%3' runs.")
                                            .arg(name, earlier, fileName);
            globals->m_hookFiles.insert(name, fileName);
        }
        // What this file has defined is not the includer's own.
        if (includer)
            includer->hooks[hook] = after[hook];
    }
    return result;
}

QString ScriptGlobal::executeFunction(const QString& name)
{
    const DebugTimer timer("execute javascript");
    if (!GlobalSettings::instance().scriptEngine())
        return "No valid javascript engine!";
    const QJSValue function = ScriptRunner::global(name);
    return function.isCallable() ? reportFailure(ScriptRunner::call(function), name) : QString();
}

QString ScriptGlobal::executeCode(const QString& code, const QString& place)
{
    const DebugTimer timer("execute javascript");
    return GlobalSettings::instance().scriptEngine() ? reportFailure(ScriptRunner::evaluate(code), place) : QString();
}

QString ScriptGlobal::readScriptFile(const QString& fileName)
{
    // Without its script a project would run as something other than what was asked for.
    const QFileInfo file(fileName);
    // An empty key names the directory of the scripts.
    if (file.isDir())
        throw IException(QString("The Javascript file '%1' is a directory; is its key empty?").arg(fileName));
    if (!file.isFile())
        throw IException(QString("The Javascript file '%1' does not exist.").arg(fileName));
    const QString source = Helper::loadTextFile(fileName);
    if (source.isEmpty())
        qWarning().noquote() << QString("The Javascript file '%1' is empty.").arg(fileName);
    return source;
}

void ScriptGlobal::loadScriptFile(const QString& fileName)
{
    const QString source = readScriptFile(fileName);
    if (source.isEmpty())
        return;
    const ScriptResult result = evaluateScriptFile(source, fileName);
    qDebug() << "javascript file loaded" << fileName;
    // What the error has kept from running would be missing from the whole run.
    if (result.failed)
        throw IException(formatScriptError(result, source, fileName));
}

QString ScriptGlobal::formatScriptError(const ScriptResult& result, const QString& source, const QString& fileName)
{
    if (!result.failed)
        return {};
    const int line = result.errorLine();
    const QString errorFileName = result.errorFileName();
    return QString("Javascript Error in file '%1:%2':%3\n%4")
        .arg(errorFileName.isEmpty() ? fileName : errorFileName, QString::number(line), result.text(),
             contextRows(source, line));
}

QString ScriptGlobal::contextRows(const QString& source, int errorLine)
{
    constexpr int linesBefore = 5;
    constexpr int linesAfter = 4;
    const QStringList lines = QString(source).remove('\r').split('\n');
    if (errorLine < 1 || errorLine > lines.size() + linesBefore)
        return {};

    QString rows;
    for (int k = std::max(1, errorLine - linesBefore); k <= std::min(lines.size(), errorLine + linesAfter); ++k)
        rows += QString("%1: %2 %3\n").arg(QString::number(k), lines[k - 1], k == errorLine ? "  <---- [ERROR]" : "");
    return rows;
}

void ScriptGlobal::throwError(const QString& message)
{
    qDebug() << "Scripterror:" << message;
    throw ScriptCallError(message);
}

QJSValue ScriptGlobal::objectValue(const QJSValue& object, const QString& key, const QString& defaultValue,
                                   const QString& context)
{
    if (object.hasOwnProperty(key))
        return object.property(key);
    if (!context.isEmpty())
        throw IException(
            QString("Error: required key '%1' not found. In: %2 (JS: %3)").arg(key, context, jsonText(object)));
    if (defaultValue.isEmpty())
        return {};
    bool isNumber = false;
    const double number = defaultValue.toDouble(&isNumber);
    return isNumber ? QJSValue(number) : QJSValue(defaultValue);
}

QString ScriptGlobal::jsonText(const QJSValue& value)
{
    if (!value.isObject())
        return value.toString();
    const QJSValue stringify = ScriptRunner::global("JSON").property("stringify");
    return ScriptRunner::call(stringify, {value}).text();
}
