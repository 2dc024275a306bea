#pragma once

#include "core/script/script_runner.h"
#include "dryx/script/dryx_cell_script.h"
#include "scripting/script_tree.h"

namespace DRYX {

/// Calls script functions with a cell of one agent, or with a tree. The agent owns it. All calls share one cell object
/// and one tree object; a call from inside another one leaves both as it found them.
class ScriptCaller
{
public:
    explicit ScriptCaller(DryxAgent& agent);

    ScriptResult callWithCell(const QJSValue& function, DryxCell& cell, const QJSValue& thisObject = {});
    ScriptResult callWithTree(const QJSValue& function, const Tree& tree);
    /// The arguments are the cell, which may be null, the tree and the reason as a bit.
    ScriptResult callWithRemovedTree(const QJSValue& function, DryxCell* cell, const Tree& tree, TreeRemovalType reason,
                                     const QJSValue& thisObject);

private:
    class Binding;

    DryxCellScript m_cell;
    ScriptTree m_tree;
    QJSValueList m_cellArgument;
    QJSValueList m_treeArgument;
    int m_runningCalls = 0;
};

} // namespace DRYX
