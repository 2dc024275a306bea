#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

/// The mean of the latest `size` values of a series, or of all values while there are fewer.
class MovingAverage
{
public:
    explicit MovingAverage(std::size_t size) : m_values(size) {}

    /// Takes the next value and returns the new mean.
    double add(double value)
    {
        m_values[m_added++ % m_values.size()] = value;
        const std::size_t count = std::min(m_added, m_values.size());
        return std::accumulate(m_values.begin(), m_values.begin() + count, 0.0) / count;
    }

private:
    std::vector<double> m_values;
    std::size_t m_added = 0;
};
