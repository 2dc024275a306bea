/*
 * Turns a JavaScript definition into an ordered list of activities and runs the repeating ones on
 * stands. setup() clears the old programme, walks the definition recursively, creates an activity
 * for each part that describes one, and then sorts them and records their default flags.
 * Activities are owned separately from the list in use, so that scripts may redefine the programme
 * while it runs. The static functions at the end read and check single values of definitions.
 */
#include "umo/programmes/fm_stp.h"

#include "core/exception.h"
#include "core/script/script_arguments.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "scripting/script_global.h"
#include "umo/activities/act_salvage.h"
#include "umo/logging.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/whole_years.h"

#include <QJSValueIterator>

#include <algorithm>
#include <cmath>

namespace UMO {
namespace {

// The definition itself is level 0, so groups down to level 10 are read and a group inside those
// raises an error. This also ends the recursion for an object that contains itself.
constexpr int deepestGroupLevel = 10;

/// A value of a definition that must be a number. JavaScript would read null as 0 and a text such as "abc" as NaN,
/// which the programme would then go on with as 0.
QJSValue requireNumber(const QJSValue& value, const QString& what)
{
    if (std::isnan(ScriptCall::numberAsRead(value)))
        throw IException(QString("%1 is %2; give a number").arg(what, ScriptCall::describe(value)));
    return value;
}

/// The earliest time of an activity in a rotation of 100 years, by which programmes are ordered.
int nominalStart(const Activity* activity)
{
    return wholeYears(activity->schedule().minValue(100.0));
}

bool isSalvage(Activity& activity)
{
    return activity.standFlags().has(StandActivityFlags::FlagSalvage);
}

} // namespace

// Constructor and destructor are defined here, where Activity is a complete type, as its
// unique_ptrs need in order to destroy it.
FMSTP::FMSTP() = default;

FMSTP::~FMSTP() = default;

void FMSTP::clear()
{
    // Drops just the pointers; the activities themselves live on in m_ownedActivities.
    m_activities.clear();
    m_events.clear();
    m_defaultFlags.clear();
    m_salvage = nullptr;
    m_hasRepeatingActivities = false;
    m_options = 0;
    m_name.clear();
}

// The order matters: arranging needs the complete list of activities. If the definition raises an
// exception, the former programme is already gone and the new one is incomplete.
void FMSTP::setup(const QJSValue& definition, const QString& name)
{
    clear();
    m_name = name;
    parseDefinition(definition, 0);
    arrangeActivities();
    m_events.setup(definition, {"onInit"});
}

void FMSTP::parseDefinition(const QJSValue& object, int level)
{
    // An object with its own schedule is taken as a single activity, and its other properties are
    // not searched for groups.
    if (object.hasOwnProperty("schedule")) {
        setupActivity(object, "unnamed");
        return;
    }
    if (!object.isObject()) {
        qCDebug(umoSetupLog) << "FMSTP::setup: not a valid javascript object.";
        return;
    }

    for (QJSValueIterator property(object); property.next();) {
        const QString name = property.name();
        const QJSValue value = property.value();
        if (name == "U" && value.isArray()) {
            readRotationLengths(value);
        } else if (name == "options") {
            // Tested ahead of the type and group branches, so that an options object is stored
            // whole and not searched for activities.
            m_options = value;
        } else if (value.hasOwnProperty("type")) {
            // The property's name serves as the activity's name unless the definition has an "id".
            setupActivity(value, name);
        } else if (value.isObject() && !value.isCallable()) {
            // Functions and plain values are passed over here; "onInit", for instance, is read by
            // m_events in setup().
            if (WenkScript::verbose())
                qCDebug(umoSetupLog) << "entering" << name;
            if (level >= deepestGroupLevel)
                throw IException("setup of STP: too many nested levels (>=10) - check your syntax!");
            parseDefinition(value, level + 1);
        }
    }
}

void FMSTP::readRotationLengths(const QJSValue& array)
{
    // A wrong length is refused before a value is stored, so the loop can rely on three elements.
    if (array.property("length").toUInt() != m_rotationLengths.size())
        throw IException("STP: the 'U'-property needs to be an array with three elements!");
    for (quint32 i = 0; i < m_rotationLengths.size(); ++i)
        m_rotationLengths[i] =
            requireNumber(array.property(i), QString("the rotation length %1 of 'U'").arg(i + 1)).toInt();
}

void FMSTP::setupActivity(const QJSValue& definition, const QString& defaultName)
{
    const QString type = definition.property("type").toString();
    if (WenkScript::verbose())
        qCDebug(umoSetupLog) << "setting up activity of type" << type << "from JS";

    // Owned before its set-up and its script run, so that references taken by scripts stay valid.
    // It joins m_activities at the very end: an activity whose set-up raises an exception is not
    // listed, and onCreate does not yet find it there.
    Activity& activity = *m_ownedActivities.emplace_back(Activity::createActivity(type, this));
    activity.setName(valueFromJs(definition, "id", defaultName).toString());
    activity.setup(definition);
    // Has to precede onCreate, whose handler runs in the context of this activity. There is no
    // stand yet, hence the null pointer.
    WenkScript::setActivityContext(activity);
    activity.events().run("onCreate", nullptr);
    m_activities.push_back(&activity);
}

void FMSTP::arrangeActivities()
{
    // Stable, so that activities with the same start keep the order of the definition.
    std::stable_sort(m_activities.begin(), m_activities.end(),
                     [](const Activity* a, const Activity* b) { return nominalStart(a) < nominalStart(b); });

    m_defaultFlags.clear();
    for (Activity* activity : m_activities) {
        // The index is the position in both m_activities and m_defaultFlags, so the two lists must
        // be filled in the same order.
        activity->setIndex(int(m_defaultFlags.size()));
        m_defaultFlags.push_back(activity->standFlags());
        // The cast relies on the salvage flag being set on ActSalvage objects alone. Salvage does
        // not count as a repeating activity, because executeRepeatingActivities() runs it
        // separately.
        if (isSalvage(*activity))
            m_salvage = static_cast<ActSalvage*>(activity);
        else if (activity->schedule().repeat)
            m_hasRepeatingActivities = true;
    }
}

QStringList FMSTP::activityNames() const
{
    QStringList names;
    for (const Activity* activity : m_activities)
        names << activity->name();
    return names;
}

Activity* FMSTP::activity(const QString& name) const
{
    // The names are in the order of m_activities, so the index fits both. Of several activities
    // with the same name the first is returned.
    const int index = activityNames().indexOf(name);
    return index < 0 ? nullptr : m_activities[index];
}

int FMSTP::activityIndex(const Activity* activity) const
{
    const auto found = std::find(m_activities.begin(), m_activities.end(), activity);
    return found == m_activities.end() ? -1 : int(found - m_activities.begin());
}

int FMSTP::rotationLength(int rotationClass) const
{
    // Classes count from 1, the array from 0: with the default lengths class 1 gives 90 and class
    // 3 gives 110, while 0 and 4 give 0.
    return rotationClass >= 1 && rotationClass <= int(m_rotationLengths.size()) ? m_rotationLengths[rotationClass - 1]
                                                                                : 0;
}

bool FMSTP::executeRepeatingActivities(FMStand& stand)
{
    static const QString runSalvage = ActSalvage::runSalvageProperty;
    // Salvage runs first, either because timber was salvaged or because the stand's property asks
    // for it. It does not affect the returned value.
    if (m_salvage && (stand.salvagedVolume() > 0.0 || stand.property(runSalvage).toBool()))
        stand.executeActivity(*m_salvage);
    if (!m_hasRepeatingActivities)
        return false;

    bool executed = false;
    const std::vector<Activity*> activities = m_activities; // their scripts may redefine the programme
    for (Activity* activity : activities) {
        // Read anew for each activity, as the script of an earlier one may have changed the
        // stand's flags.
        const StandActivityFlags record = stand.flagsOf(*activity);
        if (!activity->schedule().repeat || isSalvage(*activity) || !record.has(StandActivityFlags::FlagActive) ||
            !record.has(StandActivityFlags::FlagEnabled))
            continue;
        if (stand.trace())
            qCDebug(umoLog) << "running repeating activity" << activity->name();
        // The compound assignment does not short-circuit, so later activities still run after one
        // has succeeded.
        executed |= stand.executeActivity(*activity);
    }
    return executed;
}

void FMSTP::evaluateDynamicExpressions(FMStand& stand)
{
    const std::vector<Activity*> activities = m_activities; // their scripts may redefine the programme
    for (Activity* activity : activities)
        if (stand.hasActivity(*activity))
            activity->checkEnabledIf(&stand);
}

QJSValue FMSTP::valueFromJs(const QJSValue& object, const QString& key, const QString& defaultText,
                            const QString& context)
{
    // With a context the lookup is made even for a missing key, so that it can raise the error;
    // the default text therefore counts only without a context.
    if (!context.isEmpty() || object.hasOwnProperty(key))
        return ScriptGlobal::objectValue(object, key, {}, context);
    return defaultText.isEmpty() ? QJSValue() : QJSValue(defaultText);
}

QJSValue FMSTP::numberFromJs(const QJSValue& object, const QString& key, const QString& defaultText)
{
    return requireNumber(valueFromJs(object, key, defaultText), QString("the value of '%1'").arg(key));
}

bool FMSTP::boolValueFromJs(const QJSValue& object, const QString& key, bool defaultValue, const QString& context)
{
    // Also called for a missing key, since a context must then raise an error. Without one the
    // result is undefined, which would read as false and hide a default of true; hence the second
    // test of the key.
    const QJSValue value = valueFromJs(object, key, {}, context);
    return object.hasOwnProperty(key) ? value.toBool() : defaultValue;
}

bool FMSTP::checkObjectProperties(const QJSValue& object, const QStringList& allowed, const QString& context)
{
    bool allKnown = true;
    for (QJSValueIterator property(object); property.next();) {
        // "length" is accepted without being listed. The loop goes on after an unknown property,
        // so that one call logs them all.
        if (allowed.contains(property.name()) || property.name() == "length")
            continue;
        qCDebug(umoLog) << "Syntax-warning: The javascript property" << property.name()
                        << "is not used! In:" << context;
        allKnown = false;
    }
    return allKnown;
}

QJSValue FMSTP::evaluateJS(const QJSValue& value, const QString& key)
{
    if (!value.isCallable())
        return value;
    // The function is called without arguments; the key serves just to tell the user which value
    // failed.
    const ScriptResult result = ScriptRunner::call(value);
    if (result.failed) {
        IException error(QString("Erron in evaluating Javascript expression: %1").arg(scriptErrorMessage(result)));
        error.add(QString("in the value of '%1'").arg(key));
        throw error;
    }
    return result.value;
}

QJSValue FMSTP::evaluateNumber(const QJSValue& value, const QString& key)
{
    return requireNumber(evaluateJS(value, key), QString("the value of '%1'").arg(key));
}

} // namespace UMO
