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
///
/// Merely reading or converting a script's value may run script code, too: a getter, toString() or valueOf(). If a slot
/// fails in there, the value reads as undefined, and the exception is rethrown by the enclosing or else the next call.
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

    /// The latest place where a thread has passed from native code into a script, or back.
    struct Crossing
    {
        bool intoScript;
        const void* stackFrame;
    };

    /// Notes, for its lifetime, which side the thread has crossed over to.
    class Frame
    {
    public:
        enum Side { Native, Script };
        explicit Frame(Side side) : m_outer(std::exchange(s_crossing, {side == Script, __builtin_frame_address(0)})) {}
        ~Frame() { s_crossing = m_outer; }

    private:
        Crossing m_outer;
    };

    /// Whether an exception that is thrown here would pass through the engine. Slow: ask only after a failure.
    static bool isCalledByScript();
    /// Ends the running script, so that its runner rethrows `error`. Only the first error is kept.
    static void abortScript(std::exception_ptr error);
    /// Throws an Error with the message into the running script, once the slot that calls this has returned.
    static void throwIntoScript(const QString& message);

private:
    static inline thread_local Crossing s_crossing{false, nullptr};
};
