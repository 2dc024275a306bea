/*
 * Sends storms over a managed stand and checks what is salvaged, when the stand is split and how
 * the parts are accounted for. A storm takes up the first year, so run(2) after it ends in year 3,
 * when split stands are cleared. The fixture's activity notes "clear" with the stand's id, and the
 * output tables supply areas, ages and volumes. Further tests cover an early harvest, the bark
 * beetle's questions to the engine, and the patch search on a small grid of its own.
 */
#include "umo/activities/stand_split.h"
#include "umo/forest_management_engine.h"
#include "umo/managed_project.h"

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

/// One stand of 300 m by 100 m whose programme salvages, and otherwise waits.
class Salvage : public testing::Test
{
protected:
    Salvage() : project(3) { useStandId(1); }

    // The stand grid and the list of managed stands must name the same id, so they are changed
    // together.
    void useStandId(int id)
    {
        project.setStandGrid([id](double, double) { return id; });
        project.manageStands({id});
    }

    // By default the other activity waits for age 90, far beyond the years simulated here, so that
    // salvage alone acts on the stand. The model is created anew, which puts the trees back for
    // each case of a loop.
    void define(const QByteArray& keys,
                const QByteArray& otherActivity = "type: 'general', schedule: 90, action: () => 1")
    {
        project.define("other: {" + otherActivity +
                       "}, salvage: {type: 'salvage', schedule: {repeat: true}, "
                       "onExecute: () => { note('clear' + stand.id); trees.loadAll(); trees.harvest(); }, " +
                       keys + "}");
        project.create();
    }

    // Areas (ha) in order of stand id, so the original stand comes before those split from it.
    std::vector<double> areas(int year)
    {
        return project.numbers(QString("select area from umoStand where year = %1 order by standid").arg(year));
    }

    ManagedProject project;
};

TEST_F(Salvage, TakesTheDisturbedTreesThatMeetBothConditions)
{
    define("disturbanceCondition: 'dbh>15', onDisturbanceCondition: tree => tree.species == 'fasy'");
    project.storm([](double x, double) { return x < 20; });
    // Counts the trees for which "was salvaged" and "meets both conditions" disagree. Zero thus
    // rules out both a wrongly salvaged tree and a missed one.
    EXPECT_EQ(project.number("select count(*) from treeremoved where (reason = 3) != (dbh > 15 and species = 'fasy')"),
              0);
    // The stand's output is per hectare and has to be multiplied by the area before it can match
    // the sum over single trees.
    EXPECT_NEAR(project.number("select volumeSalvaged * area from umoStandRemoval"),
                project.number("select sum(volume_m3) from treeremoved where reason = 3"), 1e-6);
    project.run(2);
    EXPECT_THAT(areas(3), ElementsAre(3)) << "too little damage for a split";
    EXPECT_EQ(project.notes(), "");
}

TEST_F(Salvage, AFailingConditionSalvagesNothingAndEndsTheYear)
{
    define("onDisturbanceCondition: () => { throw 'no'; }");
    EXPECT_THAT(project.tryStorm([](double x, double) { return x < 20; }).toStdString(),
                HasSubstr("Javascript error in event onDisturbanceCondition: no"));
    EXPECT_EQ(project.number("select count(*) from treeremoved where reason = 3"), 0);
}

TEST_F(Salvage, OpenPatchesBecomeStandsThatAreClearedInTheNextYear)
{
    // Id 0 is tried as well because it has to work as an ordinary stand id.
    for (const int id : {0, 7}) {
        SCOPED_TRACE(id);
        useStandId(id);
        define("debugSplit: true");
        // A strip at either end, and a gap in between that is too small to be a stand.
        project.storm([](double x, double y) { return x < 60 || x > 220 || (x > 120 && x < 150 && y < 30); });
        project.run(2);
        // The strips cover 60 m and 80 m of the 300 m, or 0.6 and 0.8 ha. The gap of 30 m by 30 m
        // stays with the old stand, which keeps 3 - 0.6 - 0.8 = 1.6 ha.
        EXPECT_THAT(areas(3), Pointwise(DoubleNear(1e-9), {1.6, 0.6, 0.8}));
        // The new stands remember the stand they came from and are 1 year old after clearing,
        // while the remainder has simply aged from 40 to 43.
        EXPECT_EQ(project.rows("select initialstandid, age from umoStand where year = 3 order by standid"),
                  Rows({{id, 43}, {id, 1}, {id, 1}}));
        EXPECT_EQ(project.notes(), QString("3:clear%1 3:clear%2").arg(id + 2).arg(id + 1).toStdString());
    }
    EXPECT_THAT(project.read("temp/split_final_1.txt").toStdString(), HasSubstr("-2 -2 1000 1000"));
    project.run(7);
    // Splitting must neither lose nor double any area, so the unit still has its 3 ha years later.
    EXPECT_NEAR(project.number("select area from umoUnit where year = 10"), 3, 1e-9);
}

TEST_F(Salvage, AStandThatAScriptSplitsBetweenTwoYearsGetsItsAreaInTheNext)
{
    define("");
    project.storm([](double x, double) { return x < 100; });
    EXPECT_EQ(project.script("fmengine.runActivity(1, 'salvage'); fmengine.standIds.join()").toString(), "1,2");
    project.script("fmengine.enabled = false"); // or the salvage would run once more
    project.run(2);
    EXPECT_THAT(areas(3), Pointwise(DoubleNear(1e-9), {2.0, 1.0}));
}

TEST_F(Salvage, AStandWithoutAnIntactPatchStartsAnewAndItsRemainsAreAFinalHarvest)
{
    // Cells measure 10 m by 10 m. The first storm leaves a strip of 4 by 10 = 40 intact cells, the
    // second one such strip at either end. In both cases the stand keeps its id and is cleared as
    // a whole.
    const std::function<bool(double, double)> storms[] = {
        [](double x, double) { return x > 40; },            // fewer than 50 intact cells
        [](double x, double) { return x > 40 && x < 260; }, // 80 of them, but in two patches
    };
    for (const auto& storm : storms) {
        define("");
        project.storm(storm);
        project.run(3);
        EXPECT_EQ(project.notes(), "3:clear1");
        EXPECT_EQ(project.rows("select standid, age, stems from umoStand where year = 4"), Rows({{1, 2, 0}}));
        // The clearing is booked as final harvest and not as salvage, and has to cover all the
        // volume removed in that year.
        EXPECT_NEAR(project.number("select volumeFinal * area from umoStandRemoval where year = 3"),
                    project.number("select sum(volume_m3) from treeremoved where year = 3"), 1e-6);
    }
}

TEST_F(Salvage, LiftsTheScoreOfAHarvestThatIsCloseEnough)
{
    // In the year of the storm the stand is 41, four years short of the optimum at 45. A
    // `maxPrepone` of 3 does not reach that far, but 4 does.
    for (const auto& [maxPrepone, forced] : {std::pair{"3", false}, {"4", true}}) {
        define("maxPrepone: " + QByteArray(maxPrepone),
               "type: 'scheduled', schedule: {min: 40, opt: 45, max: 50}, onEvaluate: () => true");
        project.storm([](double x, double) { return x < 10; });
        project.run();
        EXPECT_EQ(UMO::ForestManagementEngine::instance().standInfoAt({5, 5}).contains("total score: 1.1"), forced);
    }
}

TEST_F(Salvage, AnswersTheBarkBeetleWhileItIsEnabled)
{
    // The sanitation condition is constantly true, so checkSanitation() depends on the activity
    // being enabled. The beetle's condition holds for exactly 1.5 and 7, which shows that both
    // arguments arrive in their places.
    define("sanitationCondition: '2>1', onBarkBeetleAttack: (generations, cells) => generations == 1.5 && cells == 7");
    UMO::ForestManagementEngine& engine = UMO::ForestManagementEngine::instance();
    EXPECT_TRUE(engine.notifyBarkBeetleAttack(project.model().ru(0), 1.5, 7));
    EXPECT_FALSE(engine.notifyBarkBeetleAttack(project.model().ru(0), 1.5, 8));
    EXPECT_TRUE(engine.checkSanitation({5, 5}));
    project.script("fmengine.activity('plan', 'salvage').enabled = false");
    EXPECT_FALSE(engine.checkSanitation({5, 5}));
}

TEST(StandSplit, SmallPatchesJoinTheirNeighbours)
{
    // West to east: open with an island of trees, closed, outside the stand, and an open corner all by itself.
    FloatGrid heights(10.f, 30, 10);
    for (int cell = 0; cell < heights.count(); ++cell) {
        const QPoint p = heights.indexOf(cell);
        const bool island = QRect(3, 3, 3, 3).contains(p);
        heights.valueAtIndex(cell) =
            p.x() < 10 ? (island ? 30.f : 9.f) : (p.x() < 20 ? 30.f : (p.x() < 28 ? -1.f : 0.f));
    }
    const UMO::CanopyDamage damage(heights);
    // Open are the 100 western cells less the 9 of the island, and the 20 of the corner. The 80
    // cells outside the stand do not count, which leaves 300 - 80 = 220 to divide by.
    EXPECT_DOUBLE_EQ(damage.share, (91.0 + 20) / 220);

    UMO::StandSplit split(heights, damage.heightLimit, 5);
    split.findPatches();
    split.mergeSmallPatches();
    ASSERT_EQ(split.openPatches().size(), 1u);
    // The patch has 100 cells because the closed island was merged into it, and cell (4, 4)
    // therefore carries the patch's number. The corner of 20 cells is too small to be a patch and
    // falls to the rest of the stand; cells outside keep -1.
    EXPECT_EQ(split.openPatches().front().size, 100);
    EXPECT_EQ(split.grid().valueAtIndex(4, 4), -2);
    EXPECT_EQ(split.grid().valueAtIndex(25, 5), -1);
    EXPECT_EQ(split.grid().valueAtIndex(29, 5), 1005);
}

} // namespace
