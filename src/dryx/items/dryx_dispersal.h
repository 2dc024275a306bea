#pragma once

#include "dryx/items/dispersal_kernel.h"
#include "dryx/items/dryx_item.h"
#include "dryx/variables/shared_grid.h"

namespace DRYX {

/// Spreads an agent from its spreading cells. The cell variable "dispersalGrid" is the chance that any source reaches
/// the cell this year; it is 1 in the sources themselves.
class DryxDispersal : public DryxItem
{
    Q_OBJECT
    Q_PROPERTY(QJSValue grid READ grid)

public:
    Q_INVOKABLE explicit DryxDispersal(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    QJSValue grid() const { return m_grid.object; }

    QString info() const override;
    bool runCells() const override { return false; }
    void runYear() override;

public slots:
    /// Turns every chance above 0 into 0 or 1 by a random draw, and makes its cell inactive or active.
    void decide();

private:
    QString typeName() const override { return "DryxDispersal"; }
    QStringList allowedProperties() const override { return {"description", "kernel", "maxDistance", "debugKernel"}; }
    void readDefinition(const Definition& definition, DryxEvents& events) override;
    void saveKernel(const QString& fileName) const;

    void markSources();
    void spread();
    bool canSpreadingCreateSources() const;
    void release(DryxCell& source);

    DispersalKernel m_kernel;
    SharedGrid m_grid;
};

} // namespace DRYX
