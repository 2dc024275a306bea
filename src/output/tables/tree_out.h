#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

/// The table "tree": a row for every tree and year.
class TreeOut : public TableOutput<ResourceUnit, Species, Tree>
{
public:
    TreeOut();

    void setup() override;
    void exec() override;

private:
    TreeFilter m_filter;
};
