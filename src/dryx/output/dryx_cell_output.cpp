/*
 * Builds a table with fixed columns from a cell's statistics and one further column for each user
 * formula, and fills it row by row. addRow() computes the row at once, from the cell as it stands,
 * then writes it or, in a parallel task, stores it in the slot of the cell's index.
 * writeWaitingRows() has to follow the parallel run and writes the stored rows in index order. The
 * formulas and the values of a row share one order, which the columns rely on.
 */
#include "dryx/output/dryx_cell_output.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/project_xml.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/script/dryx_dynamic_expression.h"

#include <QDebug>

#include <algorithm>

namespace DRYX {

// The slots are never resized and are accessed without a check, so each cell index must be below
// slotCount.
DryxCellOutput::DryxCellOutput(const QString& tableName, const QStringList& formulas, int slotCount,
                               const QString& agentName)
    : m_waitingRows(slotCount), m_agentName(agentName)
{
    setName("Dryx cell level output", tableName);
    setDescription("Dryx cell level output");
    addColumns({
        yearColumn(),
        {"idx", IntColumn, "cell index (cell Id) (see 'index' variable), useful for spatial analysis",
         &DryxCellRow::index},
        {"hostTrees", IntColumn, "number of host trees (>4m, passing the 'hostFilter') in the current year",
         &DryxCellRow::hostTrees},
        {"treesKilled", IntColumn, "number of host trees killed (>4m) in the current year", &DryxCellRow::treesKilled},
        {"volumeKilled", DoubleColumn, "total volume (m3) of trees killed (>4m) by the agent in the current year",
         &DryxCellRow::volumeKilled},
        {"totalImpact", DoubleColumn, "total impact (e.g. for defoliatores foliage mass consumed)",
         &DryxCellRow::totalImpact},
        {"hostSaplings", IntColumn,
         "number of sapling cohorts that are potential host in the current year (depending on the current filtering)",
         &DryxCellRow::hostSaplings},
        {"saplingImpact", IntColumn, "number of sapling cohorts affected (browsing)", &DryxCellRow::saplingImpact},
        {"saplingKilled", IntColumn, "number of sapling cohorts killed", &DryxCellRow::saplingKilled},
    });
    for (const QString& formula : formulas) {
        // The size is captured before the formula is appended, so it is the position the formula
        // is about to get: 0 for the first one. Appending first would shift each column by one.
        const auto value = [column = m_formulas.size()](const DryxCellRow& row) { return row.values[column]; };
        // A formula "index" asks for the name "idx", which a fixed column already has, and so ends
        // up as "idx_2".
        addColumns({{freeColumnName(formula == "index" ? "idx" : formula), DoubleColumn, "", value}});
        m_formulas.emplace_back(formula);
    }
}

QString DryxCellOutput::freeColumnName(const QString& wanted) const
{
    QStringList taken;
    for (const OutputColumn& column : columns())
        taken << column.name;
    QString name = wanted;
    // The suffix is added to the wanted name each time, which gives x_2 and then x_3, not x_2_3.
    for (int suffix = 2; taken.contains(name, Qt::CaseInsensitive); ++suffix)
        name = wanted + '_' + QString::number(suffix);
    return name;
}

/// The project file is read relative to the output's element.
void DryxCellOutput::setup()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    // A project file without this element causes no warning.
    if (settings.hasNode(".enabled") && !settings.valueBool(".enabled", false))
        qWarning().noquote() << QString("The project file switches the output '%1' off, but the DryxOutput item of "
                                        "agent '%2' decides: the table is written all the same.")
                                    .arg(tableName(), m_agentName);
    setEnabled(true);
    open();
}

void DryxCellOutput::openIfPossible()
{
    if (GlobalSettings::instance().currentYear() > 0)
        open();
}

bool DryxCellOutput::needsModelThread() const
{
    return std::any_of(m_formulas.begin(), m_formulas.end(), usesRunningSum);
}

void DryxCellOutput::addRow(const DryxCell& cell)
{
    DryxCellRow row = rowOf(cell);
    if (ParallelRunner::inParallelTask()) {
        // Each cell has its own slot, so tasks that handle different cells do not write to the
        // same element.
        m_waitingRows[cell.index] = std::make_unique<DryxCellRow>(std::move(row));
        return;
    }
    openIfPossible();
    if (isOpen())
        write(row);
}

void DryxCellOutput::writeWaitingRows()
{
    for (std::unique_ptr<DryxCellRow>& waiting : m_waitingRows)
        if (const std::unique_ptr<DryxCellRow> row = std::move(waiting); row && isOpen())
            write(*row);
}

DryxCellRow DryxCellOutput::rowOf(const DryxCell& cell) const
{
    const DryxCellStats* stats = cell.agent->cellStats(cell);
    if (!stats)
        throw IException("DryxCellOutput: stats grid not available!!");
    // The statistics are copied, so a waiting row keeps the figures of this moment.
    DryxCellRow row{*stats, cell.index, {}};
    row.values.reserve(m_formulas.size());
    for (const Expression& formula : m_formulas) {
        try {
            row.values.push_back(formula.execute(DryxWrapper(cell)));
        } catch (IException& error) {
            // Passing both texts in one arg() call keeps a "%1" inside the formula from being
            // replaced as well.
            error.add(QString("DryxOutput: in expression '%2' for cell %1.")
                          .arg(QString::number(cell.index), formula.expression()));
            throw;
        }
    }
    return row;
}

} // namespace DRYX
