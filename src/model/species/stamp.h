#pragma once

#include <vector>

/// A square pattern on the light grid, owned by its StampContainer. A tree stamp tells how strongly a tree shades the
/// cells around it; a reader stamp weights the cells under the crown, where the tree takes its own light.
class Stamp
{
public:
    /// `values` holds `size` rows of `size` cells; the tree stands on cell (offset, offset).
    Stamp(int size, int offset, std::vector<float> values, float crownRadius);

    int size() const { return m_size; }            ///< cells from one stored row to the next
    int offset() const { return m_offset; }        ///< cells from the stem to the edge of the pattern
    int width() const { return 2 * m_offset + 1; } ///< cells along a side of the pattern

    float value(int x, int y) const { return m_values[x + y * m_size]; }
    const float* data() const { return m_values.data(); }
    /// How far each cell is from the stem, m; laid out like data().
    const float* distances() const { return m_distances.data(); }

    float crownRadius() const { return m_crownRadius; } ///< m
    float crownArea() const { return m_crownArea; }     ///< m²

    /// Null for a reader stamp.
    const Stamp* reader() const { return m_reader; }
    /// Also takes over the reader's crown.
    void setReader(const Stamp& reader);

private:
    int m_size;
    int m_offset;
    float m_crownRadius;
    float m_crownArea;
    const Stamp* m_reader = nullptr;
    std::vector<float> m_values;
    std::vector<float> m_distances;
};
