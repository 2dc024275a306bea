#pragma once

#include <QJSValue>

#include <unordered_map>
#include <vector>

class Climate;

namespace DRYX {

class DryxWrapperCore;

/// The climate variables of one agent, which owns this object. They describe the current year of a cell's climate, and
/// are 0 until the climates are loaded.
class DryxClimate
{
public:
    /// Registers the variables that the array `names` lists. Raises IException for an unknown one.
    void setup(const QJSValue& names, DryxWrapperCore& variables);

    double value(const Climate& climate, int code) const;

    /// Works the values of all climates out beforehand, for a run that reads them in every cell.
    void rememberYear();
    void forgetYear() { m_remembered.clear(); }

private:
    std::vector<int> m_codes;
    std::unordered_map<const Climate*, std::vector<double>> m_remembered; ///< the values by code
};

} // namespace DRYX
