#pragma once

#include <QJSValue>
#include <QObject>

class QJSEngine;
struct ScriptResult;

/// The script object "Globals", owned by the script engine. Its static operations set the engine up and run code in it.
///
/// A script's own error is logged or returned as text. An IException raised by something that the script called ends
/// the script and reaches the caller.
class ScriptGlobal : public QObject
{
    Q_OBJECT

public:
    explicit ScriptGlobal(QObject* parent = nullptr) : QObject(parent) {}

    /// Publishes a new "Globals" in a new engine.
    static void installInto(QJSEngine& engine);
    /// Adds print, include, alert and the remaining global objects, once for each engine.
    static void registerGlobalObjects();

    /// Calls the global function `name`, if there is one. Returns the error text, which is empty after success.
    static QString executeFunction(const QString& name);
    /// Returns the error text, which is empty after success.
    static QString executeCode(const QString& code);
    /// Runs a script file. A missing file or an error in it is only logged.
    static void loadScriptFile(const QString& fileName);

    /// The report of a failed script, with the lines of `source` around the error; empty after success.
    static QString formatScriptError(const ScriptResult& result, const QString& source);
    /// The numbered lines of `source` around `errorLine`, which is marked.
    static QString contextRows(const QString& source, int errorLine);
    /// Reports a failed slot as a warning. The calling script goes on.
    static void throwError(const QString& message);

    /// The own property `key` of `object`. If it is missing: with a `context` (which names the object for the user) an
    /// IException; without one `defaultValue` as a number or text, or undefined when that is empty.
    static QJSValue objectValue(const QJSValue& object, const QString& key, const QString& defaultValue = {},
                                const QString& context = {});
    static QString jsonText(const QJSValue& value);
};
