/*
 * Sorts the stockable cells of a grid over the landscape into development stages and writes a row
 * with cell count and area share for each named stage. The setup builds the stage and area grids,
 * reads the stage types from a script object and, as its last step, creates the one cell object
 * that scripts get to see. Each run then moves that object from cell to cell and asks the script
 * function "run" for a stage, or takes one from the tallest tree if there is no such function. A
 * null cell object keeps a run from doing anything.
 */
#include "scripting/stages/dev_stage_out.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_errors.h"
#include "core/script/script_runner.h"
#include "core/viewer_interface.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "scripting/script_global.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Stages are stored as signed 8-bit numbers, and -1 stands for no stage, which leaves 0 to 127 for
// keys.
constexpr int largestStage = std::numeric_limits<std::int8_t>::max();

/// Deals the trees of one row of resource units out to the cells over it, which are numbered row by row.
std::vector<TreeSizes> treesByCell(const GridGeometry& cells, int unitRow)
{
    const Grid<ResourceUnit*>& units = GlobalSettings::instance().model()->unitGrid();
    // The number of cell rows that one row of units spans; if a unit is 100 m wide, cells of 50 m
    // give 2. The result has one slot for each cell of this strip, including cells without trees.
    const int rows = int(unitSize / cells.cellsize());
    std::vector<TreeSizes> sizes(std::size_t(rows) * cells.sizeX());
    for (int x = 0; x < units.sizeX(); ++x) {
        const ResourceUnit* unit = units.valueAtIndex(x, unitRow);
        if (!unit)
            continue;
        for (const Tree& tree : unit->trees()) {
            // A tree beyond the box of its unit could lie in another strip, and the modulo below
            // would then put it into a wrong cell.
            if (!unit->boundingBox().contains(tree.position()))
                continue;
            // The modulo takes off the full strips before this one. With 2 rows of 10 cells a
            // strip has 20 slots, so cell 47, in unit row 2, goes to slot 7.
            TreeSizes& cell = sizes[cells.linearIndex(cells.indexAt(tree.position())) % sizes.size()];
            cell.diameters.push_back(tree.dbh);
            cell.heights.push_back(tree.height);
        }
    }
    return sizes;
}

int stageKey(const QString& text)
{
    // On failure toInt returns 0, which is a valid key, so only the flag tells a wrong text from
    // "0".
    bool isInteger = false;
    const int key = text.toInt(&isInteger);
    if (!isInteger)
        throw IException("setup of DevStageOut: the keys in the 'types' structure need to be numeric! wrong:" + text);
    if (key < 0 || key > largestStage)
        throw IException("setup of DevStageOut: the keys in the 'types' structure must lie in 0..127! wrong:" + text);
    return key;
}

} // namespace

DevStageOut::DevStageOut()
{
    setName("Stand Development Stage", "devstage");
    setDescription(" Zarvo includes a special output for assessing the development stage of forested cells on the "
                   "landscape. The rule set to derive specific development stages is flexible (using a Javascript "
                   "interface) in order to accomodate different ecosystems.\n   see [development+stages] for the full "
                   "documentation.\n  todo.\n");
    // The share is computed when a row is written, because the total area is known only after the
    // setup; hence the lambda captures the object. An area of 2500 in a total of 10000 gives 25,
    // and a landscape without stockable area gives 0 instead of a division by zero.
    addColumns({
        yearColumn(),
        {"stage", StringColumn, "stand development stage (name, not numeric ID)", &StageTotal::name},
        {"ncells", IntColumn, "Number of cells on the landscape within this stage", &StageTotal::cells},
        {"percent_area", DoubleColumn,
         "percent of the landscape covered with this stage (0..100). Not fully stockable cells are accounted for "
         "correctly.",
         [this](const StageTotal& stage) { return m_totalArea > 0.0 ? stage.area / m_totalArea * 100.0 : 0.0; }},
    });
}

void DevStageOut::setup()
{
    // Comes before the check for ".enabled", so that a project without this output is left with no
    // cell object from the model before it.
    forgetEarlierModel();
    const ProjectXml& settings = GlobalSettings::instance().settings();
    if (!settings.valueBool(".enabled", false))
        return;

    m_condition.read(".filter");
    const int cellSize = settings.valueInt(".cellsize", 50);
    // A unit must hold a whole number of cell rows, since treesByCell() cuts the quotient of the
    // two sizes to an integer.
    if (cellSize != 10 && cellSize != 20 && cellSize != 50 && cellSize != 100)
        throw IException("DevStageOut: invalid 'cellsize'! Allowed values are 10, 20, 50, 100.");
    setupGrids(cellSize);
    setupHandler(settings.value(".handler"));

    // The cell keeps a reference to m_map, which therefore must stay the same object while the
    // cell lives. An exception in the steps above leaves m_cell null, and exec() then does
    // nothing.
    m_cell = std::make_unique<DevStageCell>(m_map);
    m_cellObject = ScriptRunner::lend(m_cell.get());
    ViewerInterface::current().addPaintLayers(m_cell.get(), {"DevStage - Stage"}, {GridViewCustom});
}

void DevStageOut::forgetEarlierModel()
{
    // The viewer knows the layers by the pointer to the cell, so they go while the cell still
    // exists.
    if (m_cell)
        ViewerInterface::current().removePaintLayers(m_cell.get());
    m_handler = m_run = m_onFinished = m_cellObject = QJSValue();
    m_cell.reset();
    m_map = {};
    // The keys are appended and the area is summed up during the setup, so both would pile up if
    // they were not reset here.
    m_stageKeys.clear();
    m_totalArea = 0.0;
}

void DevStageOut::setupGrids(int cellSize)
{
    const Model& model = *GlobalSettings::instance().model();
    m_map.stages.setup(model.unitGrid().metricRect(), cellSize);
    m_map.areas.setup(m_map.stages);

    const HeightGrid& heights = model.heightGrid();
    // Each height cell in the project area counts for the stage cell around its centre. The sum
    // fits 16 bits: the largest cell, 100 m wide, has 10000 m².
    for (int i = 0; i < heights.count(); ++i) {
        std::uint16_t* area = m_map.areas.cellAt(heights.cellCenterPoint(i));
        if (area && heights.valueAtIndex(i).isInProjectArea()) {
            *area += std::uint16_t(heightCellArea);
            m_totalArea += heightCellArea;
        }
    }
    // classifyCells() skips cells without stockable area and never writes their stage, so they get
    // their mark here once.
    for (int i = 0; i < m_map.areas.count(); ++i)
        if (m_map.areas.valueAtIndex(i) == 0)
            m_map.stages.valueAtIndex(i) = StageMap::noStage;
    qDebug() << "setup DevStageOut: total stockable area of the landscape:" << m_totalArea / squareMetresPerHectare
             << "ha";
}

void DevStageOut::setupHandler(const QString& name)
{
    m_handler = ScriptRunner::global(name);
    if (m_handler.isUndefined())
        throw IException("DevStageOut: invalid Javascript object specified as 'handler': " + name);
    readStageTypes();

    m_run = ScriptGlobal::objectValue(m_handler, "run");
    m_onFinished = ScriptGlobal::objectValue(m_handler, "onFinished");
    if (m_run.isCallable())
        qDebug() << "setup of DevStageOutput: Custom code for development stage classification available";
    else
        qDebug() << "setup of DevStageOutput: No custom code available, falling back to the default development stage "
                    "classification by the height of the tallest tree";
}

void DevStageOut::readStageTypes()
{
    const QVariantMap definitions =
        ScriptGlobal::objectValue(m_handler, "types", "", "definition of the types object").toVariant().toMap();
    // The variant map sorts its keys as text, with "10" before "2"; this map puts them into
    // numeric order, on which the last key and m_stageKeys rely.
    std::map<int, QVariantMap> types;
    for (auto type = definitions.begin(); type != definitions.end(); ++type)
        types[stageKey(type.key())] = type.value().toMap();
    // The last key is the largest, so a largest key of 0 means that 0 is the only one. Key 0
    // beside a higher key is accepted.
    if (types.empty() || types.rbegin()->first == 0)
        throw IException("DevStageOutput: the 'types' object does not contain valid numeric keys > 0!");

    // Both lists are indexed by the key itself. Keys 1 and 4 give five entries, of which 0, 2 and
    // 3 stay empty.
    m_map.names = m_map.colors = QVector<QString>(types.rbegin()->first + 1).toList();
    qDebug() << "setup of DevStageOutput:";
    for (const auto& [key, type] : types) {
        m_stageKeys.push_back(key);
        m_map.names[key] = type.value("name").toString();
        m_map.colors[key] = type.value("color").toString();
        qDebug() << "key:" << key << "name:" << m_map.names[key] << "color:" << m_map.colors[key];
    }
    qDebug() << "setup of DevStageOutput finished with" << types.size() << " stages. stages:" << m_map.names
             << ", colors: " << m_map.colors;
}

void DevStageOut::exec()
{
    if (!m_cell || !m_condition.holdsThisYear())
        return;
    const DebugTimer timer("DevelopmentStageOutput");
    const std::vector<StageTotal> totals = classifyCells();
    // Called when the whole grid is classified but before rows are written; if the handler fails,
    // the exception keeps this year's rows out of the table.
    tellHandlerOfFinish();
    // A named stage without cells still gets its row, with zeros.
    for (const StageTotal& stage : totals)
        if (!stage.name.isEmpty())
            write(stage);
}

std::vector<StageTotal> DevStageOut::classifyCells()
{
    std::vector<StageTotal> totals;
    for (const QString& name : qAsConst(m_map.names))
        totals.push_back({name});
    int invalidCells = 0;

    // The crown cover of an earlier run no longer fits the trees, so it has to be made anew if a
    // script asks for it.
    m_cell->forgetCrownCover();
    int cell = 0;
    for (int unitRow = 0; cell < m_map.stages.count(); ++unitRow) {
        for (TreeSizes& trees : treesByCell(m_map.stages, unitRow)) {
            // The counter advances for skipped cells too; otherwise the tree lists and the grid
            // indices would drift apart.
            const QPoint index = m_map.stages.indexOf(cell++);
            const int area = m_map.areas.valueAtIndex(index);
            if (area == 0)
                continue;
            m_cell->moveTo(index, std::move(trees));
            const int stage = stageOfCurrentCell();
            // Checked before the cast to 8 bits: there are at most 128 names, so a listed stage
            // always fits.
            const bool isListed = stage >= 0 && stage < m_map.names.size();
            m_map.stages.valueAtIndex(index) = isListed ? std::int8_t(stage) : StageMap::noStage;
            // A number between the keys has an empty name: it stays in the stage grid, but counts
            // as invalid and adds nothing to the totals.
            if (isListed && !totals[stage].name.isEmpty()) {
                ++totals[stage].cells;
                totals[stage].area += area;
            } else {
                qDebug() << "DevStageOut: Invalid class: " << stage;
                ++invalidCells;
            }
        }
    }
    if (invalidCells > 0)
        qWarning() << "DevStageOut: there were" << invalidCells << "invalid cell values!!!";
    return totals;
}

int DevStageOut::stageOfCurrentCell()
{
    if (!m_run.isCallable())
        return defaultStage();
    const ScriptResult result = ScriptRunner::call(m_run, {m_cellObject}, m_handler);
    if (result.failed)
        throw IException("DevStageOut: error in the handler's function 'run': " + scriptErrorMessage(result));
    // A result that is no number ends the run with an exception, while a number that names no
    // stage is merely counted by classifyCells().
    if (!result.value.isNumber())
        throw IException("DevStageOut: custom Javascript function must return a numeric value! got: " + result.text());
    // A stage is a whole number; any other, which an int would cut or wrap onto a stage, names none.
    const double stage = result.value.toNumber();
    // NaN fails the comparison with its own floor; infinity passes it and is stopped by the range
    // check. Both checks come before the cast, which is undefined for such values.
    const bool isWhole = stage == std::floor(stage) && std::abs(stage) <= std::numeric_limits<int>::max();
    return isWhole ? int(stage) : StageMap::noStage;
}

/// The stages, in the order of their keys, are equal classes of the tallest tree's height; the last is open-ended.
int DevStageOut::defaultStage() const
{
    // With four stages, a tallest tree of 25 m gives 25 / 40 * 4 = 2.5 and so the third key; 45 m
    // gives 4, which is limited to the last position, 3. readStageTypes() guarantees at least one
    // key.
    constexpr double fullHeight = 40.0; // m
    const int stages = int(m_stageKeys.size());
    return m_stageKeys[limit(int(m_cell->heightMax() / fullHeight * stages), 0, stages - 1)];
}

void DevStageOut::tellHandlerOfFinish() const
{
    if (!m_onFinished.isCallable())
        return;
    const ScriptResult result = ScriptRunner::call(m_onFinished, {m_cellObject}, m_handler);
    // An error object that the function returns counts as a failure, just like one that it throws.
    if (result.failed || result.value.isError())
        throw IException("DevStageOut: error in the handler's function 'onFinished': " + scriptErrorMessage(result));
}
