#pragma once

#include <QJSValue>
#include <QStringList>

#include <map>

namespace UMO {

class FMStand;

/// The event handlers ("onEnter", "onExecute", ...) that the definition of an activity or a programme brings along.
class Events
{
public:
    /// Registers those of `names` that are functions of `definition`. Events registered before stay.
    void setup(const QJSValue& definition, const QStringList& names);
    void clear() { m_owners.clear(); }
    bool hasEvent(const QString& name) const { return m_owners.count(name) > 0; }

    /// Calls a handler, with `stand` as the execution context if there is one. Undefined for an event that is not
    /// registered. Raises IException when the handler fails.
    QJSValue run(const QString& event, FMStand* stand, const QJSValueList& arguments = {}) const;

    QString dump() const;

    /// The message for a handler that has failed.
    static QString errorMessage(const QString& event, const QString& error, const FMStand* stand);

private:
    std::map<QString, QJSValue> m_owners; ///< by event, the object whose function of that name handles it
};

} // namespace UMO
