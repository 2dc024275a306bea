#pragma once

#include <memory>
#include <vector>

class Output;

/// The outputs that every project has, in the order in which they are set up and documented. The model runs them in an
/// order of its own.
std::vector<std::unique_ptr<Output>> createStandardOutputs();
