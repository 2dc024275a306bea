#include "dryx/agent/cell_errors.h"

#include "dryx/dryx_host.h"

#include <QRegularExpression>

namespace DRYX {

void CellErrors::add(int cellIndex, const QString& message)
{
    static const QRegularExpression number(R"(-?\d+(\.\d+)?)");
    const std::lock_guard lock(m_mutex);
    Error& error = m_errors[QString(message).remove(number)];
    if (error.count++ == 0 || cellIndex < error.firstCell) {
        error.firstCell = cellIndex;
        error.message = message;
    }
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
