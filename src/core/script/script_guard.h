#pragma once

#include "core/script/script_runner.h"

#include <exception>

/// Runs the body of a slot, property or constructor that scripts can reach:
///
///     int Management::load(const QString& filter) { return guarded([&] { return loadTrees(filter); }); }
///
/// An exception must never pass through the JavaScript engine, which it would corrupt. The guard catches it, ends the
/// running script in a way that the script's own `try` cannot swallow, and returns a default value. The ScriptRunner
/// that started the script then rethrows the exception. When native code calls the slot, the exception simply passes.
template <class Body>
auto guarded(Body&& body) -> decltype(body())
{
    try {
        const ScriptRunner::Frame native(ScriptRunner::Frame::Native);
        return body();
    } catch (...) {
        if (!ScriptRunner::isCalledByScript())
            throw;
        ScriptRunner::abortScript(std::current_exception());
        return decltype(body())();
    }
}
