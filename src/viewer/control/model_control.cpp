/*
 * Carries out creation, runs and destruction through the controller and keeps the actions, the
 * status label and the progress bar in step. The work on the model passes through useModel(),
 * which counts the calls on the stack so that events handled meanwhile cannot replace the model
 * under it. drive() adds a label timer and turns an IException into a pending error, which is
 * reported only after the call has returned. Ends of runs and failed creations meet in conclude(),
 * which settles the status and then emits ended().
 */
#include "viewer/control/model_control.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/script/script_errors.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/species/species.h"
#include "scripting/management.h"
#include "ui_main_window.h"
#include "viewer/dialogs.h"
#include "viewer/log/message_log.h"

#include <QDebug>
#include <QInputDialog>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr char noModelText[] = "no model created.";
constexpr char pausedText[] = "Model execution paused...";

} // namespace

ModelControl::ModelControl(Ui::MainWindowClass& form, ModelController& controller, MessageLog& log)
    : m_form(form), m_controller(controller), m_log(log), m_status(new QLabel(noModelText))
{
    m_status->setObjectName("statusLabel");
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // its text changes all the time
    // The status bar becomes the label's parent and deletes it.
    m_form.statusBar->addWidget(m_status, 3);
    m_form.statusBar->addPermanentWidget(m_form.modelRunProgress, 1);
    m_form.modelRunProgress->setValue(0);

    connect(&controller, &ModelController::year, this, &ModelControl::yearSimulated);
    connect(&controller, &ModelController::finished, this, &ModelControl::modelFinished);
    connect(&controller, &ModelController::stateChanged, this, &ModelControl::checkModelState);
    checkModelState();
}

Model* ModelControl::idleModel() const
{
    return m_controller.canRun() && !m_controller.isBusy() ? m_controller.model() : nullptr;
}

bool ModelControl::createModel()
{
    // Also false, without a message, when the controller cannot create or the model is in use.
    if (!m_controller.canCreate() || isInUse())
        return false;
    emit aboutToCreate();
    m_controller.setFileName(m_form.initFileName->text());
    if (m_controller.hasError()) {
        conclude(m_controller.lastError()); // the controller has shown it
        return false;
    }
    m_status->setText("Creating model...");
    // Paints the text at once, because the creation is about to occupy this thread.
    m_form.statusBar->repaint();
    m_log.setupFileLogging();

    // The preparation is part of the driven call, so an exception in it counts as a failed
    // creation too.
    drive([this] {
        m_controller.create();
        if (m_controller.canRun())
            prepareCreatedModel();
    });
    // A model whose creation failed is removed before the error is shown. This has to wait until
    // drive() has returned, as destroyModel() does nothing while the model is in use. Reporting
    // afterwards also lets "Error!" replace the text that destroyModel() leaves.
    if (m_pendingError)
        destroyModel();
    return !reportPendingError();
}

void ModelControl::prepareCreatedModel()
{
    GlobalSettings& hub = GlobalSettings::instance();
    const ProjectXml& settings = hub.settings();
    m_controller.setupDynamicOutput(settings.value("output.dynamic.columns"));
    m_controller.setDynamicOutputEnabled(settings.valueBool("output.dynamic.enabled", false));
    hub.setDebugFlags(settings.valueInt("system.settings.debugOutput", 0));

    m_form.modelRunProgress->setValue(0);
    listSpecies();
    showScriptFile();
    m_status->setText("Model created. Ready to run.");
    // Comes last, so that listeners find the outputs, the debug flags and the species list set up.
    emit modelCreated();
}

void ModelControl::listSpecies()
{
    QComboBox& box = *m_form.speciesFilterBox;
    box.clear();
    // Stands for no filter and carries an empty id. applyViewOptions() selects it by index 0, so
    // it must stay the first entry.
    box.addItem("<all species>", QString());
    if (!m_controller.model()->speciesSet())
        return;
    for (const Species* species : m_controller.availableSpecies())
        box.addItem(species->name(), species->id());
}

void ModelControl::showScriptFile()
{
    // The script loaded last takes precedence over the management's own file. With neither, the
    // field keeps its text.
    if (!m_controller.lastScriptFile().isEmpty())
        m_form.scriptActiveScriptFile->setText(m_controller.lastScriptFile());
    else if (const Management* management = m_controller.model()->management())
        m_form.scriptActiveScriptFile->setText(management->scriptFile());
}

void ModelControl::destroyModel()
{
    if (!m_controller.canDestroy() || isInUse())
        return;
    // Listeners can still reach the model at this signal; at modelDestroyed() it is gone.
    emit aboutToDestroy();
    useModel([this] { m_controller.destroy(); });
    m_status->setText(noModelText);
    m_form.modelRunProgress->setValue(0);
    emit modelDestroyed();
}

void ModelControl::reload()
{
    // Checked here as well, because destroyModel() does not tell whether it refused. The file name
    // is read from the form again, so a reload builds the project that stands there now.
    if (!m_controller.canDestroy() || isInUse())
        return;
    destroyModel();
    createModel();
}

void ModelControl::askAndRun()
{
    constexpr int defaultYears = 10;
    constexpr int maxYears = 100000;
    constexpr int step = 10;
    if (!canStartRun())
        return;
    const QString label = QString("How many years to run?\nCurrent year: %1.").arg(m_controller.currentYear());
    bool accepted = false;
    const int years =
        QInputDialog::getInt(m_form.centralWidget, "input value", label, defaultYears, 0, maxYears, step, &accepted);
    if (!accepted)
        return;
    // The dialog has let events through, so runYears() checks once more whether a run can start.
    runYears(years);
    // runYears() does not call this script function itself. Going through useModel() marks the
    // model as in use and shows an IException to the user.
    useModel([] {
        const ScriptErrors::Stage stage("end of the run");
        GlobalSettings::instance().executeJSFunction("onFinish");
    });
}

void ModelControl::runYears(int years)
{
    if (!canStartRun())
        return;
    m_firstYearOfRun = m_controller.currentYear();
    // A stop of an earlier run must not colour the closing message of this one.
    m_stopRequested = false;
    m_form.modelRunProgress->setMaximum(std::max(years, 1)); // 0 would mean a bar that never rests
    m_form.modelRunProgress->setValue(0);
    // A pause and Continue are part of this run.
    m_scriptErrorsAtRunStart = ScriptErrors::counts();
    emit forestChanged();
    // The controller takes the year to stop at, not a number of years: 10 years from year 1 give
    // 11, and year 10 is the last one simulated.
    drive([&] { m_controller.run(m_firstYearOfRun + years); });
    reportPendingError();
}

void ModelControl::runOneYear()
{
    if (!canStartRun())
        return;
    bool failed = false;
    m_scriptErrorsAtRunStart = ScriptErrors::counts();
    drive([&] {
        // True means failure. The outputs are committed either way. An error of that commit is
        // reported only if the year itself went well, and is otherwise just logged.
        failed = m_controller.runYear();
        if (const auto commitError = Model::commitOutputs(Model::CommitPoint::yearEnd).error; commitError && !failed)
            m_pendingError = commitError;
        else if (commitError) // the year's own failure is the one reported
            qWarning().noquote() << *commitError;
    });
    // Emitted after a failure too, since the year may have changed part of the forest.
    emit forestChanged();

    if (reportPendingError())
        return;
    if (failed)
        conclude(m_controller.lastError()); // the controller has shown it
    else
        m_status->setText(QString("Simulated a single year. year %1. %2")
                              .arg(lastSimulatedYear())
                              .arg(reportScriptErrorsOfRun())
                              .trimmed());
}

void ModelControl::pauseOrContinue()
{
    // Continuing a pause that the run has already noticed needs a free model. This is checked
    // before pause() is called, because a refusal inside drive() would come after the controller
    // had left the pause.
    if (!m_controller.isRunning() || (m_controller.isPaused() && !m_driving && refuseWhileOccupied()))
        return;
    // True when the run is now paused, false when it is to go on.
    if (m_controller.pause()) {
        m_status->setText(pausedText);
    } else if (!m_driving) { // else the run has not yet noticed the pause, and simply goes on
        drive([this] { m_controller.continueRun(); });
        reportPendingError();
    }
}

void ModelControl::stop()
{
    if (!m_controller.isRunning())
        return;
    // The run ends now, or after the year under way; either way the end of the run says it.
    m_stopRequested = true;
    // The flag is set first, since the run may end within this call and conclude() reads the flag.
    m_controller.cancel();
}

void ModelControl::useModel(const std::function<void()>& action)
{
    if (refuseWhileOccupied())
        return;
    {
        // The count is restored even if the action throws. The inner block ends before the last
        // checkModelState(), which would otherwise still see the model in use and leave the
        // actions disabled.
        const QScopedValueRollback inUse(m_uses, m_uses + 1);
        checkModelState();
        showingErrors(action);
    }
    checkModelState();
}

void ModelControl::drive(const std::function<void()>& operation)
{
    constexpr int labelInterval = 100; // ms
    // Ticks only when the operation lets events through, and stops when this function returns.
    QTimer labelTimer;
    connect(&labelTimer, &QTimer::timeout, this, &ModelControl::updateLabel);
    labelTimer.start(labelInterval);

    // Callers must have checked that the model is free. Once this is set, refuseWhileOccupied()
    // tolerates one use on the stack, so it would let a foreign one pass.
    const QScopedValueRollback driving(m_driving, true);
    useModel([&] {
        try {
            operation();
        } catch (const IException& error) {
            // Caught here, before useModel() can show it, so that the message waits until the call
            // is off the stack.
            m_pendingError = error.message();
        }
    });
}

bool ModelControl::isInUse() const
{
    // Stricter than refuseWhileOccupied(): a run counts here even between two years or while
    // paused. It therefore bars a new model or another run, while a click on the map may still use
    // the model.
    return m_uses > 0 || m_controller.isBusy() || m_controller.isRunning();
}

bool ModelControl::refuseWhileOccupied() const
{
    // A run is one use, but between two of its years the model is free.
    const bool occupied = m_controller.isBusy() || m_uses > (m_driving ? 1 : 0);
    if (occupied)
        qWarning() << "The model is busy. Please try again in a moment.";
    return occupied;
}

bool ModelControl::canStartRun() const
{
    return m_controller.canRun() && !isInUse();
}

void ModelControl::checkModelState()
{
    m_form.actionModelCreate->setEnabled(m_controller.canCreate() && !isInUse());
    m_form.actionModelDestroy->setEnabled(m_controller.canDestroy() && !isInUse());
    m_form.actionReload->setEnabled(m_controller.canDestroy() && !isInUse());
    m_form.actionModelRun->setEnabled(canStartRun());
    m_form.actionRun_one_year->setEnabled(canStartRun());
    m_form.actionStop->setEnabled(m_controller.isRunning());
    m_form.actionPause->setEnabled(m_controller.isRunning());
    m_form.actionPause->setText(m_controller.isPaused() ? "Continue" : "Pause");
    m_log.dumpMessages();
}

void ModelControl::yearSimulated(int year)
{
    checkModelState();
    // The signal gives the next year to simulate. In a run of 10 years from year 1, the first
    // signal brings 2: the bar goes to 1 and the text names year 1 of 10.
    m_form.modelRunProgress->setValue(year - m_firstYearOfRun);
    const QString progress =
        QString("Running.... year %1 of %2. %3").arg(year - 1).arg(lastYearOfRun()).arg(m_controller.timeString());
    // When Pause was pressed during the year, its end must not overwrite the paused text.
    m_status->setText(m_controller.isPaused() ? QString(pausedText) : progress);
    emit forestChanged();
}

void ModelControl::updateLabel()
{
    const Model* model = m_controller.model();
    // Without a model yet, or in a pause, the text set before stays.
    if (!model || m_controller.isPaused())
        return;
    // Between two years the label keeps naming the year that has been simulated.
    if (m_controller.isRunning() && m_controller.isBusy())
        m_status->setText(QString("Running.... year %1 of %2 [%3] %4")
                              .arg(m_controller.currentYear())
                              .arg(lastYearOfRun())
                              .arg(model->activity(), m_controller.timeString()));
    else if (m_controller.isCreating())
        m_status->setText(QString("Creating model - %1").arg(model->activity()));
}

void ModelControl::modelFinished(const QString& errorMessage)
{
    if (errorMessage.isEmpty()) {
        // The controller may hold an error that came without a message here. It goes straight to
        // conclude(), with no message box.
        conclude(m_controller.hasError() ? m_controller.lastError() : QString());
        return;
    }
    // The first error is kept, as a later one may only follow from it.
    if (!m_pendingError)
        m_pendingError = errorMessage;
    // Inside drive() the report is left to drive()'s caller, once the call has returned.
    if (!m_driving)
        reportPendingError();
}

bool ModelControl::reportPendingError()
{
    // Taken out before the message is shown, so that events handled meanwhile cannot report it a
    // second time.
    const std::optional<QString> error = std::exchange(m_pendingError, std::nullopt);
    if (error) {
        m_status->setText("Error!");
        showInformation(*error, m_form.centralWidget);
        conclude(*error);
    }
    return error.has_value();
}

void ModelControl::conclude(const QString& errorMessage)
{
    // Cleared after an error as well, so that the request ends with its run.
    const bool stopped = std::exchange(m_stopRequested, false);
    if (errorMessage.isEmpty()) {
        qDebug() << "Finished!";
        // If the run was stopped while year 7 was under way, the current year is 8 by now and the
        // text names year 7.
        const QString end = stopped ? QString("Model stopped after year %1.").arg(lastSimulatedYear()) : "Finished!!";
        m_status->setText(QString("%1 %2").arg(end, reportScriptErrorsOfRun()).trimmed());
    } else {
        qDebug().noquote() << "Error:" << errorMessage;
        m_status->setText("Error!");
    }
    // Called from within a run, this still finds the model in use; useModel() enables the actions
    // again when it returns. The signal comes last, so listeners find the status and the actions
    // settled.
    checkModelState();
    emit ended(errorMessage);
}

int ModelControl::lastSimulatedYear() const
{
    return m_controller.currentYear() - 1;
}

int ModelControl::lastYearOfRun() const
{
    return m_controller.stopYear() - 1;
}

QString ModelControl::reportScriptErrorsOfRun() const
{
    // The years went on after these errors, but not as the project meant them to. A batch run says so itself once the
    // model is gone, of all that the model met.
    const QStringList lines = ScriptErrors::summary(m_scriptErrorsAtRunStart);
    if (!runsUnattended())
        for (const QString& line : lines)
            qCritical().noquote() << line;
    // Gives an empty string when there are no lines; the callers trim the space that it leaves in
    // their text.
    return lines.value(0);
}
