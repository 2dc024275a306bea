/*
 * Checks how stands are sorted into numbered states by composition, height and leaf area, and what
 * the tables built on these states contain. The fixture switches the classification on and growth
 * and mortality off, so a planted stand keeps its state unless a test changes that. Most tests
 * plant trees in a regular pattern, run the model and read the tables back with SQL. Settings stay
 * in the project from one model to the next, so a test that builds several models has to reset
 * whatever differs between them.
 */
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Trees = std::vector<TestProject::SingleTree>;

/// Trees of 30 cm, spread over the 10 m cells of the hectare that begins `east` m from the origin. Each has a leaf area
/// of 108 m² (piab), 195 m² (fasy) or 127 m² (Psme).
void plant(Trees& trees, const std::vector<std::pair<QString, int>>& counts, double height, double east = 0)
{
    // The number runs on across the species, so no two trees of one call share a place. With east
    // = 0, tree 237 stands at x = 5 + 7 * 10 = 75 and y = 1 + 3 * 10 + 2 * 2 = 35. Each further
    // hundred moves 2 m north, so at most 500 trees fit before y leaves its 10 m cell.
    int number = 0;
    for (const auto& [species, count] : counts) {
        for (int i = 0; i < count; ++i, ++number)
            trees.push_back(
                {species, east + 5 + number % 10 * 10, 1.0 + number / 10 % 10 * 10 + number / 100 * 2, 30, height});
    }
}

class ForestStates : public testing::Test
{
protected:
    ForestStates()
    {
        project.set("model.settings.qemStates.enabled", true);
        // With growth, heights could cross a class limit during a run and add states that the
        // tests do not expect.
        project.set("model.settings.growthEnabled", false).set("model.settings.mortalityEnabled", false);
    }

    TestProject project;
};

TEST_F(ForestStates, ClassifiesStandsByCompositionHeightAndLeafArea)
{
    const struct
    {
        // The counts decide composition and leaf area together. 60 spruces and 140 beeches have 60
        // * 108 + 140 * 195 = 33780 m² of leaves on a hectare, an LAI of 3.4 and so class 1 of
        // three. Beech with 70 % is written in capitals and spruce with 30 % in small letters,
        // while two species with 50 % each are both small.
        std::vector<std::pair<QString, int>> counts;
        // A closed stand of 22 m gets class 22 / 4 = 5, or at 23 m and the fine width 23 / 2 = 11.
        // The coarse classes of closed stands end at 20, which also takes the trees of 90 m.
        // Thirty trees fill only 30 of the 100 cells and get an "Irr" class, numbered after the
        // regular ones.
        double height;
        bool fineClasses;
        QVariantList expected;
    } cases[] = {
        {{}, 0, false, {0, "unforested", 0, 0, "0m-4m (LAI <2)"}},
        {{{"piab", 85}, {"fasy", 15}}, 22, false, {1, "PIAB", 5, 0, "PIAB 20m-24m (LAI <2)"}},
        {{{"piab", 60}, {"fasy", 140}}, 22, false, {1, "FASY piab", 5, 1, "FASY piab 20m-24m (LAI 2-4)"}},
        {{{"Psme", 200}, {"fasy", 200}}, 90, false, {1, "fasy psme", 20, 2, "fasy psme 80m-84m (LAI >4)"}},
        {{{"piab", 30}}, 30, false, {1, "PIAB", 23, 0, "PIAB Irr: 24m-36m (LAI <2)"}},
        {{{"piab", 100}}, 4.2, false, {1, "PIAB", 0, 0, "PIAB 0m-4m (LAI <2)"}},
        {{{"piab", 30}}, 30, true, {1, "PIAB", 34, 0, "PIAB Irr: 24m-32m (LAI <1)"}},
        {{{"piab", 100}}, 4.2, true, {1, "PIAB", 0, 1, "PIAB 0m-2m (LAI 1-2)"}},
        {{{"fasy", 300}}, 23, true, {1, "FASY", 11, 4, "FASY 22m-24m (LAI >=4)"}},
    };
    project.enableOutputs({"qemuniquestate"});
    for (const auto& [counts, height, fineClasses, expected] : cases) {
        Trees trees;
        plant(trees, counts, height);
        // Both settings are written for each case, because the project still holds those of the
        // case before.
        project.set("model.settings.qemStates.structure", fineClasses ? "2m" : "4m");
        project.set("model.settings.qemStates.functioning", fineClasses ? 5 : 3);
        project.setTrees(trees).create();
        project.run(2);
        const Rows states = project.rows("select * from qemuniquestate");
        // State 0, the unforested one, is listed even when no unit is in it, and ids follow
        // without gaps. The bare hectare therefore gives one row and a planted one two; the second
        // year finds the same state and must not add a row.
        EXPECT_EQ(states.size(), expected.first().toInt() + 1);
        EXPECT_EQ(states.last(), expected) << expected.last().toString().toStdString();
    }
}

TEST_F(ForestStates, NoSpeciesIsNamedBelowAFifthOfTheBasalArea)
{
    // The copy gets the highest rowid, which is how the next statement renames it without touching
    // the spruce it came from.
    project.changeSpecies("insert into species select * from species where shortName = 'piab'");
    project.changeSpecies("update species set shortName = 'abal' where rowid = (select max(rowid) from species)");
    Trees trees;
    // All stems have the same diameter, so shares of the 100 trees are shares of the basal area.
    // The largest is 17 %, below the 20 % that a species needs to be named.
    plant(trees, {{"piab", 17}, {"fasy", 17}, {"Psme", 17}, {"pico", 17}, {"potr", 16}, {"abal", 16}}, 22);
    project.setTrees(trees).enableOutputs({"qemuniquestate"}).run();
    EXPECT_EQ(project.rows("select composition, description from qemuniquestate where stateId = 1"),
              (Rows{{"mix", "20m-24m (LAI <2)"}}));
}

TEST_F(ForestStates, TallSaplingsRaiseTheFineClassAndTheListWaitsForItsYear)
{
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.qemStates.structure", "2m"}});
    Trees trees;
    plant(trees, {{"piab", 100}}, 4.2);
    project.setTrees(trees).enableOutputs({"qemuniquestate"}).set("output.qemuniquestate.condition", "year=2");
    project.script("Globals.addSaplings(0, 80, 80, 10, 10, 'fasy', 2.2, 8)");
    project.run();
    // Year 1 does not meet the condition, so the table is still empty although states have been
    // found.
    EXPECT_EQ(project.number("select count(*) from qemuniquestate"), 0);
    project.run(2);
    // States found before year 2 are kept and written together then. The beech saplings of 2.2 m
    // lift the stand from 0m-2m to 2m-4m but leave the composition at PIAB, which is decided by
    // the trees.
    EXPECT_EQ(project.rows("select group_concat(description) from qemuniquestate")[0][0].toString().toStdString(),
              "0m-2m (LAI <2),PIAB 0m-2m (LAI <2),PIAB 2m-4m (LAI <2)");
}

TEST_F(ForestStates, RefusesUnknownClasses)
{
    project.set("model.settings.qemStates.functioning", 4);
    EXPECT_EQ(project.tryCreate(),
              "Setup of QEM States: invalid value for 'functioning': '4', allowed values are '3', '5'.");
    // The functioning setting is still 4, so this message also shows that the structure is checked
    // first.
    project.set("model.settings.qemStates.structure", "3m");
    EXPECT_EQ(project.tryCreate(),
              "Setup of QEM States: invalid value for 'structure': '3m', allowed values are '2m', '4m'.");
}

TEST_F(ForestStates, ReportsTheSpeciesOfTheNeighbourhoodEveryTenYears)
{
    // From west to east: bare, spruce, spruce with beech, beech and Douglas fir, and spruce again.
    Trees trees;
    plant(trees, {{"piab", 100}}, 22, 100);
    plant(trees, {{"piab", 70}, {"fasy", 30}}, 22, 200);
    plant(trees, {{"Psme", 50}, {"fasy", 50}}, 22, 300);
    plant(trees, {{"piab", 100}}, 22, 400);
    project.setWorld(500, 100).setTrees(trees).enableOutputs({"qemstate"}).run(11);

    const auto start = [&](const QString& column) {
        return project.numbers("select " + column + " from qemstate where year = 0");
    };
    const auto near = [](std::vector<double> values) { return testing::Pointwise(DoubleNear(1e-6), values); };
    // The last unit gets the id of the second, because equal stands share one state.
    EXPECT_THAT(start("stateId"), ElementsAre(0, 1, 2, 3, 1));
    // The mean over the directly adjoining units, without the unit itself. A species counts with a
    // fixed weight for its part in the state: 1 alone, 0.67 as the leading and 0.33 as the lesser
    // of two, 0.5 for equals. The fourth unit lies between 0.67 and 1, which gives 1.67 / 2; those
    // at the ends have one neighbour.
    EXPECT_THAT(start("l_piab"), near({1, 0.67 / 2, 1.0 / 2, 1.67 / 2, 0}));
    // This neighbourhood reaches three units far. The first unit sees three others, with 0, 0.33
    // and 0.5 of beech, hence 0.83 / 3; the middle ones see all four others.
    EXPECT_THAT(start("m_fasy"), near({0.83 / 3, 0.83 / 4, 0.5 / 4, 0.33 / 4, 0.83 / 3}));
    // An unchanged state is reported again in year 10. Its time is 11 because year 0 counts as
    // well.
    EXPECT_EQ(project.rows("select year, previousStateId, previousTime from qemstate where ru = 2"),
              (Rows{{0, 0, 0}, {10, 2, 11}}));
}

TEST_F(ForestStates, ReportsAChangeOfStateWithTheTimeSpentInTheOldOne)
{
    Trees trees;
    // 21.4 m lies in the class 20m-22m, so a little growth is enough to reach the next one. Nine
    // years end before the regular row of year 10, which would add a second row for state 2.
    plant(trees, {{"piab", 100}}, 21.4);
    project.set("model.settings.growthEnabled", true).set("model.settings.qemStates.structure", "2m");
    project.setTrees(trees).enableOutputs({"qemstate", "qemindicator"}).run(9);

    // The indicator table shows the first year in the new state. The years 0 to change - 1 were
    // spent in the old one, which makes `change` years.
    const double change = project.number("select min(year) from qemindicator where stateId = 2");
    EXPECT_EQ(project.rows("select year, previousStateId, previousTime from qemstate where stateId = 2"),
              (Rows{{change, 1, change}}));
}

TEST_F(ForestStates, WritesTheSelectedIndicators)
{
    Trees trees;
    plant(trees, {{"piab", 75}, {"fasy", 25}}, 22);
    for (const QString name : {"volume", "shannonIndex", "totalCarbon", "abovegroundCarbon"})
        project.set("output.qemindicator.indicators." + name, true);
    project.setTrees(trees).enableOutputs({"qemindicator", "carbon"}).run();

    // The columns follow the table's own order, not the order in which the indicators were
    // switched on.
    EXPECT_THAT(project.columns("qemindicator").mid(4),
                ElementsAre("time", "shannonIndex", "abovegroundCarbon", "totalCarbon", "volume"));
    EXPECT_NEAR(project.number("select shannonIndex from qemindicator"), 1.754765, 1e-6); // 1 / (0.75^0.75 * 0.25^0.25)
    // 100 stems of 0.0706858 m² and 22 m with a form factor of 0.48 make 74.644 m³.
    EXPECT_NEAR(project.number("select volume from qemindicator"), 74.644, 1e-3);
    // Without the carbon cycle the total holds nothing beyond the aboveground part.
    EXPECT_EQ(project.number("select totalCarbon - abovegroundCarbon from qemindicator"), 0);

    project.set("model.settings.carbonCycleEnabled", true).create();
    project.run();
    // The indicator is in tonnes and the carbon table in kilograms, hence the factor 1000. The row
    // ru = 0 is the unit; the landscape has a row of its own.
    EXPECT_NEAR(
        project.number("select totalCarbon * 1000 from qemindicator"),
        project.number("select stem_c + branch_c + foliage_c + coarseRoot_c + fineRoot_c + regeneration_c + snags_c + "
                       "snagsOther_c + downedWood_c + litter_c + soil_c from carbon where ru = 0"),
        0.01);

    project.remove("output.qemindicator.indicators").create();
    EXPECT_THAT(project.columns("qemindicator").mid(4), ElementsAre("time"));
    EXPECT_THAT(project.log().toStdString(), HasSubstr("\"output.qemindicator.indicators.volume\" is not present."));
}

TEST_F(ForestStates, WarnsAndWritesNothingWithoutTheClassification)
{
    const QStringList tables{"qemstate", "qemindicator", "qemuniquestate"};
    project.set("model.settings.qemStates.enabled", false).enableOutputs(tables).run();
    // The query would fail if a table did not exist, so this also shows that the tables are
    // created.
    for (const QString& table : tables)
        EXPECT_EQ(project.number("select count(*) from " + table), 0);
    EXPECT_THAT(project.log().toStdString(), HasSubstr("'qemuniquestate' output enabled, but not the QEM state"));
    EXPECT_THAT(project.log().toStdString(), HasSubstr("Output QEMIndicatorOut cannot be used"));

    // Outputs that are off say nothing.
    for (const QString& table : tables)
        project.set("output." + table + ".enabled", false);
    // The warnings of the first model would otherwise still be in the log and hide whether the
    // second is silent.
    project.clearLog();
    project.create();
    project.run();
    EXPECT_FALSE(project.log().contains("QEMIndicatorOut"));
    EXPECT_FALSE(project.log().contains("output enabled, but not the QEM state subsystem"));
}

TEST_F(ForestStates, ProductionTableNeedsItsTenSpecies)
{
    project.setStand({{"fasy", 300, 25, 30}}).set("model.parameter.gpp_per_year", 2.5).enableOutputs({"qemgpp"});
    // The species are looked up when the table is first written, so the model can be created and
    // fails only in year 1.
    EXPECT_EQ(project.tryRun(), "Error in year 1: Setup of QEMGPPOut: species 'abal' is not valid/active!");

    // With spruce and beech, which the species table already has, these make ten. Each pass copies
    // a row and renames the copy, found by its highest rowid.
    for (const QString id : {"piha", "pipi", "quil", "bepe", "quro", "pisy", "lade", "abal"}) {
        project.changeSpecies("insert into species select * from species where rowid = 1");
        project.changeSpecies("update species set shortName = '" + id +
                              "' where rowid = (select max(rowid) from species)");
    }
    project.create();
    project.run();
    // The fixed production of 2.5 appears under beech, the only species with trees; the others are
    // written as 0 and not left out.
    EXPECT_EQ(project.rows("select * from qemgpp"), (Rows{{1, 0, 0, 1991, 0, 0, 0, 0, 2.5, 0, 0, 0, 0, 0}}));
}

} // namespace
