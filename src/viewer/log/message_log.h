#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class FileWriter;
class LogPane;

/// Receives every message of the process, from any thread, and writes them in batches to the log pane or to the
/// project's log file. When the program crashes, it leaves the log in "fatallog.txt".
///
/// The main window owns the one instance, whose lifetime is that of the handlers.
class MessageLog : public QObject
{
public:
    explicit MessageLog(LogPane& pane);
    ~MessageLog() override;

    /// While `buffer` is set, messages are collected until many have piled up.
    void bufferedLog(bool buffer);
    void setShowDebugMessages(bool show) { m_showDebug = show; }
    /// Closes the log file, and opens a new one if the project asks for it.
    void setupFileLogging();
    /// Writes out what has been collected.
    void dumpMessages();
    /// Sends the messages of `action` to the pane, even if there is a log file.
    void forcePane(const std::function<void()>& action);
    /// Whether the log file failed, after which its messages went to the pane.
    bool hasLostMessages() const { return m_hasLostMessages; }

private:
    static void viewerMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static void segfaultHandler(int signalNumber);

    void add(const QString& message);
    void reportFatalMessage(const QString& message);
    /// Returns the name of the file. Takes no lock.
    QString writeFatalLog();
    /// Hands the messages to the pane instead when the file cannot be written, and says so once.
    void writeBufferToFile();
    bool onInterfaceThread() const;

    LogPane& m_pane;
    QtMessageHandler m_previousHandler = nullptr;
    void (*m_previousSignalHandler)(int) = nullptr;
    std::atomic<bool> m_showDebug = true;
    std::atomic<bool> m_buffering = false;
    std::atomic<bool> m_forcePane = false;

    std::mutex m_mutex; ///< guards what follows
    QStringList m_buffer;
    std::unique_ptr<FileWriter> m_file; ///< none while messages go to the pane
    std::atomic<bool> m_hasLostMessages = false;
    bool m_dumpRequested = false; ///< the interface thread has been asked to empty the buffer

    static inline MessageLog* s_instance = nullptr;
};
