// "Globals": the state of the landscape, as grids for scripts and as raster files.

#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/landscape/map_grid.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "model/variables/ru_wrapper.h"
#include "processes/regeneration/seed_dispersal.h"
#include "processes/water/water_cycle.h"
#include "scripting/script_grid.h"
#include "scripting/script_resource_unit.h"
#include "scripting/script_support.h"

#include <QDebug>

#include <optional>

namespace {

template <class Cell>
struct GridType
{
    const char* name;
    double (*valueOf)(const Cell&);
};

constexpr GridType<HeightGridCell> heightCellTypes[] = {
    {"height", [](const HeightGridCell& cell) -> double { return cell.height; }},
    {"valid", [](const HeightGridCell& cell) -> double { return cell.isInProjectArea(); }},
    {"count", [](const HeightGridCell& cell) -> double { return cell.treeCount; }},
    {"forestoutside", [](const HeightGridCell& cell) -> double { return cell.isForestOutside(); }},
};

constexpr GridType<ResourceUnit> unitTypes[] = {
    {"smallsaplingcover", [](const ResourceUnit& unit) { return unit.saplingCoveredArea(true) / unitArea; }},
    {"saplingcover", [](const ResourceUnit& unit) { return unit.saplingCoveredArea(false) / unitArea; }},
    {"swc", [](const ResourceUnit& unit) { return unit.waterCycle().meanSoilWater(); }},
    {"swc_gs", [](const ResourceUnit& unit) { return unit.waterCycle().meanGrowingSeasonSoilWater(); }},
    {"swc_pot", [](const ResourceUnit& unit) { return unit.waterCycle().fieldCapacity(); }},
};

/// One cell for each place of a unit, from (0, 0) on; 0 where there is no unit.
template <class ValueFunction>
Grid<double> gridOfUnits(const Model& model, const ValueFunction& valueOf)
{
    Grid<double> grid =
        model.unitGrid().toDouble([&](const ResourceUnit* unit) { return unit ? valueOf(*unit) : 0.0; });
    grid.setMetricRect({0.0, 0.0, grid.sizeX() * unitSize, grid.sizeY() * unitSize});
    return grid;
}

Grid<double> gridOfStandIds(const Model& model)
{
    if (!model.standGrid() || !model.standGrid()->isValid())
        throw IException("Error in Globals.grid(): a valid stand grid is not available!");
    return model.standGrid()->grid().toDouble();
}

std::optional<Grid<double>> landscapeGrid(const Model& model, const QString& type)
{
    for (const auto& [name, valueOf] : heightCellTypes)
        if (type == name)
            return model.heightGrid().toDouble(valueOf);
    for (const auto& [name, valueOf] : unitTypes)
        if (type == name)
            return gridOfUnits(model, valueOf);
    if (type == "standgrid")
        return gridOfStandIds(model);
    return std::nullopt;
}

/// Null, with a warning, in a model with several sets.
const SpeciesSet* onlySpeciesSet(const Model& model)
{
    if (!model.speciesSet())
        qWarning() << "Globals: this needs a model with exactly one species set.";
    return model.speciesSet();
}

const Species* findSpecies(const Model& model, const QString& id)
{
    const SpeciesSet* speciesSet = onlySpeciesSet(model);
    return speciesSet ? speciesSet->species(id) : nullptr;
}

/// The light on 10 m cells at `height` (m) above the ground.
bool saveLightAtHeight(const Model& model, double height, const QString& fileName)
{
    const SpeciesSet* speciesSet = onlySpeciesSet(model);
    if (!speciesSet)
        return false;
    FloatGrid light = model.lightGrid().averaged(lightCellsPerHeightCell);
    const HeightGrid& canopy = model.heightGrid();
    if (light.sizeX() != canopy.sizeX() || light.sizeY() != canopy.sizeY()) {
        qDebug() << "Error: grids do not align!";
        return false;
    }
    for (int index = 0; index < light.count(); ++index) {
        float& cell = light.valueAtIndex(index);
        cell = float(speciesSet->lriCorrection(cell, height / canopy.valueAtIndex(index).height));
    }
    saveEsriAscii(fileName, light);
    return true;
}

bool saveLandscapeGrid(const Model& model, const QString& type, double height, const QString& fileName)
{
    if (type == "height") {
        saveEsriAscii(fileName, {model.heightGrid(), &HeightGridCell::height});
        return true;
    }
    if (type == "lif") {
        saveEsriAscii(fileName, model.lightGrid());
        return true;
    }
    if (type == "lifc")
        return saveLightAtHeight(model, height, fileName);
    qWarning() << "could not save gridToFile because '" << type << "' is not a valid option.";
    return false;
}

} // namespace

int ScriptGlobal::resourceUnitCount() const
{
    const Model* model = GlobalSettings::instance().model();
    return model ? int(model->units().size()) : 0;
}

double ScriptGlobal::worldX() const
{
    const Model* model = landscapeFor("worldX");
    return model ? model->extent().width() : 0.0;
}

double ScriptGlobal::worldY() const
{
    const Model* model = landscapeFor("worldY");
    return model ? model->extent().height() : 0.0;
}

QJSValue ScriptGlobal::resourceUnit(const QJSValue& index)
{
    return guarded([&] {
        const int wanted = ScriptCall("Globals.resourceUnit").wholeNumber(index, "the index of the resource unit");
        m_resourceUnit->setIndex(wanted);
        if (!m_resourceUnit->valid())
            qWarning("Globals.resourceUnit: there is no resource unit with index %d; the object is not valid.", wanted);
        return ScriptRunner::lend(m_resourceUnit);
    });
}

QJSValue ScriptGlobal::grid(const QString& type) const
{
    return guarded([&]() -> QJSValue {
        const Model* model = landscapeFor("grid");
        if (!model)
            return {};
        if (std::optional<Grid<double>> copy = landscapeGrid(*model, type))
            return ScriptGrid::wrapGrid(std::move(*copy), type);
        qWarning() << "ScriptGlobal::grid(): error: invalid grid specified:" << type
                   << ". valid options: 'height', 'valid', 'count', 'forestoutside'.";
        return {};
    });
}

bool ScriptGlobal::gridToFile(const QString& grid_type, const QString& file_name, const QJSValue& hlevel) const
{
    return guarded([&] {
        const double level = ScriptCall("Globals.gridToFile").number(hlevel, "the height above the ground (m)", 0.0);
        const Model* model = landscapeFor("gridToFile");
        const bool saved = model && saveLandscapeGrid(*model, grid_type, level, path(file_name));
        if (saved)
            qDebug() << "saved grid to " << path(file_name);
        return saved;
    });
}

QJSValue ScriptGlobal::speciesShareGrid(const QString& species) const
{
    return guarded([&]() -> QJSValue {
        const Model* model = landscapeFor("speciesShareGrid");
        if (!model)
            return {};
        const Species* found = findSpecies(*model, species);
        if (!found) {
            qWarning() << "speciesShareGrid: invalid species" << species;
            return {};
        }
        const auto volume = [found](const ResourceUnit& unit) {
            return unit.constResourceUnitSpecies(found).statistics().volume;
        };
        return ScriptGrid::wrapGrid(gridOfUnits(*model, volume), species);
    });
}

QJSValue ScriptGlobal::resourceUnitGrid(const QString& expression) const
{
    return guarded([&]() -> QJSValue {
        const Model* model = landscapeFor("resourceUnitGrid");
        if (!model)
            return {};
        const ScriptCall call("Globals.resourceUnitGrid");
        RUWrapper variables;
        const Expression formula(expression, &variables);
        const auto value = [&](const ResourceUnit& unit) {
            variables.setResourceUnit(&unit);
            try {
                return formula.execute();
            } catch (const IException& error) {
                call.failFormula(expression, error.message());
            }
        };
        return ScriptGrid::wrapGrid(gridOfUnits(*model, value), "ru");
    });
}

bool ScriptGlobal::seedMapToFile(const QString& species, const QString& file_name)
{
    const Model* model = landscapeFor("seedMapToFile");
    if (!model)
        return false;
    const Species* found = findSpecies(*model, species);
    if (!found || !found->seedDispersal()) {
        qWarning() << "invalid species" << species << ". No seed map saved.";
        return false;
    }
    found->seedDispersal()->setOutputFileName(file_name);
    qDebug() << "creating raster in the next year cycle for species" << species;
    return true;
}
