/*
 * Checks how saplings from a file or a script end up as cohorts in the 2 m cells of a hectare
 * split into two stands. The fixture sets the project up, createWith() hands it a sapling file and
 * returns the error text of the creation, empty on success, and cohorts() then collects all
 * occupied places with their coordinates. Counts in the lists are per hectare, and each stand
 * covers half of one, so half of a given number is expected.
 */
#include "model/init/stand_loader.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/saplings.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

/// One hectare, with stand 1 in the west and stand 2 in the east.
class InitialSaplings : public testing::Test
{
protected:
    struct Cohort : SaplingCohort
    {
        QPointF position;
    };

    InitialSaplings()
    {
        project.set("model.settings.regenerationEnabled", true).set("model.initialization.mode", "standgrid");
        project.setStandGrid([](double x, double) { return x < 50 ? 1 : 2; });
    }

    QString createWith(const QByteArray& table)
    {
        // write() returns the path of the new file, which goes straight into the setting. A second
        // call replaces the file and creates the project anew.
        return project.set("model.initialization.saplingFile", project.write("saplings.csv", table)).tryCreate();
    }

    std::vector<Cohort> cohorts()
    {
        const ResourceUnit* unit = project.model().ru(0);
        std::vector<Cohort> found;
        for (int cell = 0; cell < saplingCellsPerUnit; ++cell)
            for (const SaplingCohort& cohort : unit->saplingCells()[cell].saplings)
                if (cohort.isOccupied())
                    found.push_back({cohort, project.model().saplings()->coordOfCell(unit, cell)});
        return found;
    }

    TestProject project;
};

} // namespace

TEST_F(InitialSaplings, CohortsAreAddedUntilTheyRepresentTheStems)
{
    // Stands -1 and 9 are not on the grid, and their rows are dropped before the species is looked
    // up: the unknown 'oak' raises no error here.
    ASSERT_EQ(createWith("stand_id;species;count;height;age\n-1;oak;5;1;1\n2;fasy;4000;2;7.9\n9;oak;5;1;1"), "");

    const Species& beech = *project.model().speciesSet()->species("fasy");
    const double stemsPerCohort = beech.saplingGrowthParameters().representedStemNumber(2.0);
    ASSERT_GT(stemsPerCohort, 1.0);
    // 4000 stems per hectare are 2000 on stand 2. If a cohort stood for 300 stems, 2000 / 300 =
    // 6.7 would give 7 cohorts, the last one passing the target.
    EXPECT_EQ(cohorts().size(), std::ceil(2000 / stemsPerCohort));
    for (const Cohort& cohort : cohorts()) {
        ASSERT_EQ(std::tuple(cohort.species_index, cohort.height, cohort.age), std::tuple(beech.index(), 2.f, 7));
        ASSERT_GT(cohort.position.x(), 50.0);
    }
}

TEST_F(InitialSaplings, AHeightRangeEndsAtFourMetresAndGivesTheAge)
{
    ASSERT_EQ(createWith("stand_id;species;count;height_from;height_to;age4m\n1;piab;5000;0.5;6;20"), "");

    int capped = 0;
    for (const Cohort& cohort : cohorts()) {
        ASSERT_GE(cohort.height, 0.5f);
        // `age4m` is the age at 4 m, here 20 years, so a sapling is 20 / 4 = 5 years old per
        // metre, rounded to a whole year.
        ASSERT_NEAR(cohort.age, cohort.height * 5, 0.5001);
        capped += cohort.height == 4.f;
    }
    // Heights are drawn evenly from 0.5 to 6 m and cut at 4 m, so a share of (6 - 4) / (6 - 0.5) =
    // 0.36 sits exactly at the cap.
    EXPECT_NEAR(double(capped) / cohorts().size(), 2 / 5.5, 0.12);
}

TEST_F(InitialSaplings, ALightLimitKeepsThemOutOfTheShade)
{
    project.set("model.initialization.file",
                project.write("trees.csv", "stand_id;count;species;dbh_from;dbh_to;hd;age\n2;600;piab;30;40;80;80"));
    ASSERT_EQ(createWith("stand_id;species;count;height;min_lif\n1;piab;400;3.5;0.9"), "");

    const FloatGrid& light = project.model().lightGrid();
    // The point lies in stand 1, a metre from the trees of stand 2. It proves that part of the
    // stand is too dark; without that, the loop below would show nothing.
    ASSERT_LT(light.valueAt(QPointF(49, 51)), 0.9f);
    ASSERT_FALSE(cohorts().empty());
    for (const Cohort& cohort : cohorts())
        ASSERT_GT(light.valueAt(cohort.position), 0.9f);
}

TEST_F(InitialSaplings, BadFilesEndTheCreation)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"species;count\npiab;1", "no 'stand_id' column"},
        {"stand_id;species\n1;piab", "columns 'species' or 'count' are missing!! It has no column 'count'."},
        {"stand_id;species;count;height_to\n1;piab;1;2", "height not correctly provided"},
        {"stand_id;species;count\n1;oak;1", "invalid species 'oak' in '" + project.path("saplings.csv") + "', line 2."},
        {"stand_id;species;count;grass_cover\n1;piab;1;101", "for stand '1' is '101'"}};
    for (const auto& [table, reason] : cases)
        EXPECT_TRUE(createWith(table).contains(reason)) << qPrintable(reason);
}

TEST_F(InitialSaplings, ScriptsAddCohortsPerHectareWhereNoneIsTaller)
{
    StandLoader loader(project.model());
    const auto add = [&](const QString& row, int standId = 1) {
        return loader.loadSaplings("species;count;height\n" + row, standId, "text");
    };
    // No pixel belongs to stand 9, which is told apart by -1 from a list that adds nothing.
    EXPECT_EQ(add("piab;20;1", 9), -1);
    EXPECT_EQ(add("piab;0;1"), 0);
    EXPECT_EQ(add("piab;20;1"), 10);
    // Half a hectare has 5000 / 4 = 1250 cells, and 10 of them already hold spruce from the call
    // before.
    EXPECT_EQ(add("piab;100000;1"), 1240) << "each of the 1250 cells takes the species once";
    // By now each cell holds spruce of 1 m, which keeps out the shorter beech. At equal height, in
    // the next call, beech gets in.
    EXPECT_EQ(add("fasy;20;0.5"), 0);
    EXPECT_EQ(add("fasy;20;1"), 10);
    EXPECT_EQ(cohorts().size(), 1260u);
}
