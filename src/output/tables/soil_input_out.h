#pragma once

#include "output/table_output.h"

class Soil;

/// The table "soilinput": the carbon that entered the soil of each unit this year.
class SoilInputOut : public TableOutput<ResourceUnit, Soil>
{
public:
    SoilInputOut();

    void exec() override;
};
