#pragma once

#include "dryx/items/dryx_item.h"
#include "dryx/variables/shared_grid.h"

namespace DRYX {

/// Says where an agent can occur, in place of a dispersal item: the cell variable "dispersalGrid" comes from a map or
/// from the handler onCalculate, and is otherwise 1.
class DryxDistribution : public DryxItem
{
    Q_OBJECT
    Q_PROPERTY(QJSValue grid READ grid)

public:
    Q_INVOKABLE explicit DryxDistribution(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    QJSValue grid() const { return m_grid.object; }

    QString info() const override { return QString("Type: DryxDistribution\nDesc: %1").arg(description()); }
    bool runCells() const override { return false; }
    void runYear() override { events().run(Event::Calculate, thisJSObj()); }

private:
    QString typeName() const override { return "DryxDistribution"; }
    QStringList allowedProperties() const override { return {"description", "map"}; }
    void readDefinition(const Definition& definition, DryxEvents& events) override;
    void loadMap(const QString& fileName);

    SharedGrid m_grid;
};

} // namespace DRYX
