#pragma once

#include "output/table_output.h"
#include "plugins/barkbeetle/bark_beetle_cells.h"

/// The table "barkbeetle": one row with the totals of the landscape for each run of the module.
class BarkBeetleOut : public TableOutput<BarkBeetleStatistics>
{
public:
    explicit BarkBeetleOut(const BarkBeetleStatistics& statistics);
    void exec() override { write(m_statistics); }

private:
    const BarkBeetleStatistics& m_statistics;
};
