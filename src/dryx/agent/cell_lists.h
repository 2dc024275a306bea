#pragma once

#include "umo/lists/fm_sapling_list.h"
#include "umo/lists/fm_tree_list.h"

#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace DRYX {

struct DryxCell;

/// The trees and saplings of one cell at a time. They are loaded when first asked for; after that, all items and
/// handlers of the cell work on the same list.
struct CellLists
{
    UMO::FMTreeList trees;
    UMO::FMSaplingList saplings;
    const DryxCell* treesOf = nullptr; ///< the cell for which the list was filled
    const DryxCell* saplingsOf = nullptr;

    void forget() { treesOf = saplingsOf = nullptr; }
};

/// Lends lists to whoever runs cells, so that they are reused from cell to cell and year to year. The engine owns it.
class CellListsPool
{
public:
    /// Runs `work` with lists that no one else has meanwhile. Any thread may call this.
    void lend(const std::function<void(CellLists&)>& work);

private:
    std::unique_ptr<CellLists> take();

    QThread* m_modelThread = QThread::currentThread();
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CellLists>> m_idle;
};

} // namespace DRYX
