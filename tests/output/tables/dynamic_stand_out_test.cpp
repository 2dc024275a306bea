/*
 * Checks the stand table whose columns, grouping and filters are given by settings. The fixture
 * puts three trees on the first hectare and one on the second and stops growth, so sums can be
 * worked out from the planted diameters. The tests write the settings through set(), create a
 * model, which already writes the rows of year 0, and compare these with values worked out by
 * hand.
 */
#include "support/table_checks.h"

namespace {

class DynamicStandTest : public testing::Test
{
protected:
    DynamicStandTest()
    {
        project.setWorld(200, 100).enableOutputs({"dynamicstand"}).set("model.settings.growthEnabled", false);
        project.setTrees(
            {{"fasy", 10, 10, 10, 10}, {"piab", 30, 30, 20, 18}, {"piab", 60, 60, 60, 35}, {"piab", 150, 50, 40, 30}});
    }

    // Returns the project and not the fixture, so that create() or tryCreate() can follow
    // directly.
    TestProject& set(const QString& key, const QVariant& value)
    {
        return project.set("output.dynamicstand." + key, value);
    }

    TestProject project;
};

} // namespace

TEST_F(DynamicStandTest, FieldsAreVariablesOrFormulas)
{
    set("columns", "dbh.mean,height .max\n if(dbh>50,1,0).sum, dbh*dbh.sum dbh^2.min").create();
    // Commas and white space separate fields, but a comma inside brackets belongs to its formula.
    // Operators and brackets become underscores in the name, except for the power sign.
    EXPECT_EQ(project.columns("dynamicstand").join(' ').toStdString(),
              "year ru rid species dbh_mean height_max if_dbh_50_1_0_sum dbh_dbh_sum dbh^2_min");
    // The spruces of the first hectare have 20 and 60 cm: mean 40, one above 50, squares 400 +
    // 3600 = 4000 with 400 as the smallest.
    expectSameRows(project, "select * from dynamicstand where ru = 0",
                   "values (0, 0, 1, 'piab', 40, 35, 1, 4000, 400), (0, 0, 1, 'fasy', 10, 10, 0, 100, 100)");
}

TEST_F(DynamicStandTest, RowsCanBeGroupedAndFiltered)
{
    const struct
    {
        bool byUnit, bySpecies;
        // A condition that holds adds unit rows to those of the landscape, as in the last case;
        // with by_ru they come even when it is 0. The filters act on the unit rows: dbh<30 leaves
        // 10 + 20 = 30 there, while the landscape row stays at 130. A species without a tree left
        // gets no row.
        QString unitFilter, treeFilter, unitCondition, rows;
    } cases[] = {
        {true, true, "", "", "0", "(0, 'piab', 80), (0, 'fasy', 10), (1, 'piab', 40)"},
        {true, false, "", "", "", "(0, '', 90), (1, '', 40)"},
        {false, true, "", "", "", "(-1, 'piab', 120), (-1, 'fasy', 10)"},
        {false, false, "", "", "year=1", "(-1, '', 130)"},
        {true, true, "", "dbh>30", "", "(0, 'piab', 60), (1, 'piab', 40)"},
        {false, false, "index=0", "dbh<30", "year=0", "(0, '', 30), (-1, '', 130)"},
    };
    for (const auto& c : cases) {
        set("by_ru", c.byUnit);
        set("by_species", c.bySpecies);
        set("rufilter", c.unitFilter);
        set("treefilter", c.treeFilter);
        set("conditionRU", c.unitCondition);
        set("columns", "dbh.sum").create();
        expectSameRows(project, "select ru, species, dbh_sum from dynamicstand where species not null",
                       "values " + c.rows);
    }
}

TEST_F(DynamicStandTest, EveryStatisticHasItsName)
{
    std::vector<TestProject::SingleTree> trees;
    // 37 and 100 have no common factor, so i * 37 % 100 takes each value from 0 to 99 once and the
    // ages come unsorted. Tree 3 gets 1 + 111 % 100 = 12.
    for (int i = 0; i < 100; ++i)
        trees.push_back({"piab", 5.0 + i % 10 * 10, 5.0 + i / 10 * 10, 20, 18, 1 + i * 37 % 100}); // ages 1..100
    project.setTrees(trees);
    set("columns", "age.mean age.sum age.min age.max age.sd age.p5 age.p10 age.p25 age.p50 age.p75 age.p80 age.p85 "
                   "age.p90 age.p95")
        .create();
    const QVariantList row = project.rows("select * from dynamicstand").value(0).mid(4);

    // A percentile is one of the values, next to its rank; by the rule of whole numbers p85 is the 83rd.
    const double expected[] = {50.5, 5050, 1, 100, 28.86607, 5, 10, 25, 50, 75, 80, 83, 90, 95};
    // Has to stop the test on a mismatch, since the loop would otherwise read past the end of
    // `expected`.
    ASSERT_EQ(row.size(), int(std::size(expected)));
    for (int i = 0; i < row.size(); ++i)
        EXPECT_NEAR(row[i].toDouble(), expected[i], i < 5 ? 1e-5 : 1.0) << i;
}

TEST_F(DynamicStandTest, BadFieldsAreErrorsAndNoFieldsWriteNothing)
{
    EXPECT_TRUE(set("columns", "dbh.median")
                    .tryCreate()
                    .contains("Invalid aggregate expression for dynamic output: median\n"
                              "allowed:mean sum min max p25 p50 p75 p5 p10 p90 p95 sd p80 p85"));
    EXPECT_TRUE(set("columns", "dbh.mean, girth.mean").tryCreate().contains("girth"));

    set("columns", "").run(1);
    // The four columns that identify a row exist even without fields, but a year then adds no row.
    EXPECT_EQ(project.columns("dynamicstand").size(), 4);
    EXPECT_EQ(project.number("select count(*) from dynamicstand"), 0);
}
