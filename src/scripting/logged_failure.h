#pragma once

#include "core/exception.h"
#include "core/script/script_guard.h"
#include "scripting/script_global.h"
#include "scripting/script_support.h"

#include <type_traits>

/// Runs the body of a slot on the landscape, for the slots whose failure does not end the script: an IException is
/// logged and, like a missing landscape, gives false or 0. A ScriptCallError is thrown into the script all the same.
template <class Body>
auto withLoggedFailure(const char* operation, const Body& body)
{
    using Result = std::invoke_result_t<Body, Model&>;
    return guarded([&] {
        try {
            if (Model* model = landscapeFor(operation))
                return body(*model);
        } catch (const ScriptCallError&) {
            throw;
        } catch (const IException& error) {
            ScriptGlobal::throwError(error.message());
        }
        return Result();
    });
}
