/*
 * Tests the seed maps, with pixels of 20 m, from the dispersal curve to the yearly map of a
 * species. The kernel and the rings for long distances are checked as plain functions. The
 * fixture's helper then goes through a year in the order the class needs: start the year, register
 * the leaf area of a source, spread the seeds and return the map. Later tests replace or add to
 * that source with seeds from a border, a belt, serotinous trees or saplings.
 */
#include "processes/regeneration/seed_dispersal.h"

#include "core/grid/grid_io.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <QFileInfo>
#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The share of seeds that land within r metres is 1 - 0.85 * exp(-r / 25) - 0.15 * exp(-r / 100).
constexpr DispersalCurve spruce{25.0, 100.0, 0.15};

int countPositive(const FloatGrid& map)
{
    return static_cast<int>(std::count_if(map.begin(), map.end(), [](float value) { return value > 0.f; }));
}

/// The maps have a buffer of three pixels. Every year is as good as a seed year, and no seeds travel far.
class SeedDispersalTest : public testing::Test
{
protected:
    SeedDispersalTest()
    {
        project.set("model.settings.regenerationEnabled", true).setSpeciesParameter("", "nonSeedYearFraction", 1);
        set("longDistanceDispersal.thresholdLDD", 0.0001);
    }

    void set(const QString& key, const QVariant& value) { project.set("model.settings.seedDispersal." + key, value); }
    SeedDispersal& dispersal(const QString& id = "piab")
    {
        return *project.model().speciesSet()->species(id)->seedDispersal();
    }

    /// One year's seed map with so much leaf area (m²) on a pixel.
    FloatGrid disperse(const QPoint& pixel = {}, float leafArea = 0.f, const QString& id = "piab")
    {
        // newYear() clears the sources of the year before and so has to come first. The position
        // is given in seed pixels; the source is registered in light pixels of 2 m, ten to a seed
        // pixel.
        dispersal(id).newYear();
        dispersal(id).setMatureTree(pixel * 10, leafArea);
        dispersal(id).execute();
        return dispersal(id).seedMap();
    }

    /// Seeds stay on the pixel of their source, where a full source gives 1.
    void keepSeedsAtSource()
    {
        project.changeSpecies("update species set seedKernel_as1 = 0.5, seedKernel_ks0 = 0, fecundity_m2 = 100");
    }

    TestProject project;
};

} // namespace

TEST(SeedKernel, FollowsTheDispersalCurve)
{
    EXPECT_NEAR(spruce.density(50.0), 1.75427e-5, 1e-10);
    // The search moves in steps of 10 m: the density is 1.87e-6 at 100 m, still above 0.0001 / 60
    // = 1.67e-6, and 1.33e-6 at 110 m.
    EXPECT_EQ(spruce.distanceForDensity(0.0001 / 60), 110.0);
    EXPECT_EQ(spruce.distanceForDensity(0.0), 10000.0);
    EXPECT_NEAR(spruce.centreIntegral(10.0), 1 - 0.85 * std::exp(-0.4) - 0.15 * std::exp(-0.1), 1e-6);

    const FloatGrid kernel = createKernel(spruce, 110.0, 0.5);
    // 110 m reach 5 whole pixels to each side of the centre.
    ASSERT_EQ(kernel.sizeX(), 11);
    // The kernel is scaled to the sum given as third argument, which also makes up for the cut-off
    // tail.
    EXPECT_NEAR(kernel.sum(), 0.5, 1e-6);
    EXPECT_NEAR(kernel.valueAtIndex(5, 5), 0.5 * 0.2655299, 1e-7);
    EXPECT_NEAR(kernel.valueAtIndex(3, 6), 0.5 * 0.0098623, 1e-7);
    EXPECT_EQ(kernel.valueAtIndex(1, 1), 0.f) << "113 m away";
    EXPECT_THAT(raisedMessage([] { createKernel({}, 0.0, 1.0); }), HasSubstr("sum of probabilities = 0"));

    const auto rings = longDistanceRings(spruce, 110.0, 210.0, 4);
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings[1].inner, 135.0);
    EXPECT_NEAR(rings[0].probability, 0.0175921, 1e-7);
    EXPECT_NEAR(rings[3].probability, 0.0054389, 1e-7);
}

TEST_F(SeedDispersalTest, SeedMapIsKernelTimesSourceStrengthTimesFecundity)
{
    project.setWorld(300, 400);
    EXPECT_EQ(disperse().max(), 0.f);

    const FloatGrid half = disperse({10, 15}, 600.f);
    // 600 m² on a pixel of 400 m² are a leaf area index of 1.5, half of what counts as a full
    // source. Spruce's 60 seeds per m² enter as 0.6, since 100 stand for 1.
    EXPECT_NEAR(half.valueAtIndex(10, 15), 0.5 * 0.6 * 0.2655299, 1e-7);
    EXPECT_NEAR(half.valueAtIndex(10, 16), 0.5 * 0.6 * 0.0847490, 1e-7);
    EXPECT_NEAR(half.sum(), 0.5 * 0.6, 1e-6);
    EXPECT_NEAR(disperse({10, 15}, 5000.f).sum(), 0.6, 1e-6) << "more than a leaf area index of 3 does not count";
    EXPECT_NEAR(disperse({0, 0}, 1200.f).valueAtIndex(2, 1), 0.6 * 0.0098623, 1e-7) << "clipped at the corner";

    project.setSpeciesParameter("piab", "fecundity_m2", 1000).create();
    // Ten times the centre's 0.2655 would be 2.66; the map is cut at 1.
    EXPECT_EQ(disperse({10, 15}, 1200.f).max(), 1.f);
}

TEST_F(SeedDispersalTest, LongDistancePacketsLandBeyondTheKernel)
{
    // The rings take 4.139 % of the seeds; of 60 seeds per m² that makes 106 + 65 + 45 + 33 packets of 0.01.
    set("longDistanceDispersal.thresholdLDD", 0.00001);
    set("longDistanceDispersal.LDDSeedlings", 0.01);
    project.setWorld(400, 400);

    // The threshold of 0.00001 moves the outer limit to 210 m, which is 10.5 pixels and so stays
    // on the map from its middle.
    const FloatGrid map = disperse({13, 13}, 1200.f);
    // Packets: 0.0175921 * 60 / 0.01 = 105.6 gives 106 for the first ring. A packet adds 0.01 /
    // 100 to its pixel.
    EXPECT_NEAR(map.sum(), (1 - 0.04139) * 0.6 + 249 * 0.01 / 100, 1e-5);
    double farthest = 0.0;
    for (int i = 0; i < map.count(); ++i)
        if (map.valueAtIndex(i) > 0.f)
            farthest = std::max(farthest, 20 * std::hypot(map.indexOf(i).x() - 13, map.indexOf(i).y() - 13));
    EXPECT_GT(farthest, 160.0);
    EXPECT_LE(farthest, 210.0);

    project.setSpeciesParameter("piab", "nonSeedYearFraction", 0).create();
    EXPECT_EQ(disperse({13, 13}, 1200.f).sum(), 0.0) << "a year without seeds";
}

TEST_F(SeedDispersalTest, OnATorusSeedsStayInTheirUnit)
{
    set("longDistanceDispersal.thresholdLDD", 0.00001);
    project.setWorld(200, 200).set("model.parameter.torus", true);

    const FloatGrid map = disperse({8, 7}, 1200.f);
    // A unit has 5 * 5 seed pixels. This one covers 8 to 12 in x and 3 to 7 in y, and seeds that
    // cross an edge come back in at the opposite one.
    EXPECT_EQ(countPositive(map), 25);
    EXPECT_GT(map.valueAtIndex(8, 3), 0.f);
    EXPECT_GT(map.valueAtIndex(12, 7), 0.f);
    EXPECT_GT(map.sum(), 0.57);
    // The unit around pixel 0 would run from -2 to 2, of which 0 to 2 exist: 3 * 3 pixels.
    EXPECT_EQ(countPositive(disperse({0, 0}, 1200.f)), 9) << "a source in the buffer reaches only what is on the map";
}

TEST_F(SeedDispersalTest, TheBufferHoldsWholeSeedPixels)
{
    project.set("model.world.buffer", 30);
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("'buffer' a multiple of 20"));
    project.set("model.world.buffer", 40);
    EXPECT_EQ(project.tryCreate(), "");
    // A buffer of 40 m is two pixels on each side of the 100 m of forest.
    EXPECT_EQ(dispersal().seedMap().sizeX(), 5 + 2 * 2);
}

TEST_F(SeedDispersalTest, BorderRingAndBackgroundComeFromOutside)
{
    keepSeedsAtSource();
    project.remove("model.world.buffer");
    set("externalSeedEnabled", true);
    set("externalSeedSpecies", "piab, fasy, pico");
    set("externalSeedBuffer", "fasy 2, pico 3");
    set("externalSeedBackgroundInput", "potr 1e-5, piab 0.25");

    // The 96 pixels outside the unit are full, and the background adds nothing to a full one;
    // inside it gives 25 * 0.25 = 6.25.
    EXPECT_NEAR(disperse().sum(), (11 * 11 - 5 * 5) + 5 * 5 * 0.25, 1e-4);
    // A buffer of 2 keeps that many pixels around the unit free, which leaves the outermost ring.
    EXPECT_EQ(countPositive(disperse({}, 0.f, "fasy")), 11 * 11 - 9 * 9);
    EXPECT_EQ(disperse({}, 0.f, "potr").min(), 1e-5f);
    // A buffer of 3 uses up the whole margin, so no pixel is left and a warning is logged.
    EXPECT_EQ(disperse({}, 0.f, "pico").max(), 0.f);
    EXPECT_THAT(project.log().toStdString(), HasSubstr("invalid buffer size"));

    set("externalSeedSource", "N,e");
    project.create();
    const FloatGrid map = disperse({}, 0.f, "fasy");
    // A row of 11 in the north and a column of 11 in the east share one corner.
    EXPECT_EQ(countPositive(map), 21);
    EXPECT_GT(map.valueAtIndex(0, 10), 0.f);
    EXPECT_GT(map.valueAtIndex(10, 0), 0.f);

    set("externalSeedBackgroundInput", "potr 0.1 piab");
    EXPECT_THAT(project.tryCreate().toStdString(),
                HasSubstr("externalSeedBackgroundInput' gives no value for species 'piab'"));

    // A species that does not exist would get nothing.
    set("externalSeedBackgroundInput", "");
    for (const auto& [key, value] :
         {std::pair{"externalSeedSpecies", "piab, abal"}, std::pair{"externalSeedBuffer", "fasy 2, abal 3"},
          std::pair{"externalSeedBackgroundInput", "abal 0.1"}}) {
        set(key, value);
        EXPECT_THAT(project.tryCreate().toStdString(),
                    HasSubstr(QString("species 'abal' (model.settings.seedDispersal.%1) is not a valid species!")
                                  .arg(key)
                                  .toStdString()));
        set(key, "");
    }
}

TEST_F(SeedDispersalTest, SeedBeltHoldsTheSpeciesOfEachSector)
{
    keepSeedsAtSource();
    project.setWorld(200, 100); // 16 x 11 pixels
    set("externalSeedEnabled", true);
    set("seedBelt.enabled", true);
    set("seedBelt.width", 2);
    set("seedBelt.sizeX", 2);
    set("seedBelt.sizeY", 1);
    set("seedBelt.species_0_0", "piab 1 fasy 0.5");
    set("seedBelt.species_1_0", "fasy 0.5");

    // Two pixels wide along the western side and the western halves of the northern and southern sides.
    const FloatGrid map = disperse();
    // The strips leave out the corners: 2 * 5 pixels in the west and 5 * 2 each in the north and
    // south.
    EXPECT_EQ(countPositive(map), 3 * 10);
    EXPECT_GT(map.valueAtIndex(1, 3), 0.f);
    EXPECT_GT(map.valueAtIndex(7, 9), 0.f);
    const int beech = countPositive(disperse({}, 0.f, "fasy"));
    // Beech has both sectors, 60 pixels, and each gets seeds with a chance of 0.5.
    EXPECT_NEAR(beech, 30, 15);
    EXPECT_EQ(countPositive(disperse({}, 0.f, "fasy")), beech) << "drawn once";

    project.remove("model.settings.seedDispersal.seedBelt.species_0_0").create();
    EXPECT_EQ(disperse().max(), 0.f) << "nothing is left of the previous model's belt";

    const std::array<const char*, 3> faults[] = {
        {"species_0", "piab 1", "definition is not valid: species_0"},
        {"species_2_0", "piab 1", "invalid sector"},
        {"species_0_0", "oak 1", "species 'oak' is not a valid species"},
        {"species_0_0", "piab", "is not a valid number (for species 'piab')"},
    };
    for (const auto& [element, text, message] : faults) {
        set(QString("seedBelt.") + element, text);
        EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr(message));
        project.remove(QString("model.settings.seedDispersal.seedBelt.") + element);
    }
    set("seedBelt.sizeY", 0);
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("invalid number of sectors x=2 y=0"));
}

TEST_F(SeedDispersalTest, ASeedBeltWithoutForestOutsideSaysOnceThatItHasNoSource)
{
    keepSeedsAtSource();
    project.setWorld(200, 100);
    set("externalSeedEnabled", true);
    set("seedBelt.enabled", true);
    set("seedBelt.width", 2);
    set("seedBelt.sizeX", 1);
    set("seedBelt.sizeY", 1);
    set("seedBelt.species_0_0", "piab 1 fasy 1");
    const QString warning = "the belt has no source";

    // Stand 1 up to 150 m, and forest that is not simulated beyond it.
    project.setStandGrid([](double x, double) { return x < 150 ? 1 : -2; }).create();
    EXPECT_GT(countPositive(disperse()), 0);
    EXPECT_FALSE(project.log().contains(warning));

    project.clearLog();
    project.setStandGrid([](double, double) { return 1; }).create();
    // Without pixels marked -2 the belt finds no forest to take seeds from.
    EXPECT_EQ(disperse().max(), 0.f);
    EXPECT_EQ(project.log().count(warning), 1) << "one warning for both species";
}

TEST_F(SeedDispersalTest, SerotinousTreesReleaseTheirSeedsOnce)
{
    keepSeedsAtSource();
    project.setSpeciesParameter("pico", "serotinyFormula", "2").setTrees({{"pico", 51, 51, 20, 18}});
    Tree& tree = project.model().firstResourceUnit()->trees().front();
    tree.leafArea = 120.f;

    dispersal("pico").seedProductionSerotiny(&tree);
    // 120 m² are a tenth of a full source of 1200 m², and the release multiplies it by 4. It was
    // registered before newYear(), which does not clear these seeds; execute() uses them up.
    EXPECT_NEAR(disperse({}, 0.f, "pico").valueAtIndex(5, 5), 0.1 * 400 / 100, 1e-6);
    EXPECT_EQ(disperse({}, 0.f, "pico").max(), 0.f);

    tree.height = 4.f;
    dispersal("pico").seedProductionSerotiny(&tree);
    EXPECT_EQ(disperse({}, 0.f, "pico").max(), 0.f);
    EXPECT_THAT(raisedMessage([&] { dispersal().seedProductionSerotiny(&tree); }), HasSubstr("non-serotinous"));
}

TEST_F(SeedDispersalTest, MatureSaplingsAreSourcesUntilTheirMapIsCleared)
{
    keepSeedsAtSource();
    dispersal().setSaplingTree({55, 45}, 300.f);
    // Saplings are kept apart from the mature trees: newYear() leaves them in place until
    // clearSaplingMap(). 300 of 1200 m² make 0.25.
    EXPECT_FLOAT_EQ(disperse().valueAtIndex(5, 4), 0.25f);
    dispersal().clearSaplingMap();
    EXPECT_EQ(disperse().max(), 0.f);
}

TEST_F(SeedDispersalTest, WritesKernelsPicturesAndTheRequestedRaster)
{
    struct Viewer : ViewerInterface
    {
        // The installed viewer is global, so it has to be taken out before the object goes out of
        // scope.
        Viewer() { install(this); }
        ~Viewer() override { install(nullptr); }
        void saveImage(const FloatGrid&, double, double, const QString& file) override
        {
            files << QFileInfo(file).fileName();
        }
        QStringList files;
    };

    set("dumpSeedMapsEnabled", true);
    dispersal().setOutputFileName("seeds.asc");
    disperse({5, 5}, 1200.f);
    Grid<double> raster;
    ASSERT_TRUE(loadGridFromFile(raster, project.path("seeds.asc")));
    EXPECT_NEAR(raster.valueAtIndex(5, 5), 0.6 * 0.2655299, 1e-6);
    EXPECT_EQ(project.read("temp/seedkernelYes_piab.csv").count('\n'), 11);
    EXPECT_TRUE(QFileInfo::exists(project.path("temp/seedkernelSerotiny_pico.csv")));

    QFile::remove(project.path("seeds.asc"));
    Viewer viewer;
    // The file name holds for one execute(), so the deleted raster is not written again.
    disperse();
    EXPECT_THAT(viewer.files, ElementsAre("seed_before_piab_1.png", "seed_after_piab_1.png"));
    EXPECT_FALSE(QFileInfo::exists(project.path("seeds.asc")));
}
