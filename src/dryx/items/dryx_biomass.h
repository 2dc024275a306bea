#pragma once

#include "core/grid/grid.h"
#include "dryx/items/dryx_item.h"
#include "dryx/script/dryx_dynamic_expression.h"

#include <atomic>

namespace DRYX {

/// The biomass of an agent in each active cell, which grows by feeding on the biomass of its hosts. It adds the cell
/// variables "hostBiomass", "agentBiomass" and "agentImpact", all in the unit that the script's formulas use.
class DryxBiomass : public DryxItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DryxBiomass(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    QString info() const override { return QString("Type: DryxBiomass\nDesc: %1").arg(description()); }
    void beginYear() override;
    void processCell(DryxCell& cell) override;
    bool needsModelThread() const override;
    void notify(DryxCell& cell, CellEvent event) override;

private:
    /// The agent and what is left of its host, in the course of a year.
    struct Budget
    {
        double agent;
        double host;
    };

    QString typeName() const override { return "DryxBiomass"; }
    QStringList allowedProperties() const override;
    void readDefinition(const Definition& definition, DryxEvents& events) override;
    void readGrowthModel(const Definition& definition);

    double measureHosts(DryxCell& cell) const;
    void askForAgentBiomass(DryxCell& cell);
    void grow(DryxCell& cell, double hostBiomass);
    Budget feed(const DryxCell& cell, Budget budget, double growthRate, double consumption) const;
    void applyMortality(DryxCell& cell) const;

    QString m_hostTrees;
    DryxDynamicExpression m_hostBiomassFormula;
    DryxDynamicExpression m_mortality; ///< the chance that an active cell dies in a year
    bool m_verbose = false;

    bool m_hasGrowthModel = false;
    Expression m_growthFunction; ///< the biomass after a step, from M, K, r and t
    DryxDynamicExpression m_growthRate;
    DryxDynamicExpression m_consumption; ///< host biomass for each unit of agent biomass and year
    int m_growthIterations = 1;

    // The agent owns the grids.
    Grid<double>* m_hostBiomass = nullptr;
    Grid<double>* m_agentBiomass = nullptr;
    Grid<double>* m_agentImpact = nullptr; ///< host biomass consumed this year

    std::atomic<bool> m_hasLoggedInaction = false; ///< this year
};

} // namespace DRYX
