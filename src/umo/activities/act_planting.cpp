/*
 * Turns script definitions into planting items and runs them on a stand. An activity reads its
 * items once in its setup and runs them in order at each execution, whereas a single item can also
 * be set up and run at once from a script call. Both ways need the regeneration module.
 */
#include "umo/activities/act_planting.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "model/species/species.h"
#include "scripting/script_support.h"
#include "umo/info_group.h"
#include "umo/logging.h"
#include "umo/programmes/fm_stp.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

namespace {

void requireRegeneration()
{
    if (!GlobalSettings::instance().model()->saplings())
        throw IException("Cannot set up planting acitivities when Zarvo regeneration module is disabled.");
}

} // namespace

void ActPlanting::setup(const QJSValue& definition)
{
    requireRegeneration();
    Activity::setup(definition);

    const QString context = "setup of planting activity:" + name();
    const QJSValue items = FMSTP::valueFromJs(definition, "items");
    // A repeated setup replaces the items instead of adding to them.
    m_plantingItems.clear();
    // Without an "items" object the definition itself is the one item. A function also counts as
    // an object in Javascript and has to be ruled out separately.
    if (!items.isObject() || items.isCallable()) {
        addItem(definition, context);
        return;
    }
    for (const auto& [key, item] : elementsOf(items)) {
        qDebug() << key << ": " << WenkScript::valueText(item);
        addItem(item, context + "; " + key);
    }
}

void ActPlanting::addItem(const QJSValue& definition, const QString& context)
{
    static const QStringList keys =
        knownKeys({"species", "fraction", "height", "age", "clear", "pattern", "spacing", "offset", "random", "n"});
    FMSTP::checkObjectProperties(definition, keys, context);
    m_plantingItems.emplace_back().setup(definition, ScriptCall("Planting-activity"));
}

bool ActPlanting::execute(FMStand* stand)
{
    constexpr double slowPlanting = 1000.0; // ms
    stand->logTrace("execute of planting activity....");
    const DebugTimer timer("UMO:ActPlanting:execute");
    for (const PlantingItem& item : m_plantingItems) {
        // Only items with script functions need to know the stand as context, and it must be set
        // before they run.
        if (item.callsScript())
            WenkScript::setExecutionContext(stand);
        item.run(stand);
        // The timer runs on over all items, so the time is that of the activity so far: once it
        // exceeds a second, every later item is logged too, even a quick one.
        if (timer.elapsed() > slowPlanting)
            qDebug() << "ActPlanting >1sec: stand species #" << stand->id() << item.species->id() << int(item.clear)
                     << item.n.toString() << item.fraction.toString() << "elapsed (ms):" << timer.elapsed();
    }
    return true;
}

QStringList ActPlanting::info() const
{
    QStringList lines = Activity::info();
    for (const PlantingItem& item : m_plantingItems)
        lines << infoGroup(item.info());
    return lines;
}

void ActPlanting::runSinglePlantingItem(FMStand* stand, const QJSValue& definition, const ScriptCall& call)
{
    // Ends quietly before the definition is looked at, so a wrong definition goes unreported
    // without a stand.
    if (!stand)
        return;
    if (!definition.isObject())
        call.refuse("the planting item", ScriptCall::describe(definition),
                    "an object such as {species: 'piab', fraction: 0.5}");
    if (WenkScript::verbose())
        qCDebug(umoLog) << "run Single Planting Item for Stand" << stand->id();
    const DebugTimer timer("UMO:runSinglePlantingItem");
    // The item lives only for this call, and no activity keeps it.
    PlantingItem item;
    // A definition that an activity could not be set up with, or a function of it that gives no number, is the
    // script's mistake here, which its `try` may catch.
    try {
        requireRegeneration();
        item.setup(definition, call);
        item.run(stand);
    } catch (const ScriptCallError&) {
        // Errors that already are script call errors pass unchanged; other exceptions are reported
        // through the call with their message.
        throw;
    } catch (const IException& error) {
        call.fail(error.message());
    }
}

} // namespace UMO
