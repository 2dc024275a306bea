#pragma once

#include "umo/activities/stand_activity_flags.h"
#include "umo/lists/listed_stand.h"
#include "umo/logging.h"
#include "umo/stands/stand_state.h"

#include <QDebug>
#include <QJSValue>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace UMO {

class ActSalvage;
class FMSTP;
class FMUnit;

/// One managed stand of the stand map, owned by the engine: its state, its place in its treatment programme and the
/// account of its timber.
///
/// Whatever runs a script must expect it to initialise the stand anew, which replaces the flag records and drops the
/// tickets. So keep no reference to a record across a script, and look where the stand is before going on.
class FMStand final : public ListedStand
{
public:
    FMStand(FMUnit& unit, int id);

    int id() const override { return m_id; }
    int initialId() const { return m_initialId; } ///< of the stand from which this one was split off, else its own
    void setInitialId(int id) { m_initialId = id; }
    FMUnit& unit() const { return m_unit; }
    double area() const { return m_area; } ///< ha; 0 in the year in which the stand is split off
    void recalculateArea();

    // The state at the last reload (see StandState). The volume also follows the removals since then.
    /// Measures the trees, once a year unless forced, and leaves them in the script list "trees".
    void reload(bool force = false);
    /// Reloads many stands side by side, without touching the script list.
    static void reloadAll(const std::vector<FMStand*>& stands);
    double basalArea() const { return m_state.basalArea; }
    double age() const { return m_state.age; }
    double volume() const { return m_state.volume; }
    double stems() const { return m_state.stems; }
    double dbh() const { return m_state.dbh; }
    double height() const { return m_state.height; }
    double topHeight() const { return m_state.topHeight; }
    const std::vector<SpeciesShare>& species() const { return m_state.species; }
    double basalAreaOf(const QString& speciesId) const { return shareOf(speciesId).basalArea; }
    double relBasalAreaOf(const QString& speciesId) const { return shareOf(speciesId).relBasalArea; }
    int treeCountEstimate() const override { return int(stems() * m_area); }
    int lastUpdate() const { return m_lastUpdate; } ///< year of the last reload

    // The rotation.
    double U() const { return m_U; } ///< rotation length, years
    void setU(double years) { m_U = years; }
    int thinningIntensity() const { return m_thinningIntensity; } ///< 1 low, 2 medium, 3 high
    void setThinningIntensity(int intensity) { m_thinningIntensity = intensity; }
    int speciesComposition() const { return m_speciesComposition; }
    void setSpeciesComposition(int index) { m_speciesComposition = index; }
    double absoluteAge() const; ///< years since the rotation began
    void setAbsoluteAge(double age);
    int lastRotationAge() const { return m_lastRotationAge; }
    void newRotation();
    /// Closes a decade; returns the mean annual increment of the rotation.
    double calculateMAI();
    double decadalMAI() const { return m_increment.decadalMAI; }   ///< m³/ha/yr
    double rotationMAI() const { return m_increment.rotationMAI; } ///< m³/ha/yr

    // The programme.
    FMSTP* stp() const { return m_programme; } ///< null until the stand is given one
    /// Changes nothing else; initialize() must follow.
    void assignSTP(FMSTP& programme) { m_programme = &programme; }
    /// Also starts a new rotation, without a current activity.
    void setSTP(FMSTP& programme);
    /// Starts the programme afresh, with the activity that is due first.
    void initialize();

    // Flag records. For an activity that the stand does not have they give a blank scratch record.
    StandActivityFlags& flags(int activityIndex);
    StandActivityFlags& flagsOf(const Activity& activity);
    StandActivityFlags& currentFlags() { return flags(m_currentIndex); }
    bool hasActivity(const Activity& activity) const;
    bool simulatesRemovals() const override;

    // The activities.
    Activity* currentActivity() const; ///< null when there is none
    /// The yearly step of the current activity; true when it was executed or got a ticket.
    bool execute();
    /// The same step for another activity of the programme, after which the stand is where it was.
    bool executeActivity(const Activity& activity);
    /// Carries out a ticket's activity. It is the current one meanwhile, so that its own flags govern the removals.
    bool executeAsCurrent(Activity& activity);
    /// Ends an activity for this rotation. The stand moves on if it has been waiting for it.
    void finishActivity(const Activity& activity, bool cancel);
    /// Finishes the current activity and moves on to the next; false when there is no next one.
    bool afterExecution(bool cancel = false);
    /// Moves on from the current activity because a script has disabled it.
    void abandonCurrentActivity();
    int setToLatestForcedActivity();
    /// Extends the wait before the current activity is evaluated again to at least `years`.
    void sleep(int years);
    int sleepYears() const { return m_sleepYears; }
    int lastExecution() const { return m_lastExecution; } ///< year in which the last activity finished, or -1
    int yearsSinceLastExecution() const;
    QString lastActivityName() const; ///< empty when none has finished

    // Timber, m³.
    double scheduledHarvest() const { return m_scheduledHarvest; } ///< what the evaluated activity would remove
    void addScheduledHarvest(double volume) override { m_scheduledHarvest += volume; }
    double finalHarvest() const { return m_finalHarvest; }
    double thinningHarvest() const { return m_thinningHarvest; }
    double disturbedVolume() const { return m_disturbedVolume; }
    double salvagedVolume() const { return m_salvagedVolume; } ///< a part of the disturbed volume
    double totalHarvest() const { return m_finalHarvest + m_thinningHarvest + m_salvagedVolume; }
    void resetHarvests() { m_finalHarvest = m_thinningHarvest = 0.0; }
    void resetDisturbances() { m_disturbedVolume = m_salvagedVolume = 0.0; }
    void notifyTreeRemoval(Tree& tree, int reason);
    bool notifyBarkBeetleAttack(double generations, int infestedPixels);

    // Named values of scripts and of the agent data file.
    QJSValue property(const QString& name) const; ///< undefined when it was never set
    void setProperty(const QString& name, const QJSValue& value);

    // Logging.
    bool trace() const override { return m_trace; } ///< the property "trace"
    QString context() const override;               ///< such as "S12Y5:" for stand 12 in year 5
    /// Logs the context and the pieces if the stand is traced.
    template <class... Pieces>
    void logTrace(const Pieces&... pieces) const
    {
        if (m_trace && umoLog().isDebugEnabled())
            ((QMessageLogger().debug(umoLog()) << context()) << ... << pieces);
    }
    /// The details for the viewer.
    QStringList info() const;

private:
    /// What the mean annual increment is derived from; m³/ha and m³/ha/yr.
    struct Increment
    {
        double removedSinceMAI = 0.0;
        double removedInRotation = 0.0;
        double volumeAtLastMAI = 0.0;
        double decadalMAI = 0.0;
        double rotationMAI = 0.0;
    };

    /// Where a stand is in its programme. Differing positions tell that a script has moved it.
    using Position = std::pair<int, int>;
    Position position() const { return {m_initializationCount, m_currentIndex}; }

    SpeciesShare shareOf(const QString& speciesId) const;
    static int currentYear();
    bool needsReload() const;
    void measure(const std::vector<Tree*>& trees);
    void estimateHistory();
    ActSalvage* enabledSalvage();
    void bookDisturbance(Tree& tree, double volume);

    bool chooseFirstActivity();
    int nextActivityIndex() const;
    int yearsUntilEarliest(const Activity& activity) const;
    bool requestTicket(Activity& activity, double probability, double constraintValue);
    bool executeDirectly(Activity& activity);
    void moveToNextActivity(bool cancel);
    void restartAfterFinalHarvest();

    QStringList activityInfo() const;
    QStringList stateInfo() const;

    int m_id;
    int m_initialId;
    FMUnit& m_unit;
    FMSTP* m_programme = nullptr;
    double m_area = 0.0;
    StandState m_state;
    int m_lastUpdate = -1;

    double m_U = 0.0;
    int m_speciesComposition = -1;
    int m_thinningIntensity = -1;
    int m_rotationStartYear = 0;
    int m_lastRotationAge = -1;
    Increment m_increment;

    double m_scheduledHarvest = 0.0;
    double m_finalHarvest = 0.0;
    double m_thinningHarvest = 0.0;
    double m_disturbedVolume = 0.0;
    double m_salvagedVolume = 0.0;

    std::vector<StandActivityFlags> m_flags;
    StandActivityFlags m_scratchFlags;
    int m_initializationCount = 0;
    int m_currentIndex = -1;
    bool m_isFinishing = false; ///< the closing events of the current activity are running
    int m_sleepYears = 0;
    int m_lastExecution = -1;
    const Activity* m_lastActivity = nullptr;

    std::map<QString, QJSValue> m_properties;
    bool m_trace = false;
    std::optional<int> m_contextYear;
};

} // namespace UMO
