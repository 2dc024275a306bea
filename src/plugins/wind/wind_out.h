#pragma once

#include "output/table_output.h"

struct WindEvent;

/// The table "wind": one row for each storm.
class WindOut : public TableOutput<WindEvent>
{
public:
    /// `event` is the wind module's own, which outlives this output.
    explicit WindOut(const WindEvent& event);

    void exec() override { write(m_event); }

private:
    const WindEvent& m_event;
};
