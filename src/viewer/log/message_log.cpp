/*
 * Takes over Qt's message handler and the SIGSEGV handler, collects messages in m_buffer and
 * passes them on to a file or the pane. A message runs from viewerMessageHandler() through add()
 * to dumpMessages(), which writes the file on whichever thread calls it but appends to the pane
 * only on the interface thread, by a queued call if need be. m_mutex is not recursive, so add()
 * releases it before dumping; isWritingLog keeps messages that arise while writing from coming
 * back in.
 */
#include "viewer/log/message_log.h"

#include "core/file_writer.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/log_file.h"
#include "viewer/dialogs.h"
#include "viewer/log/log_pane.h"

#include <QDebug>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <utility>

namespace {

/// Set while this thread writes the log. A message that arises then cannot go into it.
thread_local bool isWritingLog = false;

void echo(const char* label, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", label, qPrintable(text));
}

const char* labelOf(QtMsgType type)
{
    return type == QtFatalMsg ? "Fatal" : type == QtCriticalMsg ? "Critical" : "Info";
}

QString withCategory(const char* category, const QString& text)
{
    return category && qstrcmp(category, "default") != 0 ? QString("%1: %2").arg(QLatin1String(category), text) : text;
}

} // namespace

MessageLog::MessageLog(LogPane& pane) : m_pane(pane)
{
    // Both handlers dereference s_instance, so it is set before they are installed and, in the
    // destructor, cleared after they are replaced.
    s_instance = this;
    m_previousHandler = qInstallMessageHandler(viewerMessageHandler);
    m_previousSignalHandler = std::signal(SIGSEGV, segfaultHandler);
}

MessageLog::~MessageLog()
{
    dumpMessages();
    std::signal(SIGSEGV, m_previousSignalHandler);
    qInstallMessageHandler(m_previousHandler);
    s_instance = nullptr;
}

void MessageLog::bufferedLog(bool buffer)
{
    m_buffering = buffer;
    if (!buffer)
        dumpMessages();
}

void MessageLog::setupFileLogging()
{
    // What has been collected so far still belongs to the old file. The lock is then dropped while
    // the new file is opened, because a message logged there would lock m_mutex again in add().
    dumpMessages();
    std::unique_lock lock(m_mutex);
    m_file.reset();
    lock.unlock();

    if (GlobalSettings::instance().settings().value("system.logging.logTarget", "console") != "file")
        return;
    const QString fileName = projectLogFileName();

    auto file = std::make_unique<FileWriter>(fileName, FileWriter::NewRows);
    const QString reason = file->reason();
    lock.lock();
    if (!file->failed())
        m_file = std::move(file);
    lock.unlock();
    forcePane([&] {
        if (reason.isEmpty())
            qDebug() << "Log output is redirected to logfile" << fileName;
        else
            qDebug() << "cannot open logfile" << fileName << "-" << qPrintable(reason);
    });
}

void MessageLog::dumpMessages()
{
    const QScopedValueRollback writing(isWritingLog, true);
    std::unique_lock lock(m_mutex);
    // If the write fails, m_file is null and m_buffer filled again, so the code below takes the
    // same messages to the pane.
    if (m_file && !m_forcePane)
        writeBufferToFile();
    if (m_buffer.isEmpty())
        return;
    if (onInterfaceThread()) {
        const QStringList messages = std::exchange(m_buffer, {});
        m_dumpRequested = false;
        lock.unlock();
        m_pane.append(messages.join('\n'));
    } else if (!std::exchange(m_dumpRequested, true)) {
        // Only the first request queues a call; the flag stays set until the buffer has been
        // emptied.
        QMetaObject::invokeMethod(this, &MessageLog::dumpMessages, Qt::QueuedConnection);
    }
}

void MessageLog::forcePane(const std::function<void()>& action)
{
    dumpMessages();
    // The guard runs even when the action throws. It dumps before it restores the flag, so that on
    // the interface thread the action's messages reach the pane; a nested call restores true.
    const auto restore = qScopeGuard([this, wasForced = m_forcePane.exchange(true)] {
        dumpMessages();
        m_forcePane = wasForced;
    });
    action();
}

void MessageLog::viewerMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg || isWritingLog)
        echo(labelOf(type), text);
    if (isWritingLog)
        return;

    if (type == QtFatalMsg)
        s_instance->reportFatalMessage(text);
    else if (type == QtCriticalMsg) // an error stands out among the lines of the run, as on the console
        s_instance->add(QString("%1: %2").arg(labelOf(type), text));
    else if (type != QtDebugMsg)
        s_instance->add(text);
    else if (s_instance->m_showDebug)
        s_instance->add(withCategory(context.category, text));
}

void MessageLog::segfaultHandler(int signalNumber)
{
    // With the default action back, a fault in here or the raise() at the end ends the process
    // instead of re-entering.
    std::signal(signalNumber, SIG_DFL);
    MessageLog& log = *s_instance;
    // isWritingLog is tested first because this thread may itself hold the mutex, and try_lock()
    // by the owner is undefined behaviour.
    const bool locked = !isWritingLog && log.m_mutex.try_lock(); // whoever holds it may never come back
    log.writeFatalLog();
    if (locked) {
        log.m_mutex.unlock();
        qDebug() << "*** Received signal " << signalNumber << "****";
        log.dumpMessages();
    }
    if (log.onInterfaceThread())
        showInformation(QString("Received Signal:%1\nCheck 'fatallog.txt' in your Zarvo directory.").arg(signalNumber));
    std::raise(signalNumber);
}

void MessageLog::add(const QString& message)
{
    constexpr int maxBuffered = 5000;
    std::unique_lock lock(m_mutex);
    m_buffer << message;
    // With buffering on, the 5001st message triggers the dump; otherwise each one does.
    const bool isDue = !m_buffering || m_buffer.size() > maxBuffered;
    lock.unlock();
    if (isDue)
        dumpMessages();
}

void MessageLog::reportFatalMessage(const QString& message)
{
    std::unique_lock lock(m_mutex);
    m_buffer << message;
    const QString fileName = writeFatalLog();
    // Released before showInformation(), as a message logged during that call would need the lock.
    lock.unlock();
    if (onInterfaceThread())
        showInformation(QString("Fatal message encountered:\n%1\nFatal-Log-File: %2").arg(message, fileName));
}

QString MessageLog::writeFatalLog()
{
    const QScopedValueRollback writing(isWritingLog, true);
    const QString fileName = GlobalSettings::instance().path("fatallog.txt", "log");
    // Saved before writeBufferToFile() empties m_buffer.
    Helper::saveToTextFile(fileName, (QStringList(m_pane.fullText()) + m_buffer).join('\n'));
    if (m_file)
        writeBufferToFile();
    return fileName;
}

void MessageLog::writeBufferToFile()
{
    const QStringList messages = std::exchange(m_buffer, {});
    for (const QString& message : messages)
        m_file->writeText(message + '\n');
    m_dumpRequested = false;
    if (m_file->flush())
        return;
    // The file has been cut back to the messages before these, which the pane shows instead, as all that follow.
    const QString failure = QString("The log file '%1' could not be written: %2. The run goes on, and its messages go "
                                    "to the log pane.")
                                .arg(m_file->fileName(), m_file->reason());
    echo(labelOf(QtCriticalMsg), failure);
    m_file.reset();
    m_hasLostMessages = true;
    // The messages return in their order, with the notice last. As m_file is now null, this cannot
    // happen again until setupFileLogging() opens another file.
    m_buffer = messages;
    m_buffer << QString("%1: %2").arg(labelOf(QtCriticalMsg), failure);
}

bool MessageLog::onInterfaceThread() const
{
    return QThread::currentThread() == thread();
}
