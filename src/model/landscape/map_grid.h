#pragma once

#include "core/grid/grid.h"
#include "model/landscape/height_grid.h"

#include <QString>

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class GisGrid;
class ResourceUnit;
struct Tree;

/// A stand map: a stand id for every 10 m cell of the current model's height grid, with indices that tell where each
/// stand lies. The model owns the project's map; the stand loader, the management engine and scripts make others.
///
/// The indices do not follow writes to grid(): call createIndex() and createNeighbourIndex() afterwards.
class MapGrid
{
public:
    /// The id of cells outside the project area or without data. Ids below it mark forest outside the project area.
    static constexpr int noStand = -1;

    /// A resource unit and the share of its area (0..1) that a stand covers.
    using UnitShare = std::pair<ResourceUnit*, double>;

    MapGrid() = default;
    explicit MapGrid(const QString& fileName, bool createIndex = true) { loadFromFile(fileName, createIndex); }

    /// False when the file is missing or empty; raises IException when it is malformed or there is no model.
    bool loadFromFile(const QString& fileName, bool createIndex = true);
    bool loadFromGrid(const GisGrid& source, bool createIndex = true);
    /// Gives every cell the id 0.
    void createEmptyGrid();

    void createIndex();
    void createNeighbourIndex() const;

    bool isValid() const { return !m_grid.isEmpty(); }
    /// The file that was loaded; "invalid" if that failed.
    const QString& name() const { return m_name; }
    Grid<int>& grid() { return m_grid; }
    const Grid<int>& grid() const { return m_grid; }
    /// The cells of the project area that the raster of the last load did not reach: they hold no stand.
    int cellsBeyondSource() const { return m_cellsBeyondSource; }

    int standIdFromLightCell(const QPoint& lightIndex) const { return m_grid.valueAtIndex(heightCellOf(lightIndex)); }

    bool hasStand(int id) const { return m_stands.count(id) > 0; }
    /// Every id on the map but `noStand`, in ascending order.
    std::vector<int> standIds() const;

    // An id that is not on the map has no area, the null rectangle and empty lists.

    double area(int id) const; ///< m²
    QRectF boundingBox(int id) const;
    /// The linear indices of the stand's cells, ascending.
    std::vector<int> gridIndices(int id) const;
    /// The ids that share an edge with the stand, `noStand` among them; the border found last comes first. The first
    /// call builds the neighbour index.
    std::vector<int> neighboursOf(int id) const;

    /// The units that hold cells of the stand, in the reverse order of the model's list.
    const std::vector<UnitShare>& unitSharesOf(int id) const;
    std::vector<ResourceUnit*> resourceUnits(int id) const;

    /// The living trees of the stand. The pointers last until the tree list of their unit changes.
    std::vector<Tree*> trees(int id) const;
    /// Replaces the contents of `list` by the living trees of the stand, each with the value 0, and returns their
    /// number. The result of the formula `filter`, if there is one, is the probability that a tree is taken.
    int loadTrees(int id, std::vector<std::pair<Tree*, double>>& list, const QString& filter = {},
                  int sizeEstimate = 0) const;

private:
    struct Stand
    {
        QRect cells; ///< the columns and rows it spans
        int cellCount = 0;
        std::vector<UnitShare> units;
    };

    const Stand& stand(int id) const;
    void indexRectangles();
    void indexUnits();

    QString m_name;
    Grid<int> m_grid;
    int m_cellsBeyondSource = 0;
    std::map<int, Stand> m_stands;
    mutable std::unordered_map<int, std::vector<int>> m_neighbours;
};
