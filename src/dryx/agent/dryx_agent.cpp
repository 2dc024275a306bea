// How an agent is put together from its definition, and what it tells about itself.

#include "dryx/agent/dryx_agent.h"

#include "core/exception.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "dryx/dryx_host.h"
#include "dryx/items/dryx_life_cycle.h"
#include "dryx/logging.h"

#include <QJSValueIterator>

namespace DRYX {

namespace {

/// Cells must divide the resource units, or be made up of them.
void checkCellSize(int size)
{
    // 250 is refused because it leaves 50, while 300 passes. 100 itself passes both checks.
    if (size > 100 && size % 100 != 0)
        throw IException("Invalid value for cell size! For cells >100m the cell size has to be a multiple of 100m.");
    // Zero and negative sizes end here too, and so does a definition value that is no number,
    // since toInt() turns it into 0.
    if (size < 100 && size != 10 && size != 20 && size != 50)
        throw IException("Invalid value for cell size! For cell sizes <= 100m the allowed sized are 10,20,50,100m.");
}

} // namespace

DryxAgent::DryxAgent(const QJSValue& definition)
{
    // The host comes first, because setup() reports errors through it and finally hands the agent
    // over to it.
    guarded([&] {
        m_host = &DryxHost::instance();
        m_host->serveScript([&] { setup(Definition(definition)); });
    });
}

// Defined here, where the item type is complete. The header only forward-declares DryxItem, and
// the unique_ptrs in m_items need the full type to delete it.
DryxAgent::~DryxAgent() = default;

void DryxAgent::setup(const Definition& definition)
{
    qCDebug(dryxSetupLog) << "*** DRYX: Setup of a new agent ***";
    // Needed before assemble(), which passes this object to the Setup handler.
    m_thisJSObj = ScriptRunner::lend(this);
    bool isComplete = false;
    try {
        // Stays false when assemble() throws, so a thrown error and a failure reported by an item
        // both lead to keepFailedAgent().
        isComplete = assemble(definition);
    } catch (const IException& error) {
        const QString message =
            QString("An error occured in the setup of Dryx agent '%1': %2").arg(m_name, error.message());
        qCDebug(dryxSetupLog).noquote() << message;
        m_host->error(message);
    }
    // Either branch gives the host ownership of this very object, so nobody else may delete it.
    if (isComplete)
        m_host->addAgent(std::unique_ptr<DryxAgent>(this));
    else
        m_host->keepFailedAgent(std::unique_ptr<DryxAgent>(this));
    qCDebug(dryxSetupLog) << "*** Setup of a agent complete ***";
}

/// False when an item has reported an error.
bool DryxAgent::assemble(const Definition& definition)
{
    // The order matters: the grid needs the cell size, the items are set up against a finished
    // grid, and completeSetup() runs only when every item has been adopted.
    readSettings(definition);
    setupGrid();
    if (!adoptItems(definition))
        return false;
    for (const auto& item : m_items)
        item->completeSetup();

    // Set before the Setup event, so that a handler may already run the agent. Without a life
    // cycle the state stays InSetup and checkReady() refuses, which matters because runYear()
    // dereferences m_lifeCycle.
    if (m_lifeCycle)
        m_state = State::Ready;
    m_events.setup(definition.object(), {Event::Setup, Event::YearBegin, Event::YearEnd, Event::TreeRemoved});
    m_events.run(Event::Setup, m_thisJSObj);
    if (!m_lifeCycle)
        throw IException("A 'DryxLifeCycle' object is mandatory!");
    return true;
}

void DryxAgent::readSettings(const Definition& definition)
{
    // Read first, so that errors in the later settings can already name the agent.
    m_name = definition.required("name", "'name' is a required property!").toString();
    m_description = definition.required("description", "'description' is a required property!").toString();
    m_cellSize = definition.required("cellSize", "'cellSize' is a required property!").toInt();
    checkCellSize(m_cellSize);
    // Anything but an array is ignored without a message.
    if (const QJSValue names = definition.optional("climateVariables"); names.isArray())
        m_climate.setup(names, m_variables);
}

bool DryxAgent::adoptItems(const Definition& definition)
{
    // The &= below does not short-circuit: after one item has failed, the others are still set up
    // and can report their own errors.
    bool allAreSetUp = true;
    for (QJSValueIterator member(definition.object()); member.next();) {
        const QJSValue value = member.value();
        qCDebug(dryxSetupLog) << member.name() << " = " << value.toString();
        // Plain members such as the name or the cell size yield no QObject and are passed over.
        if (auto* item = qobject_cast<DryxItem*>(value.toQObject()))
            allAreSetUp &= adoptItem(*item, member.name());
    }
    return allAreSetUp;
}

bool DryxAgent::adoptItem(DryxItem& item, const QString& name)
{
    // Must come before emplace_back() takes ownership, since an item with two owners would be
    // deleted twice.
    if (item.hasAgent())
        throw IException(QString("The item '%1' already belongs to an agent.").arg(name));
    m_items.emplace_back(&item);
    item.setName(name);
    const bool isSetUp = item.setup(*this);
    qCDebug(dryxSetupLog) << "added item #" << m_items.size() << ", " << item.name();
    // If a definition holds several life cycles, the last one counts.
    if (auto* lifeCycle = qobject_cast<DryxLifeCycle*>(&item))
        m_lifeCycle = lifeCycle;
    return isSetUp;
}

QJSValue DryxAgent::item(const QString& name) const
{
    for (const auto& item : m_items)
        if (item->name() == name)
            return item->thisJSObj();
    // An unknown name is only a warning; the script goes on with null.
    ScriptCall("DryxAgent.item").warn(QString("the agent '%1' has no item '%2'; it is null").arg(m_name, name));
    return QJSValue::NullValue;
}

QString DryxAgent::info() const
{
    const QString rule = "\n=========================\n";
    QString text =
        QString("Agent: %1\nCell-size: %2\nDescription: %3\n").arg(m_name, QString::number(m_cellSize), m_description);
    text += rule;
    for (const auto& item : m_items)
        text += "Item: " + item->name() + rule + item->info() + "\n";
    return text + QString("Variables: %1").arg(variableNames().join(','));
}

void DryxAgent::setOnTreeRemovedFilter(const QJSValue& value)
{
    guarded([&] {
        const int reasons =
            ScriptCall("DryxAgent.onTreeRemovedFilter").wholeNumberAsRead(value, "the sum of reasons", 0);
        // Checked before any listener is registered, so a refused call changes nothing.
        if (m_events.handler(Event::TreeRemoved).isUndefined())
            throw ScriptCallError("set onTreeRemovedFilter: handler onTreeRemoved not available!");
        // Bit n stands for the reason with the enumeration value n: a sum of 5 (binary 101) picks
        // the values 0 and 2. Bits outside the loop's range register nothing. Listeners are not
        // withdrawn when a smaller sum is set later.
        for (int reason = RemovedDeath; reason <= RemovedCutDown; ++reason)
            if (reasons & (1 << reason))
                m_host->addTreeRemovalListener(TreeRemovalType(reason), *this);
        m_onTreeRemovedFilter = reasons;
    });
}

void DryxAgent::notifyTreeRemoved(const Tree& tree, TreeRemovalType reason)
{
    try {
        // cellAt() gives null for a tree that stands where the agent has no cell, and the null is
        // passed on.
        m_events.runWith(Event::TreeRemoved, [&](const QJSValue& handler, const QJSValue& thisObject) {
            return m_scriptCaller.callWithRemovedTree(handler, cellAt(tree.position()), tree, reason, thisObject);
        });
    } catch (IException& error) {
        // The error is caught by reference, so the plain throw below passes on the same object
        // with the agent's name added.
        error.add(QString("in the Dryx agent '%1'").arg(m_name));
        throw;
    }
}

} // namespace DRYX
