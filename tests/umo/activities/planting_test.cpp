/*
 * Plants saplings through scripts and through activities, and counts the cohorts that result. The
 * fixture prepares two bare hectares, and the model comes into being with the first script call.
 * Direct planting goes to stand 1, which lets stand 2 reveal cohorts that spill over the border.
 * Faulty items are checked at three points: the set-up of an activity, a direct script call and a
 * simulated year.
 */
#include "umo/managed_project.h"

using testing::HasSubstr;

namespace {

/// Two bare stands with a regeneration layer.
class Planting : public testing::Test
{
protected:
    Planting() : project(2)
    {
        project.set("model.settings.regenerationEnabled", true).set("model.initialization.file", "");
        project.define("");
    }

    // Adds up the constant 1 over the saplings of a stand, which counts cohorts. The stand must be
    // selected first, since sumSaplings() works on the current one. An empty filter counts all of
    // them.
    double cohorts(int stand, const QString& filter = {})
    {
        return project.script(QString("fmengine.standId = %1; trees.sumSaplings('1', '%2')").arg(stand).arg(filter))
            .toNumber();
    }

    void plant(const QString& keys) { project.script("fmengine.runPlanting(1, {species: 'piab', " + keys + "})"); }

    ManagedProject project;
};

TEST_F(Planting, FillsTheCellsOfItsOwnStand)
{
    // A hectare has 50 by 50 cells of 2 m, hence 2500 for a full stand. Pattern sizes count cells
    // while spacings are in metres: 'rect5' every 20 m gives 25 groups of 25. At 200 m a single
    // group reaches the stand, and the offset leaves 3 by 3 of its cells inside. Overlapping
    // groups add cohorts to the same cell: 50 positions of 2 cells, less the one beyond the edge,
    // make 99 each way. Random groups may also lose cells at the edge, so ten groups of four yield
    // about 38.
    const struct
    {
        const char* keys;
        double cohorts;
        double tolerance = 0;
    } cases[] = {
        {"fraction: 1", 2500},
        {"fraction: () => 0.2", 500, 60},
        {"pattern: ''", 0},
        {"pattern: 'rect2'", 2500},
        {"pattern: 'circle5', offset: -3", 100 * 17},
        {"pattern: 'circle10'", 25 * 67},
        {"pattern: 'circle20', spacing: 80", 280 + 2 * 140 + 70}, // the stand's edge halves the outer groups
        {"pattern: 'rect5', spacing: () => 20", 25 * 25},
        {"pattern: 'rect5', spacing: 200, offset: 4", 3 * 3},
        {"pattern: 'rect2', spacing: 1", 99 * 99}, // a group at every cell
        {"pattern: 'rect2', random: true, n: 10", 38, 2},
        {"pattern: 'rect2', random: true, n: 1e12", 0},
    };
    for (const auto& [keys, expected, tolerance] : cases) {
        // Removes the cohorts of the case before, which would otherwise be counted again.
        plant("clear: true");
        plant(keys);
        EXPECT_NEAR(cohorts(1), expected, tolerance) << keys;
        EXPECT_EQ(cohorts(2), 0) << keys;
    }
}

TEST_F(Planting, AnActivityPlantsItsItemsInOrder)
{
    // The fraction is 0 in stand 1 and 1 in stand 2. The beeches form one group of 10 by 10 cells,
    // and `clear` takes away the spruces planted there just before, leaving 2500 - 100 = 2400.
    // That count depends on the order of the items.
    project.define(R"(plant: {type: 'planting', schedule: 41, items: [
        {species: 'piab', fraction: () => stand.id - 1, height: 0.5, age: 3},
        {species: 'fasy', pattern: 'rect10', spacing: 100, clear: true}]})");
    // Runs the activity by name, so no year has to pass before its schedule is due.
    project.script("fmengine.runActivity(1, 'plant'); fmengine.runActivity(2, 'plant')");
    EXPECT_EQ(cohorts(1), 100);
    EXPECT_EQ(cohorts(2, "species=piab and height=0.5 and age=3"), 2400);
    // This item states neither height nor age, so the filter checks the defaults.
    EXPECT_EQ(cohorts(2, "species=fasy and height<0.06 and age=1"), 100);
}

TEST_F(Planting, FaultyItemsAreRefused)
{
    // In the last case `items` is an object and not an array. It is not read as an item, so the
    // species counts as missing.
    const std::pair<const char*, const char*> cases[] = {
        {"species: 'oak'", "'oak' is not a valid species id for setting up a planting item."},
        {"species: 'piab', pattern: 'star'", "the pattern 'star' is not valid!"},
        {"species: 'piab', height: Infinity",
         "Planting-activity: the height of the saplings (m) is Infinity; give a number from 0 to 4"},
        {"species: 'piab', height: 50", "Planting-activity: the height of the saplings (m) is 50; give a number"},
        {"species: 'piab', age: null", "the value of 'age' is null; give a number"},
        {"species: 'piab', fraction: 'half'", "the value of 'fraction' is the text 'half'; give a number"},
        {"items: {species: 'piab'}", "required key 'species' not found"},
    };
    for (const auto& [keys, message] : cases) {
        project.define("plant: {type: 'planting', schedule: 41, " + QByteArray(keys) + "}");
        EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr(message));
    }

    // A script's planting is held to the same limit, and plants nothing.
    project.define("").create();
    // The value of the last statement is the value of the whole script, so the caught message
    // comes back as the result.
    EXPECT_EQ(project
                  .script("try { fmengine.runPlanting(1, {species: 'piab', height: 50, fraction: 1}) } catch (e) "
                          "{ e.message }")
                  .toString()
                  .toStdString(),
              "fmengine.runPlanting: the height of the saplings (m) is 50; give a number from 0 to 4");
    // With a fraction of 1 a successful call would have left 2500 cohorts.
    EXPECT_EQ(cohorts(1), 0);

    // The same item that is accepted with one species table is refused with these two.
    project.useTwoSpeciesTables();
    project.define("plant: {type: 'planting', schedule: 41, species: 'piab'}");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("'piab' is not a valid species id"));

    // A planting activity would already fail at set-up without regeneration. Calling runPlanting()
    // from a general activity moves the error into the simulated year.
    project.define("now: {type: 'general', schedule: 41, action: () => fmengine.runPlanting(1, {species: 'piab'})}");
    project.set("model.settings.regenerationEnabled", false).create();
    EXPECT_THAT(project.tryRun().toStdString(), HasSubstr("regeneration module is disabled."));
}

} // namespace
