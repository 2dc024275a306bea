/*
 * Tests the cohorts of saplings on the 2 m cells: how they are planted, grow, die, are browsed or
 * cleared, turn into trees, sprout and bear seeds. The fixture fixes growth at half the potential
 * and shuts out seedlings, so a test knows the cohorts it planted and can compare heights and
 * carbon with hand-worked values. Tests either drive one unit through a year of establishment and
 * growth, which isolates the carbon sent to the soil, or run the whole model. Settings come before
 * planting, for the cohorts live in the model that is built from them.
 */
#include "processes/regeneration/saplings.h"

#include "core/parallel_runner.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/sapling_cell_runner.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/soil/snag.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr int piab = 0;
constexpr int fasy = 1;
constexpr int potr = 4;

// The grid has 30 pixels of 2 m as buffer, so the first unit spans 30 to 79 and 51 m falls on 30 +
// 25.
constexpr QPoint centre(55, 55); ///< the pixel at 51 m, 51 m

/// Saplings never die by chance and reach half of their potential increment, which for spruce is 0.12 h + 0.08 m.
class SaplingsTest : public testing::Test
{
protected:
    SaplingsTest()
    {
        project.set({{"model.settings.regenerationEnabled", true},
                     {"model.settings.carbonCycleEnabled", true},
                     {"model.species.lightResponse.shadeTolerant", "0.5"},
                     {"model.species.lightResponse.shadeIntolerant", "0.5"}});
        // A minimum temperature of 50 °C keeps seedlings from establishing. The tiny reference
        // ratio holds the growth factor of the environment at its cap of 1, so the light response
        // of 0.5 alone sets the growth.
        project.changeSpecies("update species set probIntrinsic = 1, sapReferenceRatio = 0.001, estMinTemp = 50");
    }

    Saplings& layer() { return *project.model().saplings(); }
    ResourceUnit& unit(int index = 0) { return *project.model().ru(index); }
    SaplingCell& cell(const QPoint& pixel = centre) { return *layer().cellAt(pixel); }
    SaplingStatistics& statistics(int species, int unitIndex = 0)
    {
        return unit(unitIndex).unitSpecies()[species]->saplingStats();
    }

    /// One year of the first unit's saplings alone, so that the fluxes to the soil are theirs.
    const SnagFluxes& growSaplings()
    {
        // Empties the fluxes of the year before; the reference returned below shows the values of
        // the latest call.
        unit().snag()->newYear();
        layer().establishment(&unit());
        layer().saplingGrowth(&unit());
        return unit().snag()->fluxes();
    }

    TestProject project;
};

} // namespace

TEST(SaplingCell, StateFollowsTheSlots)
{
    // One cohort above 1.3 m or five of any height fill a cell; 1.3 m itself leaves it open.
    const std::pair<std::vector<float>, SaplingCellState> cases[] = {
        {{}, StateEmpty}, {{1.3f}, StateOpen}, {{0.1f, 1.31f}, StateFull}, {{.1f, .1f, .1f, .1f, .1f}, StateFull}};
    for (const auto& [heights, state] : cases) {
        SaplingCell cell;
        for (const float height : heights)
            cell.addSapling(height, 1, 0);
        // A new cell is StateInvalid until something sets another state. checkState() does not
        // change that, and the cohorts in such a cell do not count for maxHeight().
        cell.checkState();
        EXPECT_EQ(cell.state, StateInvalid);
        EXPECT_EQ(cell.maxHeight(), 0.f);
        cell.state = StateGrass;
        cell.checkState();
        EXPECT_EQ(cell.state, state);
        EXPECT_EQ(cell.hasNewSaplings(), !heights.empty());
        EXPECT_EQ(cell.addSapling(1.f, 1, 0) == nullptr, heights.size() == 5);
    }
}

TEST_F(SaplingsTest, RectanglesAndStandsReachOnlyTheCellsOfTheProjectArea)
{
    project.setStandGrid([](double x, double y) { return x > 80 ? -1 : (x < 20 && y > x ? 7 : 1); });

    ResourceUnit* owner = nullptr;
    // 45 pixels into the unit is 90 m, beyond the stands, so there is no cell, yet the unit is
    // still reported.
    EXPECT_EQ(layer().cellAt({75, 55}, true, &owner), nullptr);
    EXPECT_EQ(owner, &unit());
    EXPECT_EQ(layer().cellAt({29, 55}, false), nullptr);

    // The rectangle is cut to the ground below x = 80 m, 40 columns by 50 rows.
    EXPECT_EQ(layer().addSaplings({-1e6, -1e6, 2e6, 2e6}, "fasy", 0.5, 3), 40 * 50);
    EXPECT_EQ(layer().addSaplings({500, 0, 100, 100}, "fasy", 0.5, 3), 0);
    EXPECT_EQ(layer().addSaplings({10, 90, 4, 6}, "piab", 2.5, 9), 6);
    EXPECT_EQ(Saplings::topHeight(&unit()), 2.5);
    EXPECT_EQ(raisedMessage([&] { layer().addSaplings({}, "oak", 1, 1); }), "addSaplings: invalid species: oak");

    layer().clearSaplingsInRect({-500, -500, 1000, 550}, true, false);
    int cells = 0;
    int cohorts = 0;
    for (SaplingCellRunner runner(7, nullptr); const SaplingCell* cell = runner.next(); ++cells)
        cohorts += cell->occupiedSlots();
    // Stand 7 has 9 pixels of 10 m in the first column and 8 in the second, with 25 cells each.
    EXPECT_EQ(cells, (9 + 8) * 25);
    // North of 50 m, 2 * 5 of these pixels keep their beeches, and the six spruces stand there
    // too.
    EXPECT_EQ(cohorts, 10 * 25 + 6);
    EXPECT_EQ(SaplingCellRunner(99, nullptr).next(), nullptr);
}

TEST_F(SaplingsTest, GrowthAndCarbonOfOneCohort)
{
    cell().addSapling(2.f, 10, piab);
    unit().createStandStatistics();
    EXPECT_NEAR(statistics(piab).carbonLiving.C, 13.49624, 1e-4);
    // 21.306 stems of 2.353 cm carry 8.4588 kg of leaves; a fifth of them and 80 % of half as much fine roots fall.
    EXPECT_NEAR(unit().snag()->fluxes().labileFlux.C, 0.5 * (0.2 + 0.8 * 0.5) * 8.4588, 1e-4) << "litter at set-up";
    EXPECT_EQ(unit().snag()->fluxes().refractoryFlux.C, 0.0);

    const SnagFluxes& toSoil = growSaplings();
    EXPECT_FLOAT_EQ(cell().saplings[0].height, 2.16f);
    EXPECT_EQ(cell().saplings[0].age, 11);
    const SaplingStatistics& spruce = statistics(piab);
    EXPECT_NEAR(spruce.livingSaplings, 18.83016, 1e-4);
    EXPECT_NEAR(spruce.leafArea, 50.3443, 1e-3);
    EXPECT_NEAR(spruce.basalArea, 0.0095502, 1e-7);
    EXPECT_NEAR(spruce.carbonLiving.C, 13.92684, 1e-4);
    EXPECT_NEAR(spruce.carbonLiving.N, 0.173310, 1e-6);
    EXPECT_NEAR(toSoil.refractoryFlux.C, 1.00366, 1e-4) << "self-thinning";
    EXPECT_NEAR(toSoil.labileFlux.C, 3.34459, 1e-4) << "self-thinning and turnover";
    // The gain closes the balance: 13.92684 - 13.49624 more in living saplings plus 1.00366 +
    // 3.34459 sent to the soil.
    EXPECT_NEAR(spruce.carbonGain.C, 4.77886, 1e-4);
}

TEST_F(SaplingsTest, ACohortAboveFourMetresBecomesTreesAndTakesItsCell)
{
    // A potential equal to the present height means no growth, so the cohort of exactly 4 m stays
    // a cohort.
    project.setSpeciesParameter("Psme", "sapHeightGrowthPotential", "h");
    cell().addSapling(3.9f, 20, piab);
    cell().addSapling(1.f, 5, fasy);
    cell({60, 60}).addSapling(4.f, 20, 2);
    growSaplings();

    // At 4.174 m and 4.91 cm, 6.54 stems fit on the cell.
    EXPECT_THAT(unit().trees().size(), testing::AnyOf(6u, 7u));
    for (const Tree& tree : unit().trees()) {
        // 3.9 m grow by half of 0.12 * 3.9 + 0.08, to 4.174 m. Each tree may differ from that by
        // 10 % in size.
        EXPECT_NEAR(tree.dbh, 4.9106, 0.4911);
        EXPECT_NEAR(tree.height, 4.174, 0.4175);
        EXPECT_EQ(tree.age, 21);
        EXPECT_EQ(tree.positionIndex, centre);
    }
    EXPECT_NE(unit().trees()[0].dbh, unit().trees()[1].dbh);
    EXPECT_NEAR(statistics(piab).carbonOfRecruits, 2.95820, 1e-4);
    EXPECT_EQ(statistics(fasy).died, 1);
    EXPECT_EQ(cell().state, StateEmpty);
    EXPECT_EQ(cell({60, 60}).maxHeight(), 4.f);
}

TEST_F(SaplingsTest, CohortsDieOfStressAndByChance)
{
    // Reaching 0.5 of the potential is below 0.6, so each year adds one of stress; the fifth is
    // deadly.
    project.setSpeciesParameter("piab", "sapStressThreshold", 0.6);
    // A chance of 0.25 to live through 2 years is 0.25 ^ (1 / 2) = 0.5 a year, so about half of
    // the 50 * 20 beech cohorts die.
    project.changeSpecies("update species set probIntrinsic = 0.25, maximumAge = 2 where shortName = 'fasy'");
    cell().addSapling(0.1f, 1, piab);
    layer().addSaplings({0, 0, 100, 40}, "fasy", 0.1, 1);

    growSaplings();
    EXPECT_NEAR(statistics(fasy).died, 500, 60);
    for (int year = 2; year <= 4; ++year)
        growSaplings();
    EXPECT_EQ(cell().saplings[0].stress_years, 4);
    growSaplings();
    EXPECT_EQ(cell().state, StateEmpty);
}

TEST_F(SaplingsTest, BrowsingStopsGrowthWithinReach)
{
    // Three times the odds of 0.2 are 3 / 7.
    for (const auto& [pressure, browsedShare] : {std::pair(0.0, 0.0), {1.0, 0.2}, {3.0, 3.0 / 7}}) {
        // Pressure multiplies the odds, not the share: 0.2 is 0.25 to 1, and three times that
        // gives 0.75 / 1.75 = 3 / 7.
        project.set(
            {{"model.settings.browsing.enabled", true}, {"model.settings.browsing.browsingPressure", pressure}});
        project.create();
        layer().addSaplings({0, 0, 100, 100}, "fasy", 2.0, 5);
        // 1 cm above the reach of 2 m, so this species grows unhindered.
        layer().addSaplings({0, 0, 100, 100}, "potr", 2.01, 5);
        project.run();
        const auto realisedShare = [this](int species) {
            return statistics(species).averageDeltaHRealized / statistics(species).averageDeltaHPot;
        };
        EXPECT_NEAR(realisedShare(fasy), 0.5 * (1 - browsedShare), 0.02);
        EXPECT_NEAR(realisedShare(potr), 0.5, 1e-4);
    }

    // At 3 m the cohort is out of reach, so the flag set by hand alone stops its growth, for one
    // year.
    SaplingCohort& flagged = *cell().addSapling(3.f, 5, piab);
    flagged.setFlag(SaplingBrowsed);
    project.run();
    EXPECT_EQ(flagged.height, 3.f);
    EXPECT_EQ(flagged.flags, 0);
}

TEST_F(SaplingsTest, ClearedCohortsReachTheSoilOnce)
{
    cell().addSapling(2.f, 10, piab);
    cell({60, 60}).addSapling(2.f, 10, piab);
    Saplings::clearSaplings(&cell(), &unit(), false, false);
    Saplings::clearSaplings(&cell({60, 60}), &unit(), true, false);

    const SnagFluxes& toSoil = growSaplings();
    // A cohort holds 13.49624 of carbon, of which leaves and fine roots are 1.5 * 0.5 * 8.4588 =
    // 6.3441. The other 7.15214 is wood, so it comes from the first cohort alone; the second was
    // taken away.
    EXPECT_NEAR(toSoil.refractoryFlux.C, 7.15214, 1e-4);
    EXPECT_NEAR(toSoil.refractoryAbovegroundC, 6.06652, 1e-4);
    EXPECT_EQ(growSaplings().refractoryFlux.C, 0.0);
}

TEST_F(SaplingsTest, SproutingSpeciesComeBackFromStumpsAndCutSaplings)
{
    project.setTrees({{"potr", 51, 51, 20, 18}, {"piab", 61, 61, 20, 18}});
    cell().addSapling(1.f, 5, fasy);
    cell({60, 60}).addSapling(1.f, 5, fasy);
    for (Tree& tree : unit().trees())
        tree.remove();
    EXPECT_TRUE(cell({60, 60}).hasSpecies(fasy));
    EXPECT_FALSE(cell().hasSpecies(fasy));
    growSaplings();
    // The sprout starts at 0.05 m and grows 1.8 times as fast as other saplings, to 0.327 m.
    EXPECT_FLOAT_EQ(cell().maxHeight(), 0.05 + 1.8 * 0.5 * (0.15 * 0.05 + 0.3));

    SaplingCell& thicket = cell({40, 40});
    thicket.addSapling(1.f, 5, potr);
    thicket.addSapling(2.f, 5, fasy);
    thicket.addSapling(1.1f, 5, potr);
    // Beech does not sprout, and the two aspen cohorts give a single one.
    Saplings::clearSaplings(&thicket, &unit(), true, true);
    EXPECT_EQ(thicket.occupiedSlots(), 1);
    EXPECT_EQ(thicket.saplings[0].species_index, potr);
    EXPECT_TRUE(thicket.saplings[0].hasFlag(SaplingSprout));
}

TEST_F(SaplingsTest, SuckersFillTheNeighbouringCellsAlsoAcrossTheUnitBorder)
{
    project.setWorld(200, 100).set("model.species.sprouting.adultSproutProbability", "potr 2");
    project.write("sets.txt", "x y model.species.source\n0 0 species\n1 0 other\n");
    project.changeSpecies("create table other as select * from species limit 1");

    const auto spread = [this] {
        project.create();
        Tree aspen;
        aspen.species = unit().unitSpecies()[potr]->species();
        aspen.age = 40;
        aspen.positionIndex = {79, 55}; // in the unit's last column
        ParallelRunner::setMultithreading(true);
        ParallelRunner::forEach(2, [&](std::size_t task) {
            for (int year = 0; task == 0 && year < 12; ++year)
                layer().addSprout(&aspen, false);
        });
        return std::pair(statistics(potr).addedVegetative, cell({80, 55}).occupiedSlots());
    };
    // Of the eight cells around the tree, five lie in its own unit and three, with x = 80, in the
    // next. Each takes one cohort of the species, so more years add nothing.
    EXPECT_EQ(spread(), std::pair(5, 1));
    EXPECT_EQ(statistics(potr, 1).addedVegetative, 3);

    project.set("model.parameter.torus", true);
    // On a torus the suckers stop at the unit's border and do not wrap around.
    EXPECT_EQ(spread(), std::pair(5, 0));

    project.set({{"model.parameter.torus", false},
                 {"model.world.environmentEnabled", true},
                 {"model.world.environmentFile", "sets.txt"}});
    EXPECT_EQ(spread(), std::pair(5, 0)) << "the neighbour has other species";
}

TEST_F(SaplingsTest, MatureCohortsBearSeedsAndSpread)
{
    project.set("model.species.sprouting.adultSproutProbability", "2");
    cell().addSapling(1.f, 11, potr);
    const FloatGrid& seeds = unit().unitSpecies()[potr]->species()->seedDispersal()->seedMap();

    project.run();
    EXPECT_EQ(statistics(potr).addedVegetative, 0) << "not older than the age of maturity yet";
    project.run();
    EXPECT_EQ(statistics(potr).addedVegetative, 1);
    // Seeds are dispersed before the saplings grow, so a cohort that matures this year shows up in
    // the next year's map.
    EXPECT_EQ(seeds.max(), 0.f);
    project.run();
    EXPECT_GT(seeds.valueAtIndex(5, 5), 0.f);
}

TEST_F(SaplingsTest, GrassMarksOpenCellsInBrightLight)
{
    project.set({{"model.settings.grass.enabled", true},
                 {"model.settings.grass.type", "simplified"},
                 {"model.settings.grass.LIFThreshold", 0.9}});
    // Cells begin as StateOpen. checkState() finds no cohort and makes this one StateEmpty, which
    // the grass does not take over.
    cell().checkState();
    project.run();
    EXPECT_EQ(cell({50, 50}).state, StateGrass);
    EXPECT_EQ(cell({30, 50}).state, StateOpen) << "shaded by the forest outside";
    EXPECT_EQ(cell().state, StateEmpty);

    project.set("model.settings.grass.type", "pixel");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("only 'simplified' is supported"));
    project.set("model.settings.grass.type", "Simplified");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("Allowed:"));
}

TEST(Regeneration, BareGroundNextToASeedSourceBecomesForest)
{
    TestProject project;
    project.setWorld(400, 200).enableOutputs({"sapling"});
    project.set({{"model.settings.regenerationEnabled", true},
                 {"model.settings.carbonCycleEnabled", true},
                 {"model.settings.seedDispersal.externalSeedEnabled", true},
                 {"model.settings.seedDispersal.externalSeedSpecies", "piab"},
                 {"model.settings.seedDispersal.externalSeedSource", "w"},
                 {"system.settings.multithreading", true}});
    project.run(34); // the recruits are still too young to bear seeds

    const auto trees = [&project](double x) { return project.model().ru(QPointF(x, 50))->trees().size(); };
    EXPECT_GT(trees(50), 300u); // with threads, the seed years differ from run to run
    EXPECT_LT(trees(150), trees(50) / 2);
    EXPECT_EQ(trees(350), 0u);
    EXPECT_EQ(project.number("select count(*) from sapling where height_avg_m is null or LAI is null"), 0);
}
