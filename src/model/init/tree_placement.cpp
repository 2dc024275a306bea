#include "model/init/tree_placement.h"

#include "core/exception.h"
#include "core/random/random_custom_pdf.h"
#include "core/random/random_generator.h"
#include "model/init/distribution_list.h"
#include "model/unit/resource_unit.h"

#include <QDebug>

#include <array>
#include <bitset>
#include <cmath>
#include <new>

namespace {

// The light cells of a 10 m pixel, its slots, are numbered column by column.
constexpr int slotCount = lightCellsPerHeightCell * lightCellsPerHeightCell;

// The slots in the order of preference, which differs between neighbouring units.
using SlotOrder = std::array<int, slotCount>;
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
        place = std::min(int(slotCount * square(drandom())), slotCount - 1);
        if (!taken[place]) {
            taken[place] = true;
            return place;
        }
    }
    qDebug() << "executeZarvoInit: found no free bit.";
    return place;
}

} // namespace

TreePlacement::TreePlacement(std::vector<InitPixel> pixels, int salt)
    : m_pixels(std::move(pixels)), m_ranking(int(m_pixels.size()), std::uint32_t(salt))
{
    for (const InitPixel& pixel : m_pixels) {
        const UnitBefore before{pixel.unit, pixel.unit->trees().size(), 0};
        ++m_unitsBefore.try_emplace(pixel.unit->index(), before).first->second.pixelCount;
    }
}

TreePlacement::~TreePlacement()
{
    for (const auto& [index, before] : m_unitsBefore)
        if (before.unit->trees().size() > before.treeCount)
            before.unit->truncateTreeList(before.treeCount);
}

void TreePlacement::reserve(double expectedTrees)
{
    constexpr double standardDeviations = 3.0;
    try {
        m_trees.reserve(std::size_t(expectedTrees));
        for (const auto& [index, before] : m_unitsBefore) {
            const double share = double(before.pixelCount) / m_ranking.size();
            const double scatter = std::sqrt(expectedTrees * share * (1.0 - share));
            before.unit->reserveTrees(std::size_t(expectedTrees * share + standardDeviations * scatter));
        }
    } catch (const std::bad_alloc&) {
        throw IException(QString("load-ini-file: not enough memory for %1 trees.").arg(expectedTrees));
    }
}

int TreePlacement::pixelAt(double position) const
{
    const double rank = m_ranking.size() * position;
    return m_ranking.pixelAt(rank > 0.0 ? int(std::min(rank, m_ranking.size() - 1.0)) : 0);
}

int TreePlacement::createTree(const InitFileItem& item, ResourceUnit& unit)
{
    const int index = unit.newTreeIndex();
    Tree& tree = unit.trees()[index];
    tree.species = &item.species.on(unit);
    tree.dbh = float(drandomRange(item.dbhFrom, item.dbhTo));
    tree.setHeight(float(item.heightAt(tree.dbh)));
    tree.setAge(std::max(item.age, 0), tree.height);
    tree.setup();
    return index;
}

void TreePlacement::putOnPixel(int treeIndex, int pixelNumber)
{
    InitPixel& pixel = m_pixels[pixelNumber];
    m_trees.push_back({treeIndex, pixel.lastTree});
    pixel.lastTree = treeCount() - 1;
    ++pixel.treeCount;
    m_ranking.addBasalArea(pixelNumber, pixel.unit->trees()[treeIndex].basalArea());
}

void TreePlacement::sortIfDue(int numberInClass)
{
    const int interval = treeCount() < 20 ? 2 : (treeCount() < 100 ? 10 : 30);
    if (numberInClass % interval == 0)
        m_ranking.sortByBasalArea();
}

void TreePlacement::assignSlots(int pixelNumber)
{
    const InitPixel& pixel = m_pixels[pixelNumber];
    const SlotOrder& slotOrder = pixel.unit->index() % 2 == 1 ? oddUnitOrder : evenUnitOrder;
    const QPoint corner = pixel.cell * lightCellsPerHeightCell;

    std::bitset<slotCount> taken;
    int place = -1;
    for (int tree = pixel.lastTree; tree >= 0; tree = m_trees[tree].previousOnPixel) {
        place = pixel.treeCount > maxTreesWithRandomSlots ? (place + 1) % slotCount : drawFreePlace(taken);
        const int slot = slotOrder[place];
        pixel.unit->trees()[m_trees[tree].indexInUnit].positionIndex =
            corner + QPoint(slot / lightCellsPerHeightCell, slot % lightCellsPerHeightCell);
    }
}

void TreePlacement::discardTrees(int pixelNumber)
{
    const InitPixel& pixel = m_pixels[pixelNumber];
    for (int tree = pixel.lastTree; tree >= 0; tree = m_trees[tree].previousOnPixel) {
        pixel.unit->trees()[m_trees[tree].indexInUnit].setFlag(TreeDead);
        pixel.unit->markHasDeadTrees();
    }
}

double drawPosition(TRandomCustomPDF& densityFunction, bool clustered, double weight)
{
    const double drawn = densityFunction.get();
    const double patterned = clustered ? 1.0 - drawn : drawn;
    return drandom() * (1.0 - weight) + patterned * weight;
}
