#pragma once

#include "core/script/script_errors.h"

#include <QObject>

#include <functional>
#include <optional>

class MessageLog;
class Model;
class ModelController;
class QLabel;
namespace Ui {
class MainWindowClass;
}

/// Carries out the tool bar's actions on the model, and keeps them, the status label and the progress bar in step with
/// it. Owned by the main window.
///
/// A run is a call on the interface thread that lets events through after each year, so Pause and Stop arrive while
/// that call is still on the stack.
class ModelControl : public QObject
{
    Q_OBJECT

public:
    ModelControl(Ui::MainWindowClass& form, ModelController& controller, MessageLog& log);

    ModelController& controller() const { return m_controller; }
    /// The model if it is set up and between two years, else null.
    Model* idleModel() const;

    /// Builds the model of the project file that the form names. False when that has failed.
    bool createModel();
    void destroyModel();
    void reload();

    /// Asks for a number of years and runs them.
    void askAndRun();
    void runYears(int years);
    void runOneYear();
    void pauseOrContinue();
    void stop();

    /// Carries out something during which the model must not be replaced or started, although events may be processed.
    /// An IException is shown to the user. In the middle of a year or of another such action it is refused.
    void useModel(const std::function<void()>& action);
    void checkModelState();

signals:
    void aboutToCreate();
    void modelCreated();
    void aboutToDestroy();
    void modelDestroyed();
    /// Trees may have grown, moved or gone.
    void forestChanged();
    /// A run is over or a creation has failed, and the user has been told. `errorMessage` is empty after success.
    void ended(QString errorMessage);

private:
    bool isInUse() const;
    bool canStartRun() const;
    /// True, with a line in the log, when the model is in the middle of something that has let events through.
    bool refuseWhileOccupied() const;

    void prepareCreatedModel();
    void listSpecies();
    void showScriptFile();
    /// Calls the controller, with the status label following its progress.
    void drive(const std::function<void()>& operation);

    void yearSimulated(int year);
    void updateLabel();
    void modelFinished(const QString& errorMessage);
    /// False when there is none.
    bool reportPendingError();
    /// The years as the console counts them: the current one is the next to be simulated.
    int lastSimulatedYear() const;
    int lastYearOfRun() const;
    void conclude(const QString& errorMessage);
    /// Logs how many script errors the run met, and gives the first of these lines; empty when it met none.
    QString reportScriptErrorsOfRun() const;

    Ui::MainWindowClass& m_form;
    ModelController& m_controller;
    MessageLog& m_log;
    QLabel* m_status;
    int m_uses = 0; ///< calls of useModel() on the stack
    bool m_driving = false;
    std::optional<QString> m_pendingError; ///< waits until the failed call has returned
    ScriptErrors::Counts m_scriptErrorsAtRunStart;
    int m_firstYearOfRun = 1;     ///< of the run under way, or of the last one
    bool m_stopRequested = false; ///< by Stop, in the run under way
};
