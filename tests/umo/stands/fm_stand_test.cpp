/*
 * Checks a managed stand from its measurements to its life under a programme: how it derives
 * figures from its trees, when it moves from one activity to the next, how scripts may redirect
 * it, and what it shows to the viewer. Programmes are put together from JavaScript text, and their
 * activities leave notes of the form year:name, so one string tells the whole course of events.
 * Stands without a given age of their own start at 40 and are 41 in year 1.
 */
#include "umo/forest_management_engine.h"
#include "umo/managed_project.h"
#include "umo/stands/fm_stand.h"
#include "umo/stands/umo_layers.h"
#include "umo/stands/wenk_wrapper.h"

#include <cmath>

using testing::HasSubstr;

namespace {

/// A general activity that notes its name when it is executed, and then runs `action`.
QByteArray step(const QByteArray& name, const QByteArray& schedule, const QByteArray& action = {},
                const QByteArray& more = {})
{
    // The text ends in a comma, so steps can be joined with + and nested in braces.
    return name + ": {type: 'general', schedule: " + schedule + ", action() { note('" + name + "'); " + action +
           "; return true }, " + more + "},";
}

UMO::FMStand& firstStand(TestProject& project)
{
    return *project.model().managementEngine()->stand(1);
}

} // namespace

TEST(ManagedStand, MeasuresItsTreesWeightedByBasalArea)
{
    ManagedProject project;
    project.setStandGrid([](double x, double y) { return x < 10 && y < 10 ? 1 : 2; });
    // The first four trees stand on 10 m by 10 m, or 0.01 ha, so 4 stems become 400 per ha. The
    // mean dbh is (9·30 + 16·40 + 4·20 + 1·10) / 30 = 33.33, and the top height (25 + 30) / 2 =
    // 27.5. The fifth tree lies outside and must not count.
    project.setTrees({{"fasy", 1, 1, 30, 25, 50},
                      {"piab", 5, 1, 40, 30, 60},
                      {"piab", 1, 5, 20, 20, 30},
                      {"fasy", 5, 5, 10, 10, 20},
                      {"piab", 55, 55, 80, 40, 200}});
    project.write("stands.csv", "id,unit,agentType\n1,u,owner\n");
    project.define("").enableOutputs({"umoStandDetail"}).run();

    // The weights are 9, 16, 4 and 1 of 30; the two thickest trees make the top height.
    EXPECT_EQ(project.rows("select area, basalarea, dbh, height, topHeight, stems, age from umoStand"),
              (Rows{{0.01, 23.56, 33.33, 26.5, 27.5, 400.0, 52.0}}));
    EXPECT_EQ(project.rows("select species, round(relBasalarea, 3) from umoStandDetail"),
              (Rows{{"piab", 0.667}, {"fasy", 0.333}}));

    const UMO::WENKWrapper variables(firstStand(project));
    // The file gives no age, so it comes from the trees by the same weights: 1550 / 30 = 51.67,
    // which the table shows as 52.
    EXPECT_NEAR(variables.valueByName("stand__age"), 1550.0 / 30.0 + 1, 1e-6); // a year has passed
    EXPECT_EQ(variables.valueByName("stand__year"), 2);
    EXPECT_EQ(variables.valueByName("site__U"), 100);
    EXPECT_EQ(variables.value(15), 0);
}

TEST(ManagedStand, EstimatesItsPastIncrementFromItsAge)
{
    ManagedProject project(4);
    project.write("stands.csv", "id,unit,agentType,age\n1,u,owner,10\n2,u,owner,60\n3,u,owner,150\n4,u,owner,400\n");
    project.define("");
    int id = 0;
    // The increment is the volume over the age times a factor that grows with age: 1 at 10, 1.175
    // at 60, 1.4 at 150 and 1.45 at 400.
    for (const double perVolume : {1.0 / 10, 1.175 / 60, 1.4 / 150, 1.45 / 400}) {
        const UMO::FMStand& stand = *project.model().managementEngine()->stand(++id);
        EXPECT_NEAR(stand.rotationMAI() / stand.volume(), perVolume, 1e-12) << id;
    }
}

TEST(ManagedStand, FollowsItsProgrammeThroughRotations)
{
    const QByteArray events = "onEnter() { note('enter') }, onExit() { note('exit') }, onExecuted() { note('done') }";
    ManagedProject project;
    // Activities follow by age and not by their place in the text. The constraint of thin cannot
    // hold, so it expires in year 3, after its year at 42. The final harvest at 44 sets the age to
    // 0, which brings up tend from the nested group; it is entered in year 4 and runs at age 2, in
    // year 6.
    project.define(step("cut", "44", "", "onCreate() { activity.finalHarvest = true }") + "young: {" +
                   step("tend", "2", "", events) + "}," +
                   step("thin", "42", "", "constraint: 'stand.volume < 0', onCancel() { note('expired') }"));
    project.run(7);
    EXPECT_EQ(project.notes(), "3:expired 4:cut 4:enter 6:tend 6:done 6:exit");
    EXPECT_EQ(project.numbers("select age from umoStand"), (std::vector<double>{41, 42, 43, 0, 1, 2, 3}));
}

TEST(ManagedStand, WaitsForTheRightActivity)
{
    // Six years take the stand from 41 to 46. After sleep(4) in year 1 the forced b, due at 42,
    // waits until year 5. The salvage activity notes nothing, not even from its constraint,
    // because there is no damage.
    const std::pair<QByteArray, const char*> cases[] = {
        // Too old for everything, it takes the last forced activity.
        {step("a", "{opt: 10, force: true}") + step("b", "{opt: 20, force: true}") + step("c", "30"), "1:b"},
        // Calendar years, whatever its age.
        {step("a", "{min: 2, max: 2, absolute: true}") + step("b", "{min: 5, max: 5, absolute: true}"), "2:a 5:b"},
        {step("a", "41", "", "onSetup() { activity.enabled = false }") + step("b", "43"), "3:b"},
        {step("a", "41", "stand.sleep(4)") + step("b", "{opt: 42, force: true}"), "1:a 5:b"},
        // Repeating activities run on either side of salvage, which waits for damage.
        {step("a", "{repeat: true, repeatInterval: 4}") +
             "s: {type: 'salvage', schedule: {repeat: true}, onExecuted() { note('s') }, constraint() { note('s') }}," +
             step("b", "{repeat: true, repeatInterval: 5}") + step("c", "46"),
         "4:a 5:b 6:c"},
    };
    for (const auto& [programme, notes] : cases) {
        ManagedProject project;
        project.define(programme).run(6);
        EXPECT_EQ(project.notes(), notes) << programme.toStdString();
    }
}

TEST(ManagedStand, GoesWhereItsScriptsSendIt)
{
    // `stand` means the context stand, so the id is set before the stp is changed.
    const QByteArray toOther = "fmengine.addManagement({" + step("x", "43") +
                               "}, 'other'); fmengine.addManagementToAgentType('other', 'owner');"
                               "fmengine.standId = 1; stand.stp = 'other'";
    const QByteArray later = step("b", "43") + step("c", "44");
    const QByteArray ending = "onExecuted() { note('done') }, onCancel() { note('cancelled') }";
    // Once the stand has changed programme, from whichever event, the old one must be silent: no
    // "done", "cancelled" or "exit" and no b, although b is due at 43 just like x. Setting the age
    // to 42 brings b forward to year 2. An activity that disables itself while it runs is
    // cancelled and the stand goes on to b; disabled in onExecuted, it still counts as done.
    const std::pair<QByteArray, const char*> cases[] = {
        {step("a", "41", toOther, ending) + later, "1:a 3:x"},
        {later + step("r", "{repeat: true}", toOther), "1:r 3:x"},
        {step("a", "41", "", "onExecuted() {" + toOther + "}, onExit() { note('exit') }") + later, "1:a 3:x"},
        {step("a", "41", "", "constraint() {" + toOther + "}") + later, "3:x"},
        {later + step("s", "45", "", "onSetup() {" + toOther + "}"), "3:x"},
        {"a: {type: 'scheduled', schedule: 41, onEvaluate() {" + toOther + "; return true }}," + later, "3:x"},
        {step("a", "41", "fmengine.updateManagement({" + step("x", "42") + "}, 'plan')", ending) + later, "1:a 2:x"},
        {step("a", "41", "stand.absoluteAge = 42; stand.reset()", ending) + later, "1:a 2:b 3:c"},
        {step("a", "41", "stand.activity('a').enabled = false", ending) + later, "1:a 1:cancelled 3:b 4:c"},
        {step("a", "41", "", "onExecuted() { stand.activity('a').enabled = false; note('done') }") + later,
         "1:a 1:done 3:b 4:c"},
    };
    for (const auto& [programme, notes] : cases) {
        ManagedProject project;
        project.define(programme).run(4);
        EXPECT_EQ(project.notes(), notes) << programme.toStdString();
    }
}

TEST(ManagedStand, AScriptThatResetsItForEverEndsWithAnError)
{
    ManagedProject project;
    // reset() calls onInit, which calls reset() again, until the script engine stops the recursion
    // with a RangeError.
    EXPECT_THAT(project.define("onInit() { stand.reset() }").tryCreate().toStdString(),
                HasSubstr("Javascript error in event onInit: RangeError"));
}

TEST(ManagedStand, ShowsItselfToTheViewer)
{
    ManagedProject project(3);
    // Stand 3 is on the grid but not in the file. The extra column slope becomes a property, a
    // number for stand 1 and a text for stand 2.
    project.write("stands.csv", "id,unit,agentType,age,slope\n1,west,owner,40,12\n2,east,owner,40,steep\n");
    project.define(step("thin", "50")).run();
    project.script("fmengine.standVisualization = 'slope'");
    const UMO::ForestManagementEngine& engine = *project.model().managementEngine();

    const UMO::UMOLayers& layers = engine.layers();
    const auto valueAt = [&](double x, const char* name) { return layers.value(QPointF(x, 50), layers.indexOf(name)); };
    const auto labelAt = [&](double x, const char* name) {
        return layers.labelvalue(int(valueAt(x, name)), layers.indexOf(name));
    };
    // The id layer holds an index, 0 for stand 2 and 1 for stand 1, and its label gives the real
    // id. Stand 3, without management, gets -1. The next evaluation is 50 - 41 = 9 years away.
    EXPECT_EQ((std::vector{valueAt(150, "id"), valueAt(50, "id"), valueAt(250, "id"), valueAt(250, "volume"),
                           valueAt(50, "next evaluation"), valueAt(50, "scheduler score"), valueAt(50, "user")}),
              (std::vector<double>{0, 1, -1, 0, 9, -1, 12}));
    // The slope 'steep' is no number, so the layer shows NaN.
    EXPECT_TRUE(std::isnan(valueAt(150, "user")));
    EXPECT_EQ((QStringList{labelAt(150, "id"), labelAt(250, "id"), labelAt(150, "unit"), labelAt(50, "stp"),
                           labelAt(50, "activty")}),
              (QStringList{"2", "0", "east", "plan", "thin"}));

    const QStringList lines = engine.standInfoAt({50, 50});
    // "-" opens a nested group of lines and "/-" closes it, so the counts must match.
    EXPECT_EQ(lines.count("-"), lines.count("/-"));
    // Each text spans several lines joined by '|', which checks their order as well.
    for (const char* expected : {"id: 1|unit: west|-|(accumulated) harvest: 0|", "|activity: thin|-|Activity 'thin'",
                                 "|in scheduler: 0|/-|agent: owner|STP: plan|U (yrs): 100|",
                                 "|thin (enabled): 1|/-|properties: 1|-|slope: 12|/-|Scheduler|-|/-"})
        EXPECT_THAT(lines.join('|').toStdString(), HasSubstr(expected));
    EXPECT_TRUE(engine.standInfoAt({250, 50}).isEmpty());
    EXPECT_TRUE(engine.standInfoAt({1e9, -1e9}).isEmpty());
}
