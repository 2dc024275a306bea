/*
 * Sums up a sample as soon as it is set, but works out the standard deviation and the quartiles at
 * the first request and keeps them until the next calculate(). Percentiles come from a selection
 * that reorders the stored sample, even though the methods are const, so threads must not query
 * one object at the same time.
 */
#include "core/sample_statistics.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The position of a percentile (1..99) among `count` ascending values.
int rankOf(int percent, int count)
{
    if (percent == 50)
        return (count - 1) / 2;
    // Whole-number division: of 10 values, 25 percent gives rank 10 / 4 = 2, and 75 percent its
    // mirror image, 10 - 2 - 1 = 7.
    if (percent < 50)
        return count / (100 / percent);
    return count - count / (100 / (100 - percent)) - 1;
}

/// Hoare's selection. Unlike std::nth_element it stays inside the sample when that holds not-a-number.
double selectRank(std::vector<double>& sample, int rank)
{
    int left = 0;
    int right = static_cast<int>(sample.size()) - 1;
    while (left < right) {
        const double pivot = sample[rank];
        int i = left;
        int j = right;
        while (i <= j) {
            // Comparisons with not-a-number are false, so both scans stop at such a value instead
            // of running past it.
            while (sample[i] < pivot)
                ++i;
            while (pivot < sample[j])
                --j;
            if (i <= j)
                std::swap(sample[i++], sample[j--]);
        }
        // Only the side that holds the rank is searched further; a rank between j and i is
        // settled, and both moves together end the loop.
        if (j < rank)
            left = i;
        if (rank < i)
            right = j;
    }
    return sample[rank];
}

} // namespace

void SampleStatistics::setData(std::vector<double> sample)
{
    m_sample = std::move(sample);
    calculate();
}

double SampleStatistics::standardDev() const
{
    if (!m_standardDev) {
        double sumOfSquares = 0.0;
        for (const double value : m_sample)
            sumOfSquares += square(value - m_mean);
        // Divides by the count, not the count less one, so a single value gives 0.
        m_standardDev = m_sample.empty() ? 0.0 : std::sqrt(sumOfSquares / count());
    }
    return *m_standardDev;
}

double SampleStatistics::percentile(int percent) const
{
    // The limits keep rankOf() from dividing by zero at 0 and 100 percent.
    return m_sample.empty() ? 0.0 : selectRank(m_sample, rankOf(limit(percent, 1, 99), count()));
}

void SampleStatistics::calculate()
{
    m_quartiles.reset();
    m_standardDev.reset();
    m_sum = m_mean = m_min = m_max = 0.0;
    if (m_sample.empty())
        return;

    // Infinite values are values too: the least of a sample of +inf alone is +inf.
    m_min = std::numeric_limits<double>::infinity();
    m_max = -m_min;
    for (const double value : m_sample) {
        m_sum += value;
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    m_mean = m_sum / count();
}

void SampleStatistics::calculatePercentiles() const
{
    const double lower = percentile(25);
    const double upper = percentile(75);
    m_quartiles = Quartiles{lower, percentile(50), upper};
}

const SampleStatistics::Quartiles& SampleStatistics::quartiles() const
{
    if (!m_quartiles)
        calculatePercentiles();
    return *m_quartiles;
}
