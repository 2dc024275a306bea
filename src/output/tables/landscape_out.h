#pragma once

#include "model/unit/stand_aggregates.h"
#include "output/output_filter.h"
#include "output/table_output.h"

#include <map>

class Model;

/// The table "landscape": the living trees and saplings of each species, per hectare of the stockable landscape.
class LandscapeOut : public TableOutput<Model, QString, StandAggregates>
{
public:
    LandscapeOut();

    void setup() override;
    void exec() override;

private:
    void sumUpUnits(double landscapeArea);

    YearCondition m_condition;
    std::map<QString, StandAggregates> m_species; ///< by id; a species that has vanished keeps its row
};
