// zarvoc runs one project for a number of years, without a user interface.

#include "console/console_log.h"
#include "console/console_shell.h"
#include "core/stop_signals.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace {

void printBanner()
{
    printToConsole(QString("Zarvo console (%1 - #%2)\n").arg(versionNumber(), versionRevision()) +
                   "This is the console version of Zarvo, a simulator of\nforest landscapes, tree by tree.\n"
                   "More at: README.md in the Zarvo sources\n"
                   "Written by the Zarvo developers\n" +
                   QString("version: %1\n").arg(versionDescription()) + "****************************************\n\n");
}

void printUsage()
{
    printToConsole("Usage: \n"
                   "zarvoc.exe <xml-project-file> <years> <...other options>\n"
                   "Options:\n"
                   "you specify a number key=value pairs, and *after* loading of the project\n"
                   "the 'key' settings are set to 'value'. E.g.: zarvoc project.xml 100 output.stand.enabled=false "
                   "output.stand.landscape=false\n"
                   "See also README.md and the folder docs in the Zarvo sources.\n");
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    printBanner();
    // The program's own name counts as an argument, so a project file and a number of years make
    // three. ConsoleShell reads both by index and relies on this check.
    if (QCoreApplication::arguments().size() <= 2) {
        printUsage();
        return EXIT_SUCCESS;
    }
    // Comes before the model is set up, so that a signal during the set-up is recorded and does
    // not kill the process.
    StopSignals::install();
    ConsoleShell shell;
    // run() ends with QCoreApplication::exit(), which has no effect before the event loop runs.
    // The timer therefore calls it from within exec(), which then returns the exit code.
    QTimer::singleShot(0, &shell, &ConsoleShell::run);
    return QCoreApplication::exec();
}
