#pragma once

#include "dryx/items/dryx_item.h"
#include "dryx/output/dryx_cell_output.h"
#include "dryx/script/dryx_dynamic_expression.h"

#include <QPointer>

namespace DRYX {

/// Writes a table with a row for each cell and year, which shows the cell as the items before this one have left it.
/// Scripts know the class as "DryxOutput".
class DryxOutputItem : public DryxItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DryxOutputItem(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}
    ~DryxOutputItem() override;

    QString info() const override { return QString("Type: DryxOutput\nDesc: %1").arg(description()); }
    void beginYear() override;
    void processCell(DryxCell& cell) override;
    void afterCells() override;
    bool needsModelThread() const override;

private:
    QString typeName() const override { return "DryxOutput"; }
    QStringList allowedProperties() const override { return {"description", "tableName", "columns", "outputFilter"}; }
    void readDefinition(const Definition& definition, DryxEvents& events) override;

    DryxDynamicExpression m_outputFilter;
    QPointer<DryxCellOutput> m_output; ///< owned by the output manager; null once a later item has taken the table
};

} // namespace DRYX
