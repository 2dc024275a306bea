#pragma once

#include "dryx/agent/dryx_statistics.h"
#include "output/table_output.h"

namespace DRYX {

class DryxAgent;

/// The table "dryx", with a row for each agent and year. It belongs to the output manager and outlives the engine.
class DryxOutput : public TableOutput<DryxAgent, DryxAgentStats>
{
public:
    DryxOutput();

    void exec() override;
};

} // namespace DRYX
