// Runs of zarvoc on a landscape with a clearing: a unit without trees that the species of its neighbours reach by seed.

#include "support/run_example.h"
#include "support/table_checks.h"

#include <gmock/gmock.h>

namespace {

constexpr int years = 30;
const QStringList qemgppSpecies{"piab", "abal", "lade", "pisy", "fasy", "quro", "bepe", "quil", "pipi", "piha"};

/// Three hectares in a row, with a line of mature spruce and beech 10 m apart along both short sides and the clearing
/// (unit 1) in the middle, at least 95 m from any tree. Spruce seeds reach 110 m, so they fall on the clearing every
/// year; beech seeds reach 60 m and come only in the years in which some are carried farther.
TestProject& plantAroundAClearing(TestProject& project)
{
    std::vector<TestProject::SingleTree> trees;
    for (const double x : {5, 295})
        for (int y = 5; y < 100; y += 10)
            trees.push_back({y % 20 == 5 ? "piab" : "fasy", x, double(y), 40, 28, 100});
    return project.setWorld(300, 100).setTrees(trees).set("model.settings.regenerationEnabled", true);
}

/// The species of the table qemgpp that the test species lack, as copies of spruce. None of them has a tree.
void addSpeciesOfQemgpp(TestProject& project)
{
    for (const QString id : {"abal", "lade", "pisy", "quro", "bepe", "quil", "pipi", "piha"}) {
        project.changeSpecies("insert into species select * from species where shortName = 'piab'");
        project.changeSpecies(
            QString("update species set shortName = '%1' where rowid = (select max(rowid) from species)").arg(id));
    }
}

/// Species and units whose 12 production rows of a year equal, in every value, those of the year before.
int repeatedYears(const TestProject& project)
{
    QStringList sameValues;
    for (const QString& column : project.columns("production_month").mid(5))
        sameValues << QString("b.%1 = a.%1").arg(column);
    return project.number(
        "select count(*) from (select 1 from production_month a join production_month b "
        "on b.year = a.year - 1 and b.ru = a.ru and b.species = a.species and b.month = a.month and " +
        sameValues.join(" and ") + " group by a.year, a.ru, a.species having count(*) = 12)");
}

/// The pairs of year and unit whose production rows match `condition`.
int unitYears(const TestProject& project, const QString& condition)
{
    return project.number("select count(distinct year || '/' || ru) from production_month where " + condition);
}

/// Every slot of qemgpp holds the yearly sum of its species' production rows, and 0 in a year without them.
void expectQemgppToSumTheProductionRows(const TestProject& project)
{
    QStringList columns, sums;
    for (int slot = 0; slot < qemgppSpecies.size(); ++slot) {
        columns << QString("gpp_s%1").arg(slot + 1);
        sums << QString("coalesce((select sum(GPP_kg_m2) from production_month p where p.year = q.year and "
                        "p.ru = q.ru and p.species = '%1'), 0)")
                    .arg(qemgppSpecies[slot]);
    }
    expectSameRows(project, "select year, ru, " + columns.join(", ") + " from qemgpp order by year, ru",
                   "select year, ru, " + sums.join(", ") + " from qemgpp q order by year, ru", 1e-9);
}

} // namespace

TEST(TreelessUnit, WritesProductionOnlyForTheYearsInWhichItWasComputed)
{
    constexpr int seeds = 5;
    const QString clearing = "ru = 1";
    const QString forest = "ru != 1";
    int beechYears = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TestProject project;
        plantAroundAClearing(project).set("system.settings.randomSeed", seed);
        addSpeciesOfQemgpp(project);
        project.enableOutputs({"production_month", "qemgpp"});
        runZarvoc(project, years);

        EXPECT_EQ(repeatedYears(project), 0);
        EXPECT_EQ(project.number("select count(*) from (select count(*) as months from production_month "
                                 "group by year, ru, species) where months != 12"),
                  0);
        // The forest produces every year, and on the clearing establishment asks for spruce every year.
        EXPECT_EQ(unitYears(project, forest + " and species = 'piab'"), 2 * years);
        EXPECT_EQ(unitYears(project, forest + " and species = 'fasy'"), 2 * years);
        EXPECT_EQ(unitYears(project, clearing + " and species = 'piab'"), years);
        beechYears += unitYears(project, clearing + " and species = 'fasy'");
        expectQemgppToSumTheProductionRows(project);
    }
    // Beech comes to the clearing in some years and not in others.
    EXPECT_GT(beechYears, 0);
    EXPECT_LT(beechYears, seeds * years);
}
