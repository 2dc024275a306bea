#pragma once

#include "core/exception.h"
#include "core/script/script_guard.h"
#include "scripting/script_global.h"
#include "scripting/script_support.h"

#include <type_traits>

/// Runs the body of a slot of "Globals" on the landscape, for the slots whose failure the script may catch: an
/// IException is thrown into the script as an Error that names the call, such as "Globals.loadModelSnapshot: ...". A
/// ScriptCallError names its call already and passes as it is. A WriteError is not thrown into the script: it aborts
/// the script and ends the year, as a failed write does everywhere. Without a landscape the result is false or 0.
template <class Body>
auto withCatchableFailure(const char* operation, const Body& body)
{
    using Result = std::invoke_result_t<Body, Model&>;
    return guarded([&] {
        try {
            if (Model* model = landscapeFor(operation))
                return body(*model);
        } catch (const ScriptCallError&) {
            throw;
        } catch (const WriteError&) {
            throw; // a file that could not be written stops the year
        } catch (const IException& error) {
            const QString call = QString("Globals.") + operation;
            const QString message = error.message();
            // The model's messages often begin with the operation's own name.
            ScriptGlobal::throwError(message.startsWith(QString(operation) + ":") ? "Globals." + message
                                                                                  : call + ": " + message);
        }
        return Result();
    });
}
