// Places a diameter distribution on one stand of the stand grid.

#include "model/init/stand_loader.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/random/random_generator.h"
#include "model/init/height_map.h"
#include "model/init/tree_placement.h"
#include "model/model.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

// A cell without a resource unit is logged and left out, so the result can be shorter than the
// list of cells. From here on a pixel number is a place in this vector, not an index in the stand
// grid.
std::vector<InitPixel> pixelsOf(const std::vector<int>& cells, int standId, const MapGrid& map, const Model& model)
{
    std::vector<InitPixel> pixels;
    pixels.reserve(cells.size());
    for (const int index : cells) {
        const QPointF centre = map.grid().cellCenterPoint(index);
        if (ResourceUnit* unit = model.ru(centre))
            pixels.push_back({map.grid().indexOf(index), unit});
        else
            qDebug() << "Init: no valid resource unit at" << centre << "for stand" << standId;
    }
    return pixels;
}

/// The number of trees of a class on a stand of the given area (m²).
int treesOnStand(const InitFileItem& item, double area)
{
    // The added 0.5 makes the conversion below round to the nearest tree: 10 trees per hectare on
    // 2500 m² give 2.5 + 0.5, so 3 trees.
    const double trees = area / squareMetresPerHectare * item.count + 0.5;
    // The limit comes before the conversion, because converting a double beyond the range of int
    // is undefined. A negative count ends as 0.
    return int(limit<double>(trees, 0.0, std::numeric_limits<int>::max()));
}

/// Deals the trees of a stand to its pixels, class by class.
class StandPlanter
{
public:
    // At least one attempt is left for each tree: 10 tries give 9 attempts, while 0, 1 or 2 give
    // one.
    StandPlanter(TreePlacement& placement, TRandomCustomPDF& densityFunction, const HeightMap* heightMap, int maxTries)
        : m_placement(placement), m_densityFunction(densityFunction), m_heightMap(heightMap),
          m_attemptsPerTree(std::max(maxTries, 2) - 1)
    {}

    void plant(const InitFileItem& item, int trees);
    void logMisses(int standId) const;

private:
    void shufflePixels();
    void startPatch(const QString& speciesId);
    int choosePixel(const InitFileItem& item);
    bool accepts(const InitPixel& pixel, const InitFileItem& item) const;

    TreePlacement& m_placement;
    TRandomCustomPDF& m_densityFunction;
    const HeightMap* m_heightMap;
    int m_attemptsPerTree;

    QString m_patchSpecies;    ///< empty outside a species patch
    bool m_hasPatches = false; ///< without any, no pixel need be fetched to see whether it is locked
    qint64 m_attempts = 0;
    int m_misses = 0; ///< trees for which no attempt was accepted
};

// Patch classes draw from the front of a ranking that stays fixed and lock the pixels they use;
// other classes draw from a ranking by basal area that is sorted again as trees are added.
// Consecutive patch classes of one species share a patch, but a class without a patch in between
// ends it.
void StandPlanter::plant(const InitFileItem& item, int trees)
{
    if (item.claimsPatch()) {
        if (m_placement.treeCount() == 0)
            shufflePixels();
        if (item.species.id() != m_patchSpecies)
            startPatch(item.species.id());
    } else {
        m_placement.ranking().sortByBasalArea();
        m_patchSpecies.clear();
    }

    for (int number = 0; number < trees; ++number) {
        const int pixelNumber = choosePixel(item);
        m_placement.addTree(item, drawDiameter(item), pixelNumber);
        // A patch pixel is locked even if the tree was a miss. The ranking is not sorted in this
        // branch, as that would move the patch away from the front.
        if (item.claimsPatch())
            m_placement.pixel(pixelNumber).locked = true;
        else
            m_placement.sortIfDue(number);
    }
}

void StandPlanter::shufflePixels()
{
    std::vector<int> order = m_placement.ranking().order();
    std::vector<double> keys(order.size());
    // Keys are stored by pixel number, as the order holds each number from 0 to size - 1 once.
    // Drawing them beforehand keeps the comparison consistent during the sort.
    for (const int pixel : order)
        keys[pixel] = drandom();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    m_placement.ranking().setOrder(std::move(order));
}

/// A patch takes the first pixels of the ranking, so those of earlier patches go to the end.
void StandPlanter::startPatch(const QString& speciesId)
{
    m_patchSpecies = speciesId;
    m_hasPatches = true;
    std::vector<int> order = m_placement.ranking().order();
    // The free pixels keep their order among themselves: with 1 and 4 locked, the ranking 4, 1, 3,
    // 0 becomes 3, 0, 4, 1.
    std::stable_partition(order.begin(), order.end(), [this](int pixel) { return !m_placement.pixel(pixel).locked; });
    m_placement.ranking().setOrder(std::move(order));
}

/// The first pixel drawn that accepts the tree, or else the last one.
int StandPlanter::choosePixel(const InitFileItem& item)
{
    // For a patch the density is a percentage of the pixels: 25 keeps the position within 0.25,
    // which on 40 pixels means the first 10 of the ranking.
    int pixel = 0;
    for (int attempt = 0; attempt < m_attemptsPerTree; ++attempt) {
        // Unlike on a unit, the weight of the pattern keeps its sign.
        const double position = item.claimsPatch() ? drandomMax(std::min(item.density / 100.0, 1.0))
                                                   : drawPosition(m_densityFunction, item.density < 0.0, item.density);
        // A negative density can push the position below 0 or above 1; pixelAt then takes the
        // first or the last pixel of the ranking.
        pixel = m_placement.pixelAt(position);
        ++m_attempts;
        if (accepts(m_placement.pixel(pixel), item))
            return pixel;
    }
    // The tree is still planted on the pixel drawn last, so misses do not lower the number of
    // trees.
    ++m_misses;
    return pixel;
}

bool StandPlanter::accepts(const InitPixel& pixel, const InitFileItem& item) const
{
    if (m_heightMap) {
        // The fit acts as a probability, taken at the height of the thickest tree of the class:
        // 0.3 passes about three attempts in ten.
        const double fit = m_heightMap->fit(item.heightAt(item.dbhTo), pixel.cell);
        if (!(fit > drandom()))
            return false;
    }
    return item.claimsPatch() || !m_hasPatches || !pixel.locked;
}

void StandPlanter::logMisses(int standId) const
{
    const int trees = m_placement.treeCount();
    // Without trees there are neither misses nor attempts, so the percentage is never divided by
    // zero.
    if ((m_misses > 0 || m_attempts > trees) && GlobalSettings::logLevelInfo())
        qDebug() << "init for stand" << standId << "treecount:" << trees << ", tries:" << m_attempts
                 << ", misses:" << m_misses << ", %miss:" << qRound(m_misses * 100.0 / trees);
}

} // namespace

void StandLoader::executeZarvoInitStand(const std::vector<InitFileItem>& items, int standId)
{
    const std::vector<int> cells = cellsOfStand(standId);
    if (cells.empty())
        return;
    std::vector<InitPixel> pixels = pixelsOf(cells, standId, standGrid(), m_model);
    if (pixels.empty()) {
        qDebug() << "Init: skipping stand" << standId << ", no valid pixels.";
        return;
    }
    if (m_heightMap && !m_heightMap->hasFitFormula())
        throw IException("executeZarvoInitStand: trying to initialize with height grid but without response function.");

    // The area comes from the grid and not from the pixels kept, so cells without a resource unit
    // do not lower the number of trees.
    const double area = standGrid().area(standId);
    double expectedTrees = 0.0;
    for (const InitFileItem& item : items)
        expectedTrees += treesOnStand(item, area);

    TreePlacement placement(std::move(pixels), standId);
    placement.reserve(expectedTrees);
    StandPlanter planter(placement, *m_densityGenerator, m_heightMap.get(), m_heightGridTries);
    for (const InitFileItem& item : items)
        planter.plant(item, treesOnStand(item, area));
    planter.logMisses(standId);

    // All classes must be dealt by now, because the slots of a pixel are drawn once for its final
    // number of trees, and finish needs them.
    for (const int number : placement.ranking().order()) {
        placement.assignSlots(number);
        const InitPixel& pixel = placement.pixel(number);
        const QPoint lastLightCell = (pixel.cell + QPoint(1, 1)) * lightCellsPerHeightCell - QPoint(1, 1);
        if (pixel.treeCount > 0 && !m_model.lightGrid().isIndexValid(lastLightCell))
            qDebug() << "Standloader: invalid position!";
    }
    placement.finish();

    if (GlobalSettings::logLevelInfo())
        qDebug() << "init for stand" << standId << "with area"
                 << "area (m2)" << area << "count of 10m pixels:" << cells.size()
                 << "initialized trees:" << placement.treeCount();
}
