/*
 * Decides when a cell spreads and when it dies, and keeps the clock of the outbreak waves. Once a
 * year runYear() first moves that clock and then applies the mortality, so a mortality expression
 * is evaluated after the wave has advanced. shouldSpread() answers for a single cell and changes
 * nothing in the item, but it may draw a random number.
 */
#include "dryx/items/dryx_life_cycle.h"

#include "core/exception.h"
#include "core/random/random_generator.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/dryx_host.h"
#include "dryx/logging.h"
#include "scripting/script_support.h"

namespace DRYX {

QStringList DryxLifeCycle::allowedProperties() const
{
    return {"description", "dieAfterDispersal", "spreadFilter",  "spreadDelay", "spreadInterval",
            "voltinism",   "outbreakDuration",  "outbreakStart", "mortality"};
}

void DryxLifeCycle::readDefinition(const Definition& definition, DryxEvents& events)
{
    const auto required = [&](const QString& key) {
        return definition.required(key, QString("'%1' is a required property").arg(key));
    };
    const DryxDynamicExpression voltinism(required("voltinism")); // checked, and without effect
    m_spreadFilter = DryxDynamicExpression(required("spreadFilter"));
    m_spreadDelay = required("spreadDelay").toInt();
    m_dieAfterDispersal = required("dieAfterDispersal").toBool();
    m_spreadInterval = DryxDynamicExpression(required("spreadInterval"));

    m_outbreakDuration = DryxDynamicExpression(definition.optional("outbreakDuration", "0"));
    m_outbreakStart = DryxDynamicExpression(definition.optional("outbreakStart", "-1"));
    // Evaluates the expression on the agent's first cell, so the cells must exist by the time the
    // definition is read.
    m_yearsToNextWave = waveYears(m_outbreakStart);
    if (m_yearsToNextWave > 0)
        qCDebug(dryxSetupLog) << "LifeCycle with active outbreak waves. First outbreak in" << m_yearsToNextWave
                              << "years.";

    m_mortality = DryxDynamicExpression(definition.optional("mortality", "0"));
    events.setup(definition.object(), {Event::Setup});
}

bool DryxLifeCycle::needsModelThread() const
{
    // Mortality and the wave settings are left out because they are evaluated in runYear() or
    // during setup, not in the step of a cell.
    return m_spreadFilter.needsModelThread() || m_spreadInterval.needsModelThread();
}

void DryxLifeCycle::runYear()
{
    advanceOutbreakWave();
    applyMortality();
}

void DryxLifeCycle::advanceOutbreakWave()
{
    if (m_yearsToNextWave < 0)
        return;
    // With a start of 3 and a duration of 2, the counter falls to 0 in year 3 and the wave is in
    // its year 1. Year 4 is its year 2, year 5 ends it and sets the counter to 3 again, and the
    // next wave begins in year 8.
    if (m_outbreakYears == 0) {
        if (--m_yearsToNextWave == 0)
            startWave();
    } else if (m_outbreakYears < m_waveDuration) {
        ++m_outbreakYears;
        qCDebug(dryxLog) << "in outbreak wave: outbreakYears=" << m_outbreakYears;
    } else {
        m_outbreakYears = 0;
        m_yearsToNextWave = waveYears(m_outbreakStart);
        qCDebug(dryxLog) << "end of outbreak wave: next wave in" << m_yearsToNextWave << "years";
    }
}

void DryxLifeCycle::startWave()
{
    m_waveDuration = waveYears(m_outbreakDuration);
    // A wave lasts at least one year, since startWave() itself counts as the first.
    if (m_waveDuration < 1)
        throw IException(QString("DryxLifeCycle: invalid value for 'outbreakDuration': %1").arg(m_waveDuration));
    m_outbreakYears = 1;
    qCDebug(dryxLog) << "Started the outbreak wave: outbreakYears=" << m_outbreakYears;
}

/// Waves sweep the whole landscape, for which the first cell stands. Without cells there are none.
int DryxLifeCycle::waveYears(const DryxDynamicExpression& setting) const
{
    return agent().cells().empty() ? -1 : wholePart(setting.evaluate(agent().cells().front()));
}

void DryxLifeCycle::applyMortality() const
{
    // This includes the default of 0, so without a mortality expression the cells are not visited.
    if (m_mortality.kind() == DryxDynamicExpression::Kind::Constant)
        return;
    for (DryxCell& cell : agent().cells())
        if (cell.active && m_mortality.evaluate(cell) > 0.0)
            cell.die();
}

bool DryxLifeCycle::shouldSpread(DryxCell& cell) const
{
    if (!cell.active)
        return false;
    // A delay of 2 holds a cell back while yearsLiving is 0 or 1.
    if (cell.yearsLiving < m_spreadDelay) {
        if (verbose())
            qCDebug(dryxLog) << "Not spreading (initial delay)";
        return false;
    }
    if (m_spreadFilter.isValid()) {
        // The draw takes place only if a filter is set. When it fails, the interval below can
        // still make the cell spread.
        if (const double chance = m_spreadFilter.evaluate(cell); chance > drandom()) {
            if (verbose())
                qCDebug(dryxLog) << "Spreading, p:" << chance;
            return true;
        }
    }
    const double interval = m_spreadInterval.evaluate(cell);
    // With a last spread in year 9 and an interval of 3, the cell is due from year 12 on.
    const bool isDue = double(agent().host().year()) - cell.lastSpreadYear >= interval;
    if (isDue && verbose())
        qCDebug(dryxLog) << "Spreading (Interval)";
    return isDue;
}

} // namespace DRYX
