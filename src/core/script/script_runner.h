#pragma once

#include <QJSValue>
#include <QString>

#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

class QJSEngine;
class QObject;

/// What a script gave back, or what it threw.
struct ScriptResult
{
    QJSValue value;      ///< the result; after a failure the thrown value, which need not be an Error object
    bool failed = false; ///< whether the script ended with an uncaught throw

    // A value's toString() and getters are script code, so these raise what the slots that they call have raised.
    QString text() const;
    int errorLine() const;         ///< 0 for a thrown value that does not know its place
    QString errorFileName() const; ///< empty for a thrown value that is no Error object
};

/// Held for every use of the script engine from a parallel task, creating, copying and destroying a QJSValue included.
/// The thread that holds it may take it again.
class ScriptLock
{
public:
    ScriptLock();

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

/// The one way from native code into scripts, nested calls included. It works on the settings hub's engine, which
/// must exist.
///
/// A script's own failure comes back in the result. An exception that a guarded slot raised (see script_guard.h) is
/// rethrown here, as if it had passed through the script.
class ScriptRunner
{
public:
    /// Runs source text in the global scope. The result holds the value of its last statement.
    static ScriptResult evaluate(const QString& code, const QString& fileName = {});

    static ScriptResult call(const QJSValue& function, const QJSValueList& arguments = {},
                             const QJSValue& thisObject = {});

    static QJSEngine& engine();
    static QJSValue global(const QString& name);
    static void setGlobal(const QString& name, const QJSValue& value);

    /// Wraps an object that stays with its C++ owner.
    static QJSValue lend(QObject* object);
    /// Wraps a new object without a parent and leaves it to the garbage collector.
    static QJSValue give(QObject* object);

    /// Collects garbage and deletes the collected objects, which the engine only schedules for deletion.
    static void collectGarbage();

    /// Counts the calls into scripts that were not made from inside another one, so it stays the same for as long as a
    /// script runs.
    static std::uint64_t callNumber();

    // For the guard.

    /// Notes, for its lifetime, which side the thread has crossed over to.
    class Frame
    {
    public:
        enum Side { Native, Script };
        explicit Frame(Side side) : m_outer(std::exchange(s_side, side)) {}
        ~Frame() { s_side = m_outer; }

    private:
        Side m_outer;
    };

    static bool isCalledByScript() { return s_side == Frame::Script; }
    /// Ends the running script, so that its runner rethrows `error`. Only the first error is kept.
    static void abortScript(std::exception_ptr error);

private:
    static inline thread_local Frame::Side s_side = Frame::Native;
};
