#pragma once

#include "core/expression/expression.h"
#include "dryx/agent/dryx_statistics.h"
#include "output/table_output.h"

#include <QObject>

#include <memory>
#include <vector>

namespace DRYX {

struct DryxCell;

struct DryxCellRow : DryxCellStats
{
    int index;
    std::vector<double> values; ///< of the user's columns
};

/// The table of one output item: the year of each cell, and a column for each of the user's formulas. The item writes
/// it, whatever the project file says about it.
class DryxCellOutput : public QObject, public TableOutput<DryxCellRow>
{
public:
    /// `slotCount` is the size of the agent's grid.
    DryxCellOutput(const QString& tableName, const QStringList& formulas, int slotCount, const QString& agentName);

    void setup() override;
    void exec() override {}
    bool needsEnabledElement() const override { return false; }

    bool needsModelThread() const;
    /// Opens a table that a script has added late. While the project loads there is no database, and rows are dropped.
    void openIfPossible();
    /// In a parallel task the row waits for writeWaitingRows(), so that the table does not depend on the threads.
    void addRow(const DryxCell& cell);
    void writeWaitingRows();

private:
    QString freeColumnName(const QString& wanted) const;
    DryxCellRow rowOf(const DryxCell& cell) const;

    std::vector<Expression> m_formulas;
    std::vector<std::unique_ptr<DryxCellRow>> m_waitingRows; ///< by cell index
    QString m_agentName;
};

} // namespace DRYX
