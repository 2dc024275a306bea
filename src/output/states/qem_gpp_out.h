#pragma once

#include "output/table_output.h"

#include <array>

/// The gross production of ten fixed species on a unit, kg biomass/m² a year; 0 for a species whose production was not
/// computed this year.
using QEMProduction = std::array<double, 10>;

/// The table "qemgpp": what climate and site allow ten fixed species to produce on each unit.
class QEMGPPOut : public TableOutput<ResourceUnit, QEMProduction>
{
public:
    QEMGPPOut();

    void exec() override;
};
