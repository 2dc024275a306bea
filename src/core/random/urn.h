#pragma once

#include <vector>

/// Draws the numbers from 0 to size - 1 without putting them back. A draw is like taking the element at a random
/// position out of a sorted list, but in logarithmic time.
class Urn
{
public:
    explicit Urn(int size);

    /// Takes one random value. The urn must not be empty.
    int draw();

private:
    std::vector<int> m_counts; ///< a Fenwick tree, from index 1, of the numbers that are left
    int m_left;
    int m_longestStep = 1;
};
