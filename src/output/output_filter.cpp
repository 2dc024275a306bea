#include "output/output_filter.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/ru_wrapper.h"
#include "model/variables/tree_wrapper.h"

std::vector<const ResourceUnit*> reportedUnits()
{
    std::vector<const ResourceUnit*> units;
    for (const ResourceUnit* unit : GlobalSettings::instance().model()->units()) {
        if (unit->id() != -1)
            units.push_back(unit);
    }
    return units;
}

void OutputFilter::read(const QString& key)
{
    m_formula = Expression(GlobalSettings::instance().settings().value(key, ""));
}

bool YearCondition::holdsThisYear() const
{
    return isEmpty() || m_formula.calculate(GlobalSettings::instance().currentYear()) != 0.0;
}

void UnitYearCondition::read(const QString& key)
{
    OutputFilter::read(key);
    m_formula.addVar("ru");
    m_formula.addVar("year");
}

bool UnitYearCondition::accepts(const ResourceUnit& unit) const
{
    return isEmpty() || m_formula.execute({double(unit.id()), double(GlobalSettings::instance().currentYear())}) != 0.0;
}

bool UnitFilter::accepts(const ResourceUnit& unit) const
{
    return isEmpty() || m_formula.execute(RUWrapper(&unit)) != 0.0;
}

bool TreeFilter::accepts(const Tree& tree) const
{
    return isEmpty() || m_formula.execute(TreeWrapper(&tree)) != 0.0;
}
