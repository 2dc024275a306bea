/*
 * Keeps pixels sorted by basal area and a scrambled pixel number, spread over blocks so that
 * moving one pixel shifts a few hundred entries instead of the whole list. addBasalArea() queues
 * gains; sortByBasalArea() applies them and recounts the ranks that pixelAt() searches. Until that
 * sort, an imposed order, which starts as the plain pixel numbers, answers pixelAt() and order().
 */
#include "model/init/pixel_ranking.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::size_t blockSize = 256; // a block is halved when it reaches twice this size

/// Mixes the bits of a number; no two numbers give the same result.
std::uint32_t scrambled(std::uint32_t value)
{
    constexpr std::uint32_t goldenRatio = 0x9e3779b9; // odd, so the product can be undone
    for (int round = 0; round < 3; ++round) {
        value *= goldenRatio;
        // Carries high bits down, which a product cannot do. The top 15 bits stay as they were, so
        // this step can be undone too.
        value ^= value >> 15;
    }
    return value;
}

} // namespace

PixelRanking::PixelRanking(int pixelCount, std::uint32_t salt)
    : m_salt(scrambled(salt)), m_areas(pixelCount), m_imposedOrder(pixelCount)
{
    std::iota(m_imposedOrder.begin(), m_imposedOrder.end(), 0);

    std::vector<Entry> entries;
    entries.reserve(pixelCount);
    for (int pixel = 0; pixel < pixelCount; ++pixel)
        entries.push_back(entryOf(pixel));
    std::sort(entries.begin(), entries.end());
    distribute(entries);
}

int PixelRanking::pixelAt(int rank) const
{
    if (!m_imposedOrder.empty())
        return m_imposedOrder[rank];
    // Takes the last block that starts at or before the rank. Blocks of 256, 0 and 256 entries
    // have the first ranks 0, 256 and 256, so rank 256 skips the empty block and finds the third.
    const auto block = std::upper_bound(m_firstRanks.begin(), m_firstRanks.end(), rank) - m_firstRanks.begin() - 1;
    return m_blocks[block][rank - m_firstRanks[block]].pixel;
}

std::vector<int> PixelRanking::order() const
{
    if (!m_imposedOrder.empty())
        return m_imposedOrder;
    std::vector<int> pixels;
    pixels.reserve(size());
    for (const Entry& entry : allEntries())
        pixels.push_back(entry.pixel);
    return pixels;
}

void PixelRanking::addBasalArea(int pixel, double basalArea)
{
    if (!(basalArea > 0.0))
        return;
    m_gains.push_back({pixel, basalArea});
    __builtin_prefetch(&m_areas[pixel]); // for the next sort
}

void PixelRanking::sortByBasalArea()
{
    m_imposedOrder.clear();
    for (const auto& [pixel, basalArea] : m_gains) {
        // The entry is looked up by its old area, so it must leave before the area changes and
        // return after.
        erase(entryOf(pixel));
        m_areas[pixel] += basalArea;
        insert(entryOf(pixel));
    }
    m_gains.clear();

    // As pixels move up, they leave nearly empty blocks behind.
    if (m_blocks.size() > 2 * (m_areas.size() / blockSize + 1))
        distribute(allEntries());
    countRanks();
}

PixelRanking::Entry PixelRanking::entryOf(int pixel) const
{
    return {m_areas[pixel], scrambled(std::uint32_t(pixel) + m_salt), pixel};
}

// An entry equal to a boundary belongs to the block after it. Boundaries stay when entries are
// erased, so an emptied block keeps its range.
std::size_t PixelRanking::blockOf(const Entry& entry) const
{
    return std::upper_bound(m_boundaries.begin(), m_boundaries.end(), entry) - m_boundaries.begin();
}

void PixelRanking::erase(const Entry& entry)
{
    std::vector<Entry>& block = m_blocks[blockOf(entry)];
    block.erase(std::lower_bound(block.begin(), block.end(), entry));
}

void PixelRanking::insert(const Entry& entry)
{
    const std::size_t index = blockOf(entry);
    std::vector<Entry>& block = m_blocks[index];
    block.insert(std::lower_bound(block.begin(), block.end(), entry), entry);
    if (block.size() < 2 * blockSize)
        return;

    std::vector<Entry> upperHalf(block.begin() + blockSize, block.end());
    block.resize(blockSize);
    // There is one boundary fewer than blocks: boundary `index` separates block `index` from the
    // new one behind it.
    m_boundaries.insert(m_boundaries.begin() + index, upperHalf.front());
    m_blocks.insert(m_blocks.begin() + index + 1, std::move(upperHalf));
}

// Cuts the entries into full blocks and a shorter last one: 600 entries give 256, 256 and 88, with
// entries 256 and 512 as boundaries.
void PixelRanking::distribute(const std::vector<Entry>& sorted)
{
    m_blocks.clear();
    m_boundaries.clear();
    for (std::size_t first = 0; first < sorted.size(); first += blockSize) {
        if (first > 0)
            m_boundaries.push_back(sorted[first]);
        m_blocks.emplace_back(sorted.begin() + first, sorted.begin() + std::min(first + blockSize, sorted.size()));
    }
}

std::vector<PixelRanking::Entry> PixelRanking::allEntries() const
{
    std::vector<Entry> entries;
    entries.reserve(size());
    for (const std::vector<Entry>& block : m_blocks)
        entries.insert(entries.end(), block.begin(), block.end());
    return entries;
}

void PixelRanking::countRanks()
{
    m_firstRanks.resize(m_blocks.size());
    int rank = 0;
    for (std::size_t index = 0; index < m_blocks.size(); ++index) {
        m_firstRanks[index] = rank;
        rank += int(m_blocks[index].size());
    }
}
