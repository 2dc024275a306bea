/*
 * Writes chosen values of the agent's cells to an output table. readDefinition() creates the
 * table's output and hands it to the output manager, which owns it from then on, while the item
 * keeps m_output to reach it. Each year the output is opened, processCell() adds a row for each
 * cell that passes the filter, and afterCells() writes what has gathered.
 */
#include "dryx/items/dryx_output_item.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "dryx/agent/dryx_agent.h"
#include "output/output_manager.h"
#include "scripting/script_support.h"

namespace DRYX {

namespace {

OutputManager& outputs()
{
    return GlobalSettings::instance().outputManager();
}

/// Removes an earlier cell table of that name. Raises IException for the name of any other table, and for one that
/// could not name a file in the output directory. The database ignores case.
void claimTableName(const QString& name)
{
    const IException invalid(QString("Invalid tableName '%1'.").arg(name));
    const auto isSame = [&](const QString& other) { return other.compare(name, Qt::CaseInsensitive) == 0; };
    if (name.isEmpty() || isSame("runinfo") || name.contains('/') || name.contains('\\'))
        throw invalid;
    for (const QString& table : outputs().tableNames()) {
        if (!isSame(table))
            continue;
        // Only a table made by this kind of output may be replaced; the name of another table is
        // an error.
        if (!dynamic_cast<const DryxCellOutput*>(outputs().find(table)))
            throw invalid;
        outputs().removeOutput(table);
    }
}

} // namespace

DryxOutputItem::~DryxOutputItem()
{
    // The name is passed as a copy of its own, because the call removes the output it was read
    // from.
    if (m_output)
        outputs().removeOutput(QString(m_output->tableName()));
}

void DryxOutputItem::readDefinition(const Definition& definition, DryxEvents& /*events*/)
{
    const QString tableName = definition.required("tableName", "The 'tableName' is required!").toString();
    const QJSValue columns = definition.required("columns", "The 'columns' are required!");
    if (!columns.isArray())
        throw IException("The 'columns' is no array.");
    QStringList formulas;
    for (const auto& [key, column] : elementsOf(columns))
        formulas << column.toString();
    m_outputFilter = DryxDynamicExpression::optional(definition.optional("outputFilter"));

    // Claiming can remove an earlier table, so a missing key or a faulty column list has to raise
    // its error before this point.
    claimTableName(tableName);
    auto output = std::make_unique<DryxCellOutput>(tableName, formulas, agent().grid().count(), agent().name());
    // Must be taken before the move, which leaves the unique_ptr empty.
    m_output = output.get();
    outputs().addOutput(std::move(output));
    agent().createStatsGrid();
}

bool DryxOutputItem::needsModelThread() const
{
    return m_outputFilter.needsModelThread() || (m_output && m_output->needsModelThread());
}

void DryxOutputItem::beginYear()
{
    if (m_output)
        m_output->openIfPossible();
}

void DryxOutputItem::processCell(DryxCell& cell)
{
    // The active state is not tested here, so inactive cells get rows too unless the filter
    // excludes them.
    if (m_outputFilter.evaluate(cell) > 0.0 && m_output)
        m_output->addRow(cell);
}

void DryxOutputItem::afterCells()
{
    if (m_output)
        m_output->writeWaitingRows();
}

} // namespace DRYX
