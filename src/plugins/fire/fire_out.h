#pragma once

#include "output/table_output.h"

struct FireEvent;
class FireModule;
struct FireTotals;

/// The table "fire": one row for each natural or prescribed fire.
class FireOut : public TableOutput<FireEvent, FireTotals>
{
public:
    explicit FireOut(const FireModule& module);
    void exec() override;

private:
    const FireModule& m_module;
};
