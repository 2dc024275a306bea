/*
 * Drives the scheduler through whole runs of small projects, and the harvest plan on its own with
 * tickets made by hand. Scripted activities write notes of the form year:text, so an expected
 * string shows both when a ticket ran and in which order. The projects differ in schedule, planned
 * volume and scheduler options, which decide whether a ticket runs, waits, is cancelled or is
 * dropped.
 */
#include "umo/managed_project.h"
#include "umo/scheduler/harvest_plan.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A harvest that plans `volume` m³, notes its stand when it is executed, and removes nothing.
QByteArray harvest(const QByteArray& schedule, const QByteArray& volume, const QByteArray& furtherKeys = {})
{
    // `volume` is pasted in as a JavaScript expression, so it may depend on the stand, as in
    // "stand.id > 2 ? 1e6 : 1".
    return "cut: {type: 'scheduled', schedule: " + schedule + ", onEvaluate: () => " + volume +
           ", onExecute: () => note(stand.id), onCancel: () => note('cancel' + stand.id), " + furtherKeys + "}";
}

// The stands are 41 in year 1, so the ticket is due at once. With force it stays valid in later
// years, where a plain "41" would be cancelled in year 2.
const QByteArray overdue = "{opt: 41, force: true}";
const QByteArray finalHarvest = "onCreate: () => { activity.finalHarvest = true; }";

// Stands file their tickets from east to west.

TEST(Scheduler, TheAbsoluteLimitIsTestedBeforeEachTicketAndExpiredTicketsAreDropped)
{
    ManagedProject project(4);
    // Nothing is removed, so the planned 60 count: before stand 4 the sum is 0, before stand 3 it
    // is 60, and before stand 2 it is 120, which exceeds 100 and ends the year.
    project.define(harvest(overdue, "60"), "{enabled: false, maxAbsoluteHarvest: 100}").run(2);
    EXPECT_EQ(project.notes(), "1:4 1:3 2:2 2:1");

    // A limit of 0 still lets the first ticket run, since 0 does not exceed 0. Without force the
    // other three expire in year 2.
    project.define(harvest("41", "60"), "{enabled: false, maxAbsoluteHarvest: 0}").create();
    project.run(2);
    EXPECT_EQ(project.notes(), "1:4 2:cancel3 2:cancel2 2:cancel1");
}

TEST(Scheduler, ATicketWaitsForItsOptimalYearAlsoInAnAbsoluteSchedule)
{
    ManagedProject project;
    // Both schedules have their optimum in year 5: the first by age, 40 + 5 = 45, the second by
    // calendar year.
    for (const char* schedule : {"{min: 41, opt: 45, max: 50}", "{min: 1, opt: 5, max: 10, absolute: true}"}) {
        project.define(harvest(schedule, "10")).create();
        project.run(6);
        EXPECT_EQ(project.notes(), "5:1") << schedule;
    }
}

TEST(Scheduler, AFinalHarvestLocksThoseOfItsNeighboursForSevenYears)
{
    ManagedProject project(4);
    // Stand 4 locks stand 3, so stand 2 is free to run and locks stand 1 as well. The locks end in
    // year 1 + 7 = 8; force keeps the waiting tickets alive until then.
    project.define(harvest(overdue, "10", finalHarvest)).run(8);
    EXPECT_EQ(project.notes(), "1:4 1:2 8:3 8:1");
}

TEST(Scheduler, SkipsFiveTicketsThatExceedTheHarvestLevelAndStopsAtTheSixth)
{
    // The activity is due in one year only, so the plan cannot move it.
    ManagedProject project(7);
    const QByteArray once = "{opt: 1, absolute: true}";
    // Stands 7 to 3 are the five skipped tickets, after which 2 and 1 still run. In the second
    // round stand 2 is the sixth, so stand 1 is not reached although its own volume is small.
    project.define(harvest(once, "stand.id > 2 ? 1e6 : 1"), "{}").run();
    EXPECT_EQ(project.notes(), "1:2 1:1");

    project.define(harvest(once, "stand.id > 1 ? 1e6 : 1"), "{}").create();
    project.run();
    EXPECT_EQ(project.notes(), "");
}

TEST(Scheduler, StopsWhenTheRealizedHarvestExceedsTheLevel)
{
    ManagedProject project(3);
    // The planned volume of 1 is too small to be skipped; it is the felling of the whole of stand
    // 3 that stops stands 2 and 1.
    project.define("cut: {type: 'scheduled', schedule: {opt: 1, absolute: true}, onEvaluate: () => 1, "
                   "onExecute: () => { note(stand.id); trees.loadAll(); trees.harvest(); }}",
                   "{}");
    project.run();
    EXPECT_EQ(project.notes(), "1:3");
}

TEST(Scheduler, AnActivityMayRemoveItsOwnTicketAndThoseOfOthers)
{
    ManagedProject project(3);
    // Stand 3 resets itself and stand 2 to age 5 while its own ticket is executing. Its onExecuted
    // is therefore not called, stand 2 does not run, and neither comes near 41 again in two years.
    project.define(R"(cut: {type: 'scheduled', schedule: 41, onEvaluate: () => 1, onExecuted: () => note('done'),
        onExecute: () => {
            note(stand.id);
            if (stand.id == 3)
                for (const id of [3, 2]) { fmengine.standId = id; stand.absoluteAge = 5; stand.reset(); }
        }})");
    project.run(2);
    EXPECT_EQ(project.notes(), "1:3 1:1 1:done");
}

TEST(Scheduler, ARepeatingTicketRunsUnderItsOwnFlagsAndLeavesTheCurrentActivityAlone)
{
    ManagedProject project;
    // The final harvest is the stand's current activity while tend repeats in years 2 and 4, yet
    // tend's volume must be booked as thinning and `last` must still run at 45.
    project.define(R"(
        last: {type: 'general', schedule: 45, action: () => note('last'), onCreate: () => { activity.finalHarvest = true; }},
        tend: {type: 'thinning', thinning: 'custom', classes: [100], targetValue: 10,
               schedule: {repeat: true, repeatInterval: 2, repeatStart: 2}})");
    project.run(5);
    EXPECT_THAT(project.numbers("select year from umoStandRemoval where volumeThinning > 0"), ElementsAre(2, 4));
    EXPECT_EQ(project.notes(), "5:last");
}

TEST(Scheduler, FaultyOptionsAreRefused)
{
    ManagedProject project;
    for (const QByteArray option : {"useSustainableHarvest: 2", "scheduleRebounceDuration: 0", "deviationDecayRate: 1"})
        EXPECT_THAT(project.define(harvest("41", "1"), "{" + option + "}").tryCreate().toStdString(),
                    HasSubstr("value for '" + option.split(':').front().toStdString()));
    // A null gets a message of its own, not the one for a value out of range.
    EXPECT_THAT(project.define(harvest("41", "1"), "{maxHarvestLevel: null}").tryCreate().toStdString(),
                HasSubstr("the value of 'maxHarvestLevel' is null; give a number"));
}

TEST(HarvestPlan, MovesTicketsToTheNearestYearsInWhichTheyMayRun)
{
    std::vector<UMO::SchedulerItem> tickets(12);
    for (UMO::SchedulerItem& ticket : tickets) {
        ticket.harvest = 100;
        ticket.optimalYear = 103;
    }
    // The ticket lands in 110 itself, so the ban covers the years before forbiddenTo.
    tickets[10].forbiddenTo = 110;
    tickets[11].optimalYear = 120; // beyond the horizon

    UMO::HarvestPlan plan(100, 0);
    // The plan works on the tickets themselves, as their scheduledYear is read below, so the
    // vector must keep its size from here on.
    for (UMO::SchedulerItem& ticket : tickets)
        plan.add(ticket);
    // Ten tickets want 103. Two of 100 m³ make 200, the first sum above 150, so they spread in
    // pairs over 103, 104, 101, 105 and 100, passing over the barred 102.
    plan.spread(150, [](const UMO::SchedulerItem&, int year) { return year != 102; });

    // A year takes tickets until it exceeds 150 m³, and gives none away that would leave it below that.
    std::map<int, int> ticketsByYear;
    for (const UMO::SchedulerItem& ticket : tickets)
        ++ticketsByYear[ticket.scheduledYear];
    EXPECT_EQ(ticketsByYear,
              (std::map<int, int>{{100, 2}, {101, 2}, {103, 2}, {104, 2}, {105, 2}, {110, 1}, {120, 1}}));
}

} // namespace
