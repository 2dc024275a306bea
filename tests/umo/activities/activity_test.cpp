/*
 * Checks when an activity falls due, how a faulty definition or script is reported, and in which
 * order an activity's events fire. The schedule tests build a bare schedule from JavaScript and
 * query it directly, without simulating. The others put definitions into a ManagedProject, create
 * the model or run some years, and compare error messages, removal rows or the notes that the
 * scripts leave. A note reads "year:text", so one string shows both the timing and the order of
 * events. Stands start at age 40, so age 41 is reached in year 1 and age 43 in year 3.
 */
#include "umo/activities/schedule.h"
#include "umo/managed_project.h"

using testing::HasSubstr;

namespace {

UMO::Schedule scheduleOf(TestProject& project, const QString& definition)
{
    UMO::Schedule schedule;
    // The parentheses make JavaScript read "{min: 30}" as an object literal; without them the
    // braces would open a block. A plain number such as "40" passes through unchanged.
    schedule.setup(project.script("(" + definition + ")"));
    return schedule;
}

// Expects 0 before an activity is due, a value up to 1 while it may run, and -1 once its chance
// has passed. With `force` the value stays at 1 instead of dropping to -1.
TEST(Schedule, GivesTheProbabilityForAnAgeOrAYear)
{
    const struct
    {
        const char* definition;
        // Relative times are multiplied by U, so 0.3, 0.4 and 0.6 mean 30, 40 and 60, and age 55
        // gives (60 - 55) / (60 - 40) = 0.25. Without an optimum, 30 and 51 meet at 40, and age 35
        // gives (35 - 30) / (40 - 30) = 0.5. Absolute and repeating schedules look at the year
        // instead: (12 - 10) / (18 - 10) = 0.25 at either age, and year 12 is a hit for interval 5
        // from start 2, as 12 - 2 is a multiple of 5.
        std::vector<std::pair<double, double>> valueByAge; // in year 12, with U = 100
    } cases[] = {
        {"40", {{39, 0}, {39.5, 1}, {40.5, 1}, {41, -1}}},
        {"{opt: 40, force: true}", {{39, 0}, {90, 1}}},
        {"{min: 30, max: 51}", {{29, 0}, {30, 0}, {35, 0.5}, {40, 1}, {45, -1}, {60, -1}}},
        {"{min: 30, max: 50, force: true}", {{35, 0.5}, {45, 1}, {60, 1}}},
        {"{minRel: 0.3, optRel: 0.4, maxRel: 0.6}", {{29, 0}, {35, 0.5}, {40.4, 1}, {55, 0.25}, {61, -1}}},
        {"{minRel: 0.3, optRel: 0.4, maxRel: 0.6, force: true}", {{55, 0.25}, {60, 1}, {90, 1}}},
        {"{optRel: 0.4}", {{39, 0}, {40, 1}, {41, 0}}},
        {"{min: 10, opt: 18, max: 20, absolute: true}", {{0, 0.25}, {80, 0.25}}},
        {"{repeat: true, repeatInterval: 5, repeatStart: 2}", {{1, 1}}},
        {"{repeat: true, repeatInterval: 5}", {{10, 0}}},
        {"{repeat: true, repeatStart: 13}", {{13, 0}}},
    };
    TestProject project;
    for (const auto& [definition, valueByAge] : cases)
        for (const auto& [age, value] : valueByAge)
            EXPECT_NEAR(scheduleOf(project, definition).valueAt(12, age, 100), value, 1e-12)
                << definition << " " << age;
}

TEST(Schedule, KnowsItsEarliestBestAndLatestTime)
{
    // The times are the earliest, best and latest for a rotation of 80 years, so 0.25 becomes 20.
    // Fractions are dropped: 40.9 gives 40, and so does the midpoint of 30 and 51. The single
    // absolute optimum has no earliest or latest time and answers -1 for both.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"40.9", {40, 40, 40}},
        {"{min: 30, max: 51}", {30, 40, 51}},
        {"{minRel: 0.25, optRel: 0.5, maxRel: 0.75}", {20, 40, 60}},
        {"{optRel: 0.5}", {40, 40, 40}},
        {"{opt: 7, absolute: true}", {-1, 7, -1}},
        {"{repeat: true}", {1e8, -80, -1}},
    };
    TestProject project;
    for (const auto& [definition, times] : cases) {
        const UMO::Schedule s = scheduleOf(project, definition);
        EXPECT_EQ((std::vector{s.minValue(80), s.optimalValue(80), s.maxValue(80)}), times) << definition;
    }
}

TEST(Activities, AFaultyDefinitionEndsTheSetUpWithItsMessage)
{
    // The second text need only occur somewhere in the error, so the set-up may add its own
    // context around it.
    const std::pair<const char*, const char*> cases[] = {
        {"type: 'clearcut', schedule: 1", "the activity type 'clearcut' is not a valid type."},
        {"type: 'general'", "required key 'schedule' not found. In: setup activity"},
        {"type: 'general', schedule: 'soon'", "Invalid javascript object: soon"},
        {"type: 'general', schedule: {min: 30, max: 50, opt: 60}", "'opt' either missing or out of range"},
        {"type: 'general', schedule: {min: 30, opt: 40}", "min and max required"},
        {"type: 'general', schedule: {minRel: 0.8, maxRel: 1.2}", "neither 'opt' nor 'optRel' point can be derived"},
        {"type: 'general', schedule: {repeat: true, repeatInterval: 0}", "'repeatInterval' must be at least 1"},
        // JavaScript would read null as 0 and the text as NaN, and the activity would be due at once.
        {"type: 'general', schedule: {min: null, opt: 40, max: 50}", "the value of 'min' is null; give a number"},
        {"type: 'general', schedule: {min: 30, opt: 'soon', max: 50}",
         "the value of 'opt' is the text 'soon'; give a number"},
        {"type: 'general', schedule: 1, action: 3", "has not a callable javascript 'action'."},
        {"type: 'scheduled', schedule: 1", "activity a (of type 'scheduled') requires to have the 'onEvaluate' event."},
        {"type: 'planting'", "when Zarvo regeneration module is disabled."},
        {"type: 'thinning', schedule: 1", "invalid thinning type: undefined"},
        {"type: 'thinning', schedule: 1, thinning: 'fromBelow'", "No setup defined for thinning type"},
        {"type: 'thinning', schedule: 1, thinning: 'custom'", "required key 'classes' not found"},
        {"type: 'thinning', schedule: 1, thinning: 'custom', classes: 100", "the 'classes' is not an array."},
        {"type: 'thinning', schedule: 1, thinning: 'custom', classes: []", "'classes' has no elements."},
        {"type: 'thinning', schedule: 1, thinning: 'custom', classes: [30, 30]", "do not add up to 100"},
        {"type: 'thinning', schedule: 1, thinning: 'custom', targetVariable: 'x'", "invalid targetVariable: x"},
    };
    ManagedProject project;
    // tryCreate() replaces any earlier model, so a definition that failed leaves nothing behind
    // for the next case.
    for (const auto& [definition, message] : cases)
        EXPECT_THAT(project.define("a: {" + QByteArray(definition) + "}").tryCreate().toStdString(),
                    HasSubstr(message));
    // `U` stands beside the activity, so it cannot go through the loop, which wraps its text in
    // "a: {...}". The message counts from 1: the null in second place is "rotation length 2".
    EXPECT_THAT(project.define("U: [90, null, 110], a: {type: 'general', schedule: 1, action: function() {}}")
                    .tryCreate()
                    .toStdString(),
                HasSubstr("the rotation length 2 of 'U' is null; give a number"));
}

TEST(Activities, AFailingScriptEndsTheYearWithItsMessage)
{
    // These definitions pass the set-up and fail only when the stand is treated, so the model is
    // built with create() and the message is taken from tryRun(). Schedule 41 makes the activity
    // due in the very first year.
    const std::pair<const char*, const char*> cases[] = {
        {"type: 'general', action: () => { throw 'no'; }", "S1Y1: Javascript error in 'general' activity 'a': no"},
        {"type: 'general', action: () => 1, constraint: () => nothing", "constraint  (JS) for stand 1: ReferenceError"},
        {"type: 'general', action: () => 1, constraint: 'stand.x>1'", "in filter (expr: 'stand__x>1') for stand 1."},
        {"type: 'scheduled', onEvaluate: () => 1, onExecute: () => { throw 'no'; }",
         "S1Y1: Javascript error in event onExecute: no"},
        {"type: 'thinning', thinning: 'custom', classes: [100], targetValue: 120", "targetValue (0-100): 120"},
    };
    ManagedProject project;
    for (const auto& [definition, message] : cases) {
        project.define("a: {schedule: 41, " + QByteArray(definition) + "}").create();
        EXPECT_THAT(project.tryRun().toStdString(), HasSubstr(message));
    }
}

TEST(Activities, AGeneralActivityWaitsForAllItsConstraintsAndTellsHowItEnded)
{
    ManagedProject project;
    // Constraints are asked in order, and the first that fails ends the round. In year 1 the age
    // is 41, so 'asked' is not yet noted; in year 2 the script is asked, but `Globals.year - 2` is
    // 0; in year 3 all three pass. The middle one returns undefined, which does not count as a
    // refusal. `force` keeps the activity due after its age of 41. `onExecuted` is a `function`
    // because an arrow function would not get the activity as its `this`.
    project.define(R"(
        first: {type: 'general', schedule: {opt: 41, force: true}, label: 'mine',
                constraint: ['stand.absoluteAge > 41', () => { note('asked'); }, () => Globals.year - 2],
                action: () => { note('action'); return true; },
                onExecuted: function() { note(this.label); }, onExit: () => note('exit')},
        second: {type: 'general', schedule: 45, action: () => false,
                 onEnter: () => note('enter'), onCancel: () => note('cancel')})");
    project.run(6);
    // The second activity is entered in the year in which the first one exits, and waits until
    // year 5, when the stand is 45. Its action returns false, which leads to onCancel.
    EXPECT_EQ(project.notes(), "2:asked 3:asked 3:action 3:mine 3:exit 3:enter 5:cancel");
}

TEST(Activities, AScheduledHarvestMarksTreesFirstAndRemovesThemInItsBestYear)
{
    ManagedProject project;
    project.define(R"(cut: {type: 'scheduled', schedule: {min: 40, opt: 43, max: 50},
                            onEvaluate: () => { trees.loadAll(); note(trees.harvest('species=fasy')); return true; }})");
    // The evaluation comes in year 1, when the age of 41 already lies within 40 to 50. The 400
    // beeches are only marked then, and the rows show them leaving in year 3, at the optimum of
    // 43.
    project.run(4);
    EXPECT_EQ(project.notes(), "1:400");
    EXPECT_EQ(project.rows("select year, species, reason, count(*) from treeremoved group by 1, 2, 3"),
              Rows({{3, "fasy", 1, 400}}));
}

TEST(Activities, RemovalsInOnExecuteTakeEffectAtOnceAndAnEvaluationOfZeroCancels)
{
    ManagedProject project(2);
    // Stand 2 gets 0 from onEvaluate and is cancelled, while stand 1 goes on to onExecute. There
    // the second loadAll() finds 400 of 1000 trees, which shows that the 600 spruces were gone
    // before the script ended.
    project.define(R"(cut: {type: 'scheduled', schedule: 41, onEvaluate: () => stand.id == 1 ? 120 : 0,
                            onCancel: () => note('cancel' + stand.id),
                            onExecute: () => { trees.loadAll(); trees.harvest('species=piab'); note(trees.loadAll()); }})");
    project.run();
    EXPECT_EQ(project.notes(), "1:cancel2 1:400");
}

} // namespace
