// zarvo, the desktop viewer.

#include "core/stop_signals.h"
#include "viewer/control/batch_mode.h"
#include "viewer/main_window.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    const QApplication application(argc, argv);
    std::setlocale(LC_ALL, "C"); // QApplication has just set the user's
    const QStringList arguments = QApplication::arguments();
    // Before the signals are taken over, so that what a signal has the program say reaches a batch's log as well.
    if (isBatchRun(arguments))
        beginBatchLog();
    StopSignals::install();
    MainWindow window(arguments);
    window.show();
    const int exitCode = QApplication::exec();
    return exitCode != 0 ? exitCode : window.exitCode();
}
