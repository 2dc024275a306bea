/*
 * Checks what a resource unit derives from its trees and saplings: sums and means scaled to a
 * hectare, the stocked area, top height and sapling cover, and how its tree list is compacted
 * after deaths. Many expectations are multiples of one reference tree of 30 cm and 25 m. Growth or
 * mortality is switched off where a test needs its trees to stay as they were set.
 */
#include "model/unit/resource_unit.h"

#include "model/model.h"
#include "model/species/species_set.h"
#include "model/tree/tree_handle.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/saplings.h"
#include "support/stamp_file.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

/// 0.848230 m³ of stem and 108.449 m² of leaves.
TestProject::SingleTree spruceAt(double x, double y)
{
    return {"piab", x, y, 30, 25};
}

TEST(ResourceUnit, StatisticsOfAHalfStockableUnitArePerHectare)
{
    TestProject project;
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.growthEnabled", false}});
    // Just the western half, 5000 m², belongs to the project area, so two spruces count as four
    // per hectare.
    project.set("model.settings.mortalityEnabled", false).setStandGrid([](double x, double) {
        return x < 50 ? 1 : -1;
    });
    Model& model = project.setTrees({spruceAt(11, 11), spruceAt(31, 31), {"fasy", 21, 71, 15, 13}}).create();
    model.saplings()->addSaplings(QRectF(20, 20, 4, 2), "piab", 0.5, 7);
    // The saplings came after create(), so the statistics have to be made again to include them.
    model.createStandStatistics();

    ResourceUnit& unit = *model.ru(0);
    const StandAggregates& spruce = unit.unitSpecies().front()->statistics();
    EXPECT_EQ(spruce.count, 4);
    EXPECT_EQ(spruce.avgDbh, 30);
    EXPECT_NEAR(spruce.volume, 4 * 0.848230, 1e-5);
    EXPECT_NEAR(spruce.leafAreaIndex, 2 * 108.449 / 5000, 1e-6);
    EXPECT_NEAR(spruce.cStem, 4 * 0.5 * (290.914 + 27.112), 1e-2);
    EXPECT_NEAR(spruce.nFoliage, 4 * 0.5 * 18.0748 / 40, 1e-5);
    EXPECT_EQ(unit.statistics().count, 6);
    // The mean over the stems is (30 + 30 + 15) / 3 = 25 cm, and for the height (25 + 25 + 13) / 3
    // = 21 m.
    EXPECT_EQ(unit.statistics().avgDbh, 25);
    EXPECT_EQ(unit.statistics().avgHeight, 21);
    // The rectangle of 4 m by 2 m covers two cells of 2 m with one cohort each, doubled because
    // half the unit is stockable.
    EXPECT_EQ(unit.statistics().cohortCount, 4);
    EXPECT_EQ(unit.statistics().saplingAge, 7);

    // What is harvested stays in the total production, and the unit shows its last statistics until the year ends.
    unit.newYear();
    unit.trees().front().remove();
    unit.cleanTreeList();
    unit.recreateStandStatistics(false);
    EXPECT_EQ(unit.statistics().count, 6);
    unit.yearEnd();
    EXPECT_EQ(unit.statistics().count, 4);
    EXPECT_NEAR(spruce.volume, 2 * 0.848230, 1e-5);
    EXPECT_NEAR(spruce.totalProduction, 4 * 0.848230, 1e-5);
}

TEST(StandAggregates, AreaWeightedMeansFollowTheNumberOfStems)
{
    StandAggregates thick;
    thick.count = 100;
    thick.avgDbh = 40;
    thick.volume = 200;
    StandAggregates thin;
    thin.count = 900;
    thin.avgDbh = 10;
    thin.volume = 40;

    StandAggregates landscape;
    landscape.addAreaWeighted(thick, 0.75);
    landscape.addAreaWeighted(thin, 0.25);
    landscape.calculateAreaWeighted();
    EXPECT_EQ(landscape.count, 300);
    // The diameters are weighted by stems after these are scaled by area: (75 * 40 + 225 * 10) /
    // 300 = 17.5, whereas area alone would give 32.5.
    EXPECT_EQ(landscape.avgDbh, 17.5);
    EXPECT_EQ(landscape.volume, 160);
}

TEST(ResourceUnit, TheStockedAreaGrowsFromCrownsToCellsAsTheStandCloses)
{
    // 50 trees, each in a 10 m cell of its own, with crowns of 1413.717 m² and 903.742 kg of foliage in all.
    std::vector<TestProject::SingleTree> trees;
    for (int i = 0; i < 50; ++i)
        trees.push_back(spruceAt(5 + 10 * (i % 10), 5 + 10 * (i / 10)));
    TestProject project;
    useFlatStamps(project);
    project.setTrees(trees);

    // An index of 1.5 lies a quarter of the way from 1 to 3, so a quarter of the cell area joins
    // three quarters of the crown area: 2310.288 m².
    const std::pair<double, double> areaByLai[] = {{0.5, 1413.717}, {1.5, 0.75 * 1413.717 + 0.25 * 5000}, {3.1, 5000}};
    for (const auto& [lai, area] : areaByLai) {
        project.setSpeciesParameter("piab", "specificLeafArea", lai * 10000 / 903.742).create();
        project.run();
        EXPECT_NEAR(project.model().ru(0)->stockedArea(), area, 0.01) << "LAI " << lai;
    }
}

TEST(ResourceUnit, TreesWithoutACrownAreCountedOnce)
{
    TestProject project;
    useFlatStamps(project);
    project.write("flat_reader.bin", stampFile({{0, 0, 0, 0, 1}}));
    project.set("model.settings.mortalityEnabled", false).setTrees({spruceAt(55, 55)}).run();
    EXPECT_EQ(project.model().ru(0)->stockedArea(), 0);
    EXPECT_EQ(project.model().ru(0)->statistics().count, 1);
}

TEST(ResourceUnit, APlantedTreeOfANewSpeciesProducesInItsFirstYear)
{
    TestProject project;
    Model& model = project.set("model.settings.mortalityEnabled", false).create();
    Tree& tree = model.ru(0)->newTree();
    tree.species = model.speciesSet()->species("piab");
    tree.dbh = 10;
    tree.height = 9;
    tree.setPosition({55, 55});
    tree.setup();
    project.run();
    EXPECT_GT(model.ru(0)->statistics().NPP, 0);
}

TEST(ResourceUnit, CleaningFillsTheGapsFromTheEndAndEmptiesHandles)
{
    TestProject project;
    ResourceUnit& unit = *project.setTrees(std::vector(7, spruceAt(55, 55))).create().ru(0);
    const auto idsAfterDeathOf = [&unit](std::initializer_list<int> positions) {
        for (int position : positions)
            unit.trees()[position].die();
        unit.cleanTreeList();
        std::vector<int> ids;
        for (const Tree& tree : unit.trees())
            ids.push_back(tree.id);
        return ids;
    };

    const TreeHandle handle(unit.trees()[1]);
    EXPECT_EQ(idsAfterDeathOf({}).size(), 7u);
    EXPECT_EQ(handle.get(), &unit.trees()[1]);
    // The last living trees move into the gaps from the front: id 6 into position 0 and id 5 into
    // position 2, while ids 2 and 4 stay. The handle is emptied although its tree, id 2, has not
    // moved.
    EXPECT_THAT(idsAfterDeathOf({0, 2, 6}), testing::ElementsAre(6, 2, 5, 4));
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_THAT(idsAfterDeathOf({0, 1, 2, 3}), testing::IsEmpty());
}

TEST(ResourceUnit, TopHeightAndSaplingCover)
{
    std::vector<TestProject::SingleTree> trees;
    for (int i = 0; i < 20; ++i)
        trees.push_back(spruceAt(5 + 10 * (i % 10), 5 + 10 * (i / 10)));
    TestProject project;
    const ResourceUnit& unit = *project.setTrees(trees).create().ru(0);
    bool irregular = false;
    EXPECT_EQ(unit.topHeight(irregular), 25);
    EXPECT_TRUE(irregular);
    EXPECT_EQ(unit.saplingCoveredArea(true), 0); // there is no regeneration

    Model& model = project.set("model.settings.regenerationEnabled", true).create();
    model.saplings()->addSaplings(QRectF(20, 20, 6, 2), "piab", 0.5, 7);
    model.saplings()->addSaplings(QRectF(20, 20, 2, 2), "fasy", 2.0, 7);
    // The tallest sapling decides for its cell. In one of the three cells the 2.0 m cohort
    // overtops the 0.5 m one, and its 4 m² appear in the second call; the other two cells give the
    // 8 m² of the first.
    EXPECT_EQ(model.ru(0)->saplingCoveredArea(true), 8);
    EXPECT_EQ(model.ru(0)->saplingCoveredArea(false), 4);
}

TEST(ResourceUnit, TheNitrogenDeltaEndsWithItsProject)
{
    TestProject project;
    project.set("model.site.deltaAvailableNitrogen", 12).run();
    EXPECT_EQ(ResourceUnit::deltaAvailableNitrogen(), 12);
    // The value is static and would outlast the model, so creating a project without the key has
    // to set it back to 0.
    project.remove("model.site.deltaAvailableNitrogen").create();
    EXPECT_EQ(ResourceUnit::deltaAvailableNitrogen(), 0);
}

} // namespace
