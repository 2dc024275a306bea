#pragma once

#include <QString>

#include <map>
#include <mutex>

namespace DRYX {

class DryxHost;

/// The errors of a pass over an agent's cells. One faulty formula fails in every cell, so messages that differ only in
/// their numbers are reported once, for the first of these cells.
class CellErrors
{
public:
    /// Any thread may call this.
    void add(int cellIndex, const QString& message);
    void reportTo(DryxHost& host) const;

private:
    struct Error
    {
        int firstCell = 0;
        QString message;
        int count = 0;
    };

    std::mutex m_mutex;
    std::map<QString, Error> m_errors; ///< by the message without its numbers
};

} // namespace DRYX
