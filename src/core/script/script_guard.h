#pragma once

#include "core/script/script_runner.h"

#include "core/exception.h"

#include <exception>

/// A failure of what a script asked of a call, such as a formula with a typo or an argument that makes no sense. It is
/// thrown into the script as an ordinary Error with the call's message, so that the statement after the call never
/// runs, the script's own `try` may catch it and, uncaught, it fails the script with its place. Nothing of the call is
/// done. When native code calls the slot, the exception simply passes.
class ScriptCallError : public IException
{
public:
    using IException::IException;
};

/// Runs what a script's call writes: a file that cannot be written is thrown into the script, which may catch it, as
/// "<call>: " and the message of the WriteError, which names the file and the system's reason.
template <class Body>
auto writingForScript(const char* call, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const WriteError& error) {
        throw ScriptCallError(QString("%1: %2").arg(call, error.message()));
    }
}

/// Runs the body of a slot, property or constructor that scripts can reach:
///
///     int Management::load(const QString& filter) { return guarded([&] { return loadTrees(filter); }); }
///
/// An exception must never pass through the JavaScript engine, which it would corrupt. The guard catches it, ends the
/// running script in a way that the script's own `try` cannot swallow, and returns a default value. The ScriptRunner
/// that started the script then rethrows the exception. A ScriptCallError is thrown into the script instead. When
/// native code calls the slot, the exception simply passes.
template <class Body>
auto guarded(Body&& body) -> decltype(body())
{
    try {
        const ScriptRunner::Frame native(ScriptRunner::Frame::Native);
        return body();
    } catch (const ScriptCallError& error) {
        if (!ScriptRunner::isCalledByScript())
            throw;
        ScriptRunner::throwIntoScript(error.message());
        return decltype(body())();
    } catch (...) {
        if (!ScriptRunner::isCalledByScript())
            throw;
        ScriptRunner::abortScript(std::current_exception());
        return decltype(body())();
    }
}
