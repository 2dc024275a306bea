#pragma once

#include "dryx/items/dryx_item.h"
#include "dryx/items/impact_item.h"

#include <vector>

namespace DRYX {

/// The harm that an agent does in its active cells: it kills trees, eats foliage or roots, and kills or browses
/// saplings, as a list of entries says.
class DryxImpact : public DryxItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DryxImpact(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    QString info() const override { return QString("Type: DryxImpact\nDesc: %1").arg(description()); }
    void processCell(DryxCell& cell) override;
    bool needsModelThread() const override;

private:
    QString typeName() const override { return "DryxImpact"; }
    QStringList allowedProperties() const override;
    void readDefinition(const Definition& definition, DryxEvents& events) override;

    bool passesFilter(DryxCell& cell) const;
    void selectHosts(DryxCell& cell) const;
    /// Whether the entry did any harm.
    bool applyEntry(const ImpactItem& entry, DryxCell& cell) const;
    /// The number of trees that the handler says it has killed.
    int callHandler(DryxCell& cell) const;

    DryxDynamicExpression m_impactFilter;
    QString m_hostTrees;
    ImpactItem::Options m_options;
    std::vector<ImpactItem> m_entries;
};

} // namespace DRYX
