/*
 * Decides which units, trees and years get rows. read() takes a formula from the settings and lets
 * the derived class parse it with the names it will be evaluated with; the accepting methods then
 * evaluate it for one object or for the current year. An absent formula accepts everything without
 * being evaluated.
 */
#include "output/output_filter.h"

#include "core/exception.h"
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
    const ProjectXml& settings = GlobalSettings::instance().settings();
    // Replaces the formula of an earlier model even if the key is now absent.
    m_formula = Expression(settings.value(key, ""));
    if (m_formula.isEmpty())
        return;
    try {
        parse();
    } catch (const IException& error) {
        // The parser's message does not know where the formula stands, so the key's place is put
        // in front.
        throw IException(QString("%1: %2").arg(settings.placeOnLine(key), error.message()));
    }
    if (const QString warning = doubt(settings.placeOnLine(key)); !warning.isEmpty())
        ProjectXml::warnOnce(warning);
}

void YearCondition::parse()
{
    m_formula.setAndParse(m_formula.expression()); // as calculate() takes any name for the year
}

/// A slip such as "yeer>1" would act as "year>1" without a word, and "foo=2" write the year 2 only.
QString YearCondition::doubt(const QString& place) const
{
    const QStringList& names = m_formula.variableNames();
    if (names.isEmpty() || names.front() == "year")
        return {};
    return QString("%1: the condition takes '%2' for the year, as it takes its first name for the year whatever it "
                   "is; write year.")
        .arg(place, names.front());
}

void UnitYearCondition::parse()
{
    // The order of these calls must match the values in accepts(), ru before year; swapped, "ru=3"
    // would test the year.
    m_formula.addVar("ru");
    m_formula.addVar("year");
    m_formula.parse();
}

void UnitFilter::parse()
{
    const RUWrapper names;
    m_formula.parse(&names);
    // The wrapper ends with this function, so the formula must not go on pointing to it.
    m_formula.setModelObject(nullptr); // each evaluation gives its unit
}

void TreeFilter::parse()
{
    const TreeWrapper names;
    m_formula.parse(&names);
    m_formula.setModelObject(nullptr); // each evaluation gives its tree
}

bool YearCondition::holdsThisYear() const
{
    return isEmpty() || m_formula.calculate(GlobalSettings::instance().currentYear()) != 0.0;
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
    // The wrapper lives only for this evaluation, so the shared formula keeps no tree between
    // calls.
    return isEmpty() || m_formula.execute(TreeWrapper(&tree)) != 0.0;
}
