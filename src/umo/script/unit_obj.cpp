#include "umo/script/unit_obj.h"

#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/stands/fm_stand.h"

namespace UMO {
namespace {

AgentUpdate parseUpdate(const QString& what, const QString& how, const QString& when)
{
    AgentUpdate update;
    update.type = AgentUpdate::typeFromText(what);
    update.value = intensityClass(how) > 0 ? QString::number(intensityClass(how)) : how;

    bool isAge = false;
    const int age = when.toInt(&isAge);
    if (isAge)
        update.age = age;
    else
        update.afterActivity = when;
    return update;
}

} // namespace

QString UnitObj::harvestMode() const
{
    return read("unit.harvestMode", QString(), [](const FMStand& stand) { return stand.unit().harvestMode(); });
}

QString UnitObj::speciesComposition() const
{
    return read("unit.speciesComposition", QString(), [](const FMStand& stand) {
        return stand.unit().agent().type().speciesCompositionName(stand.unit().speciesComposition());
    });
}

double UnitObj::U() const
{
    return read("unit.U", -1.0, &FMStand::U);
}

QString UnitObj::thinningIntensity() const
{
    return intensityName(
        read("unit.thinningIntensity", -1, [](const FMStand& stand) { return stand.unit().thinningIntensity(); }));
}

double UnitObj::MAIChange() const
{
    return read("unit.MAIChange", -1.0, [](const FMStand& stand) { return stand.unit().MAI(); });
}

double UnitObj::MAILevel() const
{
    return read("unit.MAILevel", -1.0, [](const FMStand& stand) { return stand.unit().MAILevel(); });
}

double UnitObj::landscapeMAI() const
{
    if (!script())
        return 0.0;
    double increment = 0.0;
    double area = 0.0;
    for (const auto& unit : script()->engine()->units()) {
        increment += unit->MAI() * unit->area();
        area += unit->area();
    }
    return area > 0.0 ? increment / area : 0.0;
}

bool UnitObj::agentUpdate(const QString& what, const QString& how, const QString& when)
{
    const FMStand* stand = requireStand("unit.agentUpdate");
    return stand && guardedManagement([&] {
               const AgentUpdate update = parseUpdate(what, how, when);
               if (update.type == AgentUpdate::None) {
                   qCDebug(umoLog) << "unit.agentUpdate: invalid 'what':" << what;
                   ScriptCall("unit.agentUpdate")
                       .warn(QString("what is %1, none of 'U', 'thinningIntensity' and 'species'; nothing is updated")
                                 .arg(quotedInput(what)));
                   return false;
               }
               stand->unit().agent().type().addAgentUpdate(update, stand->unit());
               qCDebug(umoLog) << "Unit::agentUpdate:" << update.dump();
               return true;
           });
}

void UnitObj::updateManagementPlan()
{
    if (const FMStand* stand = contextStand())
        stand->unit().requestPlan();
}

} // namespace UMO
