// The way of a stand through its treatment programme. Every event, condition and action is a script that may send the
// stand somewhere else, which is why each step looks where it is before it takes the next.

#include "umo/stands/fm_stand.h"

#include "core/exception.h"
#include "umo/activities/activity.h"
#include "umo/agents/agent.h"
#include "umo/agents/agent_type.h"
#include "umo/agents/fm_unit.h"
#include "umo/programmes/fm_stp.h"
#include "umo/scheduler/scheduler.h"
#include "umo/script/wenk_script.h"
#include "umo/stands/whole_years.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace UMO {
namespace {

using Flags = StandActivityFlags;

constexpr double negligibleProbability = 0.00001;

/// Does what `step` does for `activity` on `stand`; an error that ends it names both.
template <class Step>
auto inActivity(const Activity& activity, const FMStand& stand, const Step& step)
{
    // The error is passed on as the same object, so nested steps each add their own line to it.
    try {
        return step();
    } catch (IException& error) {
        error.add(QString("in the activity '%1' of the stand %2").arg(activity.name()).arg(stand.id()));
        throw;
    }
}

} // namespace

StandActivityFlags& FMStand::flags(int activityIndex)
{
    if (activityIndex >= 0 && activityIndex < int(m_flags.size()))
        return m_flags[activityIndex];
    // All callers share this one record and each call blanks it, so nothing written to it lasts.
    return m_scratchFlags = {};
}

StandActivityFlags& FMStand::flagsOf(const Activity& activity)
{
    return flags(hasActivity(activity) ? activity.index() : -1);
}

bool FMStand::hasActivity(const Activity& activity) const
{
    // The index alone is not enough, since an activity of another programme may have the same one.
    // The pointer settles it.
    return activity.index() < int(m_flags.size()) && m_flags[activity.index()].activity == &activity;
}

Activity* FMStand::currentActivity() const
{
    return m_currentIndex >= 0 && m_currentIndex < int(m_flags.size()) ? m_flags[m_currentIndex].activity : nullptr;
}

bool FMStand::simulatesRemovals() const
{
    // The test for a current activity must come first, as it guards the index into the records.
    return currentActivity() && m_flags[m_currentIndex].has(Flags::FlagUseScheduler) &&
           m_flags[m_currentIndex].has(Flags::FlagSimulate);
}

QString FMStand::lastActivityName() const
{
    return m_lastActivity ? m_lastActivity->name() : QString();
}

void FMStand::sleep(int years)
{
    // A wait can only be lengthened here: 3 followed by 1 stays 3. Where it must be cut short, the
    // field is set directly.
    m_sleepYears = std::max(m_sleepYears, years);
}

void FMStand::setSTP(FMSTP& programme)
{
    assignSTP(programme);
    newRotation();
    m_currentIndex = -1;
}

void FMStand::initialize()
{
    if (!m_programme)
        throw IException(QString("FMStand::initialize, no valid STP for stand %1").arg(m_id));

    // Tickets are filed with the address of a flag record, so they must go before the records are
    // replaced below.
    m_unit.scheduler().removeTicketsOf(this);
    // A script run from here may call initialize() again. The count then differs from this copy,
    // and the outer call stops instead of undoing the work of the inner one.
    const int thisInitialization = ++m_initializationCount;
    m_flags = m_programme->defaultFlags();
    m_currentIndex = -1;
    m_isFinishing = false;
    m_lastActivity = nullptr;
    m_sleepYears = 0;
    m_contextYear = currentYear();

    // The history is estimated from the measured age and volume, and the choice of the first
    // activity needs the start year found by that estimate.
    reload();
    estimateHistory();
    if (!chooseFirstActivity())
        return;

    m_programme->events().run("onInit", this);
    const Activity* first = currentActivity();
    // Only the count is compared, not the whole position: "onInit" may choose another activity,
    // and it is that one which is entered.
    if (m_initializationCount != thisInitialization || !first)
        return;
    const Position start = position();
    inActivity(*first, *this, [&] { first->events().run("onEnter", this); });
    // executeActivity() sets the wait aside for this step and restores it, and takes back the year
    // that execute() adds to the age.
    if (position() == start && currentFlags().has(Flags::FlagUseScheduler))
        executeActivity(*first); // files its ticket
}

/// Lets every activity adapt to the stand, and sleeps until the one that is due first. False when a script has
/// initialised the stand anew in the meantime.
bool FMStand::chooseFirstActivity()
{
    constexpr int never = 100000;
    const int thisInitialization = m_initializationCount;
    int shortestWait = never;
    for (int index = 0; index < int(m_flags.size()); ++index) {
        const Activity& activity = *m_flags[index].activity;
        WenkScript::setActivityContext(*this, index);
        activity.events().run("onSetup", nullptr);
        // Must be tested before the records are touched again, since the loop would otherwise go
        // on over the new set.
        if (m_initializationCount != thisInitialization)
            return false;

        Flags& record = m_flags[index];
        const Schedule& schedule = activity.schedule();
        // Repeating activities are passed over here, but setToLatestForcedActivity() may still
        // pick one.
        if (!record.has(Flags::FlagEnabled) || !record.has(Flags::FlagActive) || schedule.repeat)
            continue;
        // With a latest age of 80, a stand aged 90 has missed its chance, and the activity is
        // switched off for this rotation. Schedules in absolute years are not compared with the
        // age.
        if (!schedule.absolute && absoluteAge() > wholeYears(schedule.maxValue(m_U))) {
            record.clear(Flags::FlagActive);
        } else if (const int wait = yearsUntilEarliest(activity); wait < shortestWait) {
            // Waits of 12, 5 and -3 leave first 12, then 5, then 0, with the third activity
            // chosen. The wait is cut off at 0 because an open window needs no sleep.
            shortestWait = std::max(wait, 0);
            m_currentIndex = index;
        }
    }

    if (!currentActivity())
        setToLatestForcedActivity();
    // Without this test a stand that fell back on a forced activity would sleep for 100000 years.
    if (shortestWait < never)
        sleep(shortestWait);
    return true;
}

/// Negative when the activity's window has already opened.
int FMStand::yearsUntilEarliest(const Activity& activity) const
{
    const Schedule& schedule = activity.schedule();
    return schedule.yearsUntil(schedule.minValue(m_U), *this);
}

int FMStand::setToLatestForcedActivity()
{
    // Searches from the end and does not ask whether the activity is still active, so one that is
    // already finished can be chosen again. If none fits, the index stays as it was, possibly -1.
    for (int index = int(m_flags.size()) - 1; index >= 0; --index)
        if (m_flags[index].has(Flags::FlagEnabled) && m_flags[index].activity->schedule().force)
            return m_currentIndex = index;
    qCDebug(umoLog) << context() << "Warning: setToLatestForcedActivity(): no valid activity found!";
    return m_currentIndex;
}

bool FMStand::execute()
{
    // Counted on sleeping years too, since the trees are not measured then.
    m_state.age += 1.0;
    // A wait of 3 skips two calls and lets the third go on; waits of 1 and 0 both let this call go
    // on.
    if (m_sleepYears > 0 && --m_sleepYears > 0)
        return false;
    m_contextYear = currentYear();

    Activity* activity = currentActivity();
    if (!activity) {
        logTrace("*** No action - no currently active activity ***");
        return false;
    }
    logTrace("*** start evaluate activity:", activity->name());
    if (currentFlags().has(Flags::FlagInScheduler)) {
        logTrace("*** No action - stand in the scheduler. ***");
        return false;
    }

    const double probability =
        inActivity(*activity, *this, [&] { return activity->scheduleProbability(this, currentYear()); });
    if (probability == Schedule::expired) {
        logTrace("*** Activity expired. ***");
        finishActivity(*activity, /*cancel=*/true);
        return false;
    }
    // The lower bound lets negative values through; of these only the one for an expired schedule
    // has been dealt with above.
    if (probability >= 0.0 && probability < negligibleProbability) {
        logTrace("*** No action - Schedule probability 0. ***");
        return false;
    }

    // Measured only now, so that stands turned away by their schedule cost no reload, and before
    // the constraints, which may look at the state.
    reload();
    const Position start = position();
    const double constraintValue = inActivity(*activity, *this, [&] { return activity->constraintValue(this); });
    if (constraintValue == 0.0) {
        logTrace("*** No action - Constraints preventing execution. ***");
        return false;
    }
    // The constraint's script has moved the stand, so the activity at hand may no longer be the
    // current one.
    if (position() != start)
        return false;

    // The evaluation adds to this sum through addScheduledHarvest(), so it must start from zero.
    m_scheduledHarvest = 0.0;
    return currentFlags().has(Flags::FlagUseScheduler) ? requestTicket(*activity, probability, constraintValue)
                                                       : executeDirectly(*activity);
}

bool FMStand::requestTicket(Activity& activity, double probability, double constraintValue)
{
    logTrace("adding ticket for execution.");
    const Position start = position();
    const bool wanted = inActivity(activity, *this, [&] { return activity.evaluate(this); });
    logTrace("evaluated stand. add a ticket:", wanted);
    // After a move currentFlags() would be the record of another activity, and the ticket would be
    // filed for the wrong one.
    if (position() != start)
        return wanted;

    if (wanted)
        m_unit.scheduler().addTicket(this, &currentFlags(), probability, constraintValue);
    else
        finishActivity(activity, /*cancel=*/true);
    return wanted;
}

bool FMStand::executeDirectly(Activity& activity)
{
    logTrace("executing activty", activity.name());
    const Position start = position();
    const bool executed = inActivity(activity, *this, [&] { return activity.execute(this); });
    // A repeating activity stays current and comes up again next time. Any other is finished, and
    // a failed one runs "onCancel" instead of "onExecuted".
    if (position() == start && !activity.schedule().repeat)
        finishActivity(activity, /*cancel=*/!executed);
    return executed;
}

bool FMStand::executeActivity(const Activity& activity)
{
    if (!hasActivity(activity))
        return false;
    const int thisInitialization = m_initializationCount;
    // The wait is set to 0 as well, or execute() would merely count it down and return.
    const int interruptedIndex = std::exchange(m_currentIndex, activity.index());
    const int interruptedSleep = std::exchange(m_sleepYears, 0);

    const bool executed = execute();
    m_state.age -= 1.0; // no year has passed
    // After a new initialisation the saved index and wait belong to the old set of records and
    // must not be put back. Otherwise they also undo any move that execute() made.
    if (m_initializationCount == thisInitialization) {
        m_currentIndex = interruptedIndex;
        m_sleepYears = interruptedSleep;
    }
    return executed;
}

bool FMStand::executeAsCurrent(Activity& activity)
{
    const auto execute = [&] { return inActivity(activity, *this, [&] { return activity.execute(this); }); };
    // Nothing is put back in this case, so a move made by the activity's script lasts.
    if (currentActivity() == &activity)
        return execute();

    const int thisInitialization = m_initializationCount;
    const int interruptedIndex = std::exchange(m_currentIndex, activity.index());
    const bool executed = execute();
    if (m_initializationCount == thisInitialization)
        m_currentIndex = interruptedIndex;
    return executed;
}

void FMStand::finishActivity(const Activity& activity, bool cancel)
{
    // For an activity the stand does not have, this clears the scratch record and so changes
    // nothing.
    flagsOf(activity).clear(Flags::FlagActive);
    if (currentActivity() == &activity)
        afterExecution(cancel);
}

void FMStand::abandonCurrentActivity()
{
    // The closing events may themselves disable the activity. Without this test that would start a
    // second move inside the first.
    if (m_isFinishing || !currentActivity())
        return;
    const QString abandoned = currentActivity()->name();
    if (!afterExecution(/*cancel=*/true)) {
        setToLatestForcedActivity();
        qCDebug(umoLog) << context()
                        << "No valid activity found - forced execution of the latest activity with force=true.";
    }
    qCDebug(umoLog) << context() << "disabled currently active activity " << abandoned
                    << ", new next activty:" << (currentActivity() ? currentActivity()->name() : "*** no activity ***");
}

bool FMStand::afterExecution(bool cancel)
{
    if (currentActivity()) {
        // Put back on leaving the block, also when a script ends with an error, so that the stand
        // can still be moved later.
        const QScopedValueRollback finishing(m_isFinishing, true);
        moveToNextActivity(cancel);
    }
    return currentActivity() != nullptr;
}

void FMStand::moveToNextActivity(bool cancel)
{
    const Activity& finished = *currentActivity();
    const Position start = position();
    // Each event is skipped once an earlier script has moved the stand, so a single move ends the
    // whole chain.
    const auto runEvent = [&](const Activity& activity, const char* event) {
        if (position() == start)
            inActivity(activity, *this, [&] { activity.events().run(event, this); });
    };

    // This and the restart come before the choice of the next activity, because that choice
    // depends on the rotation length and on the active flags, which they can change.
    m_unit.agent().type().agentUpdateForStand(*this, finished.name(), -1);
    if (position() == start && currentFlags().has(Flags::FlagFinalHarvest))
        restartAfterFinalHarvest();

    const int nextIndex = nextActivityIndex();
    // Index -1 leads to the blank scratch record, which stands for no next activity.
    const Activity* next = flags(nextIndex).activity;
    runEvent(finished, cancel ? "onCancel" : "onExecuted");
    // An activity may follow itself, for example when it is the only one left after a final
    // harvest. It is then neither left nor entered.
    if (next != &finished) {
        runEvent(finished, "onExit");
        if (next)
            runEvent(*next, "onEnter");
    }
    if (position() != start)
        return;

    m_lastActivity = &finished;
    // Changed only after the events, so while "onEnter" of the next activity runs, the finished
    // one is still the current one.
    m_currentIndex = nextIndex;
    // A wait of 5 years asks for 4 years of sleep; a wait of 1 or less adds none.
    if (next)
        sleep(yearsUntilEarliest(*next) - 1);
    else if (WenkScript::verbose())
        qCDebug(umoLog) << context() << "no activity found to execute next!";
    m_scheduledHarvest = 0.0;
    m_lastExecution = currentYear();
}

void FMStand::restartAfterFinalHarvest()
{
    // Gives back the activities finished in the old rotation, but those that a script has disabled
    // stay out.
    for (Flags& record : m_flags)
        if (record.has(Flags::FlagEnabled))
            record.set(Flags::FlagActive);
    newRotation();
    reload();
}

/// Of the activities that are still to be done, the one with the earliest time; -1 when there is none.
int FMStand::nextActivityIndex() const
{
    int earliestTime = 10000000; // repeating activities lie beyond
    int next = -1;
    for (int index = 0; index < int(m_flags.size()); ++index) {
        const Flags& record = m_flags[index];
        if (!record.has(Flags::FlagEnabled) || !record.has(Flags::FlagActive) || record.has(Flags::FlagOutOfSequence))
            continue;
        // The earliest times are compared as they are, without regard to the present age. For 40,
        // 25 and 25 the result is index 1, as a tie goes to the activity listed first.
        if (const int time = wholeYears(record.activity->schedule().minValue(m_U)); time < earliestTime) {
            earliestTime = time;
            next = index;
        }
    }
    return next;
}

} // namespace UMO
