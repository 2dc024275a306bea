/*
 * Evaluates formulas against a tree, a resource unit and a sapling cohort, each through its
 * wrapper, and compares the results with known values. A formula names variables that the wrapper
 * supplies, and a condition yields 1 when it holds. Tree and sapling wrappers without an object
 * answer 0 to the names tried here.
 */
#include "core/exception.h"
#include "core/expression/expression.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/ru_wrapper.h"
#include "model/variables/sapling_wrapper.h"
#include "model/variables/tree_wrapper.h"
#include "processes/regeneration/sapling_cell.h"
#include "support/test_project.h"

#include <gtest/gtest.h>

namespace {

void expectValues(const ExpressionWrapper& wrapper, std::initializer_list<std::pair<const char*, double>> cases)
{
    for (const auto& [formula, value] : cases)
        EXPECT_NEAR(Expression(formula).execute(wrapper), value, 1e-3) << formula;
}

class WrapperTest : public testing::Test
{
protected:
    TestProject project;
    // Members are initialised in order of declaration, so the project has to stand before the
    // reference taken from its model.
    ResourceUnit& unit = *project.setTrees({{"piab", 54.2, 31.9, 30, 25, 40}}).create().ru(0);
};

TEST_F(WrapperTest, Tree)
{
    Tree& tree = unit.trees().front();
    tree.flags = TreeDead | MarkForCut;
    // The coordinates are those of the centre of the 2 m cell, not of the given position: 54.2
    // lies between 54 and 56 and yields 55, and 31.9 yields 31.
    expectValues(TreeWrapper(&tree), {{"year", 1},
                                      {"x", 55},
                                      {"y", 31},
                                      {"species=piab and dbh=30 and height=25 and age=40", 1},
                                      {"volume", 0.84823},
                                      {"basalarea", 0.07069},
                                      {"stemmass", 290.914 + 27.112},
                                      {"rootmass", 59.154 + 9.037},
                                      {"afoliagemass", 18.075},
                                      {"dead + markcut", 2},
                                      {"markharvest + markcrop + markcompetitor", 0}});
    expectValues(TreeWrapper(), {{"dbh", 0}, {"year", 0}});
    // branchmass is the last variable, so 28 is the first index out of range.
    EXPECT_EQ(TreeWrapper().variableIndex("branchmass"), 27);
    EXPECT_THROW(TreeWrapper(&tree).value(28), IException);
}

TEST_F(WrapperTest, ResourceUnit)
{
    expectValues(RUWrapper(&unit), {{"stockableArea", 10000},
                                    {"count", 1},
                                    {"avgHeight", 25},
                                    {"nitrogenAvailable", 65},
                                    {"soilDepth", 1000},
                                    {"soilC + soilN + snagC", 0}});
    EXPECT_EQ(RUWrapper().variableIndex("waterHoldingCapacity"), 27);

    const Model& withSoil = project.set("model.settings.carbonCycleEnabled", true).create();
    // The unit is taken from the new model, as the fixture's reference belongs to the one before.
    expectValues(RUWrapper(withSoil.ru(0)), {{"soilC", 12 + 25 + 90}, {"soilN", 0.4 + 0.15 + 4}});
}

TEST_F(WrapperTest, Sapling)
{
    SaplingCohort cohort;
    // The index is resolved through the unit passed to the wrapper, where 0 is piab.
    cohort.species_index = 0;
    cohort.height = 1.7f;
    cohort.age = 9;
    expectValues(SaplingWrapper(&cohort, &unit),
                 {{"species=piab and age=9", 1}, {"dbh", 2}, {"nrep", 27.6555}, {"foliagemass", 0.31113}});
    expectValues(SaplingWrapper(), {{"height", 0}});
}

} // namespace
