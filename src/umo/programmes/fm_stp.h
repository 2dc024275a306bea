#pragma once

#include "umo/activities/events.h"
#include "umo/activities/stand_activity_flags.h"

#include <QJSValue>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace UMO {

class ActSalvage;
class FMStand;

/// A stand treatment programme: the activities of a rotation, as the management script defines them. The engine owns
/// it; all stands that follow it share its activities.
class FMSTP
{
public:
    FMSTP();
    ~FMSTP();

    /// Builds the programme, in place of what it held. Raises IException for a faulty definition.
    void setup(const QJSValue& definition, const QString& name);
    /// Forgets all but the rotation lengths.
    void clear();

    const QString& name() const { return m_name; }
    /// By their earliest time; repeating ones come last.
    const std::vector<Activity*>& activities() const { return m_activities; }
    QStringList activityNames() const;
    Activity* activity(const QString& name) const;     ///< null when there is none
    int activityIndex(const Activity* activity) const; ///< -1 when it is not one of this programme
    /// The activities' own records as they were at the end of the set-up.
    const std::vector<StandActivityFlags>& defaultFlags() const { return m_defaultFlags; }
    ActSalvage* salvageActivity() const { return m_salvage; } ///< null when there is none
    /// Years, for the classes 1 (short), 2 and 3 (long); 0 for any other.
    int rotationLength(int rotationClass) const;
    const QJSValue& options() const { return m_options; }
    const Events& events() const { return m_events; }

    /// Salvages if need be and runs the repeating activities; true when one of those was executed.
    bool executeRepeatingActivities(FMStand& stand);
    /// Enables and disables the activities on a stand by their "enabledIf" conditions.
    void evaluateDynamicExpressions(FMStand& stand);

    // Reading definitions. With a `context`, which names the definition for the user, a missing key raises IException.

    /// The own property `key`; else `defaultText` as a string, or undefined if that is empty.
    static QJSValue valueFromJs(const QJSValue& object, const QString& key, const QString& defaultText = {},
                                const QString& context = {});
    /// Like valueFromJs, for a key whose value must be a number (or a text that is one): null, NaN or a text such as
    /// "abc", which would be read as 0, raise IException naming the key and its value.
    static QJSValue numberFromJs(const QJSValue& object, const QString& key, const QString& defaultText);
    static bool boolValueFromJs(const QJSValue& object, const QString& key, bool defaultValue,
                                const QString& context = {});
    /// Logs the properties that are not `allowed`; true when there are none.
    static bool checkObjectProperties(const QJSValue& object, const QStringList& allowed, const QString& context);
    /// The result of a function, or any other value itself. An error of the function raises IException.
    static QJSValue evaluateJS(const QJSValue& value, const QString& key);
    /// Like evaluateJS, for a key whose value must be a number: a function's result too, since null, NaN or a text
    /// such as "abc" would be read as 0 or as no number at all, raises IException naming the key and the value.
    static QJSValue evaluateNumber(const QJSValue& value, const QString& key);

private:
    void parseDefinition(const QJSValue& object, int level);
    void readRotationLengths(const QJSValue& array);
    void setupActivity(const QJSValue& definition, const QString& defaultName);
    void arrangeActivities();

    QString m_name;
    Events m_events;
    bool m_hasRepeatingActivities = false;
    /// Also those of earlier definitions, which running scripts and script objects may still refer to.
    std::vector<std::unique_ptr<Activity>> m_ownedActivities;
    std::vector<Activity*> m_activities;
    std::vector<StandActivityFlags> m_defaultFlags;
    ActSalvage* m_salvage = nullptr;
    std::array<int, 3> m_rotationLengths{90, 100, 110};
    QJSValue m_options{0};
};

} // namespace UMO
