/*
 * Takes an item through its setup and gives scripts a guarded way to run its steps. setup() links
 * the item to its agent, lets the derived class read the definition and then calls the setup
 * handler, turning an IException into a reported error and a false result. The slots pass through
 * serveScript(), which refuses an item that is not set up, and then call the same virtual methods
 * that derived classes override.
 */
#include "dryx/items/dryx_item.h"

#include "core/exception.h"
#include "core/script/script_guard.h"
#include "dryx/agent/dryx_agent.h"
#include "dryx/dryx_host.h"
#include "dryx/logging.h"

#include <QEvent>

namespace DRYX {

bool DryxItem::setup(DryxAgent& agent)
{
    // Has to come first, because readDefinition() reaches the agent's grid and variables through
    // this pointer.
    m_agent = &agent;
    m_thisJSObj = ScriptRunner::lend(this);
    try {
        m_description = m_definition.text("description");
        qCDebug(dryxSetupLog) << "*** Setup of a item complete ***";
        checkProperties();
        readDefinition(m_definition, m_events);
        // Set before the handler runs, so that onSetup may already use the item's slots.
        m_isSetUp = true;
        m_events.run(Event::Setup, m_thisJSObj);
        return true;
    } catch (const IException& error) {
        // Two agents may have items of the same name, so the message names the agent too.
        const QString message = QString("An error occured in the setup of %1 item '%2' of agent '%3': %4")
                                    .arg(typeName(), m_name, agent.name(), error.message());
        qCInfo(dryxSetupLog).noquote() << message;
        agent.host().error(message);
        return false;
    }
}

/// A script may have called destroy() on the item while it was still its own. Now only the agent deletes it.
bool DryxItem::event(QEvent* event)
{
    // Returning true marks the event as handled, so it does not reach QObject::event(), which
    // would delete the item.
    return (hasAgent() && event->type() == QEvent::DeferredDelete) || QObject::event(event);
}

void DryxItem::checkProperties() const
{
    // An unknown key is only logged and does not make the setup fail.
    for (const QString& key : m_definition.unknownKeys(allowedProperties()))
        qCDebug(dryxSetupLog) << key << "is not a valid property! Allowed are: " << allowedProperties();
}

void DryxItem::runYear()
{
    qCDebug(dryxLog) << " *** Execution of item: " << m_name;
}

QJSValue DryxItem::agentObject() const
{
    return m_agent ? m_agent->thisJSObj() : QJSValue::NullValue;
}

bool DryxItem::verbose() const
{
    return m_agent->verbose();
}

void DryxItem::serveScript(const std::function<void()>& body)
{
    guarded([&] {
        // Also protects the next line: m_isSetUp is set only after m_agent, so the pointer is
        // valid once this test has passed.
        if (!m_isSetUp)
            throw IException(QString("The item '%1' is not set up.").arg(m_name));
        m_agent->host().serveScript(body);
    });
}

void DryxItem::afterSetup()
{
    serveScript([this] { completeSetup(); });
}

void DryxItem::beforeRun()
{
    serveScript([this] { beginYear(); });
}

void DryxItem::run()
{
    serveScript([this] { runYear(); });
}

void DryxItem::runCell(const QJSValue& cell)
{
    serveScript([&] {
        DryxCell& target = m_agent->ownCell(cell, "DryxItem::runCell");
        // Cells without a resource unit are skipped silently.
        if (target.resourceUnit)
            processCell(target);
    });
}

} // namespace DRYX
