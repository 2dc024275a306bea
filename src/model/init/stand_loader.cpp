// The initialisation modes and the files that they read.

#include "model/init/stand_loader.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/random/random_custom_pdf.h"
#include "model/environment.h"
#include "model/init/height_map.h"
#include "model/model.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "model/variables/tree_wrapper.h"
#include "output/snapshot/snapshot.h"

#include <QDebug>
#include <QFile>
#include <QScopeGuard>

namespace {

QString initSetting(const QString& key, const QString& defaultValue = {})
{
    return GlobalSettings::instance().settings().value("model.initialization." + key, defaultValue);
}

/// Where a setting of the section stands, for the start of a message.
QString initPlace(const QString& key)
{
    return GlobalSettings::instance().settings().place("model.initialization." + key);
}

QString initPath(const QString& fileName)
{
    return GlobalSettings::instance().path(fileName, "init");
}

// A missing file raises here, with its path, before anything is parsed.
DistributionList readDistributionList(const QString& path, const Model& model)
{
    if (!QFile::exists(path))
        throw IException(QString("load-ini-file: file '%1' does not exist.").arg(path));
    return DistributionList::parseInitFile(Helper::loadTextFile(path), path, model);
}

// Only reports: a tree whose index lies off the light grid gives a message, and loading goes on.
void checkTreePositions(const Model& model)
{
    qDebug() << "debug_tree = debugstamp: try touching all trees...";
    LandscapeTreeIterator trees(model);
    while (const Tree* tree = trees.next())
        if (!model.lightGrid().isIndexValid(tree->positionIndex))
            qDebug() << "evaluateDebugTrees: debugstamp: invalid position found!";
    qDebug() << "debug_tree = debugstamp: try touching all trees finished...";
}

// The formula is set up once and bound to `variables`; pointing the wrapper at the next tree is
// what makes the same expression give another result.
void flagDebugTrees(const Model& model, const QString& formula)
{
    TreeWrapper variables;
    const Expression selection(formula, &variables);
    int flagged = 0;
    LandscapeTreeIterator trees(model);
    while (Tree* tree = trees.next()) {
        variables.setTree(tree);
        // Any result but 0 selects the tree. Flags are only set here, so a tree flagged by an
        // earlier call keeps its flag when the formula no longer selects it.
        if (selection.execute() != 0.0) {
            tree->setFlag(TreeDebugging);
            ++flagged;
        }
    }
    qDebug() << "evaluateDebugTrees: enabled debugging for" << flagged << "trees.";
}

} // namespace

StandLoader::StandLoader(Model& model) : m_model(model) {}

// Stands here because the header only declares HeightMap and TRandomCustomPDF, and a unique_ptr
// needs the complete type to delete its object.
StandLoader::~StandLoader() = default;

// The mode picks one loader. Only "single", "unit" and "map" use the type, since "standgrid" and
// "snapshot" each imply their format.
void StandLoader::processInit()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    // The default "copy" matches no branch below, so a missing mode ends in an error instead of an
    // empty landscape.
    const QString mode = initSetting("mode", "copy");
    const QString type = initSetting("type");
    const QString fileName = initSetting("file");
    const bool useHeightMap = settings.valueBool("model.initialization.heightGrid.enabled", false);
    m_heightGridTries = settings.valueInt("model.initialization.heightGrid.maxTries", defaultHeightGridTries);

    // Set up before the map is made, so that the map is released however the function ends, also
    // when a loader raises. Later calls of the loader then find no height map.
    const auto releaseHeightMap = qScopeGuard([this] { m_heightMap.reset(); });
    if (useHeightMap)
        m_heightMap = std::make_unique<HeightMap>();
    Tree::resetStatistics();

    if (mode == "single")
        loadSingleUnit(fileName, type);
    else if (mode == "unit")
        loadEachUnit();
    else if (mode == "map")
        loadMappedStands(type);
    else if (mode == "standgrid")
        loadStandTable(fileName);
    else if (mode == "snapshot")
        loadSnapshot();
    else if (initSetting("mode").isEmpty()) // which gives the default, a mode that does not exist
        throw IException(
            QString("%1: StandLoader::processInit: invalid initalization.mode! The key is %2, but it "
                    "chooses how the first trees are made: give one of single, unit, map, standgrid and "
                    "snapshot.")
                .arg(initPlace("mode"), settings.hasNode("model.initialization.mode") ? "empty" : "missing"));
    else
        throw IException(QString("%1: StandLoader::processInit: invalid initalization.mode! '%2' is none of single, "
                                 "unit, map, standgrid and snapshot.")
                             .arg(initPlace("mode"), mode));

    // Waits until loading has ended: a list shared by 100 units gives one warning per kind, with
    // the sum over all of them.
    for (const auto& [path, outside] : m_treesOutside)
        outside.warn(path);
}

// Saplings come from a file of their own in the mode "standgrid" alone; the other modes return
// without a message, and so does an empty "saplingFile".
void StandLoader::processAfterInit()
{
    if (initSetting("mode", "copy") != "standgrid")
        return;
    const QString fileName = initSetting("saplingFile");
    if (!fileName.isEmpty())
        loadSaplingFile(initPath(fileName));
}

void StandLoader::loadSingleUnit(const QString& fileName, const QString& type)
{
    // The list goes to the first unit only, so with several units the others would stay bare.
    if (m_model.units().size() > 1)
        throw IException(QString("%1: Error initialization: 'mode' is 'single' but more than one resource unit is "
                                 "simulated (consider using another 'mode').")
                             .arg(initPlace("mode")));
    loadInitFile(fileName, type, 0, m_model.firstResourceUnit());
    evaluateDebugTrees();
}

void StandLoader::loadEachUnit()
{
    for (ResourceUnit* unit : m_model.units()) {
        // The environment must move to the unit before its settings are read. For the same reason
        // "file" and "type" are read inside the loop: read once before it, they would be the same
        // for every unit.
        if (Environment* environment = m_model.environment())
            environment->setPosition(unit->boundingBox().center());
        const QString fileName = initSetting("file");
        // No error: a unit without a file name simply gets no trees.
        if (fileName.isEmpty())
            continue;
        loadInitFile(fileName, initSetting("type"), 0, unit);
        if (GlobalSettings::logLevelInfo())
            qDebug() << "loaded" << fileName << "on" << unit->boundingBox() << "," << unit->trees().size() << "trees.";
    }
    // Called once after the loop, because it walks the trees of the whole landscape and not those
    // of one unit.
    evaluateDebugTrees();
}

/// Each stand has a file of its own, which a table names.
void StandLoader::loadMappedStands(const QString& type)
{
    // Checked before the table is read, since its ids mean nothing without a grid.
    if (!m_model.standGrid() || !m_model.standGrid()->isValid())
        throw IException("Stand-Initialization: model.initialization.mode is 'map' but there is no valid stand grid "
                         "defined (model.world.standGrid)");

    const QString path = initPath(initSetting("mapFileName"));
    CSVFile table;
    table.loadFile(path);
    if (table.isEmpty())
        throw IException(QString("%1: Stand-Initialization: the map file %2 is empty or missing!")
                             .arg(initPlace("mapFileName"), path));
    const int idColumn = table.columnIndex("id");
    const int fileColumn = table.columnIndex("filename");
    if (idColumn < 0 || fileColumn < 0)
        throw IException(QString("Stand-Initialization: the map file %1 does not contain the mandatory columns "
                                 "'id' and 'filename'!")
                             .arg(path));

    int rowsNotOnGrid = 0;
    std::vector<int> standsNotOnGrid;
    for (int row = 0; row < table.rowCount(); ++row) {
        const int standId = table.checkedInteger(row, idColumn);
        // Ids of 0 or less are passed over in silence. loadInitFile() would take them for "no
        // stand" and look for a unit, and this mode has none to give.
        if (standId <= 0)
            continue;
        const QString fileName = table.text(row, fileColumn);
        if (GlobalSettings::logLevelInfo())
            qDebug() << "loading" << fileName << "for grid id" << standId;
        // The row is only noted here, and its file is still loaded below. A file that does not
        // exist therefore raises an error even if the grid lacks the stand.
        if (!m_model.standGrid()->hasStand(standId)) {
            ++rowsNotOnGrid;
            standsNotOnGrid.push_back(standId);
        }
        // With a stand id above 0 only "distribution" and "zarvo" are accepted, so the types with
        // one row for each tree raise an error in this mode.
        if (!fileName.isEmpty())
            loadInitFile(fileName, type, standId, nullptr);
    }
    table.warnOfLongLines();
    warnOfStandsNotOnGrid(path, rowsNotOnGrid, standsNotOnGrid, "no trees are planted for them");
    evaluateDebugTrees();
}

/// One file holds the diameter classes of all stands.
void StandLoader::loadStandTable(const QString& fileName)
{
    // A missing file name is a valid choice here, unlike a name whose file does not exist, which
    // raises in readDistributionList().
    if (fileName.isEmpty()) {
        qDebug() << "Stand initialization: no file specifed, starting with bare ground.";
        return;
    }
    const QString path = initPath(fileName);
    const DistributionList list = readDistributionList(path, m_model);
    // Done before the test for an empty list, so that a faulty "randomFunction" is reported even
    // if the table plants nothing.
    setupDensityGenerator();
    if (list.standItems.empty()) {
        qDebug() << "Initialize trees ('standgrid'-mode): no items to process (empty landscape).";
        // Rows that name no stand are kept apart as unitItems. They are not planted in this mode,
        // and without the warning a list made for units would look like an empty landscape.
        if (!list.unitItems.empty())
            qWarning().noquote() << QString("'%1' has no column 'stand_id', which the mode 'standgrid' needs: its %2 "
                                            "%3 no trees.")
                                        .arg(path)
                                        .arg(list.unitItems.size())
                                        .arg(list.unitItems.size() == 1 ? "row plants" : "rows plant");
        return;
    }
    int rowsNotOnGrid = 0;
    std::vector<int> standsNotOnGrid;
    for (const auto& [standId, items] : list.standItems) {
        if (standId < 0 || !standGrid().hasStand(standId)) {
            // Counts rows, while the ids are collected once for each stand: a stand 7 with three
            // rows adds 3 to the count and one 7 to the list.
            rowsNotOnGrid += int(items.size());
            standsNotOnGrid.push_back(standId);
        }
        executeZarvoInitStand(items, standId);
    }
    warnOfStandsNotOnGrid(path, rowsNotOnGrid, standsNotOnGrid, "no trees are planted for them");
    qDebug() << "finished setup of trees.";
    evaluateDebugTrees();
}

void StandLoader::loadSnapshot()
{
    m_model.setActivity("loading snapshot database");
    const QString path = GlobalSettings::instance().requiredFile("model.initialization.file", "the model snapshot");
    // Comes before loading, and gets the place of the setting so that a message can point to it.
    Snapshot::requireModelSnapshot(path, initPlace("file"));
    Snapshot().loadSnapshot(path);
}

// Finds the path, then chooses the reader by type: "zarvo" and "distribution" share one, "tavik"
// and "single" the other. The result depends on that choice, being the sum of the column "count"
// for the first pair and the number of new trees for the second.
int StandLoader::loadInitFile(const QString& fileName, const QString& type, int standId, ResourceUnit* unit)
{
    const QString path = initPath(fileName);
    if (!QFile::exists(path))
        throw IException(QString("StandLoader::loadInitFile: File %1 does not exist!").arg(path));

    if (type == "zarvo" || type == "distribution")
        return loadDistributionListFile(path, unit, standId);
    if (type != "tavik" && type != "single")
        throw IException(QString("%1: StandLoader::loadInitFile: unknown initalization.type:%2 (for '%3': single, "
                                 "tavik, distribution or zarvo)")
                             .arg(initPlace("type"), type, path));
    // Rows of single trees hold offsets from a unit's corner, which a stand does not have.
    if (standId > 0)
        throw IException(QString("StandLoader::loadInitFile: initialization type %1 currently not supported for stand "
                                 "initilization mode!")
                             .arg(type));
    return loadSingleTreeListFile(path, unit);
}

int StandLoader::loadSingleTreeListFile(const QString& path, ResourceUnit* unit)
{
    if (m_singleTreeLists.count(path) == 0) {
        const QString text = Helper::loadTextFile(path);
        // Nothing is kept for an empty text, so the next call with this path reads the file again.
        if (text.isEmpty()) {
            qDebug() << "file not found: " + path;
            return 0;
        }
        // Parsed before the kept lists are touched: if the constructor raises, they stay as they
        // were.
        SingleTreeList list(text, path);
        // Must come before emplace(), because it may clear the map. In the other order it could
        // drop the list just added, and at() below would raise.
        makeRoomForRows(list.rowCount());
        m_singleTreeLists.emplace(path, std::move(list));
    }
    // The entry in m_treesOutside starts with zeros on first use. It outlives the list itself when
    // makeRoomForRows() drops that, so the sums stay complete if the file is read again.
    return m_singleTreeLists.at(path).plant(unit ? *unit : *m_model.firstResourceUnit(), m_model, m_treesOutside[path]);
}

// The text is parsed anew on each call, as `fileName` is no key to its content, and the warnings
// come at once because no later unit adds to the counts.
int StandLoader::loadSingleTreeList(const QString& text, ResourceUnit* unit, const QString& fileName)
{
    TreesOutside outside;
    const int count =
        SingleTreeList(text, fileName).plant(unit ? *unit : *m_model.firstResourceUnit(), m_model, outside);
    outside.warn(fileName);
    return count;
}

int StandLoader::loadDistributionListFile(const QString& path, ResourceUnit* unit, int standId)
{
    if (m_distributionLists.count(path) == 0) {
        DistributionList list = readDistributionList(path, m_model);
        // Told when the file is read and not at each planting, so units that share a kept list do
        // not repeat the warning.
        warnOfRowsByStand(list, path);
        // As for single trees, room is made before the new list goes into the map.
        makeRoomForRows(list.rowCount());
        m_distributionLists.emplace(path, std::move(list));
    }
    return placeDistribution(m_distributionLists.at(path), unit, standId);
}

int StandLoader::loadDistributionList(const QString& text, ResourceUnit* unit, int standId, const QString& fileName)
{
    const DistributionList list = DistributionList::parseInitFile(text, fileName, m_model);
    warnOfRowsByStand(list, fileName);
    return placeDistribution(list, unit, standId);
}

/// Only the mode "standgrid" reads a list by its column "stand_id"; a unit or a stand of its own takes the rows
/// without it.
void StandLoader::warnOfRowsByStand(const DistributionList& list, const QString& fileName)
{
    if (const std::size_t rows = list.standRowCount(); rows > 0)
        qWarning().noquote() << QString("'%1': %2 %3 a stand in the column 'stand_id', which only the mode "
                                        "'standgrid' reads; no trees are planted for them.")
                                    .arg(fileName)
                                    .arg(rows)
                                    .arg(rows == 1 ? "row names" : "rows name");
}

/// Where every unit has a file of its own, keeping them all would take half as much memory as the trees.
void StandLoader::makeRoomForRows(std::size_t rows)
{
    constexpr std::size_t maxRowsKept = 1000000;
    // Tests the rows kept so far, without the new ones, so the limit can be passed by one list.
    // With 900000 rows kept, a list of 300000 brings the sum to 1200000; the next one clears both
    // maps and starts the count with its own rows. References into the maps must not be held
    // across this call.
    if (m_rowsKept > maxRowsKept) {
        m_singleTreeLists.clear();
        m_distributionLists.clear();
        m_rowsKept = 0;
    }
    m_rowsKept += rows;
}

int StandLoader::placeDistribution(const DistributionList& list, ResourceUnit* unit, int standId)
{
    // An empty list returns before the target is checked, so it raises no error even without a
    // unit or stand.
    if (list.totalCount == 0)
        return 0;
    setupDensityGenerator();
    // A stand id above 0 takes precedence, and a unit given with it is ignored. Both branches use
    // only the rows that name no stand of their own.
    if (standId > 0) {
        executeZarvoInitStand(list.unitItems, standId);
    } else if (unit) {
        executeZarvoInit(list.unitItems, *unit);
        unit->cleanTreeList();
    } else {
        throw IException(QString("StandLoader::loadDistributionList: neither a resource unit nor a valid stand id "
                                 "(%1) is given.")
                             .arg(standId));
    }
    return list.totalCount;
}

void StandLoader::setupDensityGenerator()
{
    // Read at each call, since the setting may differ from the last one. The default falls from 1
    // at x = 0 over 0.75 at x = 0.5 to 0 at x = 1, so low values are drawn more often than high
    // ones.
    const QString formula = initSetting("randomFunction", "1-x^2");
    if (GlobalSettings::logLevelInfo())
        qDebug() << "density function:" << formula;
    // Setting up the classes is only repeated when the text of the formula has changed.
    if (m_densityGenerator && m_densityGenerator->funcText() == formula)
        return;

    // Built aside and moved in only on success, so that a formula that raises leaves the former
    // generator in place.
    auto generator = std::make_unique<TRandomCustomPDF>();
    try {
        generator->setup(formula, 0.0, 1.0, /*sumFunction=*/false, /*classes=*/100);
    } catch (const IException& error) {
        // Puts the place of the setting before the message, which by itself would only speak of
        // the formula.
        throw IException(QString("%1: %2").arg(initPlace("randomFunction"), error.message()));
    }
    m_densityGenerator = std::move(generator);
    if (GlobalSettings::logLevelInfo())
        qDebug() << "new probabilty density function:" << formula;
}

// A grid given by setMap() goes before the model's. Having neither raises, so callers can use the
// reference without a test; it is valid only as long as that grid lives.
const MapGrid& StandLoader::standGrid() const
{
    const MapGrid* map = m_map ? m_map : m_model.standGrid();
    if (!map)
        throw IException("Stand-Initialization: there is no valid stand grid defined (model.world.standGrid)");
    return *map;
}

// A stand without cells is no error: the caller gets an empty list and must be ready for it.
std::vector<int> StandLoader::cellsOfStand(int standId) const
{
    std::vector<int> cells = standGrid().gridIndices(standId);
    if (cells.empty())
        qDebug() << "stand" << standId << "not in project area. No init performed.";
    return cells;
}

void StandLoader::warnOfStandsNotOnGrid(const QString& fileName, int rows, const std::vector<int>& standIds,
                                        const QString& lost) const
{
    // Returning first also keeps standGrid() from being called when there is nothing to tell.
    if (rows == 0)
        return;
    qWarning().noquote() << QString("'%1': %2 %3 that the stand grid '%4' does not have: %5; %6.")
                                .arg(fileName)
                                .arg(rows)
                                .arg(rows == 1 ? "row names a stand" : "rows name stands")
                                .arg(standGrid().name(), firstIds(standIds), lost);
}

// The parameter has three uses: empty does nothing, "debugstamp" starts the check of positions,
// and other text is a formula that selects trees. Only trees that exist at the time of the call
// are reached, which is why the loaders call it last.
void StandLoader::evaluateDebugTrees()
{
    const QString selection = GlobalSettings::instance().settings().paramValueString("debug_tree");
    if (selection == "debugstamp")
        checkTreePositions(m_model);
    else if (!selection.isEmpty())
        flagDebugTrees(m_model, selection);
}
