/*
 * Makes a probe available as a static Qt plug-in and answers interface queries by hand. The
 * registered plug-in function looks up `latestProbe` at each call, so it gives null once the probe
 * is gone.
 */
#include "support/probe_module.h"

#include <utility>

namespace {

QObject* latestProbe = nullptr;

template <class Interface>
Interface* castIfAskedFor(ProbeModule* module, const char* interfaceId)
{
    // The conversion to Interface* shifts the pointer to that base, which the caller of
    // qt_metacast() relies on when it gets a void*.
    return qstrcmp(interfaceId, qobject_interface_iid<Interface*>()) == 0 ? module : nullptr;
}

} // namespace

ProbeModule::ProbeModule(QString name) : m_name(std::move(name))
{
    // A registration lasts for the whole process, so only the first probe makes one.
    if (static bool registered = false; !std::exchange(registered, true))
        qRegisterStaticPluginFunction({[] { return latestProbe; }, [] { return ""; }});
    latestProbe = this;
}

ProbeModule::~ProbeModule()
{
    latestProbe = nullptr;
}

void* ProbeModule::qt_metacast(const char* interfaceId)
{
    for (void* found : std::initializer_list<void*>{castIfAskedFor<DisturbanceInterface>(this, interfaceId),
                                                    castIfAskedFor<SetupResourceUnitInterface>(this, interfaceId),
                                                    castIfAskedFor<WaterInterface>(this, interfaceId),
                                                    castIfAskedFor<TreeDeathInterface>(this, interfaceId)})
        if (found)
            return found;
    return QObject::qt_metacast(interfaceId);
}
