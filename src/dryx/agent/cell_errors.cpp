/*
 * Groups error messages that differ only in their numbers and passes each group to the host once,
 * by ascending cell.
 */
#include "dryx/agent/cell_errors.h"

#include "dryx/dryx_host.h"

#include <QRegularExpression>

namespace DRYX {

void CellErrors::add(int cellIndex, const QString& message)
{
    // One per thread: the tasks of a phase add their errors at the same time.
    thread_local const QRegularExpression number(R"(-?\d+(\.\d+)?)");
    // "Cell 12: -3.5" and "Cell 7: 4" both give the key "Cell : ", so they count as one error.
    merge(QString(message).remove(number), Error{cellIndex, message, 1});
}

void CellErrors::add(const CellErrors& others)
{
    for (const auto& [pattern, error] : others.m_errors)
        merge(pattern, error);
}

void CellErrors::merge(const QString& pattern, const Error& error)
{
    Error& sum = m_errors[pattern];
    // A count of 0 marks an entry that the lookup has just made. On equal cells the message that
    // came first stays.
    if (sum.count == 0 || error.firstCell < sum.firstCell) {
        sum.firstCell = error.firstCell;
        sum.message = error.message;
    }
    sum.count += error.count;
}

void CellErrors::reportTo(DryxHost& host) const
{
    std::multimap<int, QString> messagesByCell;
    for (const auto& [pattern, error] : m_errors) {
        const QString repeats = error.count > 1 ? QString(" (likewise in %1 more cells)").arg(error.count - 1) : "";
        messagesByCell.emplace(error.firstCell, error.message + repeats);
    }
    for (const auto& [cell, message] : messagesByCell)
        host.error(message);
}

} // namespace DRYX
