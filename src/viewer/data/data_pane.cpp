/*
 * Fills a tree widget with rows of a name and a value. Each of the three show methods clears the
 * widget, adds its rows and then fits the first column, so a listing never mixes with the one
 * before. Trees and resource units get their rows from wrappers that expose variables by index,
 * followed by the debug values recorded under an id.
 */
#include "viewer/data/data_pane.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "model/variables/ru_wrapper.h"
#include "model/variables/tree_wrapper.h"
#include "output/states/qem_states.h"
#include "processes/climate/climate.h"

#include <QTreeWidget>

#include <vector>

DataPane::DataPane(QTreeWidget& entries) : m_entries(entries) {}

void DataPane::clear()
{
    m_entries.clear();
}

void DataPane::showTreeDetails(const Tree& tree)
{
    m_entries.clear();
    const TreeWrapper variables(&tree);
    const QStringList names = variables.getVariableList();
    // The position of a name in the list is also the index of its value. The 'f' format avoids
    // exponents: 1234567 is listed as 1234567.000000, not as 1.23457e+06.
    for (int i = 0; i < names.size(); ++i)
        add(names[i], names[i] == "species" ? tree.species->id() : QString::number(variables.value(i), 'f'));
    addDebugValues(tree.id);
    fitNames();
}

void DataPane::showResourceUnitDetails(const ResourceUnit& unit, const Model& model)
{
    m_entries.clear();
    const RUWrapper variables(&unit);
    const QStringList names = variables.getVariableList();
    for (int i = 0; i < names.size(); ++i)
        add(names[i], QString::number(variables.value(i)));
    if (unit.climate())
        add("climate", unit.climate()->name());
    if (model.forestStates())
        add("state", model.forestStates()->stateLabel(unit.forestState().stateId));
    // Units are looked up under their negated index and trees under their plain id: unit 3 asks
    // for -3, tree 3 for 3.
    addDebugValues(-unit.index());
    fitNames();
}

void DataPane::showDetails(const QStringList& lines)
{
    m_entries.clear();
    // The innermost open level is at the back, and the root is never popped, so a surplus "/-" has
    // no effect. With "a:1", "-", "b:2", "/-", "c:3", b ends up below a, and c beside a.
    std::vector<QTreeWidgetItem*> parents{m_entries.invisibleRootItem()};
    QTreeWidgetItem* latest = parents.back();
    for (const QString& line : lines) {
        if (line == "-")
            parents.push_back(latest);
        else if (line != "/-")
            latest = new QTreeWidgetItem(parents.back(), line.split(':'));
        else if (parents.size() > 1)
            parents.pop_back();
    }
    fitNames();
}

void DataPane::add(const QString& name, const QString& value)
{
    new QTreeWidgetItem(&m_entries, {name, value});
}

void DataPane::addDebugValues(int id)
{
    for (const auto& [caption, value] : GlobalSettings::instance().debugDataForId(id))
        add(caption, value.toString());
}

void DataPane::fitNames()
{
    m_entries.resizeColumnToContents(0);
}
