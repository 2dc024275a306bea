#include "dryx/agent/cell_lists.h"

#include <QScopeGuard>

namespace DRYX {

void CellListsPool::lend(const std::function<void(CellLists&)>& work)
{
    std::unique_ptr<CellLists> lists = take();
    const auto giveBack = qScopeGuard([&] {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(lists));
    });
    work(*lists);
}

std::unique_ptr<CellLists> CellListsPool::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_idle.empty()) {
        // Scripts may use them next, and the thread of a task does not last.
        CellLists& added = *m_idle.emplace_back(std::make_unique<CellLists>());
        added.trees.moveToThread(m_modelThread);
        added.saplings.moveToThread(m_modelThread);
    }
    std::unique_ptr<CellLists> lists = std::move(m_idle.back());
    m_idle.pop_back();
    return lists;
}

} // namespace DRYX
