#pragma once

#include <vector>

/// Draws one of several classes, each as often as its whole-number weight says.
class RandomWeighted
{
public:
    /// Starts afresh with `count` classes of weight 0.
    void setup(int count);
    void setWeight(int index, int weight);
    /// Sums the weights up, as the first draw would. Raises IException when a running sum is negative or too large for
    /// an int. Parallel tasks may draw once this is done.
    void updateValues();

    /// The index of a class; 0 when all weights are 0.
    int get();

private:
    std::vector<int> m_weights;
    std::vector<int> m_upperBounds; ///< the largest running sum up to each class
    int m_total = 0;
    bool m_updated = false;
};
