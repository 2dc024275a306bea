/*
 * Lets formulas read a stand through a fixed table that pairs each variable name with a function.
 * getVariableList() gives the names in table order, and value() takes a position in that same
 * order, so one table serves both and they cannot drift apart. Most rows ask the stand or its
 * unit, while the year comes from the global settings.
 */
#include "umo/stands/wenk_wrapper.h"

#include "core/global_settings.h"
#include "umo/agents/fm_unit.h"
#include "umo/stands/fm_stand.h"

#include <iterator>

namespace UMO {
namespace {

// Unlike the tables of the other wrappers, this one does not begin with "year".
constexpr VariableTable<FMStand>::Row variables[] = {
    {"stand__basalArea", [](const FMStand& stand) { return stand.basalArea(); }},
    {"stand__age", [](const FMStand& stand) { return stand.age(); }},
    {"stand__absoluteAge", [](const FMStand& stand) { return stand.absoluteAge(); }},
    {"stand__nspecies", [](const FMStand& stand) { return double(stand.species().size()); }},
    {"stand__volume", [](const FMStand& stand) { return stand.volume(); }},
    {"stand__dbh", [](const FMStand& stand) { return stand.dbh(); }},
    {"stand__height", [](const FMStand& stand) { return stand.height(); }},
    {"stand__annualIncrement", [](const FMStand& stand) { return stand.rotationMAI(); }},
    {"stand__elapsed", [](const FMStand& stand) { return double(stand.yearsSinceLastExecution()); }},
    {"stand__topHeight", [](const FMStand& stand) { return stand.topHeight(); }},
    {"stand__area", [](const FMStand& stand) { return stand.area(); }},
    {"stand__year", [](const FMStand&) { return double(GlobalSettings::instance().currentYear()); }},
    {"site__annualIncrement", [](const FMStand& stand) { return stand.unit().MAI(); }},
    {"site__harvestMode", [](const FMStand&) { return 0.0; }}, // a text, which formulas cannot hold
    {"site__U", [](const FMStand& stand) { return stand.U(); }},
};

} // namespace

// The list is built on the first call and then shared by all wrappers, which is possible because
// the names do not depend on the stand.
QStringList WENKWrapper::getVariableList() const
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto& variable : variables)
            list << variable.name;
        return list;
    }();
    return names;
}

// Index 1, for example, is "stand__age" and calls age() on the stand. The value is read anew on
// each call, so the stand must outlive the wrapper. The bound follows the table when rows are
// added.
double WENKWrapper::value(int index) const
{
    return index >= 0 && index < int(std::size(variables)) ? variables[index].get(m_stand) : 0.0;
}

} // namespace UMO
