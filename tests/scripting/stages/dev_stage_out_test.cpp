/*
 * Checks the output of development stages, which a script object `rules` defines and assigns to
 * grid cells through its optional run() and onFinished(). The fixture only prepares settings; each
 * test adds its rules before a model exists, and create() already yields the rows of year 0.
 * Results come from the devstage table, from values the script kept and from the log.
 */
#include "support/script_steps.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// Four cells of 50 m: the north-eastern one lies outside the project area, and so do the eastern 20 m of the
/// south-eastern one. All four trees stand in the south-western one.
class DevStages : public testing::Test
{
protected:
    DevStages()
    {
        // Sampled at the centres of 10 m cells, x < 80 takes the columns at 55, 65 and 75 m, which
        // leaves 2500 + 1500 + 2500 = 6500 m² of project area.
        project.setStandGrid([](double x, double y) { return x < 50 || (x < 80 && y < 50) ? 1 : -1; });
        project.setTrees(
            {{"piab", 11, 11, 10, 9}, {"piab", 21, 21, 20, 18}, {"piab", 31, 31, 30, 21}, {"piab", 41, 11, 60, 32}});
        project.enableOutputs({"devstage"}).set("output.devstage.handler", "rules");
    }

    void setRules(const QByteArray& members)
    {
        // Empty `members` leave a trailing comma, which Javascript accepts.
        project.setScript("var rules = { types: {1: {name: 'a'}, 2: {name: 'b'}, 5: {name: 'c'}}, " + members + " };");
    }

    // Gives one count for each type, in the order 1, 2, 5, and an empty list for a year without
    // rows.
    std::vector<double> cellsInYear(int year) const
    {
        return project.numbers(QString("select ncells from devstage where year = %1").arg(year));
    }

    TestProject project;
};

TEST_F(DevStages, ShowEachCellToTheScriptAndWeightItByStockableArea)
{
    setRules(R"(seen: [],
        run(c) {
            this.seen.push([c.x, c.y, c.DBHMin, c.DBHMedian, c.DBHMean, c.DBHMax, c.HMedian, c.HMean, c.HMax, c.N_ha,
                            c.CPA > 0, c.deadwoodShare].join());
            return c.x == 1 ? 5 : 1;
        },
        onFinished(c) { this.grid = c.grid(); })");
    project.create();
    expectOutcomes({
        {"rules.seen.join(' ')",
         "0,0,10,20,30,60,18,20,32,16,true,0 1,0,0,0,0,0,0,0,0,0,false,0 0,1,0,0,0,0,0,0,0,0,false,0"},
        {"[rules.grid.name, rules.grid.value(1, 0), rules.grid.value(1, 1)]", "devstage,5,-1"},
    });
    EXPECT_THAT(cellsInYear(0), ElementsAre(2, 0, 1));
    // With 6500 m² in all, percent_area * 65 is the area in m²: two full cells of type 1 make
    // 5000, the cut one of type 5 makes 1500.
    EXPECT_THAT(project.numbers("select round(percent_area * 65) from devstage"), ElementsAre(5000, 0, 1500));
}

TEST_F(DevStages, AnInvalidStageCountsOnlyForItsYear)
{
    // In year 0 the cells (0,0), (1,0) and (0,1) get a negative id, an undefined one and one above
    // 127; later years give the valid 2.
    setRules("run(c) { return Globals.year > 0 ? 2 : [-3, 3, 300][c.x + 2 * c.y]; }");
    project.set("output.devstage.filter", "year <> 1").run(2);
    EXPECT_THAT(cellsInYear(0), ElementsAre(0, 0, 0));
    EXPECT_THAT(cellsInYear(1), ElementsAre());
    EXPECT_THAT(cellsInYear(2), ElementsAre(0, 3, 0));
    EXPECT_TRUE(project.log().contains("there were 3 invalid cell values!!!"));
}

// Cut or wrapped to a whole number, these would be stages 2 and 1.
TEST_F(DevStages, AStageThatIsNoWholeNumberIsInvalid)
{
    // 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits.
    setRules("run(c) { return [2.5, 4294967297, NaN][c.x + 2 * c.y]; }");
    project.create();
    EXPECT_THAT(cellsInYear(0), ElementsAre(0, 0, 0));
    EXPECT_TRUE(project.log().contains("there were 3 invalid cell values!!!"));
}

TEST_F(DevStages, WithoutARuleGoByTheTallestTree)
{
    setRules("");
    project.set("output.devstage.cellsize", 10).create();
    // Of the 100 cells of 10 m, 50 + 15 = 65 lie in the project area: 61 without a tree and four
    // with one tree each.
    EXPECT_THAT(cellsInYear(0), ElementsAre(62, 2, 1));

    project.set("output.devstage.enabled", false).create();
    project.script("Globals.startOutput('devstage')");
    project.run();
    EXPECT_THAT(cellsInYear(1), ElementsAre());
}

TEST_F(DevStages, KnowTheDeadWoodAndTheDwarfPines)
{
    setRules("onFinished(c) { this.last = c; }");
    project.changeSpecies("update species set shortName = 'pimu' where shortName = 'pico'");
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.carbonCycleEnabled", true}});
    project.script("Globals.addSaplings(0, 0, 50, 50, 10, 'pimu', 1, 5)");
    // The script kept this object before the saplings were added, so the 20 shows that its
    // properties are worked out on access. Cell (0,1) is the last one inside the project area.
    expectOutcomes({{"[rules.last.x, rules.last.y, rules.last.Pct_PMugo]", "0,1,20"}});

    project.enableOutputs({"carbon"}).create();
    project.run();
    const double share = project.number("select (downedWood_c_ag + snags_c + snagsOther_c_ag) / (stem_c + branch_c + "
                                        "foliage_c + regeneration_c) from carbon where ru = 0");
    EXPECT_NEAR(project.script("rules.last.deadwoodShare").toNumber(), share, 1e-6);

    project.destroy();
    // expectOutcomes() evaluates without creating a model, whereas project.script() would build a
    // new one here.
    expectOutcomes({{"[rules.last.deadwoodShare, rules.last.CPA, rules.last.Pct_PMugo]", "0,0,0"}});
}

TEST_F(DevStages, TheBufferOfATorusAddsNoAreaAndNoSaplingLayerMeansNoDwarfPines)
{
    setRules("run(c) { return c.Pct_PMugo == 0 ? 1 : 2; }");
    // The rule reads Pct_PMugo, which raises an error unless there is a species 'pimu'.
    project.changeSpecies("update species set shortName = 'pimu' where shortName = 'pico'");
    project.set({{"model.world.standGrid.enabled", false}, {"model.parameter.torus", true}}).create();
    EXPECT_THAT(cellsInYear(0), ElementsAre(4, 0, 0));
    EXPECT_THAT(project.numbers("select percent_area from devstage"), ElementsAre(100, 0, 0));
}

TEST_F(DevStages, FaultyDefinitionsStopTheSetUp)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"", "invalid Javascript object specified as 'handler': rules"},
        {"var rules = {}", "required key 'types' not found"},
        {"var rules = {types: {0: {}}}", "does not contain valid numeric keys > 0!"},
        {"var rules = {types: {old: {}}}", "need to be numeric! wrong:old"},
        {"var rules = {types: {1: {}, '-1': {}}}", "must lie in 0..127! wrong:-1"},
        {"var rules = {types: {1: {}}, run: c => 'old'}", "must return a numeric value! got: old"},
        {"var rules = {types: {1: {}}, run: c => c.Pct_PMugo}", "Pinus mugo ('pimu') expected"},
        {"var rules = {types: {1: {}}, get run() { Globals.include('lost.js'); }}", "lost.js' could not be found"},
        {"var rules = {types: {1: {}}, onFinished() { throw 'full disk'; }}", "full disk"},
    };
    for (const auto& [script, message] : cases)
        EXPECT_THAT(project.setScript(script).tryCreate().toStdString(), testing::HasSubstr(message.toStdString()));
    // The script of the last case is still set, so the cell size has to be refused before
    // onFinished() throws.
    EXPECT_TRUE(project.set("output.devstage.cellsize", 25).tryCreate().contains("invalid 'cellsize'!"));
}

} // namespace
