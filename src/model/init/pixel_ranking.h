#pragma once

#include <cstdint>
#include <utility>
#include <vector>

/// The order from which new trees pick their 10 m pixel: mostly that of the basal area already placed, smallest first.
/// Pixels are numbered from 0 and start in the order of their numbers.
///
/// The order only changes when asked to. Sorting moves just the pixels that gained trees, so that it can be done every
/// few trees even on a stand of a million pixels.
class PixelRanking
{
public:
    /// Pixels of equal basal area are scrambled, differently for each `salt`: left in the order of their numbers, they
    /// would give sparse stands a gradient from south to north.
    PixelRanking(int pixelCount, std::uint32_t salt);

    int size() const { return int(m_areas.size()); }
    int pixelAt(int rank) const;
    std::vector<int> order() const;

    void addBasalArea(int pixel, double basalArea);
    void sortByBasalArea();
    /// Imposes another order until the next sort.
    void setOrder(std::vector<int> pixels) { m_imposedOrder = std::move(pixels); }

private:
    struct Entry
    {
        double basalArea;
        std::uint32_t tieBreaker;
        int pixel;

        bool operator<(const Entry& other) const
        {
            return basalArea != other.basalArea ? basalArea < other.basalArea : tieBreaker < other.tieBreaker;
        }
    };

    struct Gain
    {
        int pixel;
        double basalArea;
    };

    Entry entryOf(int pixel) const;
    std::size_t blockOf(const Entry& entry) const;
    void erase(const Entry& entry);
    void insert(const Entry& entry);
    void distribute(const std::vector<Entry>& sorted);
    std::vector<Entry> allEntries() const;
    void countRanks();

    std::uint32_t m_salt;
    std::vector<double> m_areas;     ///< m² by pixel, at the last sort
    std::vector<Gain> m_gains;       ///< since then
    std::vector<int> m_imposedOrder; ///< empty while the sorted order holds

    // The sorted entries, cut into blocks that are short enough to insert into.
    std::vector<std::vector<Entry>> m_blocks;
    std::vector<Entry> m_boundaries; ///< the lowest entry that belongs in each block but the first
    std::vector<int> m_firstRanks;   ///< of each block
};
