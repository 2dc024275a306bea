#pragma once

#include <QObject>
#include <QStringList>

/// One run of the console program, from the command line "project.xml years key=value ..." to the exit code.
class ConsoleShell : public QObject
{
    Q_OBJECT

public slots:
    /// Carries out the command line and ends the event loop, with the code 1 after any failure, and that of the signal
    /// after a stop that SIGINT or SIGTERM asked for.
    void run();
    /// Shows the progress; `year` is the next one to be simulated.
    void runYear(int year);

private:
    // Each tells whether it succeeded.
    bool runCommandLine(const QStringList& arguments);
    bool runProject(const QString& projectFile, int years);
    bool setupLogging();

    /// Sets the keys of the key=value arguments; raises IException for one that the project file cannot take.
    void overrideSettings() const;
    /// Runs the values of all parameters whose key is `trigger`.
    void runJavascript(const QString& trigger) const;
    /// Whether a stop signal has arrived; if so, the console tells what the tables hold.
    bool stoppedBySignal();

    int m_stopSignal = 0; ///< the signal that stopped the run, if one did

    QStringList m_parameters; ///< the key=value arguments
};
