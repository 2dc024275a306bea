#include "viewer/main_window.h"

#include "core/global_settings.h"
#include "core/helper.h"
#include "core/project_keys.h"
#include "core/stop_signals.h"
#include "output/output_manager.h"
#include "viewer/control/batch_mode.h"
#include "viewer/data/expression_calculator.h"
#include "viewer/dialogs.h"
#include "viewer/user_settings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdlib>

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    // Nobody watches a batch, from the start: a message box would wait for ever.
    const bool batch = isBatchRun(arguments);
    if (batch)
        setUnattended(true);
    completeForm();
    connectModel();
    readSettings(arguments);
    qDebug() << "threadcount: " << QThread::idealThreadCount();

    if (!arguments.contains("noqml"))
        m_map.showLegend();
    if (batch)
        scheduleBatchRun(arguments);
    watchStopSignals();
}

MainWindow::~MainWindow()
{
    m_developerTests.forgetModel();
    if (StopSignals::received() && !m_batchMode && m_controller.canDestroy()) // a batch has said it already
        qWarning().noquote() << m_controller.signalStopReport();
    m_controller.destroy(); // while the viewer is still there to withdraw layers from
    setUnattended(false);
}

/// What Qt Designer cannot express.
void MainWindow::completeForm()
{
    for (QDockWidget* dock : {m_form.dockEditor, m_form.dockLogviewer, m_form.dockWidget, m_form.dockModelDrill})
        m_form.menuView->addAction(dock->toggleViewAction());
    m_form.pbResults->setMenu(m_form.menuOutput_menu);

    auto* logLevels = new QActionGroup(this);
    const QList<QAction*> levels = m_form.menuLog_Level->actions();
    for (int level = 0; level < levels.size(); ++level) {
        levels[level]->setProperty("logLevel", level);
        logLevels->addAction(levels[level]);
    }
    // A project sets the level too, so the menu looks each time it opens.
    connect(m_form.menuLog_Level, &QMenu::aboutToShow, this, &MainWindow::showLogLevel);
    showLogLevel();

    m_form.iniEdit->hide();
    m_form.editStack->setCurrentWidget(m_form.editStackMain);
    m_form.editStack->setTabEnabled(m_form.editStack->indexOf(m_form.editOtherFunctions), false);

    // The docks at the sides need the full height more than the log needs the full width.
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    resizeDocks({m_form.dockLogviewer}, {height() / 5}, Qt::Vertical);
    resizeDocks({m_form.dockWidget, m_form.dockModelDrill}, {2 * height() / 3, height() / 3}, Qt::Vertical);
}

void MainWindow::setLogLevel()
{
    GlobalSettings::setLogLevel(sender()->property("logLevel").toInt());
    showLogLevel();
}

void MainWindow::showLogLevel()
{
    for (QAction* level : m_form.menuLog_Level->actions())
        level->setChecked(level->property("logLevel").toInt() == GlobalSettings::logLevel());
}

void MainWindow::connectModel()
{
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setModelController(&m_controller);
    hub.resetScriptEngine(); // for the console, until a model brings its own
    m_controller.connectSignals();

    connect(&m_control, &ModelControl::aboutToCreate, this, [this] { m_project.updateRecentFileList(); });
    connect(&m_control, &ModelControl::modelCreated, this,
            [this] { UserSettings::writeLastProjectFile(m_project.keptProjectFile()); });
    connect(&m_control, &ModelControl::aboutToDestroy, this, [this] { m_developerTests.forgetModel(); });
}

void MainWindow::readSettings(const QStringList& arguments)
{
    const UserSettings settings = UserSettings::read();
    restoreGeometry(settings.geometry);
    restoreState(settings.windowState);
    restoreState(Helper::loadFile("gui.txt")); // a layout in the working directory goes before the stored one
    m_form.scriptCommandHistory->addItems(settings.commandHistory);
    m_form.scriptCode->setPlainText(settings.editorText);
    m_project.setRecentFiles(settings.recentFiles);
    m_project.chooseAtStart(arguments, settings.lastProjectFile);
}

void MainWindow::writeSettings() const
{
    UserSettings settings;
    settings.geometry = saveGeometry();
    settings.windowState = saveState();
    for (int i = 0; i < m_form.scriptCommandHistory->count(); ++i)
        settings.commandHistory << m_form.scriptCommandHistory->itemText(i);
    settings.lastProjectFile = m_project.keptProjectFile();
    settings.recentFiles = m_project.recentFiles();
    settings.editorText = m_form.scriptCode->toPlainText();
    settings.write();
}

void MainWindow::scheduleBatchRun(const QStringList& arguments)
{
    constexpr int delay = 3000; // ms
    m_batchMode = true;
    QTimer::singleShot(delay, this, [this, years = arguments.value(arguments.size() - 2)] {
        // As in zarvoc, a log that lost messages leaves the account of the run incomplete.
        automaticRun(*this, m_control, m_project.projectFile(), years,
                     [this](int exitCode) { m_exitCode = m_log.hasLostMessages() ? EXIT_FAILURE : exitCode; });
    });
}

void MainWindow::watchStopSignals()
{
    const int descriptor = StopSignals::arrivalDescriptor();
    if (descriptor < 0)
        return;
    auto* arrival = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(arrival, &QSocketNotifier::activated, this, [this, arrival] {
        arrival->setEnabled(false); // only the first signal stops; a second one ends the process at once
        if (m_batchMode)
            return;
        m_exitCode = StopSignals::exitCode(StopSignals::received());
        close(); // a run stops after the year under way
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A run would go on unseen. That of a batch does: cut short, it would be logged as finished.
    if (!m_batchMode)
        m_control.stop();
    writeSettings();
    event->accept();
}

/// Says what a run would say of the elements that are not known keys; the tables that scripts and agents define are
/// known once a model has been created.
void MainWindow::on_checkXMLFile_clicked()
{
    const OutputManager& outputs = GlobalSettings::instance().outputManager();
    checkProjectFileKeys(m_project.projectFile(), [&](const QString& table) { return outputs.find(table) != nullptr; });
}

void MainWindow::on_actionEdit_XML_settings_triggered()
{
    m_form.editStack->setCurrentWidget(m_form.editStackMain);
    m_map.repaint();
}

void MainWindow::on_actionExit_triggered()
{
    if (question("Do you really want to quit?", this))
        close();
}

void MainWindow::on_pbCalculateExpression_clicked()
{
    const QString expression = m_form.expressionText->text();
    if (expression == "test") {
        on_actionTest_triggered();
    } else if (const Model* model = m_control.idleModel()) {
        logTreeStatistics(*model, expression, m_form.expressionFilter->text());
        rememberExpression(*m_form.expressionHistory, expression);
    }
}

void MainWindow::on_actionTest_triggered()
{
    m_control.useModel([this] { m_developerTests.pickAndRun(); });
    m_map.repaint();
}
