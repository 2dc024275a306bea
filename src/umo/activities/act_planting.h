#pragma once

#include "umo/activities/activity.h"
#include "umo/activities/planting_item.h"

#include <vector>

namespace UMO {

/// The activity "planting": puts sapling cohorts into the regeneration layer of a stand, one item after the other.
class ActPlanting : public Activity
{
public:
    explicit ActPlanting(FMSTP* programme) : Activity(programme) {}

    QString type() const override { return "planting"; }
    void setup(const QJSValue& definition) override;
    bool execute(FMStand* stand) override;
    QStringList info() const override;

    /// Plants one item at once, outside any activity. Does nothing without a stand.
    static void runSinglePlantingItem(FMStand* stand, const QJSValue& definition, const ScriptCall& call);

private:
    void addItem(const QJSValue& definition, const QString& context);

    std::vector<PlantingItem> m_plantingItems;
};

} // namespace UMO
