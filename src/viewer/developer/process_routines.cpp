/*
 * Runs single processes of the model (climate, species responses, water cycle, seed dispersal,
 * establishment) outside the yearly simulation and logs tables, timings or images. Most routines
 * set up an object of their own, borrow the first resource unit or its species for it, and print
 * what it calculates. The establishment test instead works directly on the saplings and units of
 * the session's model. Tables are written as lines separated by semicolons, without quotes, so
 * that they can be copied from the log.
 */
#include "core/debug_timer.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/species_set.h"
#include "model/unit/unit_species.h"
#include "processes/climate/climate.h"
#include "processes/regeneration/saplings.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/water/water_cycle.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"
#include "viewer/map/grid_image.h"

#include <QDebug>

namespace {

void logMonths(const MonthlyValues& values)
{
    // Months are numbered from 0 in the output, as in the array.
    for (int month = 0; month < monthsPerYear; ++month)
        qDebug().noquote() << QString("%1;%2").arg(month).arg(values[month]);
}

QString nitrogenResponseTable(const SpeciesSet& set)
{
    QString table = "Nitrogen response\n";
    for (int nitrogen = 0; nitrogen <= 90; nitrogen += 10) {
        // Counting in whole tenths avoids the rounding that repeated adding of 0.2 would build up,
        // so the class 3.0 is surely reached. The table has 10 x 11 = 110 rows.
        for (int tenths = 10; tenths <= 30; tenths += 2) {
            const double responseClass = tenths / 10.0;
            const double response = set.nitrogenResponse(nitrogen, responseClass);
            table += QString("%1;%2;%3\n").arg(nitrogen).arg(responseClass).arg(response);
        }
    }
    return table;
}

QString co2ResponseTable(const SpeciesSet& set)
{
    QString table = "CO2 response\n";
    for (int nitrogenTenths = 0; nitrogenTenths <= 10; ++nitrogenTenths) {
        for (int waterTenths = 0; waterTenths <= 10; ++waterTenths) {
            const double nitrogen = nitrogenTenths / 10.0;
            const double water = waterTenths / 10.0;
            // Seven concentrations for each of the 11 x 11 pairs of nitrogen and water make 847
            // rows.
            for (int co2 = 250; co2 <= 550; co2 += 50) {
                const double response = set.co2Response(co2, nitrogen, water);
                table += QString("%1;%2;%3;%4\n").arg(nitrogen).arg(water).arg(co2).arg(response);
            }
        }
    }
    return table;
}

void logPhenology(const Climate* climate)
{
    Phenology phenology(1, climate, {0.9, 4.1, 10.0, 11.0, 2.0, 9.0});
    // The leaf-on fractions are read only after this calculation.
    phenology.calculation();
    qDebug() << "Phenology is the key:";
    logMonths(phenology.leafOnFraction());
}

/// Seed maps are drawn in black and white.
QImage blackAndWhite(const FloatGrid& seedMap)
{
    // The fixed limits 0 and 1 give the images before and after dispersal the same scale, so they
    // can be compared.
    return gridToImage(seedMap, true, 0.0, 1.0, false);
}

} // namespace

void testClimate(DeveloperSession& session)
{
    require(session.controller.canRun(), "a model");
    Climate climate;
    climate.setup();
    DebugTimer timer("climate 100yrs");
    for (int year = 0; year < 100; ++year) {
        // The remainder keeps the month between 0 and 11; year 13 asks for month 1. The result is
        // dropped, as only the time counts.
        climate.monthRange(year % monthsPerYear);
        climate.nextYear();
    }
    timer.showElapsed();
}

void testSpeciesResponse(DeveloperSession& session)
{
    ResourceUnit& unit = *session.model().firstResourceUnit();
    require(unit.speciesSet()->count() > 0, "a species");
    const DebugTimer timer("climate Responses");

    // Not the unit's own record, which would keep the result in place of next year's.
    UnitSpecies record;
    record.setup(unit.speciesSet()->species(0), &unit);
    // The record needs its species and unit from setup() before it can calculate.
    record.calculate(false, true);
    logMonths(record.response().tempResponse());
    qDebug().noquote() << nitrogenResponseTable(*unit.speciesSet());
    qDebug().noquote() << co2ResponseTable(*unit.speciesSet());
    logPhenology(unit.climate());
}

void testWaterCycle(DeveloperSession& session)
{
    Model& model = session.model();
    // The stand statistics are created before the water cycle is set up and run on the first unit.
    model.createStandStatistics();
    WaterCycle water;
    water.setup(model.firstResourceUnit());
    water.run();
    logMonths(water.referenceET());
}

void testSeedDispersal(DeveloperSession& session)
{
    const Model& model = session.model();
    require(model.saplings(), "a model with regeneration");
    // The kernel has to come from some species; that species' own maps are not touched.
    SeedDispersal dispersal(model.firstResourceUnit()->speciesSet()->species(0));
    dispersal.setup();
    dispersal.loadFromImage(scratchFile("test_seeds.png"));
    // An object of its own, not a reference, because the loop below reads the sources while it
    // already writes to the dispersal.
    const FloatGrid sources = dispersal.seedMap();
    saveImage(blackAndWhite(sources), scratchFile("test_seeds_before.png"));

    dispersal.newYear();
    // Turns each seed pixel into a light cell index and its value into a leaf area. With 10 light
    // cells per pixel, say, pixel (3, 2) becomes (30, 20), and a value of 0.5 gives half of the
    // full leaf area.
    for (int i = 0; i < sources.count(); ++i)
        dispersal.setMatureTree(sources.indexOf(i) * lightCellsPerSeedPixel,
                                sources.valueAtIndex(i) * fullSourceLeafArea);
    // Dispersal runs once all the sources are set, so that the second image shows the spread from
    // every pixel.
    dispersal.execute();
    saveImage(blackAndWhite(dispersal.seedMap()), scratchFile("test_seeds_after.png"));
}

void testEstablishment(DeveloperSession& session)
{
    const Model& model = session.model();
    Saplings* saplings = model.saplings();
    // The pointer is null in a model without regeneration.
    require(saplings, "a model with regeneration");
    {
        const DebugTimer timer("test establishment");
        // All units finish establishment before any sapling grows. The enclosing block ends the
        // first timer, which keeps the two timings apart.
        for (ResourceUnit* unit : model.units())
            saplings->establishment(unit);
    }
    const DebugTimer timer("test sapling growth");
    for (ResourceUnit* unit : model.units())
        saplings->saplingGrowth(unit);
}
