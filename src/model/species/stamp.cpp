/*
 * Gives each value of a square stamp, row by row, its cell's distance from the stem cell at
 * (offset, offset).
 */
#include "model/species/stamp.h"

#include "core/numeric.h"

#include <cmath>
#include <utility>

Stamp::Stamp(int size, int offset, std::vector<float> values, float crownRadius)
    : m_size(size), m_offset(offset), m_crownRadius(crownRadius), m_crownArea(float(square(double(crownRadius)) * pi)),
      m_values(std::move(values))
{
    m_distances.reserve(m_values.size());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            m_distances.push_back(float(lightCellSize * std::sqrt(square(x - offset) + square(y - offset))));
}

void Stamp::setReader(const Stamp& reader)
{
    // Only the address is kept, so the reader must outlive this stamp.
    m_reader = &reader;
    m_crownRadius = reader.m_crownRadius;
    m_crownArea = reader.m_crownArea;
}
