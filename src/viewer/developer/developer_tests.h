#pragma once

#include <memory>

struct DeveloperSession;
class ModelController;
class QWidget;

/// The routines behind "Execute test", with which developers try single components on the loaded model. Some of them
/// change the model. The main window owns this object, which keeps what a routine leaves for its next call.
class DeveloperTests
{
public:
    DeveloperTests(ModelController& controller, QWidget* window);
    ~DeveloperTests();

    /// Asks for the number of a routine and runs it.
    void pickAndRun();
    /// Does nothing for a number that names no routine. An error is shown in a message box.
    void run(int number);
    /// Drops what the routines have kept. Call it before the model is destroyed.
    void forgetModel();

private:
    std::unique_ptr<DeveloperSession> m_session;
};
