/*
 * Deals trees to 10 m pixels first and creates them in their resource units only at the end.
 * Callers reserve memory, turn a position into a pixel through the basal area ranking and add
 * trees, which are kept as light records. Once all trees are dealt, each pixel is given slots, or
 * its trees are discarded, and finish then builds the real trees unit by unit. Records point to
 * their class, so the list of classes must outlive the placement.
 */
#include "model/init/tree_placement.h"

#include "core/exception.h"
#include "core/random/random_custom_pdf.h"
#include "core/random/random_generator.h"
#include "model/init/distribution_list.h"
#include "model/unit/resource_unit.h"

#include <QDebug>
#include <QScopeGuard>

#include <array>
#include <bitset>
#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

// The light cells of a 10 m pixel, its slots, are numbered column by column.
constexpr int slotCount = lightCellsPerHeightCell * lightCellsPerHeightCell;

// The slots in the order of preference, which differs between neighbouring units.
using SlotOrder = std::array<int, slotCount>;
// Each order must hold every slot once; a repeated number would put two trees on one light cell
// while others are still free.
constexpr SlotOrder oddUnitOrder = {12, 6,  18, 16, 8,  22, 2, 10, 14, 0,  24, 20, 4,
                                    1,  13, 15, 19, 21, 3,  7, 11, 17, 23, 5,  9};
constexpr SlotOrder evenUnitOrder = {11, 13, 7,  17, 1,  19, 5, 21, 9,  23, 3,  15, 6,
                                     18, 2,  10, 4,  24, 12, 0, 8,  14, 20, 22, 16};

/// With more trees than this on a pixel, its slots are simply used in order.
constexpr int maxTreesWithRandomSlots = 18;

/// Draws a place in the slot order that is not yet taken; the early ones are likelier.
int drawFreePlace(std::bitset<slotCount>& taken)
{
    constexpr int maxDraws = 1001;
    int place = 0;
    for (int draws = 0; draws < maxDraws; ++draws) {
        // Squaring favours low places: a draw of 0.5 gives 25 * 0.25 = 6, so half of the draws
        // land in places 0 to 6. The upper limit covers a draw of exactly 1.
        place = std::min(int(slotCount * square(drandom())), slotCount - 1);
        if (!taken[place]) {
            taken[place] = true;
            return place;
        }
    }
    qDebug() << "executeZarvoInit: found no free bit.";
    // This place is already taken, so two trees then share a light cell.
    return place;
}

template <class Reserve>
void reserveOrFail(double trees, const Reserve& reserve)
{
    try {
        reserve();
    } catch (const std::bad_alloc&) {
        throw IException(QString("load-ini-file: not enough memory for %1 trees.").arg(trees));
    }
}

} // namespace

TreePlacement::TreePlacement(std::vector<InitPixel> pixels, int salt)
    : m_pixels(std::move(pixels)), m_ranking(int(m_pixels.size()), std::uint32_t(salt))
{
    // Units are numbered in the order in which their pixels first appear. The tree count noted for
    // each is what finish returns to after a failure, so no other trees may join these units in
    // the meantime.
    std::unordered_map<const ResourceUnit*, int> shareOfUnit;
    for (InitPixel& pixel : m_pixels) {
        const auto [share, isNew] = shareOfUnit.try_emplace(pixel.unit, int(m_shares.size()));
        if (isNew)
            m_shares.push_back({pixel.unit, pixel.unit->trees().size()});
        pixel.share = share->second;
        ++m_shares[pixel.share].pixelCount;
    }
}

void TreePlacement::reserve(double expectedTrees)
{
    // The trees of a unit scatter like a binomial count: of 1000 trees, a unit with a quarter of
    // the pixels expects 250, and 3 * 13.7 more are reserved, 291 in all.
    constexpr double standardDeviations = 3.0;
    reserveOrFail(expectedTrees, [&] {
        m_slots.reserve(std::size_t(expectedTrees));
        for (UnitShare& share : m_shares) {
            const double fraction = double(share.pixelCount) / m_ranking.size();
            const double scatter = std::sqrt(expectedTrees * fraction * (1.0 - fraction));
            share.trees.reserve(std::size_t(expectedTrees * fraction + standardDeviations * scatter));
        }
    });
}

int TreePlacement::pixelAt(double position) const
{
    // With 40 pixels, position 0.37 gives 14.8 and so rank 14, while 1.0 is held at rank 39.
    const double rank = m_ranking.size() * position;
    return m_ranking.pixelAt(rank > 0.0 ? int(std::min(rank, m_ranking.size() - 1.0)) : 0);
}

void TreePlacement::addTree(const InitFileItem& item, float dbh, int pixelNumber)
{
    constexpr std::size_t batchSize = 4096;
    // The ranking learns of the tree at once, but the tree count of the pixel lags behind until
    // the batch is filed.
    m_ranking.addBasalArea(pixelNumber, basalAreaOf(dbh));
    m_recentTrees.push_back({&item, dbh, pixelNumber, m_treeCount++});
    if (m_recentTrees.size() == batchSize)
        fileRecentTrees();
}

/// In batches, so that the processor can fetch many of the scattered pixels at once.
void TreePlacement::fileRecentTrees()
{
    for (const DealtTree& tree : m_recentTrees) {
        InitPixel& pixel = m_pixels[tree.pixel];
        ++pixel.treeCount;
        m_shares[pixel.share].trees.push_back(tree);
    }
    m_recentTrees.clear();
}

void TreePlacement::sortIfDue(int numberInClass)
{
    // One tree changes the ranking less the more trees there are, so sorting becomes rarer: with
    // 50 trees placed, it happens at numbers 0, 10, 20 and so on of the class.
    const int interval = treeCount() < 20 ? 2 : (treeCount() < 100 ? 10 : 30);
    if (numberInClass % interval == 0)
        m_ranking.sortByBasalArea();
}

void TreePlacement::assignSlots(int pixelNumber)
{
    fileRecentTrees();
    InitPixel& pixel = m_pixels[pixelNumber];
    const SlotOrder& slotOrder = pixel.unit->index() % 2 == 1 ? oddUnitOrder : evenUnitOrder;
    std::bitset<slotCount> taken;
    for (int tree = 0; tree < pixel.treeCount; ++tree) {
        // On a crowded pixel the places wrap around: with 30 trees, the last five use places 0 to
        // 4 again.
        const int place = pixel.treeCount > maxTreesWithRandomSlots ? tree % slotCount : drawFreePlace(taken);
        m_slots.push_back(std::uint8_t(slotOrder[place]));
    }
    // Marks the end of this pixel's run in the shared slot list, from which createTree counts
    // down. Call this once for each pixel.
    pixel.slotsEnd = int(m_slots.size());
}

void TreePlacement::finish()
{
    fileRecentTrees();
    // If creating trees throws, all units are cut back to their earlier trees, so none is left
    // partly filled.
    auto withdraw = qScopeGuard([this] {
        for (const UnitShare& share : m_shares)
            share.unit->truncateTreeList(share.treesBefore);
    });
    for (UnitShare& share : m_shares) {
        const std::vector<DealtTree> trees = std::move(share.trees); // frees memory for the next units' lists
        reserveOrFail(m_treeCount, [&] { share.unit->reserveTrees(trees.size()); });
        for (const DealtTree& dealt : trees)
            createTree(dealt, *share.unit);
    }
    withdraw.dismiss();
}

void TreePlacement::createTree(const DealtTree& dealt, ResourceUnit& unit)
{
    Tree& tree = unit.newTree();
    if (!m_firstId)
        m_firstId = tree.id;
    // Ids follow the order of dealing, not of creation: if the first id is 500 and a unit holds
    // trees 0 and 2, they get 500 and 502, and 501 goes to another unit.
    tree.id = *m_firstId + dealt.number;
    tree.species = &dealt.item->species.on(unit);
    tree.dbh = dealt.dbh;
    tree.height = float(dealt.item->heightAt(tree.dbh)); // the list has warned once of classes taller than trees grow
    tree.setAge(std::max(dealt.item->age, 0), tree.height);
    tree.setup();

    InitPixel& pixel = m_pixels[dealt.pixel];
    // A discarded pixel has no slots, so its trees must leave before one is taken.
    if (pixel.discarded) {
        tree.setFlag(TreeDead);
        unit.markHasDeadTrees();
        return;
    }
    const int slot = m_slots[--pixel.slotsEnd];
    tree.positionIndex =
        pixel.cell * lightCellsPerHeightCell + QPoint(slot / lightCellsPerHeightCell, slot % lightCellsPerHeightCell);
}

float drawDiameter(const InitFileItem& item)
{
    return float(drandomRange(item.dbhFrom, item.dbhTo));
}

// Weight 0 gives a uniform position and weight 1 the pure pattern, which clustering mirrors.
double drawPosition(TRandomCustomPDF& densityFunction, bool clustered, double weight)
{
    const double drawn = densityFunction.get();
    const double patterned = clustered ? 1.0 - drawn : drawn;
    return drandom() * (1.0 - weight) + patterned * weight;
}
