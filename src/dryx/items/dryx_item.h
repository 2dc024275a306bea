#pragma once

#include "dryx/agent/dryx_cell.h"
#include "dryx/script/definition.h"
#include "dryx/script/dryx_events.h"

#include <QObject>

#include <functional>

namespace DRYX {

/// The base of the building blocks of an agent. A script creates an item from a definition object and names it in the
/// definition of an agent, which then owns it, sets it up and drives it through every year.
class DryxItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QJSValue agent READ agentObject)

public:
    Q_INVOKABLE explicit DryxItem(const QJSValue& definition = QJSValue()) : m_definition(definition) {}

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& description() const { return m_description; }
    const QJSValue& thisJSObj() const { return m_thisJSObj; }
    bool hasAgent() const { return m_agent != nullptr; }
    QJSValue agentObject() const;
    virtual QString info() const { return "*** base class DryxItem ****"; }

    /// Reads the definition and calls its onSetup. False after an error, which is reported to the engine.
    bool setup(DryxAgent& agent);
    /// Follows when all items of the agent are set up.
    virtual void completeSetup() {}

    // A year, in this order.
    virtual void beginYear() {}
    /// The work of an item that does not run cell by cell.
    virtual void runYear();
    /// May run in a parallel task, unless an item of the agent needs the model's thread.
    virtual void processCell(DryxCell& /*cell*/) {}
    virtual void afterCells() {}

    virtual bool runCells() const { return true; }
    /// Whether the item's share in the step of a cell calls scripts or depends on the order of the cells.
    virtual bool needsModelThread() const { return false; }
    virtual void notify(DryxCell& /*cell*/, CellEvent /*event*/) {}

public slots:
    // The same steps, for scripts that drive an item themselves.
    void afterSetup();
    void beforeRun();
    void run();
    void runCell(const QJSValue& cell);

protected:
    bool event(QEvent* event) override;

    /// The name by which set-up errors call the kind of item.
    virtual QString typeName() const { return "Dryx"; }
    virtual QStringList allowedProperties() const { return {"description"}; }
    /// Reads the item's own keys and names its events. A fault raises IException.
    virtual void readDefinition(const Definition& /*definition*/, DryxEvents& /*events*/) {}

    DryxAgent& agent() const { return *m_agent; }
    const DryxEvents& events() const { return m_events; }
    /// Whether the agent is.
    bool verbose() const;
    /// Runs the body of a slot, provided that the item is set up.
    void serveScript(const std::function<void()>& body);

private:
    void checkProperties() const;

    Definition m_definition;
    QJSValue m_thisJSObj;
    DryxEvents m_events;
    DryxAgent* m_agent = nullptr;
    QString m_name;
    QString m_description;
    bool m_isSetUp = false;
};

} // namespace DRYX
