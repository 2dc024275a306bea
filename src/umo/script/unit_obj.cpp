/*
 * Answers a script's questions about the planning unit of the context stand and lets it change how
 * that unit is managed. The getters go through read(), which names the property and supplies the
 * value to give when there is no stand; landscapeMAI() needs only the engine, since it looks at
 * the units as a whole. agentUpdate() turns three texts into an AgentUpdate, has refusal() check
 * it, and only then passes it with the unit to the type of the unit's agent.
 */
#include "umo/script/unit_obj.h"

#include "core/input_number.h"
#include "core/script/script_arguments.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/stands/fm_stand.h"

namespace UMO {
namespace {

// Translates the texts without judging them; refusal() does that afterwards. A `when` of "40"
// becomes the age 40, while a text that is no integer is taken as the name of an activity.
AgentUpdate parseUpdate(const QString& what, const QString& how, const QString& when)
{
    AgentUpdate update;
    update.type = AgentUpdate::typeFromText(what);
    // A name that intensityClass() knows is stored as its number, because the value is later read
    // as a whole number. Other texts are kept as they came.
    update.value = intensityClass(how) > 0 ? QString::number(intensityClass(how)) : how;

    bool isAge = false;
    const int age = when.toInt(&isAge);
    if (isAge)
        update.age = age;
    else
        update.afterActivity = when;
    return update;
}

/// Why an update makes no sense, or nothing. The value of a rotation length or thinning class is read as a whole
/// number when the update applies, and an age below 0 would never apply.
QString refusal(const AgentUpdate& update, const QString& what, const QString& how, const QString& when)
{
    if (update.type == AgentUpdate::None)
        return "what is " + quotedInput(what) + ", none of 'U', 'thinningIntensity' and 'species'";
    // Reads the translated value, not `how`, so that an intensity given by name passes as its
    // class.
    const std::optional<int> value = wholeNumber(QStringView(update.value));
    if (update.type == AgentUpdate::RotationLength && !(value && *value > 0))
        return QString("how is %1; give a rotation length of 1 year or more").arg(quotedInput(how));
    if (update.type == AgentUpdate::ThinningIntensity && !(value && *value >= 1 && *value <= 3))
        return QString("how is %1; give 'low', 'medium', 'high' or a class from 1 to 3").arg(quotedInput(how));
    // The age counts only when no activity is named. A `when` of "-5" parses as an age and leaves
    // the activity empty, so it is refused here.
    if (update.afterActivity.isEmpty() && update.age < 0)
        return QString("when is %1; give an age of 0 or more, or the name of an activity").arg(quotedInput(when));
    return {};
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
    // The result is the mean over the units weighted by area: 100 ha at 6 and 300 ha at 2 give
    // (600 + 600) / 400 = 3.
    if (!script())
        return 0.0;
    double increment = 0.0;
    double area = 0.0;
    for (const auto& unit : script()->engine()->units()) {
        increment += unit->MAI() * unit->area();
        area += unit->area();
    }
    // With no units, or none with an area, the sum of areas is 0 and the division must not happen.
    return area > 0.0 ? increment / area : 0.0;
}

bool UnitObj::agentUpdate(const QString& what, const QString& how, const QString& when)
{
    const FMStand* stand = requireStand("unit.agentUpdate");
    return stand && guardedManagement([&] {
               const AgentUpdate update = parseUpdate(what, how, when);
               // The complaint quotes the script's own words, which is why the original texts are
               // passed along with the parsed update.
               if (const QString complaint = refusal(update, what, how, when); !complaint.isEmpty()) {
                   qCDebug(umoLog) << "unit.agentUpdate: invalid update:" << what << how << when;
                   ScriptCall("unit.agentUpdate").warn(complaint + "; nothing is updated");
                   return false;
               }
               stand->unit().agent().type().addAgentUpdate(update, stand->unit());
               qCDebug(umoLog) << "Unit::agentUpdate:" << update.dump();
               return true;
           });
}

void UnitObj::updateManagementPlan()
{
    // Without a context stand the request is dropped.
    if (const FMStand* stand = contextStand())
        stand->unit().requestPlan();
}

} // namespace UMO
