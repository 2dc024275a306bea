// "Globals": switching the outputs on and off.

#include "scripting/script_global.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_arguments.h"
#include "core/script/script_guard.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/unit/resource_unit.h"
#include "output/output.h"
#include "output/output_manager.h"
#include "scripting/script_support.h"

#include <QDebug>
#include <QSet>

namespace {

// Decides in startOutput and stopOutput whether a name means a debug output or a table of the
// output manager.
const QLatin1String debugPrefix("debug_");

// Gives true even without a controller; then only the message is written.
bool switchDynamicOutput(bool on)
{
    if (ModelController* controller = GlobalSettings::instance().controller())
        controller->setDynamicOutputEnabled(on);
    qDebug() << (on ? "started dynamic debug output" : "stopped dynamic debug output.");
    return true;
}

bool switchDebugOutput(const QString& name, bool on)
{
    // Has to come before the lookup, because this output is switched at the controller and not by
    // a flag.
    if (name == "debug_dynamic")
        return switchDynamicOutput(on);
    // The prefix is cut off before the lookup, so "debug_abc" is looked up as "abc". An id of 0
    // means that the name is unknown.
    const int flag = GlobalSettings::debugOutputId(name.mid(debugPrefix.size()));
    if (flag == 0) {
        qWarning() << (on ? "cannot start debug output" : "cannot stop debug output") << name
                   << "because this is not a valid name.";
        return false;
    }
    GlobalSettings::instance().setDebugOutput(flag, on);
    return true;
}

Output* findOutput(const QString& operation, const QString& tableName)
{
    Output* output = GlobalSettings::instance().outputManager().find(tableName);
    if (!output)
        qWarning() << QString("%1: Output '%2' is not a valid output.").arg(operation, tableName);
    return output;
}

// Opens first and enables afterwards, so a table that fails to open is not switched on by this
// call.
bool startTable(const QString& tableName)
{
    Output* output = findOutput("startOutput", tableName);
    // Without a landscape the output database is still that of an earlier run, whose table must not be replaced.
    if (!output || !landscapeFor("startOutput"))
        return false;
    try {
        // A failure ends here as a warning and the result false, so the script goes on; close()
        // gives up what was opened up to then.
        output->open();
    } catch (const IException& error) {
        output->close();
        qWarning().noquote() << error.message();
        return false;
    }
    output->setEnabled(true);
    qDebug() << "started output" << tableName;
    return true;
}

/// The table stays open, so that it goes on where it stopped when it is started again.
bool stopTable(const QString& tableName)
{
    Output* output = findOutput("stopOutput", tableName);
    if (!output)
        return false;
    output->setEnabled(false);
    qDebug() << "stopped output" << tableName;
    return true;
}

} // namespace

// Debug outputs can be switched on without a landscape, while tables need one.
bool ScriptGlobal::startOutput(const QString& table_name)
{
    return guarded([&] {
        return table_name.startsWith(debugPrefix) ? switchDebugOutput(table_name, true) : startTable(table_name);
    });
}

// Unlike starting, stopping a table does not ask for a landscape.
bool ScriptGlobal::stopOutput(const QString& table_name)
{
    return guarded([&] {
        return table_name.startsWith(debugPrefix) ? switchDebugOutput(table_name, false) : stopTable(table_name);
    });
}

void ScriptGlobal::debugOutputFilter(const QJSValue& ru_indices)
{
    // The elements are read before the guard is entered, because their getters are script code.
    const std::vector<std::pair<QString, QJSValue>> elements = elementsOf(ru_indices);
    guarded([&] {
        const Model* model = GlobalSettings::instance().model();
        // Without a model the call ends before the argument is checked, so even a value that is no
        // array passes without a message.
        if (!model)
            return;
        const ScriptCall call("Globals.debugOutputFilter");
        if (!ru_indices.isArray())
            call.refuse("the list of resource units", ScriptCall::describe(ru_indices),
                        "an array of resource unit indices");
        // Indices count from 0: with 10 units, 0 to 9 are accepted.
        const int unitCount = int(model->units().size());
        // The set is filled completely before the first unit is changed. An index given twice
        // counts once.
        QSet<int> chosen;
        for (const auto& [position, index] : elements)
            chosen.insert(call.wholeNumber(index, "the index of a resource unit", 0, unitCount - 1));
        int enabledCount = 0;
        for (ResourceUnit* unit : model->units()) {
            // An empty list chooses all units. With [2, 5] the units 2 and 5 are switched on and
            // the others are switched off, whatever an earlier call had chosen.
            unit->setCreateDebugOutput(chosen.isEmpty() || chosen.contains(unit->index()));
            // The state is read back from the unit and counts as 0 or 1.
            enabledCount += unit->createDebugOutput();
        }
        qDebug() << "debugOutputFilter: debug output enabled for" << enabledCount << "RUs";
    });
}

// False means that there is no controller and nothing was written.
bool ScriptGlobal::saveDebugOutputs(bool do_clear)
{
    return guarded([&] {
        ModelController* controller = GlobalSettings::instance().controller();
        if (!controller)
            return false;
        // The message and the result true come after the writing, so they are not reached if it
        // throws.
        writingForScript("Globals.saveDebugOutputs", [&] { controller->saveDebugOutputJs(do_clear); });
        qDebug() << "saved debug outputs.... clear:" << int(do_clear);
        return true;
    });
}
