/*
 * Reads the grass settings and, once a year's sapling growth is done, has the saplings mark the
 * grass cells of each resource unit. Setup has to succeed first, since the marking does nothing
 * while the module is disabled.
 */
#include "processes/regeneration/grass_cover.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>

void GrassCover::setup()
{
    const ProjectXml& settings = GlobalSettings::instance().settings();
    // Cleared first and set again at the very end, so that an early return or an exception leaves
    // the module off.
    m_enabled = false;
    if (!settings.valueBool("model.settings.grass.enabled")) {
        qDebug() << "grass module not enabled";
        return;
    }

    const QString type = settings.value("model.settings.grass.type");
    const QString place = settings.place("model.settings.grass.type");
    // These two types are known but not supported, hence a message different from that for an
    // unknown word.
    if (type == "continuous" || type == "pixel")
        throw IException(
            QString("%1: GrassCover::setup: invalid 'grass.type'. Currently only 'simplified' is supported.")
                .arg(place));
    if (type != "simplified")
        throw IException(QString("%1: GrassCover::setup: invalid 'grass.type' '%2'. Allowed: 'continous', 'pixel', "
                                 "'simplified'.")
                             .arg(place, type));

    constexpr double defaultThreshold = 0.2;
    m_lifThreshold = static_cast<float>(settings.valueDouble("model.settings.grass.LIFThreshold", defaultThreshold));
    m_enabled = true;
}

void GrassCover::executeSimplified()
{
    Saplings* saplings = m_model.saplings();
    if (!m_enabled || !saplings)
        return;
    const DebugTimer timer("GrassCover");
    // The runner calls this once per unit, so the work must stay within the data of the unit it is
    // given.
    m_model.parallelRunner().run([saplings](ResourceUnit* unit) { saplings->simplifiedGrassCover(unit); });
}
