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
        return !m_values.empty() && m_x.contains(x) && (m_y.points == 0 || m_y.contains(y));
    }

    /// For arguments that the table covers.
    double interpolate(double x, double y) const { return m_y.points == 0 ? alongLine(x) : onPlane(x, y); }

private:
    double alongLine(double x) const
    {
        const int i = m_x.indexOf(x);
        return m_values[i] + (m_values[i + 1] - m_values[i]) / m_x.step * (x - m_x.at(i));
    }

    /// The plane through the cell's first corner with the cell's mean slope along each axis.
    double onPlane(double x, double y) const
    {
        const int i = m_x.indexOf(x);
        const int j = m_y.indexOf(y);
        const double* corner = &m_values[i * m_y.points + j];
        const double f00 = corner[0], f01 = corner[1], f10 = corner[m_y.points], f11 = corner[m_y.points + 1];
        return f00 + 0.5 * ((f10 - f00) + (f11 - f01)) / m_x.step * (x - m_x.at(i)) +
               0.5 * ((f01 - f00) + (f11 - f10)) / m_y.step * (y - m_y.at(j));
    }

    Axis m_x;
    Axis m_y;
    std::vector<double> m_values;
};
