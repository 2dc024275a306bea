#pragma once

#include "core/script/script_guard.h"
#include "umo/forest_management_engine.h"
#include "umo/script/wenk_script.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace UMO {

/// The guard for script-visible operations that run further scripts, which must not reload the engine meanwhile.
template <class Body>
auto guardedManagement(const Body& body)
{
    const ForestManagementEngine::Call call;
    return guarded(body);
}

/// The base of the script objects that describe the execution context, all owned by the script engine. One that a
/// script keeps beyond the life of its engine has no stand.
class ContextObject : public QObject
{
    Q_OBJECT

public:
    explicit ContextObject(WenkScript& script) : m_script(&script) {}

protected:
    /// Null when the engine is gone.
    WenkScript* script() const { return m_script && m_script->engine() ? m_script.data() : nullptr; }
    FMStand* contextStand() const { return script() ? script()->contextStand() : nullptr; }
    /// The same, but without a stand the use of `member` is reported as an error.
    FMStand* requireStand(const char* member) const;

    /// What `get` gives for the stand, or after that error `fallback`.
    template <class Result, class Getter>
    Result read(const char* member, Result fallback, Getter get) const
    {
        FMStand* stand = requireStand(member);
        return stand ? Result(std::invoke(get, *stand)) : fallback;
    }

    static void reportContextError(const QString& text);

private:
    QPointer<WenkScript> m_script;
};

/// "low", "medium" and "high" for the classes 1, 2 and 3; else "invalid".
QString intensityName(int intensityClass);
/// 0 for a text that is none of the three names.
int intensityClass(const QString& name);

} // namespace UMO
