#pragma once

#include "core/expression/expression.h"
#include "output/output.h"
#include "output/output_filter.h"

#include <vector>

class SampleStatistics;

/// The table "dynamicstand", whose columns the user defines: each is a statistic of a tree variable or formula, such as
/// "dbh.mean", over the living trees of a unit or of the landscape, for each species or for all together.
class DynamicStandOut : public Output
{
public:
    DynamicStandOut();

    void setup() override;
    void exec() override;

private:
    using Trees = std::vector<const Tree*>;

    struct FieldDefinition
    {
        double (*statistic)(const SampleStatistics&) = nullptr;
        int variableIndex = -1; ///< of a tree variable; -1 for a formula
        Expression formula;

        /// The values of the trees that pass the filter.
        std::vector<double> sample(const Trees& trees, const TreeFilter& filter) const;
    };

    void addField(const QString& text, const QString& statisticName);
    void extractByResourceUnit(bool bySpecies);
    void extractLandscape(bool bySpecies);
    /// Writes no row if no tree passes the filter. Without a unit the row is one of the landscape.
    void writeGroup(const ResourceUnit* unit, const QString& speciesId, const Trees& trees, const TreeFilter& filter);

    UnitFilter m_unitFilter;
    TreeFilter m_treeFilter;
    YearCondition m_condition;
    YearCondition m_unitRowsCondition;
    std::vector<FieldDefinition> m_fields;
};
