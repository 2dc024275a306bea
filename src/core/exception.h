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
