#pragma once

#include <QString>

#include <map>

namespace DRYX {

class DryxHost;

/// The errors of a pass over an agent's cells. One faulty formula fails in every cell, so messages that differ only in
/// their numbers are reported once, for the first of these cells.
///
/// A list belongs to one thread: each parallel task keeps its own, and the model's thread adds them up in task order.
/// So no string crosses to another thread while the tasks run.
class CellErrors
{
public:
    void add(int cellIndex, const QString& message);
    /// Takes in the errors of another pass over other cells, as if this one had met them.
    void add(const CellErrors& others);
    void reportTo(DryxHost& host) const;

private:
    struct Error
    {
        int firstCell = 0;
        QString message;
        int count = 0;
    };

    void merge(const QString& pattern, const Error& error);

    std::map<QString, Error> m_errors; ///< by the message without its numbers
};

} // namespace DRYX
