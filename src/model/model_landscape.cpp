// Building the landscape: its grids, its project area and its resource units.

#include "model/model.h"

#include "core/constants.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/grid/grid_runner.h"
#include "core/viewer_interface.h"
#include "model/environment.h"
#include "model/landscape/dem.h"
#include "model/landscape/map_grid.h"
#include "model/landscape/project_area.h"
#include "model/model_controller.h"
#include "model/model_settings.h"
#include "model/modules/modules.h"
#include "model/species/species_set.h"
#include "model/time_events.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "processes/regeneration/grass_cover.h"
#include "processes/regeneration/saplings.h"
#include "processes/soil/snag.h"

#include <QDebug>
#include <QFile>

#include <cmath>

namespace {

constexpr char noUnitsMessage[] = "Setup of Model: no resource units present!";

const ProjectXml& project()
{
    return GlobalSettings::instance().settings();
}

/// The file that a project key names.
QString projectFile(const QString& key, const QString& directory = "home")
{
    return GlobalSettings::instance().path(project().value(key), directory);
}

/// The same for a file that the run needs, `what`: an empty key is refused with its name.
QString requiredFile(const QString& key, const QString& what, const QString& directory = "home")
{
    return GlobalSettings::instance().requiredFile(key, what, directory);
}

// The remainder is compared exactly, so 250 against a step of 100 leaves 50 and is refused.
// Negative lengths are refused too, but 0 passes, which is why setupGrids() tests the buffer for
// zero separately.
bool isMultipleOf(double length, double step)
{
    return length >= 0.0 && std::fmod(length, step) == 0.0;
}

/// A map smaller than the world shrinks the project area, which a user may want but ought to know of.
void warnOfSmallStandGrid(const MapGrid& standGrid, const QRectF& world)
{
    const int cellsBeyond = standGrid.cellsBeyondSource();
    if (cellsBeyond == 0)
        return;
    // Both areas are in hectares. 250 cells of 100 m² are 25000 m², reported as 2.5 ha.
    const double worldArea = world.width() * world.height() / squareMetresPerHectare;
    const double beyondArea = cellsBeyond * heightCellArea / squareMetresPerHectare;
    qWarning().noquote() << QString("The stand grid '%1' is smaller than the world: %2 cells of 10 m (%3 of %4 ha) "
                                    "lie outside it and are not part of the project area.")
                                .arg(standGrid.name())
                                .arg(cellsBeyond)
                                .arg(beyondArea)
                                .arg(worldArea);
}

// Without a location node the transformation is still set, with no offset and no rotation, so
// later steps find a defined one. It runs before the environment, the stand grid and the elevation
// model are loaded.
void setupLocation()
{
    if (!project().hasNode("model.world.location")) {
        GisGrid::setupGISTransformation(0.0, 0.0, 0.0, 0.0);
        return;
    }
    const double x = project().valueDouble("model.world.location.x");
    const double y = project().valueDouble("model.world.location.y");
    const double z = project().valueDouble("model.world.location.z");
    const double rotation = project().valueDouble("model.world.location.rotation");
    GisGrid::setupGISTransformation(x, y, z, rotation);
    qDebug() << "setup of spatial location: x/y/z" << x << y << z << "rotation:" << rotation;
}

/// The number of 10 m cells of a square that lie in the project area.
int countProjectCells(const HeightGrid& heightGrid, const QRectF& square)
{
    // The flag adds 0 or 1 for each cell. createUnits() uses the count to decide whether a unit is
    // made, and calculateStockableArea() uses it again for the unit's area, so a unit made by the
    // first has an area above zero in the second.
    int count = 0;
    GridRunner runner(heightGrid, square);
    while (const HeightGridCell* cell = runner.next())
        count += cell->isInProjectArea();
    return count;
}

/// The id -1 stands for a unit outside the project area, but units are only made where there is stockable area.
void correctInvalidId(ResourceUnit& unit)
{
    if (unit.id() != -1)
        return;
    qDebug()
        << "Warning: a resource unit is marked as invalid (id=-1), but has stockable area (id was set to 0)!!! ru: "
        << unit.boundingBox() << "with index" << unit.index();
    // The caller enters the unit in m_unitsById after this, so it is found under 0 and not under
    // -1.
    unit.setId(0);
}

/// Such units are made where the stand grid or the world reaches beyond the environment grid; users may mean it.
void warnOfUnitsWithoutEnvironment(int count, std::size_t unitCount)
{
    if (count == 0)
        return;
    qWarning().noquote() << QString("Warning: %1 of %2 resource units lie outside the environment grid '%3' or on its "
                                    "cells without an id. They keep the settings of the unit set up before them, or "
                                    "those of the project file, and get the id 0.")
                                .arg(count)
                                .arg(unitCount)
                                .arg(GlobalSettings::instance().settings().value("model.world.environmentGrid"));
}

void logClimates(const std::vector<std::unique_ptr<Climate>>& climates, std::size_t createdByEnvironment)
{
    constexpr std::size_t maxListed = 6;
    QString names;
    for (std::size_t i = 0; i < std::min(climates.size(), maxListed); ++i)
        names += climates[i]->name() + ", ";
    if (climates.size() >= maxListed)
        names += "...";
    qDebug() << "Setup of climates: #loaded:" << climates.size() << "tables:" << names;
    qDebug() << "setup of" << createdByEnvironment << "climates performed.";
}

} // namespace

// The steps build on each other: the height grid carries the project area, the project area
// decides which units exist, and the units are what the modules and the thread runner work on. An
// exception in a step ends the setup, and m_isSetup is set only after the last one.
void Model::setupLandscape()
{
    m_activity = "setup landscape";
    setupGrids();
    setupLocation();
    loadTimeEvents(); // before the environment, whose climates look up their shifts as they load
    setupEnvironment();

    outlineProjectArea();
    createUnits();
    // Has to come before the area mask: the area is counted from the project cells of the height
    // grid, the same grid that the mask then alters.
    calculateStockableArea();
    applyAreaMask();
    loadElevationModel();

    setupRegenerationLayer();
    setupModules();
    registerScriptObjects();
    // The runner is given the list of units, so this must follow createUnits().
    setupThreads();
    m_isSetup = true;
}

void Model::setupGrids()
{
    // Missing keys give a world of a single 100 m unit with a 60 m buffer around it.
    const double cellSize = project().valueDouble("model.world.cellSize", lightCellSize);
    const double width = project().valueDouble("model.world.width", unitSize);
    const double height = project().valueDouble("model.world.height", unitSize);
    const double buffer = project().valueDouble("model.world.buffer", 60.0);
    // Width and height must hold whole resource units. A buffer in steps of 20 m holds whole cells
    // of both grids: 60 m are 30 light cells and 6 height cells.
    if (!isMultipleOf(width, unitSize) || !isMultipleOf(height, unitSize) || !isMultipleOf(buffer, 20.0) ||
        buffer == 0.0)
        throw IException(QString("%1: setup of the world: 'width' and 'height' need to be multiple of 100, 'buffer' a "
                                 "multiple of 20 (>0); they are %2, %3 and %4.")
                             .arg(project().place("model.world"))
                             .arg(width)
                             .arg(height)
                             .arg(buffer));
    if (cellSize != lightCellSize)
        throw IException(QString("%1: setup of the world: 'cellSize' needs to be 2, the cell size of the "
                                 "light-influence stamps; it is %2.")
                             .arg(project().place("model.world.cellSize"))
                             .arg(cellSize));

    m_extent = QRectF(0.0, 0.0, width, height);
    // The world starts at 0/0 and the buffer lies outside it, partly at negative coordinates. A
    // world of 100 x 100 m with a 60 m buffer runs from -60 to 160 in both directions, which is
    // 110 light cells or 22 height cells a side.
    const QRectF withBuffer = m_extent.adjusted(-buffer, -buffer, buffer, buffer);
    qDebug() << QString("setup of the world: %1x%2m with cell-size=%3m and %4m buffer")
                    .arg(width)
                    .arg(height)
                    .arg(cellSize)
                    .arg(buffer);
    qDebug() << "setup grid rectangle:" << withBuffer;

    m_lightGrid.setup(withBuffer, lightCellSize);
    m_lightGrid.initialize(1.f);
    m_heightGrid.setup(withBuffer, heightCellSize);
    // Trees get the addresses of the model's own grids, not copies, so both grids must stay where
    // they are for as long as trees use them.
    Tree::setGrids(&m_lightGrid, &m_heightGrid);
}

// When time events are switched off no file is asked for and m_timeEvents is left untouched.
void Model::loadTimeEvents()
{
    if (!project().valueBool("model.world.timeEventsEnabled"))
        return;
    m_timeEvents = std::make_unique<TimeEvents>();
    m_timeEvents->loadFromFile(requiredFile("model.world.timeEventsFile", "the table of time events", "script"));
}

// There are two ways to supply climate and species. With the environment enabled they come from a
// table and reach the model in createUnits(); otherwise the model makes one of each, and they
// serve as defaults for the whole landscape.
void Model::setupEnvironment()
{
    m_environment = std::make_unique<Environment>();
    if (project().valueBool("model.world.environmentEnabled")) {
        loadEnvironmentTable();
        return;
    }
    m_speciesSets.emplace_back(std::make_unique<SpeciesSet>())->setup();
    m_climates.push_back(std::make_unique<Climate>());
    // The environment only gets plain pointers here; the two objects belong to the model's
    // vectors.
    m_environment->setDefaults(m_climates.back().get(), m_speciesSets.back().get());
}

void Model::loadEnvironmentTable()
{
    // Only the mode "grid" needs a grid file, and it is set before the table is loaded. With any
    // other value the table is loaded on its own.
    if (project().value("model.world.environmentMode") == "grid") {
        const QString gridFile = requiredFile("model.world.environmentGrid", "the environment grid");
        if (project().value("model.world.environmentGrid").isEmpty() || !QFile::exists(gridFile))
            throw IException(
                QString("File '%1' specified in key 'environmentGrid' does not exit ('environmentMode' is 'grid').")
                    .arg(gridFile));
        m_environment->setGridMode(gridFile);
    }
    if (!m_environment->loadFromFile(requiredFile("model.world.environmentFile", "the environment table")))
        throw IException(m_environment->lastError()); // the units are not set up yet: say only what failed
}

// Marks in the height grid what belongs to the project area. A stand grid decides it if enabled;
// otherwise forest is put around the world, except on a torus, whose opposite edges meet so that
// there is no outside.
void Model::outlineProjectArea()
{
    if (!project().valueBool("model.world.resourceUnitsAsGrid"))
        throw IException(QString("%1: resourceUnitsAsGrid MUST be set to true - at least currently :)")
                             .arg(project().place("model.world.resourceUnitsAsGrid")));
    // The unit grid covers the world without the buffer, so no unit is ever made there. A world of
    // 300 x 200 m gives 3 x 2 = 6 cells.
    m_unitGrid.setup(m_extent, unitSize);

    if (project().valueBool("model.world.standGrid.enabled")) {
        const QString fileName = requiredFile("model.world.standGrid.fileName", "the stand grid");
        m_standGrid = std::make_unique<MapGrid>(fileName, false);
        // Checked before the outline is drawn from the grid, so a bad file is reported by name and
        // not as a landscape without units.
        if (!m_standGrid->isValid())
            throw IException(QString("The stand grid '%1' does not exist or is empty.").arg(fileName));
        outlineFromStands(m_heightGrid, m_standGrid->grid());
        warnOfSmallStandGrid(*m_standGrid, m_extent);
    } else if (!ModelSettings::current().torus) {
        surroundWithForest(m_heightGrid, m_extent);
    }
}

// Goes through the unit grid cell by cell and makes a unit only where the project area reaches, so
// there may be fewer units than cells. It needs the outline and the environment to be in place.
void Model::createUnits()
{
    for (int cell = 0; cell < m_unitGrid.count(); ++cell) {
        const QPoint index = m_unitGrid.indexOf(cell);
        // A single 10 m cell within the project area is enough for a unit.
        if (countProjectCells(m_heightGrid, m_unitGrid.cellRect(index)) > 0)
            createUnit(index);
    }
    // Happens, for example, when the stand grid leaves no project cell inside the world.
    if (m_units.empty())
        throw IException(noUnitsMessage);
    // The count is taken once the loop has moved the environment to the centre of every unit, and
    // before setupModules() moves it again.
    warnOfUnitsWithoutEnvironment(m_environment->pointsWithoutId(), m_units.size());

    // Must precede the log line, which reads the names from m_climates.
    m_environment->handOver(m_climates, m_speciesSets);
    logClimates(m_climates, m_environment->climates().size());
    indexStandGrid();
    qDebug() << "created a grid of ResourceUnits: count=" << m_units.size()
             << "number of RU-map-cells:" << m_unitGrid.count();
}

// The environment works like a cursor: setPosition() selects a place, and the id, climate and
// species set read afterwards belong to it. The position therefore has to be set before the three
// are read.
void Model::createUnit(const QPoint& unitCell)
{
    m_environment->setPosition(m_unitGrid.cellCenterPoint(unitCell));
    // The index is the number of units made so far, so it equals the unit's place in m_units: the
    // first unit gets 0.
    auto unit = std::make_unique<ResourceUnit>(int(m_units.size()));
    unit->setBoundingBox(m_unitGrid.cellRect(unitCell));
    unit->setId(m_environment->currentId());
    unit->setClimate(m_environment->currentClimate());
    unit->setSpeciesSet(m_environment->currentSpeciesSet());
    // Called last, when the box, id, climate and species set have all been assigned.
    unit->setup();

    // The grid and m_units hold plain pointers, while m_ownedUnits owns the unit. The move has to
    // come last, because it leaves `unit` empty.
    m_unitGrid.valueAtIndex(unitCell) = unit.get();
    m_units.push_back(unit.get());
    m_ownedUnits.push_back(std::move(unit));
}

// Does nothing when the landscape has no stand grid. The index is built before the log line asks
// for the stand ids.
void Model::indexStandGrid()
{
    if (!m_standGrid)
        return;
    m_standGrid->createIndex();
    qDebug() << "Loaded stand grid from " << m_standGrid->name() << ", #stands: " << m_standGrid->standIds().size();
}

void Model::calculateStockableArea()
{
    m_totalStockableArea = 0.0;
    for (ResourceUnit* unit : m_units) {
        // The unit stores square metres and the total below is in hectares. With 60 of its 100
        // cells in the project area, a unit gets 6000 m² and adds 0.6 ha to the total.
        unit->setStockableArea(countProjectCells(m_heightGrid, unit->boundingBox()) * heightCellArea);
        // A unit may have no snag. Where there is one, its state is scaled only after the
        // stockable area has been set.
        if (Snag* snag = unit->snag())
            snag->scaleInitialState();
        m_totalStockableArea += unit->stockableArea() / squareMetresPerHectare;
        correctInvalidId(*unit);
        // Entered after the id has been corrected. Ids need not be unique, since several units may
        // have been given 0; ruById() returns just one unit for such an id.
        m_unitsById.emplace(unit->id(), unit);
    }
    markRadiatingCells(m_heightGrid);
    qDebug() << "Total stockable area of the landscape is" << m_totalStockableArea << "ha.";
}

/// The mask changes where trees and saplings may stand, but not the stockable area.
void Model::applyAreaMask()
{
    // A stand grid takes precedence: once one is loaded, the mask is ignored even if it is
    // enabled. An enabled mask without an image key is passed over silently.
    if (m_standGrid || !project().valueBool("model.world.areaMask.enabled") ||
        !project().hasNode("model.world.areaMask.imageFile"))
        return;
    const QString fileName = projectFile("model.world.areaMask.imageFile");
    // Made with the cell size and dimensions of the height grid, buffer included, so that each
    // brightness value belongs to one height cell.
    FloatGrid brightness(m_heightGrid.cellsize(), m_heightGrid.sizeX(), m_heightGrid.sizeY());
    ViewerInterface::current().loadImage(brightness, fileName);
    qDebug() << "loading project area mask from" << fileName << "...";
    outlineFromMask(m_heightGrid, brightness);
}

// The elevation model is optional: without the key, m_dem is left as it is and nothing is painted.
void Model::loadElevationModel()
{
    if (project().value("model.world.DEM").isEmpty())
        return;
    m_dem = std::make_unique<DEM>(projectFile("model.world.DEM"));
    // Comes before the painting below, which shows the derived slope, aspect and view grids as
    // well as the heights.
    m_dem->createSlopeGrid();
    // The model can run without a controller. If there is one, its paintGrid() still does nothing
    // when no viewer is present.
    if (ModelController* controller = GlobalSettings::instance().controller()) {
        controller->paintGrid(m_dem.get(), "DEM - height", GridViewRainbow, 0, 1000);
        controller->paintGrid(&m_dem->slopeGrid(), "DEM - slope", GridViewRainbow, 0, 3);
        controller->paintGrid(&m_dem->aspectGrid(), "DEM - aspect", GridViewRainbow, 0, 360);
        controller->paintGrid(&m_dem->viewGrid(), "DEM - view", GridViewGray, 0, 1);
    }
}

// Saplings exist only when regeneration is enabled, so other code must expect m_saplings to be
// null. The grass cover is set up in either case, after the saplings.
void Model::setupRegenerationLayer()
{
    if (ModelSettings::current().regenerationEnabled) {
        m_saplings = std::make_unique<Saplings>(*this);
        m_saplings->setup();
    }
    m_grassCover = std::make_unique<GrassCover>(*this);
    m_grassCover->setup();
}

void Model::setupModules()
{
    m_modules->setup();
    // Asked only after the modules' own setup. If none needs the units, the loop over the
    // landscape is saved.
    if (!m_modules->needsUnitSetup())
        return;
    for (const ResourceUnit* unit : m_units) {
        // Moves the environment to the same centre point that createUnit() used, so that a module
        // reading it sees the values of this unit and not those of the last one made.
        m_environment->setPosition(unit->boundingBox().center());
        m_modules->setupResourceUnit(unit);
    }
}

// The thread count is passed on only when multithreading is on, and a missing key passes -1. The
// log mentions the count only if it is at least 1. The runner receives the units in both cases.
void Model::setupThreads()
{
    const bool multithreading = project().valueBool("system.settings.multithreading");
    if (multithreading) {
        const int threadCount = project().valueInt("system.settings.threadCount", -1);
        ParallelRunner::setThreadCount(threadCount);
        if (threadCount >= 1)
            qDebug() << "Multithreading: set max thread count to" << threadCount;
    }
    ParallelRunner::setMultithreading(multithreading);
    m_runner.setup(m_units);
    m_runner.print();
}

// A point outside the unit grid gives null, so callers have to check. In a world with a 60 m
// buffer, the point -10/50 lies in the buffer and belongs to no unit.
ResourceUnit* Model::ru(const QPointF& point) const
{
    ResourceUnit* const* cell = m_unitGrid.cellAt(point);
    return cell ? *cell : nullptr;
}

// An unknown id gives null instead of an error.
ResourceUnit* Model::ruById(int id) const
{
    const auto found = m_unitsById.find(id);
    return found == m_unitsById.end() ? nullptr : found->second;
}
