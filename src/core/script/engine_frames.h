#pragma once

/// Whether the JavaScript engine is among the callers, up to `outerFrame` of the thread's stack (null: all of them).
///
/// Any use of a script's value may enter the engine to run a getter or a conversion. The engine does not tell when it
/// does, but the call stack shows it. Elsewhere than on Linux the answer is always no.
bool isEngineOnStack(const void* outerFrame);
