/*
 * Routes Qt's global message handler into every living LogCapture. One mutex guards both the list
 * of captures and their messages, because receive() may run in any thread.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <exception>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <vector>

namespace {

std::mutex mutex;
std::vector<LogCapture*> captures;

} // namespace

LogCapture::LogCapture()
{
    const std::lock_guard lock(mutex);
    captures.push_back(this);
    qInstallMessageHandler(receive);
}

LogCapture::~LogCapture()
{
    constexpr int messagesShown = 25;
    const std::lock_guard lock(mutex);
    captures.erase(std::find(captures.begin(), captures.end(), this));
    // The handler serves all captures, so only the last one to go restores Qt's default.
    if (captures.empty())
        qInstallMessageHandler(nullptr);
    // An exception still in flight has not been recorded as a failure yet, hence the second
    // condition.
    if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
        const QStringList last = m_messages.mid(std::max(0, m_messages.size() - messagesShown));
        std::cout << "The log ended with:\n" << last.join('\n').toStdString() << std::endl;
    }
}

QString LogCapture::text() const
{
    const std::lock_guard lock(mutex);
    return m_messages.join('\n');
}

void LogCapture::clear()
{
    const std::lock_guard lock(mutex);
    m_messages.clear();
}

void LogCapture::receive(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(mutex);
    // Qt aborts after a fatal message, so no destructor would get to print it.
    if (type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
    for (LogCapture* capture : captures)
        capture->m_messages.append(message);
}
