#pragma once

#include <functional>
#include <vector>

/// A function of one or two arguments, sampled at even steps and interpolated in between.
class LookupTable
{
public:
    struct Axis
    {
        Axis() = default;
        Axis(double from, double to, int steps) : low(from), high(to), step((to - from) / steps), points(steps + 2) {}

        bool contains(double value) const { return value >= low && value <= high; }
        int indexOf(double value) const { return static_cast<int>((value - low) / step); }
        double at(int index) const { return low + index * step; }
        /// Whether there are steps to interpolate in.
        bool isValid() const;

        double low = 0.0;
        double high = 0.0;
        double step = 0.0;
        int points = 0; ///< one lies beyond `high`, so that `high` itself has a right neighbour
    };

    LookupTable() = default;
    LookupTable(const Axis& x, const std::function<double(double)>& function);
    LookupTable(const Axis& x, const Axis& y, const std::function<double(double, double)>& function);

    bool covers(double x, double y) const
    {
        return !m_nodes.empty() && m_x.contains(x) && (m_y.points == 0 || m_y.contains(y));
    }

    /// For arguments that the table covers.
    double interpolate(double x, double y) const
    {
        const int i = m_x.indexOf(x);
        if (m_y.points == 0)
            return m_nodes[i].value + m_nodes[i].slopeX * (x - m_x.at(i));
        const int j = m_y.indexOf(y);
        const Node& node = m_nodes[i * m_y.points + j];
        return node.value + node.slopeX * (x - m_x.at(i)) + node.slopeY * (y - m_y.at(j));
    }

private:
    /// A sample, with the slopes that hold from there to the next ones.
    struct Node
    {
        double value = 0.0;
        double slopeX = 0.0;
        double slopeY = 0.0;
    };

    Axis m_x;
    Axis m_y;
    std::vector<Node> m_nodes;
};
