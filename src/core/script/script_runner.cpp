#include "core/script/script_runner.h"

#include "core/global_settings.h"
#include "core/script/engine_frames.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QScopedValueRollback>

namespace {

std::recursive_mutex engineMutex;

/// What a guarded slot raised, on its way to the runner. Protected by the script lock.
std::exception_ptr pendingError;

int nestedCalls = 0;
std::uint64_t outermostCalls = 0;

/// The engine returns a thrown value just like a result. This script-side code tells the two apart; it lives as long
/// as its engine.
class ThrowDetector : public QObject
{
public:
    static ThrowDetector& of(QJSEngine& engine)
    {
        static QPointer<ThrowDetector> current;
        if (!current || current->parent() != &engine)
            current = new ThrowDetector(engine);
        return *current;
    }

    /// The appended declaration is reached only if nothing was thrown, and leaves the text's value as it is.
    ScriptResult evaluate(const QString& code, const QString& fileName)
    {
        // If possible on the last line, where an unfinished text should be reported.
        const bool mayEndInComment = code.midRef(code.lastIndexOf('\n') + 1).contains("//");
        const QString declaration = (mayEndInComment ? "\n;var " : " ;var ") + m_endMark + " = true;";
        const QJSValue value = m_engine.evaluate(code + declaration, fileName);
        QJSValue globals = m_engine.globalObject();
        const bool reachedEnd = globals.property(m_endMark).toBool();
        globals.setProperty(m_endMark, false);
        return {value, !reachedEnd};
    }

    ScriptResult call(const QJSValue& function, QJSValueList arguments, const QJSValue& thisObject)
    {
        arguments.prepend(thisObject.isUndefined() ? m_engine.globalObject() : thisObject);
        arguments.prepend(function);
        const QJSValue value = m_tryCall.call(arguments);
        if (value.strictlyEquals(m_tryCall))
            return {m_tryCall.property("thrown"), true};
        // With the call stack exhausted, the engine throws before the script-side code can catch anything.
        return {value, value.errorType() == QJSValue::RangeError};
    }

private:
    explicit ThrowDetector(QJSEngine& engine) : QObject(&engine), m_engine(engine)
    {
        engine.evaluate(QString("Object.defineProperty(this, '%1', {value: false, writable: true})").arg(m_endMark));
        m_tryCall = engine.evaluate(R"((function tryCall(f, self, ...args) {
            try { return f.apply(self, args); } catch (e) { tryCall.thrown = e; return tryCall; }
        }))");
    }

    QJSEngine& m_engine;
    const QString m_endMark = "__reachedEndOfScript";
    QJSValue m_tryCall;
};

void rethrowPendingError()
{
    if (!pendingError)
        return;
    ScriptRunner::engine().setInterrupted(false);
    std::rethrow_exception(std::exchange(pendingError, nullptr));
}

/// For anything that may run script code: slots abort the script meanwhile, and their exception is rethrown afterwards.
template <class Entry>
auto enterScript(Entry enter)
{
    const ScriptLock lock;
    const ScriptRunner::Frame script(ScriptRunner::Frame::Script);
    rethrowPendingError(); // from a getter or conversion that has run since the last call
    auto result = enter();
    rethrowPendingError();
    return result;
}

template <class Entry>
ScriptResult runScript(Entry enter)
{
    return enterScript([&] {
        if (nestedCalls == 0)
            ++outermostCalls;
        const QScopedValueRollback nesting(nestedCalls, nestedCalls + 1);
        return enter(ThrowDetector::of(ScriptRunner::engine()));
    });
}

} // namespace

QString ScriptResult::text() const
{
    return enterScript([this] { return value.toString(); });
}

int ScriptResult::errorLine() const
{
    return enterScript([this] { return value.property("lineNumber").toInt(); });
}

QString ScriptResult::errorFileName() const
{
    return enterScript([this] { return value.isError() ? value.property("fileName").toString() : QString(); });
}

ScriptLock::ScriptLock() : m_lock(engineMutex) {}

ScriptResult ScriptRunner::evaluate(const QString& code, const QString& fileName)
{
    return runScript([&](ThrowDetector& detector) { return detector.evaluate(code, fileName); });
}

ScriptResult ScriptRunner::call(const QJSValue& function, const QJSValueList& arguments, const QJSValue& thisObject)
{
    return runScript([&](ThrowDetector& detector) { return detector.call(function, arguments, thisObject); });
}

QJSEngine& ScriptRunner::engine()
{
    return *GlobalSettings::instance().scriptEngine();
}

QJSValue ScriptRunner::global(const QString& name)
{
    return enterScript([&] { return engine().globalObject().property(name); }); // it may have a getter
}

void ScriptRunner::setGlobal(const QString& name, const QJSValue& value)
{
    engine().globalObject().setProperty(name, value);
}

QJSValue ScriptRunner::lend(QObject* object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return engine().newQObject(object);
}

QJSValue ScriptRunner::give(QObject* object)
{
    return engine().newQObject(object);
}

void ScriptRunner::collectGarbage()
{
    engine().collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::uint64_t ScriptRunner::callNumber()
{
    return outermostCalls;
}

bool ScriptRunner::isCalledByScript()
{
    return s_crossing.intoScript || isEngineOnStack(s_crossing.stackFrame);
}

void ScriptRunner::abortScript(std::exception_ptr error)
{
    if (!pendingError)
        pendingError = std::move(error);
    engine().throwError(QStringLiteral("The script was aborted."));
    engine().setInterrupted(true);
}

void ScriptRunner::throwIntoScript(const QString& message)
{
    engine().throwError(message);
}
