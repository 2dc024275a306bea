/*
 * Turns class weights into ascending running sums and finds the drawn class in them by binary
 * search. Every change of a weight marks the sums as stale, and the next draw rebuilds them.
 */
#include "core/random/random_weighted.h"

#include "core/exception.h"
#include "core/random/random_generator.h"

#include <algorithm>
#include <climits>
#include <cstdint>

void RandomWeighted::setup(int count)
{
    m_weights.assign(std::max(count, 0), 0);
    m_updated = false;
}

void RandomWeighted::setWeight(int index, int weight)
{
    m_weights.at(index) = weight;
    m_updated = false;
}

void RandomWeighted::updateValues()
{
    m_upperBounds.clear();
    std::int64_t sum = 0;
    int bound = 0; // stays sorted even where a negative weight lowers the sum
    for (const int weight : m_weights) {
        sum += weight;
        if (sum < 0 || sum > INT_MAX)
            throw IException("Error: RandomWeighted::updateValues: integer overflow.");
        bound = std::max(bound, static_cast<int>(sum));
        m_upperBounds.push_back(bound);
    }
    m_total = static_cast<int>(sum);
    m_updated = true;
}

int RandomWeighted::get()
{
    if (!m_updated)
        updateValues();
    if (m_total == 0)
        return 0;
    // Weights 2, 0, 3 give the bounds 2, 2, 5: a drawn 1 falls in class 0, a drawn 2 in class 2,
    // and class 1 never comes up.
    const auto found = std::upper_bound(m_upperBounds.begin(), m_upperBounds.end(), irandom(m_total));
    return static_cast<int>(found - m_upperBounds.begin());
}
