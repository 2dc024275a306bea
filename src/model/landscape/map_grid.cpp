/*
 * Lays a raster of stand ids over the model's height grid and answers where a stand lies, which
 * units it touches, what adjoins it and which trees it holds. Loading writes the id grid, from
 * which createIndex() derives the rectangles, cell counts and unit shares. Queries for area,
 * rectangle, units and trees read that index, so without it they answer as if the stand did not
 * exist. Tree queries go from the stand to its units and then test the cell of each tree. The
 * neighbour index is separate and built on demand.
 */
#include "model/landscape/map_grid.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "core/grid/gis_grid.h"
#include "core/grid/grid_runner.h"
#include "core/random/random_generator.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/tree_wrapper.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// Fractions are cut off, so 3.7 becomes 3. A value beyond the range of int, or one that is not a
// number, fails the comparison and counts as no stand; converting it would be undefined.
int toStandId(double value)
{
    return std::abs(value) <= std::numeric_limits<int>::max() ? int(value) : MapGrid::noStand;
}

/// A certain outcome, exactly 1 or at most 0, draws no random number.
bool happens(double probability)
{
    // Leaving the generator alone for certain outcomes means that a plain yes-or-no filter does
    // not shift the random sequence of the simulation.
    return probability == 1.0 || (!(probability <= 0.0) && probability > drandom());
}

// A unit can be shared by several stands, so the id under each tree is compared as well. Stands
// with a negative id have no units in the index, hence no trees here.
template <class Visitor>
void forEachLivingTree(const MapGrid& map, int id, const Visitor& visit)
{
    for (const auto& [unit, share] : map.unitSharesOf(id))
        for (Tree& tree : unit->trees())
            if (!tree.isDead() && map.standIdFromLightCell(tree.positionIndex) == id)
                visit(tree);
}

} // namespace

bool MapGrid::loadFromFile(const QString& fileName, bool createIndex)
{
    // Set before reading, so that the name is right both when false is returned and when the
    // raster raises an exception.
    m_name = "invalid";
    GisGrid source;
    if (!source.loadFromFile(fileName, EsriRaster::Cells::ids))
        return false;
    m_name = fileName;
    return loadFromGrid(source, createIndex);
}

bool MapGrid::loadFromGrid(const GisGrid& source, bool createIndex)
{
    const Model* model = GlobalSettings::instance().model();
    if (!model)
        throw IException("GisGrid::create10mGrid: no valid model to retrieve height grid.");
    if (model->heightGrid().isEmpty())
        throw IException("GisGrid::create10mGrid: no valid height grid to copy grid size.");

    m_grid.setup(model->heightGrid());
    m_cellsBeyondSource = 0;
    for (int index = 0; index < m_grid.count(); ++index) {
        const QPointF centre = m_grid.cellCenterPoint(index);
        const bool inProjectArea = model->extent().contains(centre);
        // Outside the project area the raster is not consulted, even if it has an id there.
        m_grid.valueAtIndex(index) = inProjectArea ? toStandId(source.value(centre)) : noStand;
        m_cellsBeyondSource += inProjectArea && !source.covers(centre);
    }

    // The old index describes the previous grid, so it goes even when no new one is wanted.
    m_stands.clear();
    if (createIndex)
        this->createIndex();
    return true;
}

void MapGrid::createEmptyGrid()
{
    const Model* model = GlobalSettings::instance().model();
    if (!model || model->heightGrid().isEmpty())
        throw IException("GisGrid::createEmptyGrid: 10mGrid: no valid height grid to copy grid size.");
    m_grid.setup(model->heightGrid());
    // No index is built here: until createIndex() is called, the stand 0 is unknown to the queries
    // although every cell carries it.
    m_stands.clear();
}

void MapGrid::createIndex()
{
    // Both steps below add to existing entries; without this, a second call would double the cell
    // counts and list each unit twice.
    m_stands.clear();
    indexRectangles();
    indexUnits();
}

void MapGrid::indexRectangles()
{
    const DebugTimer timer("MapGrid::createIndex: rectangles");
    for (int y = 0; y < m_grid.sizeY(); ++y) {
        // Each run of equal ids takes one look-up.
        for (int x = 0, length = 0; x < m_grid.sizeX(); x += length) {
            const int id = m_grid.valueAtIndex(x, y);
            // A row of 3 3 3 5 5 is handled as two runs, of length 3 at column 0 and of length 2
            // at column 3.
            length = 1;
            while (x + length < m_grid.sizeX() && m_grid.valueAtIndex(x + length, y) == id)
                ++length;
            if (id == noStand)
                continue;
            Stand& stand = m_stands[id];
            // Uniting with the null rectangle of a new entry yields the run itself, so the first
            // run needs no special case.
            stand.cells |= QRect(x, y, length, 1);
            stand.cellCount += length;
        }
    }
}

void MapGrid::indexUnits()
{
    const DebugTimer timer("MapGrid::createIndex: RU areas (alternative)");
    const std::vector<ResourceUnit*>& units = GlobalSettings::instance().model()->units();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        // Counting per unit first gives each stand a single entry for the unit, however scattered
        // its cells are. The share refers to the whole unit: a stand on a quarter of its area gets
        // 0.25, whatever covers the rest.
        std::map<int, int> cellsByStand;
        GridRunner runner(m_grid, (*unit)->boundingBox() & m_grid.metricRect());
        while (const int* id = runner.next())
            if (*id >= 0)
                ++cellsByStand[*id];
        for (const auto& [id, cells] : cellsByStand)
            m_stands[id].units.emplace_back(*unit, cells * heightCellArea / unitArea);
    }
}

void MapGrid::createNeighbourIndex() const
{
    m_neighbours.clear();
    QSet<QPair<int, int>> borders;
    GridRunner runner(m_grid);
    while (const int* id = runner.next()) {
        for (const int* other : runner.neighbours4()) {
            // Beyond the edge of the grid there is no neighbour, and the pointer is null.
            if (!other || *other == *id)
                continue;
            // Ordering the two ids makes 3 beside 7 and 7 beside 3 the same border, so each enters
            // the other's list once.
            const QPair<int, int> border(std::min(*id, *other), std::max(*id, *other));
            if (borders.contains(border))
                continue;
            borders.insert(border);
            m_neighbours[*id].push_back(*other);
            m_neighbours[*other].push_back(*id);
        }
    }
}

std::vector<int> MapGrid::neighboursOf(int id) const
{
    if (m_neighbours.empty())
        createNeighbourIndex();
    const auto found = m_neighbours.find(id);
    if (found == m_neighbours.end())
        return {};
    return {found->second.rbegin(), found->second.rend()};
}

const MapGrid::Stand& MapGrid::stand(int id) const
{
    // Callers hand out references into the result, so the stand for unknown ids must outlive the
    // call. Looking up with find() also keeps a query from adding the id to the map.
    static const Stand absent;
    const auto found = m_stands.find(id);
    return found == m_stands.end() ? absent : found->second;
}

std::vector<int> MapGrid::standIds() const
{
    std::vector<int> ids;
    ids.reserve(m_stands.size());
    for (const auto& [id, stand] : m_stands)
        ids.push_back(id);
    return ids;
}

double MapGrid::area(int id) const
{
    return stand(id).cellCount * heightCellArea;
}

QRectF MapGrid::boundingBox(int id) const
{
    const QRect& cells = stand(id).cells;
    // The rectangles of the two opposite corner cells, united, cover everything between them in
    // metres.
    return cells.isNull() ? QRectF() : m_grid.cellRect(cells.topLeft()) | m_grid.cellRect(cells.bottomRight());
}

std::vector<int> MapGrid::gridIndices(int id) const
{
    std::vector<int> indices;
    indices.reserve(stand(id).cellCount);
    // The rectangle limits the search, but cells of other stands can lie within it, so each id is
    // still compared.
    GridRunner runner(m_grid, stand(id).cells.adjusted(0, 0, 1, 1));
    while (const int* cell = runner.next())
        if (*cell == id)
            indices.push_back(m_grid.linearIndex(runner.currentIndex()));
    return indices;
}

const std::vector<MapGrid::UnitShare>& MapGrid::unitSharesOf(int id) const
{
    return stand(id).units;
}

std::vector<ResourceUnit*> MapGrid::resourceUnits(int id) const
{
    std::vector<ResourceUnit*> units;
    for (const auto& [unit, share] : unitSharesOf(id))
        units.push_back(unit);
    return units;
}

std::vector<Tree*> MapGrid::trees(int id) const
{
    std::vector<Tree*> list;
    forEachLivingTree(*this, id, [&](Tree& tree) { list.push_back(&tree); });
    return list;
}

int MapGrid::loadTrees(int id, std::vector<std::pair<Tree*, double>>& list, const QString& filter,
                       int sizeEstimate) const
{
    list.clear();
    // A negative estimate would turn into a huge unsigned size.
    list.reserve(std::max(sizeEstimate, 0));

    TreeWrapper variables;
    // The formula reads its variables through the wrapper, which must therefore be pointed at a
    // tree before each evaluation.
    const Expression probability(filter, &variables);
    forEachLivingTree(*this, id, [&](Tree& tree) {
        variables.setTree(&tree);
        if (filter.isEmpty() || happens(probability.execute()))
            list.emplace_back(&tree, 0.0);
    });
    return int(list.size());
}
