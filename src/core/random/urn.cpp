/*
 * Finds and removes the number at a random rank in a single descent through the tree of counts.
 */
#include "core/random/urn.h"

#include "core/random/random_generator.h"

Urn::Urn(int size) : m_counts(size + 1), m_left(size)
{
    for (int node = 1; node <= size; ++node)
        m_counts[node] = node & -node;
    // Ends at the largest power of two not above the size: 4 for a size of 5.
    while (m_longestStep <= size / 2)
        m_longestStep *= 2;
}

int Urn::draw()
{
    int position = irandom(m_left--);
    int number = 0;
    for (int step = m_longestStep; step > 0; step /= 2) {
        if (number + step >= int(m_counts.size()))
            continue;
        int& count = m_counts[number + step];
        if (count <= position) {
            position -= count;
            number += step;
        } else {
            --count; // the drawn number is among those that this node counts
        }
    }
    return number;
}
