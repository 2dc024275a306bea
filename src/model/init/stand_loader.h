#pragma once

#include "model/init/distribution_list.h"
#include "model/init/single_tree_list.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CSVFile;
class HeightMap;
class MapGrid;
class Model;
class ResourceUnit;
class TRandomCustomPDF;

/// Fills the landscape with its initial trees and saplings, as "model.initialization" says, and adds more for scripts.
/// A short-lived object on its user's stack. Errors raise IException; no half-made tree is left behind.
///
/// Where a table is given as text, `fileName` only serves the messages.
class StandLoader
{
public:
    explicit StandLoader(Model& model);
    ~StandLoader();

    /// A stand grid to use in place of the model's; it stays the caller's.
    void setMap(const MapGrid* map) { m_map = map; }

    /// Loads the initial trees of the whole landscape.
    void processInit();
    /// Loads the initial saplings. They seek the light, so the trees must have been stamped.
    void processAfterInit();

    /// Loads a file of the "init" directory onto a stand, or onto `unit` if the stand id is 0 or less.
    int loadInitFile(const QString& fileName, const QString& type, int standId, ResourceUnit* unit);

    // One row for each tree. Without a unit the model's first is taken. The result is the number of new trees.
    int loadSingleTreeListFile(const QString& path, ResourceUnit* unit);
    int loadSingleTreeList(const QString& text, ResourceUnit* unit, const QString& fileName);

    // One row for each species and diameter class, placed at random on a stand, or on `unit` if the stand id is 0 or
    // less. The result is the sum of the column "count", which for a stand is per hectare.
    int loadDistributionListFile(const QString& path, ResourceUnit* unit, int standId);
    int loadDistributionList(const QString& text, ResourceUnit* unit, int standId, const QString& fileName);

    /// Adds cohorts to random cells of a stand and returns their number; -1 if the stand has no cells.
    int loadSaplings(const QString& text, int standId, const QString& fileName);

    /// Flags the trees that the parameter "debug_tree" selects for the debug outputs.
    void evaluateDebugTrees();

private:
    static constexpr int defaultHeightGridTries = 10;

    void loadSingleUnit(const QString& fileName, const QString& type);
    void loadEachUnit();
    void loadMappedStands(const QString& type);
    void loadStandTable(const QString& fileName);
    /// The model snapshot that model.initialization.file names.
    void loadSnapshot();

    int placeDistribution(const DistributionList& list, ResourceUnit* unit, int standId);
    void setupDensityGenerator();
    void executeZarvoInit(const std::vector<InitFileItem>& items, ResourceUnit& unit);
    void executeZarvoInitStand(const std::vector<InitFileItem>& items, int standId);

    void loadSaplingFile(const QString& path);
    int loadSaplingsLIF(int standId, const CSVFile& table, int firstRow, int lastRow);

    const MapGrid& standGrid() const;
    /// The linear indices of a stand's cells, with a message if there are none.
    std::vector<int> cellsOfStand(int standId) const;
    /// Warns once for a file of rows that name stands which the stand grid lacks; `lost` says what they lose.
    void warnOfStandsNotOnGrid(const QString& fileName, int rows, const std::vector<int>& standIds,
                               const QString& lost) const;
    void makeRoomForRows(std::size_t rows);
    static void warnOfRowsByStand(const DistributionList& list, const QString& fileName);

    Model& m_model;
    const MapGrid* m_map = nullptr;
    std::unique_ptr<HeightMap> m_heightMap; ///< only while processInit() runs
    int m_heightGridTries = defaultHeightGridTries;

    std::unique_ptr<TRandomCustomPDF> m_densityGenerator;

    // By path, because many units or stands tend to share a file.
    std::map<QString, SingleTreeList> m_singleTreeLists;
    std::map<QString, TreesOutside> m_treesOutside; ///< told once for each list, when all units have loaded it
    std::map<QString, DistributionList> m_distributionLists;
    std::size_t m_rowsKept = 0;
};
