/*
 * Walks the native call stack and checks for each frame whether its instruction pointer lies in a
 * loaded segment of the QML library. isEngineOnStack() starts the unwinder, which calls
 * inspectCaller() frame by frame; a Search carries the limit in and the answer out. Elsewhere than
 * on Linux no stack is read.
 */
#include "core/script/engine_frames.h"

#ifdef __linux__

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <link.h>
#include <unwind.h>

namespace {

bool isEngineCode(std::uintptr_t address)
{
    const auto holdsAddress = [](dl_phdr_info* library, std::size_t, void* data) -> int {
        const std::uintptr_t offset = *static_cast<std::uintptr_t*>(data) - library->dlpi_addr;
        return std::strstr(library->dlpi_name, "libQt5Qml.so") &&
               std::any_of(library->dlpi_phdr, library->dlpi_phdr + library->dlpi_phnum, [&](const auto& segment) {
                   // The subtraction is unsigned, so an address below the segment wraps to a huge
                   // number and the one comparison tests both ends.
                   return segment.p_type == PT_LOAD && offset - segment.p_vaddr < segment.p_memsz;
               });
    };
    return dl_iterate_phdr(holdsAddress, &address) != 0;
}

struct Search
{
    std::uintptr_t outerFrame; ///< the stack grows downwards, so its callers have higher addresses
    bool found = false;
};

_Unwind_Reason_Code inspectCaller(_Unwind_Context* caller, void* data)
{
    Search& search = *static_cast<Search*>(data);
    if (_Unwind_GetCFA(caller) > search.outerFrame)
        return _URC_END_OF_STACK;
    search.found = isEngineCode(_Unwind_GetIP(caller));
    return search.found ? _URC_END_OF_STACK : _URC_NO_REASON;
}

} // namespace

bool isEngineOnStack(const void* outerFrame)
{
    Search search{outerFrame ? reinterpret_cast<std::uintptr_t>(outerFrame) : UINTPTR_MAX};
    _Unwind_Backtrace(inspectCaller, &search);
    return search.found;
}

#else

bool isEngineOnStack(const void*)
{
    return false;
}

#endif
