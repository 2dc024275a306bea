#pragma once

#include "dryx/items/dryx_item.h"
#include "dryx/script/dryx_constraints.h"

namespace DRYX {

/// Lets an agent settle in cells that it has reached, that suit it and that hold a host.
class DryxColonization : public DryxItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DryxColonization(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    void completeSetup() override;
    void processCell(DryxCell& cell) override;
    bool needsModelThread() const override;

private:
    QString typeName() const override { return "DryxColonization"; }
    QStringList allowedProperties() const override;
    void readDefinition(const Definition& definition, DryxEvents& events) override;

    bool hasHost(DryxCell& cell) const;
    bool isVetoed(DryxCell& cell) const;
    void colonize(DryxCell& cell) const;

    DryxDynamicExpression m_dispersalFilter;
    DryxConstraints m_cellFilters;
    DryxConstraints m_treeFilters;
    DryxConstraints m_saplingFilters;
    DryxDynamicExpression m_initialAgentBiomass;
    int m_agentBiomassIndex = -1;
};

} // namespace DRYX
