#pragma once

#include "output/column.h"
#include "output/output_filter.h"

#include <functional>
#include <vector>

/// An output with a row for each unit and then one for the landscape, whose ru and rid are -1. The setting ".condition"
/// picks the years with any rows, ".conditionRU" those with rows for the units.
class UnitAndLandscapeOutput : public Output
{
public:
    void setup() override;
    void exec() override;

protected:
    /// How the values of the units make the value of the landscape.
    enum Summary { Sum, Mean, AreaWeightedMean };

    struct UnitColumn
    {
        QString name;
        ColumnType type;
        QString description;
        std::function<double(const ResourceUnit&)> value;
    };

    /// Declares the columns year, ru and rid.
    UnitAndLandscapeOutput();

    void addColumns(Summary summary, const std::vector<UnitColumn>& added);

private:
    struct Quantity
    {
        std::function<double(const ResourceUnit&)> value;
        Summary summary;

        /// What the unit counts for in the landscape.
        double weight(const ResourceUnit& unit) const;
    };

    /// Whether the unit has values for this table.
    virtual bool covers(const ResourceUnit&) const { return true; }

    void writeValues(int unitIndex, int unitId, const std::vector<double>& values);

    YearCondition m_condition;
    YearCondition m_unitRowsCondition;
    std::vector<Quantity> m_quantities;
};
