#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

/// The one exception type of the model, raised for every error that stops a set-up or a year. What went wrong is told
/// by message(); what() is a fixed text.
class IException : public std::runtime_error
{
public:
    explicit IException(QString message) : std::runtime_error("Zarvo model exception."), m_message(std::move(message))
    {}

    const QString& message() const { return m_message; }

    /// Appends a line of context to the message.
    void add(const QString& text)
    {
        if (!m_message.isEmpty())
            m_message += '\n';
        m_message += text;
    }

private:
    QString m_message;
};

/// A file that could not be written: the disk is full, the file may grow no more, the folder has gone. Its message
/// names the file and the system's reason. It ends the year under way also where a call would let a script catch its
/// other failures, so that no run goes on as if the file were there.
class WriteError : public IException
{
public:
    using IException::IException;
};
