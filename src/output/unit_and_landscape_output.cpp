/*
 * Writes the values of the units and sums them up to a last row for the landscape. Derived classes
 * declare their columns through addColumns, which keeps a function and a kind of summary for each;
 * exec then makes one pass over the units, writing rows and gathering weighted sums together.
 */
#include "output/unit_and_landscape_output.h"

#include "core/global_settings.h"
#include "model/unit/resource_unit.h"

UnitAndLandscapeOutput::UnitAndLandscapeOutput()
{
    // The keys come first because writeValues streams year, index and id ahead of the values.
    for (const OutputColumn& key : {OutputColumn::year(), OutputColumn::ru(), OutputColumn::rid()})
        appendColumn(key);
}

void UnitAndLandscapeOutput::addColumns(Summary summary, const std::vector<UnitColumn>& added)
{
    // Columns and quantities grow in step, so value i always belongs to column i + 3. Repeated
    // calls can add groups with different summaries.
    for (const UnitColumn& column : added) {
        appendColumn({column.name, column.type, column.description});
        m_quantities.push_back({column.value, summary});
    }
}

void UnitAndLandscapeOutput::setup()
{
    m_condition.read(".condition");
    m_unitRowsCondition.read(".conditionRU");
}

void UnitAndLandscapeOutput::exec()
{
    if (!m_condition.holdsThisYear())
        return;
    // This switches off the rows only; the units still enter the landscape's sums.
    const bool withUnitRows = m_unitRowsCondition.holdsThisYear();

    const std::size_t count = m_quantities.size();
    std::vector<double> values(count), sums(count), weights(count);
    for (const ResourceUnit* unit : reportedUnits()) {
        if (!covers(*unit))
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            const double weight = m_quantities[i].weight(*unit);
            values[i] = m_quantities[i].value(*unit);
            sums[i] += values[i] * weight;
            weights[i] += weight;
        }
        if (withUnitRows)
            writeValues(unit->index(), unit->id(), values);
    }

    for (std::size_t i = 0; i < count; ++i) {
        // A single quantity without weight drops the whole landscape row, which also avoids a
        // division by zero.
        if (weights[i] == 0.0)
            return; // no unit, or no stockable area
        values[i] = m_quantities[i].summary == Sum ? sums[i] : sums[i] / weights[i];
    }
    writeValues(-1, -1, values);
}

double UnitAndLandscapeOutput::Quantity::weight(const ResourceUnit& unit) const
{
    // For example, 10 on 1 ha and 20 on 0.5 ha give (10 + 10) / 1.5 = 13.3. The weight of 1 leaves
    // a Sum unscaled and makes a Mean divide by the number of units.
    return summary == AreaWeightedMean ? stockableHectares(unit) : 1.0;
}

void UnitAndLandscapeOutput::writeValues(int unitIndex, int unitId, const std::vector<double>& values)
{
    *this << GlobalSettings::instance().currentYear() << unitIndex << unitId;
    for (const double value : values)
        *this << value;
    writeRow();
}
