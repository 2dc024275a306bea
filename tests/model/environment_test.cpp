/*
 * Checks how a table of site settings is spread over the resource units of a project.
 * useEnvironment() writes the table for three units in a row and picks the lookup: by the x/y
 * indices of a unit, or by the id that a raster holds at its place. After the model is created,
 * sites() condenses every unit into one string, so that a test compares the whole row of units at
 * once. Faulty tables are expected to stop the creation with a message.
 */
#include "model/environment.h"

#include "core/exception.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Three units in a row, with an environment table. With `ids`, one for each unit, the table is in grid mode.
void useEnvironment(TestProject& project, const QByteArray& table, const std::vector<int>& ids = {})
{
    project.write("environment.csv", table);
    project.setWorld(300, 100).set({{"model.world.environmentEnabled", true},
                                    {"model.world.environmentFile", "environment.csv"},
                                    {"model.world.environmentMode", ids.empty() ? "matrix" : "grid"},
                                    {"model.world.environmentGrid", "ids.asc"}});
    // The lambda turns the x coordinate into the unit's index: 150 m lies in unit 1 and gets
    // `ids[1]`. Fewer than three ids would read past the end of the vector.
    if (!ids.empty())
        project.writeRaster("ids.asc", {0, 0, 300, 100}, 100, [&](double x, double) { return ids[int(x / 100)]; });
}

/// Id, nitrogen, climate table and species table of every unit.
std::vector<std::string> sites(const Model& model)
{
    std::vector<std::string> result;
    for (const ResourceUnit* unit : model.units())
        result.push_back(QString("%1 %2 %3 %4")
                             .arg(unit->id())
                             .arg(unit->availableNitrogen())
                             .arg(unit->climate()->name(), unit->speciesSet()->name())
                             .toStdString());
    return result;
}

} // namespace

TEST(Environment, MatrixRowsGiveUnitsTheirSiteClimateAndSpecies)
{
    TestProject project;
    // The table `cold` holds spruce alone, which is why the species set of the first unit counts
    // one species below.
    project.changeSpecies("create table cold as select * from species where shortName = 'piab'");
    // The rows are out of order on purpose: a unit finds its row by x and y. The row "2;0" comes
    // first but belongs to the unit with id 3.
    useEnvironment(project, "x;y;model.site.availableNitrogen;model.climate.tableName;model.species.source\n"
                            "2;0;70;cold;species\n"
                            "0;0;50;cold;cold\n"
                            "1;0;60;temperate;species\n");
    project.setStand({{"piab", 50, 20, 30}}).run(2);

    const Model& model = project.model();
    EXPECT_THAT(sites(model), ElementsAre("1 50 cold cold", "2 60 temperate species", "3 70 cold species"));
    // Three rows name two climates, and the units with the same table name share one.
    EXPECT_EQ(model.climates().size(), 2u);
    EXPECT_EQ(model.ru(0)->speciesSet()->count(), 1);
    // Two species sets are in use, so there is no single one that could stand for the whole model.
    EXPECT_EQ(model.speciesSet(), nullptr);
    EXPECT_THROW(project.controller().availableSpecies(), IException);
}

TEST(Environment, AUnitWithoutGridIdKeepsTheSettingsOfTheOneBefore)
{
    TestProject project;
    // The raster gives the middle unit the no-data value -9999. It gets id 0 and keeps the
    // nitrogen value 60 that id 9 set for the unit before it.
    useEnvironment(project, "id;model.site.availableNitrogen\n7;50\n9;60\n", {9, -9999, 7});
    const Model& model = project.create();
    EXPECT_THAT(sites(model),
                ElementsAre("9 60 temperate species", "0 60 temperate species", "7 50 temperate species"));
    EXPECT_EQ(model.ruById(7), model.ru(2));
}

TEST(Environment, AClimateReadsItsWholeRow)
{
    TestProject project;
    // The reference value has to be taken before the table is switched on, as the project is
    // created a second time below.
    const double unshifted = project.create().ru(0)->climate()->annualMeanTemperature();
    // The shift stands after the table name. A climate set up as soon as its name was read would
    // miss the 2 degrees.
    useEnvironment(project, "id;model.climate.tableName;model.climate.temperatureShift\n1;temperate;2\n2;cold;0\n",
                   {1, 2, 2});
    project.set("model.climate.temperatureShift", 0);
    EXPECT_NEAR(project.create().ru(0)->climate()->annualMeanTemperature(), unshifted + 2, 1e-4);
}

TEST(Environment, ErrorsSayWhatIsWrong)
{
    struct Case
    {
        QByteArray table;
        std::vector<int> ids;
        const char* message;
    };
    // Positions in the messages are unit centres: 150 m / 50 m falls on indices 1/0. Unlike -9999,
    // an id of -1 is looked up like any other and has to be in the table.
    const Case cases[] = {
        {"", {}, "Environment: input file does not exist or is empty"},
        {"id;model.site.soilDepth\n1;80\n", {}, "environment.csv' has no x/y coordinates!"},
        {"x;y\n0;0\n", {1, 1, 1}, "environment.csv' has no 'id' column!"},
        {"x;y\n0;0\n", {}, "environment.csv'): 150m/50m (mapped to indices 1/0)."},
        {"id;model.site.soilDepth\n1;80\n", {1, 1, 4}, "environment.csv'): 250m/50m (mapped to id 4)."},
        {"id;model.climate.tableName\n1;cold\n", {-1, 1, 1}, "50m/50m (mapped to id -1)."},
        {"id;model.species.source\n1;lost\n", {1, 1, 1}, "Error loading species set"},
        {"x;y;model.site.pctSnd\n0;0;1\n", {}, "names the key 'model.site.pctSnd', which the project file does not"},
        {"x;y;model.site\n0;0;1\n", {}, "names the key 'model.site', which holds other keys"},
    };
    for (const auto& [table, ids, message] : cases) {
        TestProject project;
        useEnvironment(project, table, ids);
        EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr(message));
    }

    TestProject project;
    useEnvironment(project, "id;model.site.soilDepth\n1;80\n", {1, 1, 1});
    // The valid raster written by useEnvironment() is replaced by an empty file, so the fault now
    // lies in the ids and no longer in the table.
    project.write("ids.asc", "");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("ids.asc"));
    project.set("model.world.environmentGrid", "lost.asc");
    EXPECT_THAT(project.tryCreate().toStdString(), HasSubstr("lost.asc' specified in key 'environmentGrid'"));
}
