/*
 * Finds the flag record that a script means by a stand, an activity, an index or the current
 * activity, and reads or changes it. The record is looked up anew at every access to the flags.
 */
#include "umo/script/activity_obj.h"

#include "umo/activities/activity.h"
#include "umo/stands/fm_stand.h"

namespace UMO {

void ActivityObj::show(FMStand* stand, Activity* activity, int index)
{
    m_stand = stand;
    m_activity = activity;
    m_index = index;
}

QString ActivityObj::name() const
{
    return script() && m_activity ? m_activity->name() : QStringLiteral("undefined");
}

// Only an object that names its activity can make the stand move on; one shown by index has no
// m_activity and just changes the flag.
void ActivityObj::setEnabled(bool on)
{
    flags().set(StandActivityFlags::FlagEnabled, on);
    if (!on && script() && m_stand && m_activity && m_stand->currentActivity() == m_activity)
        guardedManagement([&] { m_stand->abandonCurrentActivity(); });
}

StandActivityFlags& ActivityObj::flags()
{
    if (StandActivityFlags* record = findFlags(); record && record->activity)
        return *record;
    qCDebug(umoLog) << "ActivityObj:flags: invalid access of flags! stand: " << m_stand << "activity-index:" << m_index;
    // Emptied at every invalid access, so nothing written here is read back later.
    return m_scratch = {};
}

StandActivityFlags* ActivityObj::findFlags() const
{
    if (!script())
        return nullptr;
    if (!m_stand)
        return m_activity ? &m_activity->standFlags() : nullptr;
    if (m_activity)
        return &m_stand->flagsOf(*m_activity);
    return m_index >= 0 ? &m_stand->flags(m_index) : &m_stand->currentFlags();
}

} // namespace UMO
