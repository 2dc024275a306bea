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
        m_values.push_back(function(x.at(i)));
}

LookupTable::LookupTable(const Axis& x, const Axis& y, const std::function<double(double, double)>& function)
    : m_x(x), m_y(y)
{
    if (!x.isValid() || !y.isValid())
        return;
    for (int i = 0; i < x.points; ++i) {
        for (int j = 0; j < y.points; ++j)
            m_values.push_back(function(x.at(i), y.at(j)));
    }
}
