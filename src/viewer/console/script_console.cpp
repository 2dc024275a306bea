/*
 * Connects the scripting widgets of the main window with the script engine. Code from the editor,
 * the command line, a file or a shortcut link is run inside ModelControl::useModel(), and so is
 * the walk of the object explorer. The explorer works in two halves: a script collects the
 * properties as nested arrays, and addEntries() turns these into tree items.
 */
#include "viewer/console/script_console.h"

#include "core/script/script_runner.h"
#include "model/model_controller.h"
#include "scripting/script_global.h"
#include "ui_main_window.h"
#include "viewer/control/model_control.h"
#include "viewer/dialogs.h"
#include "viewer/log/message_log.h"

#include <QDebug>

namespace {

/// Gives the explorer's entries for an object as nested arrays of [name, text, entries]. The walk is a script because
/// reading a property may run model code, which only a running script can guard.
constexpr char listProperties[] = R"((function(root) {
    const maxDepth = 4;
    const builtIn = ['Math', 'JSON', 'undefined', 'NaN', 'Infinity', '__reachedEndOfScript'];
    function textOf(value) {
        try { return String(value); } catch (error) { return String(error); }
    }
    function list(object, depth) {
        const entries = [];
        for (const name of Object.getOwnPropertyNames(object)) {
            let value;
            try { value = object[name]; } catch (error) { value = String(error); }
            if (depth === 0 && (typeof value === 'function' || builtIn.includes(name)))
                continue;
            const descend = value !== null && typeof value === 'object' && depth < maxDepth;
            entries.push([name, textOf(value), descend ? list(value, depth + 1) : []]);
        }
        return entries;
    }
    return root === Object(root) ? list(root, 0) : [];
}))";

// Each entry has exactly the three fields that the script pushes. The new item belongs to its
// parent, and an empty third field ends the recursion.
void addEntries(QTreeWidgetItem* parent, const QVariantList& entries)
{
    for (const QVariant& entry : entries) {
        const QVariantList fields = entry.toList();
        addEntries(new QTreeWidgetItem(parent, {fields[0].toString(), fields[1].toString()}), fields[2].toList());
    }
}

} // namespace

ScriptConsole::ScriptConsole(Ui::MainWindowClass& form, ModelControl& control, MessageLog& log)
    : m_form(form), m_control(control), m_log(log)
{}

void ScriptConsole::executeJS(const QString& code)
{
    // executeCode() logs the error of a failed script itself.
    m_log.forcePane([&] { m_control.useModel([&] { ScriptGlobal::executeCode(code); }); });
}

void ScriptConsole::executeCommand()
{
    const QString command = m_form.scriptCommand->text();
    QComboBox& history = *m_form.scriptCommandHistory;
    // Running a, a and b leaves b and a in the history, as a command equal to the selected entry
    // is not added again. Selecting the new entry is what makes this comparison work the next
    // time.
    if (command != history.currentText()) {
        history.insertItem(0, command);
        history.setCurrentIndex(0);
    }
    m_log.forcePane([&] { qDebug() << "executing" << command; });
    executeJS(command);
}

void ScriptConsole::recallCommand(int historyIndex)
{
    // A combo box reports -1 when nothing is selected.
    if (historyIndex >= 0)
        m_form.scriptCommand->setText(m_form.scriptCommandHistory->itemText(historyIndex));
}

void ScriptConsole::selectScriptFile()
{
    if (!m_control.controller().model())
        return;
    const QString fileName = fileDialog("select a Javascript file:", {}, {});
    if (fileName.isEmpty())
        return;
    // Set before loading, so that reloadScriptFile() can try the same file again after it has been
    // corrected.
    m_form.scriptActiveScriptFile->setText(fileName);
    m_control.useModel([&] {
        ScriptGlobal::loadScriptFile(fileName);
        qDebug() << "loaded Javascript file" << fileName;
    });
}

void ScriptConsole::reloadScriptFile()
{
    // Reads the name from the field at this moment, not from a stored copy of the last file
    // loaded.
    if (m_control.controller().model())
        m_control.useModel([&] { ScriptGlobal::loadScriptFile(m_form.scriptActiveScriptFile->text()); });
    else
        qDebug() << "no model available.";
}

void ScriptConsole::setUIshortcuts(const QVariantMap& shortcuts)
{
    QLabel& label = *m_form.lJSShortcuts;
    if (shortcuts.isEmpty()) {
        label.setText("(no shortcuts defined)");
        return;
    }
    const QString link =
        "<a href =\"%1\"><span style=\" text-decoration: underline; color:#0000ff;\">%1</span></a>: %2<br>";
    QString text = "<html><head/><body><p>Javascript shortcuts<br>";
    // The map is converted because iterating a QMap directly gives just its values. The code is
    // escaped as it serves as both link target and visible text. Both arguments go into one arg()
    // call, so a "%2" within the code is not taken for the place of the description.
    for (const auto& [code, description] : shortcuts.toStdMap())
        text += link.arg(code.toHtmlEscaped(), description.toString());
    label.setText(text + "</body></html>");
    // Makes the links respond to the mouse and the keyboard.
    label.setTextInteractionFlags(Qt::TextBrowserInteraction);
}

void ScriptConsole::executeShortcut(const QString& code)
{
    qDebug() << "executing: " << code;
    // Unlike executeJS(), this writes the result of the code to the log.
    m_control.useModel([&] { qDebug() << ScriptGlobal::executeCode(code); });
}

void ScriptConsole::explore()
{
    if (!m_control.idleModel())
        return;
    // Evaluating the start expression can run model code just as the walk can, so both happen in
    // here.
    m_control.useModel([&] {
        const QString start = m_form.lJSTree->text();
        // At the top level of a script "this" is the global object, whose functions and built-in
        // names the walk leaves out.
        const ScriptResult root = ScriptRunner::evaluate(start.isEmpty() ? "this" : start);
        // Returns before the tree is cleared, so a mistyped name leaves the former listing in
        // place.
        if (root.failed || root.value.isError())
            return;
        // Evaluating the text gives a function, which is then called with the object. It descends
        // from depths 0 to 3, so the tree has at most five levels, and an object that contains
        // itself does not make the walk endless. A root that is a plain number or text gives an
        // empty list.
        const ScriptResult entries = ScriptRunner::call(ScriptRunner::evaluate(listProperties).value, {root.value});
        m_form.JSTree->clear();
        addEntries(m_form.JSTree->invisibleRootItem(), entries.value.toVariant().toList());
        m_form.JSTree->resizeColumnToContents(0);
    });
}
