#pragma once

#include "dryx/items/dryx_item.h"
#include "dryx/script/dryx_dynamic_expression.h"

namespace DRYX {

/// The one item that every agent needs: when a colonised cell spreads the agent and when it dies out, and the waves in
/// which outbreaks come.
class DryxLifeCycle : public DryxItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit DryxLifeCycle(const QJSValue& definition = QJSValue()) : DryxItem(definition) {}

    QString info() const override { return QString("Type: DryxLifeCycle\nDesc: %1").arg(description()); }
    /// Comes before all other items.
    void runYear() override;
    bool needsModelThread() const override;

    /// Whether the cell is a source of the next dispersal.
    bool shouldSpread(DryxCell& cell) const;
    bool dieAfterDispersal() const { return m_dieAfterDispersal; }
    /// The year of the current wave, from 1; 0 between waves.
    int outbreakYears() const { return m_outbreakYears; }

private:
    QString typeName() const override { return "DryxLifeCylcle"; }
    QStringList allowedProperties() const override;
    void readDefinition(const Definition& definition, DryxEvents& events) override;

    void advanceOutbreakWave();
    void startWave();
    int waveYears(const DryxDynamicExpression& setting) const;
    void applyMortality() const;

    DryxDynamicExpression m_spreadFilter;   ///< the chance to spread
    DryxDynamicExpression m_spreadInterval; ///< years after which a cell spreads in any case
    int m_spreadDelay = 0;                  ///< years that a cell must have lived
    bool m_dieAfterDispersal = false;
    DryxDynamicExpression m_mortality; ///< a value above 0 kills; a plain number has no effect

    DryxDynamicExpression m_outbreakDuration; ///< years
    DryxDynamicExpression m_outbreakStart;    ///< years until the next wave
    int m_outbreakYears = 0;
    int m_waveDuration = 0;
    int m_yearsToNextWave = -1; ///< negative without waves
};

} // namespace DRYX
