#pragma once

#include <QStringList>
#include <QtGlobal>

/// Collects the log messages of all threads for as long as it lives, and prints the last ones if the test has failed.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The messages, one a line.
    QString text() const;
    void clear();

private:
    static void receive(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_messages;
};
