// zarvo, the desktop viewer.

#include "core/stop_signals.h"
#include "viewer/main_window.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    const QApplication application(argc, argv);
    std::setlocale(LC_ALL, "C"); // QApplication has just set the user's
    StopSignals::install();
    MainWindow window(QApplication::arguments());
    window.show();
    const int exitCode = QApplication::exec();
    return exitCode != 0 ? exitCode : window.exitCode();
}
