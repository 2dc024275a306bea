/*
 * Samples the function while the table is built, once per grid point including those beyond
 * `high`, and stores slopes so that a lookup needs no further call of it. An invalid axis leaves
 * the table without nodes, and covers() then refuses every argument.
 */
#include "core/expression/lookup_table.h"

#include <cmath>

bool LookupTable::Axis::isValid() const
{
    return high > low && step > 0.0 && std::isfinite(step);
}

LookupTable::LookupTable(const Axis& x, const std::function<double(double)>& function) : m_x(x)
{
    if (!x.isValid())
        return;
    for (int i = 0; i < x.points; ++i)
        m_nodes.push_back({function(x.at(i))});
    for (int i = 0; i + 1 < x.points; ++i)
        m_nodes[i].slopeX = (m_nodes[i + 1].value - m_nodes[i].value) / x.step;
}

LookupTable::LookupTable(const Axis& x, const Axis& y, const std::function<double(double, double)>& function)
    : m_x(x), m_y(y)
{
    if (!x.isValid() || !y.isValid())
        return;
    for (int i = 0; i < x.points; ++i) {
        for (int j = 0; j < y.points; ++j)
            m_nodes.push_back({function(x.at(i), y.at(j))});
    }

    // Each cell is the plane through its first corner with the cell's mean slope along each axis.
    for (int i = 0; i + 1 < x.points; ++i) {
        for (int j = 0; j + 1 < y.points; ++j) {
            // Nodes are stored x by x: with 7 points along y, node (2, 3) is at 2 * 7 + 3 = 17 and
            // its x neighbour 7 places further on.
            Node* corner = &m_nodes[i * y.points + j];
            const double f00 = corner[0].value, f01 = corner[1].value;
            const double f10 = corner[y.points].value, f11 = corner[y.points + 1].value;
            corner->slopeX = 0.5 * ((f10 - f00) + (f11 - f01)) / x.step;
            corner->slopeY = 0.5 * ((f01 - f00) + (f11 - f10)) / y.step;
        }
    }
}
