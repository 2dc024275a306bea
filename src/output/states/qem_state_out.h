#pragma once

#include "output/table_output.h"

class QEMStates;
struct UnitForestState;

/// The table "qemstate": the forest state of a unit and the species around it, at the start, whenever the state
/// changes, and every ten years in between.
class QEMStateOut : public TableOutput<ResourceUnit, UnitForestState>
{
public:
    QEMStateOut();

    void setup() override;
    void exec() override;
};

/// The model's classification. Without one, warns that the output of this name stays empty.
const QEMStates* forestStatesForOutput(const QString& tableName);
