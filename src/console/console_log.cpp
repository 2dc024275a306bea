#include "console/console_log.h"

#include "core/file_writer.h"

#include <QDebug>
#include <QTime>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Never freed: messages may still arrive while the process is ending.
FileWriter* logFile = nullptr;
bool hasLostMessages = false;
std::mutex logMutex;
std::atomic<bool> lineIsOpen = false; ///< the last text printed, such as the progress of a run, has no line end yet

void consoleMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard lock(logMutex);
    logFile->writeText(text + '\n');
    if (!logFile->flush() && !hasLostMessages) {
        hasLostMessages = true;
        printToConsole(QString("%1The log file '%2' could not be written: %3. The run goes on without it, and ends "
                               "with exit code 1.\n")
                           .arg(lineIsOpen ? "\n" : "", logFile->fileName(), logFile->reason()));
    }

    // A warning or an error is not to be read as the end of the progress line.
    const QString start = type != QtInfoMsg && lineIsOpen ? "\n" : "";
    if (type == QtWarningMsg || type == QtInfoMsg)
        printToConsole(QString("%1%2: %3\n").arg(start, QTime::currentTime().toString("hh:mm:ss"), text));
    else if (type == QtCriticalMsg)
        printToConsole(QString("%1Critical: %2\n").arg(start, text));
    else if (type == QtFatalMsg)
        printToConsole(QString("%1Fatal: %2\n").arg(start, text));
}

} // namespace

void printToConsole(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    if (!text.isEmpty())
        lineIsOpen = !text.endsWith('\n');
}

bool redirectLogToFile(const QString& fileName)
{
    auto file = std::make_unique<FileWriter>(fileName, FileWriter::NewRows);
    if (file->failed()) {
        qDebug() << "cannot open logfile" << fileName << "-" << qPrintable(file->reason());
        return false;
    }
    qDebug() << "Log output is redirected to logfile" << fileName;
    logFile = file.release();
    qInstallMessageHandler(consoleMessageHandler);
    return true;
}

int logFileDescriptor()
{
    return logFile ? logFile->handle() : -1;
}

bool logHasLostMessages()
{
    const std::lock_guard lock(logMutex);
    return hasLostMessages;
}
