/*
 * Creates projects with a changed species table or changed settings and looks at the outcome.
 * Where the set-up should succeed, the tests read derived values from the SpeciesSet and its
 * Species; where it should fail, they search the text that tryCreate() returns for the expected
 * message. The numbers expected depend on the species table that TestProject brings along.
 */
#include "model/species/species.h"

#include "model/model.h"
#include "model/species/species_set.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

TEST(Species, DerivesItsValuesFromTheTable)
{
    TestProject project;
    // An inactive species is left out of the set, and the indexes close up behind it: Psme moves
    // from 2 to 1, and four of the five species remain with the indexes 0 to 3.
    project.setSpeciesParameter("piab", "psiMin", 1.5).setSpeciesParameter("fasy", "active", 0);
    const SpeciesSet& set = *project.create().speciesSet();
    EXPECT_EQ(set.species("fasy"), nullptr);
    EXPECT_EQ(set.species("Psme")->index(), 1);
    EXPECT_THAT(set.randomSpeciesOrder(), testing::UnorderedElementsAre(0, 1, 2, 3));

    const Species& spruce = *set.species("piab");
    EXPECT_EQ(spruce.displayColor(), "#1f6f43");
    // The table was given 1.5 without a sign, but the species must hold a negative value.
    EXPECT_EQ(spruce.psiMin(), -1.5);
    EXPECT_EQ(spruce.seedParameters().seedYearProbability, 0.2);
    EXPECT_EQ(spruce.estimateAge(25), 227);
    EXPECT_NEAR(spruce.deathProbability(0.0), 0.00597355, 1e-8);
    EXPECT_NEAR(spruce.deathProbability(0.5), 0.63809411, 1e-8);

    const SaplingGrowthParameters& saplings = spruce.saplingGrowthParameters();
    // The number falls as the argument grows, from about 778 at 0 to 43 at 1.296 and 7 at 4.5. At
    // 0 it has to be finite.
    EXPECT_NEAR(saplings.representedStemNumber(0.0), 778.46885, 1e-5);
    EXPECT_NEAR(saplings.representedStemNumber(1.296), 42.53763, 1e-5);
    EXPECT_NEAR(saplings.representedStemNumber(4.5), 7.00400, 1e-5);
}

TEST(Species, SproutProbabilityIsGivenForAllOrBySpecies)
{
    // One number alone holds for all species. In a list of names a species that is missing or has
    // no number gets 0, as Psme does in "fasy 0.5 Psme", and blanks, commas and equal signs all
    // separate. The exponent cases make sure that the "e" in 1e-3 is not taken for the start of a
    // name.
    const std::pair<const char*, std::vector<double>> cases[] = {{"", {0, 0, 0}},
                                                                 {"0.3", {0.3, 0.3, 0.3}},
                                                                 {"piab 0.3, fasy=0.5", {0.3, 0.5, 0}},
                                                                 {"fasy 0.5 Psme", {0, 0.5, 0}},
                                                                 {"1e-3", {0.001, 0.001, 0.001}},
                                                                 {"piab 2.5e-3, fasy 0.5", {0.0025, 0.5, 0}}};
    TestProject project;
    for (const auto& [setting, expected] : cases) {
        // The same project is set up anew for each case, so the species set must be fetched again
        // after create().
        const SpeciesSet& set =
            *project.set("model.species.sprouting.adultSproutProbability", setting).create().speciesSet();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(set.species(i)->saplingGrowthParameters().adultSproutProbability, expected[i]) << setting;
    }
}

TEST(Species, FaultyParametersEndTheSetUp)
{
    // The updates have no where clause and change all rows, yet the message has to name one
    // species, the column and the limit that was broken. Values such as 3.1 and 0.9 lie just
    // outside their ranges of 1 to 3 and 1 to 5. Only the first case spells out the beginning of
    // the message.
    const std::pair<const char*, const char*> cases[] = {
        {"update species set cnWood = 0",
         "species table 'species', species 'piab', column 'cnWood': 0 must be above 0."},
        {"update species set formFactor = 0", "species 'piab', column 'formFactor': 0 must be above 0."},
        {"update species set maximumHeight = 0", "species 'piab', column 'maximumHeight': 0 must be above 0."},
        {"update species set probStress = 0", "species 'piab', column 'probStress': 0 must be above 0."},
        {"update species set respVpdExponent = 0", "species 'piab', column 'respVpdExponent': 0 must be below 0."},
        {"update species set respTempMin = respTempMax",
         "species 'piab', column 'respTempMax': 15 must be above respTempMin (15) and not 0."},
        {"update species set respNitrogenClass = 3.1",
         "species 'piab', column 'respNitrogenClass': 3.1 must be from 1 to 3."},
        {"update species set lightResponseClass = 0.9",
         "species 'piab', column 'lightResponseClass': 0.9 must be from 1 to 5."},
        {"update species set seedYearInterval = 0", "species 'piab', column 'seedYearInterval': 0 must be above 0."},
        {"update species set LIPFile = 'absent.bin'", "absent.bin cannot be found!"},
        {"alter table species rename column snagKYL to other", "does not contain the column: 'snagKYL'"},
    };
    // A new project for each case keeps the faults apart; otherwise the first one would hide those
    // after it.
    for (const auto& [change, message] : cases)
        EXPECT_THAT(TestProject().changeSpecies(change).tryCreate().toStdString(), HasSubstr(message));
}

TEST(SpeciesSet, FaultySettingsEndTheSetUp)
{
    // Removing a whole group and removing one key in it are different faults: without the group it
    // is reported as not present, while a single missing constant reads as 0 and is refused for
    // that value.
    const std::pair<const char*, const char*> cases[] = {
        {"model.species.nitrogenResponseClasses", "nitrogenResponseClasses not present!"},
        {"model.species.nitrogenResponseClasses.class_3_b", "nitrogenResponseClasses is not valid (value=0)!"},
        {"model.species.CO2Response.p0", "CO2Response is not valid!"},
        {"model.species.lightResponse.shadeTolerant", "lightResponse is empty!"},
    };
    for (const auto& [key, message] : cases)
        EXPECT_THAT(TestProject().remove(key).tryCreate().toStdString(), HasSubstr(message));
}

TEST(SpeciesSet, TheTableNameIsNeverSql)
{
    TestProject project;
    // Pasted into a query without quotes, this name would select the active rows of the existing
    // table and the set-up would succeed. It has to fail as long as no table bears exactly this
    // name.
    project.set("model.species.source", "species where active");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("Error loading species set:"));
    // Now the odd name is that of a real table, and the same setting must load all five species
    // from it.
    project.changeSpecies("alter table species rename to \"species where active\"");
    EXPECT_EQ(project.create().speciesSet()->count(), 5);
}

TEST(SpeciesSet, ResponsesBlendTheirClasses)
{
    TestProject project;
    const SpeciesSet& set = *project.create().speciesSet();

    EXPECT_NEAR(set.nitrogenResponse(50, 1.0), 0.919540, 1e-6);
    EXPECT_NEAR(set.nitrogenResponse(50, 1.5), (0.919540 + 0.798103) / 2, 1e-6);
    // Classes between two whole numbers are interpolated linearly. Class 2.25 takes 0.75 of class
    // 2 and 0.25 of class 3: 0.598577 + 0.146304 = 0.744881.
    EXPECT_NEAR(set.nitrogenResponse(50, 2.25), 0.75 * 0.798103 + 0.25 * 0.585217, 1e-6);
    EXPECT_NEAR(set.nitrogenResponse(50, 3.0), 0.585217, 1e-6);
    EXPECT_EQ(set.nitrogenResponse(20, 3.0), 0.0);

    EXPECT_NEAR(set.co2Response(400, 0.8, 0.5), 1.0, 1e-12);
    EXPECT_NEAR(set.co2Response(600, 0.8, 0.5), 1.134500, 1e-6);
    // A second argument of 0 must give exactly 0, even at a concentration that raises the response
    // otherwise.
    EXPECT_EQ(set.co2Response(600, 0.0, 0.5), 0.0);

    EXPECT_NEAR(set.lightResponse(0.3, 1.0), 0.562863, 1e-6);
    // The light classes run from 1 to 5 with a curve at each end only, so class 4 lies (4 - 1) / 4
    // = 0.75 of the way to the second: 0.140716 + 0.487602 = 0.628318.
    EXPECT_NEAR(set.lightResponse(0.3, 4.0), 0.25 * 0.562863 + 0.75 * 0.650136, 1e-6);
    EXPECT_EQ(set.lightResponse(0.0, 1.0), 0.0);
}

} // namespace
