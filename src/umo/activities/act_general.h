#pragma once

#include "umo/activities/activity.h"

namespace UMO {

/// The activity "general": calls its script function "action" as soon as it is due.
class ActGeneral : public Activity
{
public:
    explicit ActGeneral(FMSTP* programme) : Activity(programme) {}

    QString type() const override { return "general"; }
    void setup(const QJSValue& definition) override;
    bool execute(FMStand* stand) override;
    QStringList info() const override;

private:
    QJSValue m_action;
};

} // namespace UMO
