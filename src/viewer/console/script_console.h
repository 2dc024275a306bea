#pragma once

#include <QVariantMap>

class MessageLog;
class ModelControl;
namespace Ui {
class MainWindowClass;
}

/// The tabs "Scripting" and "JSExplore": they run the user's JavaScript in the model's engine. Owned by the main
/// window.
class ScriptConsole
{
public:
    ScriptConsole(Ui::MainWindowClass& form, ModelControl& control, MessageLog& log);

    /// Runs code from the editor.
    void executeJS(const QString& code);
    /// Runs the command line and keeps it in the history.
    void executeCommand();
    void recallCommand(int historyIndex);

    void selectScriptFile();
    void reloadScriptFile();

    /// Offers script calls (the keys) with their descriptions (the values) as links.
    void setUIshortcuts(const QVariantMap& shortcuts);
    void executeShortcut(const QString& code);

    /// Lists the object that the user has named, or else all globals.
    void explore();

private:
    Ui::MainWindowClass& m_form;
    ModelControl& m_control;
    MessageLog& m_log;
};
