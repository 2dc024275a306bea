// Every cell variable of an agent is a layer in the viewer.

#include "dryx/dryx_host.h"

#include "core/exception.h"
#include "core/viewer_interface.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/logging.h"

namespace DRYX {

namespace {

// An owner of another type casts to null, so callers handle it in the same way as a point without
// a cell.
const DryxCell* cellAt(QObject* owner, const QPointF& point)
{
    const auto* agent = qobject_cast<const DryxAgent*>(owner);
    return agent ? agent->cellAt(point) : nullptr;
}

} // namespace

void DryxHost::addPaintLayers(DryxAgent& agent)
{
    QStringList layers;
    for (const QString& variable : agent.variableNames())
        layers << QString("Dryx:%1 - %2").arg(agent.name(), variable);
    ViewerInterface::current().addPaintLayers(&agent, layers, {});
}

Grid<double>* DryxHost::paintGrid(QObject* owner, const QString& layerName)
{
    auto* agent = qobject_cast<DryxAgent*>(owner);
    // The name is taken apart as addPaintLayers() composed it: "Dryx:beetle - hostBiomass" gives
    // "hostBiomass" as the second part. A name with a further " - " inside gives more than two
    // parts and therefore no grid.
    const QStringList parts = layerName.split(" - ");
    if (!agent || parts.size() != 2)
        return nullptr;
    try {
        return &agent->draw(parts[1]);
    } catch (const IException& error) { // a variable's name need not be a valid formula
        qCWarning(dryxLog).noquote() << error.message();
        return nullptr;
    }
}

QStringList DryxHost::cellVariablesAt(QObject* owner, const QPointF& point)
{
    const DryxCell* cell = cellAt(owner, point);
    if (!cell)
        return {};
    const DryxWrapper variables(*cell);
    QStringList lines;
    // One line is added for each name, so the number of lines so far is the index of the current
    // variable.
    for (const QString& name : variables.getVariableList())
        lines << QString("%1: %2").arg(name, QString::number(variables.value(lines.size())));
    return lines;
}

double DryxHost::variableValueAt(QObject* owner, const QPointF& point, int variableIndex)
{
    const DryxCell* cell = cellAt(owner, point);
    // The index counts in the order of variableNames(). One out of range gives 0, which the viewer
    // cannot tell from a variable whose value is 0.
    const bool exists = cell && variableIndex >= 0 && variableIndex < cell->agent->variableNames().size();
    return exists ? DryxWrapper(*cell).value(variableIndex) : 0.0;
}

} // namespace DRYX
