#pragma once

#include "core/debug_timer.h"
#include "core/global_settings.h"
#include "model/model_controller.h"
#include "ui_main_window.h"
#include "viewer/about_dialog.h"
#include "viewer/control/model_control.h"
#include "viewer/control/project_chooser.h"
#include "viewer/data/exports.h"
#include "viewer/developer/developer_tests.h"
#include "viewer/log/log_pane.h"
#include "viewer/viewer_services.h"

#include <QMainWindow>

/// The viewer's one window. It owns the form, the model's controller and the small classes that do the work, and leads
/// each action and button of the form to one of them. Qt connects a slot "on_<object>_<signal>" by its name.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// `arguments` is the command line: zarvo [noqml] [run <years>] [<project file>]
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindowClass& form() { return m_form; }
    ModelControl& modelControl() { return m_control; }
    MapControl& map() { return m_map; }
    /// What the process ends with: 1 after a failed batch run, 130 or 143 after a stop that SIGINT or SIGTERM asked
    /// for.
    int exitCode() const { return m_exitCode; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    // The project.
    void on_actionOpen_triggered() { m_project.browse(nullptr); }
    void on_openFile_clicked() { m_project.browse(this); }
    void on_checkXMLFile_clicked();
    void on_actionEdit_XML_settings_triggered();
    void on_actionExit_triggered();

    // The model.
    void on_actionModelCreate_triggered() { m_control.createModel(); }
    void on_actionModelDestroy_triggered() { m_control.destroyModel(); }
    void on_actionReload_triggered() { m_control.reload(); }
    void on_actionRun_one_year_triggered() { m_control.runOneYear(); }
    void on_actionModelRun_triggered() { m_control.askAndRun(); }
    void on_actionPause_triggered() { m_control.pauseOrContinue(); }
    void on_actionStop_triggered() { m_control.stop(); }

    // The map.
    void on_actionRepaint_triggered() { m_map.repaint(); }
    void on_actionShow_full_extent_triggered() { m_map.showFullExtent(); }
    void on_pbReloadQml_clicked() { m_map.reloadLegend(); }
    void on_pbSetAsDebug_clicked() { m_map.debugSelectedTree(); }

    // The log.
    void on_actionShow_Debug_Messages_triggered(bool checked) { m_log.setShowDebugMessages(checked); }
    void on_actionDebug_triggered() { setLogLevel(); }
    void on_actionInfo_triggered() { setLogLevel(); }
    void on_actionWarning_triggered() { setLogLevel(); }
    void on_actionError_triggered() { setLogLevel(); }
    void on_pbFilterExecute_clicked() { m_logPane.filter(m_form.logFilterExpression->text()); }
    void on_pbLogFilterClear_clicked() { m_logPane.clearFilter(); }
    void on_pbLogClearText_clicked() { m_logPane.clear(); }
    void on_pbLogToClipboard_clicked() { copyText(m_form.logOutput->toPlainText()); }

    // Scripts and formulas.
    void on_scriptCode_executeJS(const QString& code) { m_console.executeJS(code); }
    void on_scriptCommand_returnPressed() { m_console.executeCommand(); }
    void on_scriptCommandHistory_currentIndexChanged(int index) { m_console.recallCommand(index); }
    void on_selectJavaScript_clicked() { m_console.selectScriptFile(); }
    void on_reloadJavaScript_clicked() { m_console.reloadScriptFile(); }
    void on_lJSShortcuts_linkActivated(const QString& link) { m_console.executeShortcut(link); }
    void on_pbLoadTree_clicked() { m_console.explore(); }
    void on_pbCalculateExpression_clicked();

    // The menu "Misc".
    void on_actionTreelist_triggered() { copyTreeList(m_control.idleModel()); }
    void on_actionFON_grid_triggered() { copyLightGrid(m_control.idleModel()); }
    void on_actionOutput_table_description_triggered() { copyOutputDescription(); }
    void on_actionTimers_triggered() { m_log.forcePane(DebugTimer::printAllTimers); }
    void on_actionImageToClipboard_triggered() { copyScreenshot(m_map.screenshot()); }
    void on_actionSave_regeneration_grid_triggered() { saveRegenerationGrid(m_map.regenerationGrid()); }
    void on_actionTest_triggered();

    // The menu "Debug Data".
    void on_actionSelect_Data_Types_triggered() { selectDebugDataTypes(this); }
    void on_actionClearDebugOutput_triggered() { GlobalSettings::instance().clearDebugLists(); }
    void on_actionTree_NPP_triggered() { copyDebugData(DebugTreeNpp); }
    void on_actionTree_Partition_triggered() { copyDebugData(DebugTreePartition); }
    void on_actionTree_Growth_triggered() { copyDebugData(DebugTreeGrowth); }
    void on_actionWater_Output_triggered() { copyDebugData(DebugWaterCycle); }
    void on_actionDaily_responses_Output_triggered() { copyDebugData(DebugDailyResponses); }
    void on_action_debugEstablishment_triggered() { copyDebugData(DebugEstablishment); }
    void on_action_debugSapling_triggered() { copyDebugData(DebugSaplingGrowth); }
    void on_actionSnag_Dynamics_triggered() { copyDebugData(DebugCarbonCycle); }
    void on_actionPerformance_triggered() { copyDebugData(DebugPerformance); }
    void on_actionDynamic_Output_triggered() { copyDynamicOutput(m_controller); }

    // The menu "Help".
    void on_actionOnline_ressources_triggered() { openDocumentation(); }
    void on_actionAbout_triggered() { AboutDialog(this).exec(); }

private:
    /// Builds the widgets before the members that refer to them.
    struct Form : Ui::MainWindowClass
    {
        explicit Form(QMainWindow* window) { setupUi(window); }
    };

    void completeForm();
    /// Sets the level of the Log Level action that sent the signal.
    void setLogLevel();
    /// Checks exactly the Log Level action of the level that is set.
    void showLogLevel();
    void connectModel();
    void readSettings(const QStringList& arguments);
    void writeSettings() const;
    void scheduleBatchRun(const QStringList& arguments);
    /// Lets the first SIGINT or SIGTERM close the window, as Exit does without asking. A batch ends by itself.
    void watchStopSignals();

    Form m_form{this};
    LogPane m_logPane{*m_form.logOutput, *m_form.pbLogFilterClear};
    MessageLog m_log{m_logPane};
    ModelController m_controller;
    ProjectChooser m_project{m_form};
    ModelControl m_control{m_form, m_controller, m_log};
    MapControl m_map{m_form, m_control};
    ScriptConsole m_console{m_form, m_control, m_log};
    DeveloperTests m_developerTests{m_controller, this};
    ViewerServices m_services{*this, m_log, m_map, m_console};
    bool m_batchMode = false;
    int m_exitCode = 0;
};
