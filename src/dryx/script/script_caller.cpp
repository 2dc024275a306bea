/*
 * Points one reusable cell object and one tree object at the requested cell or tree right before
 * each script call. A Binding on the stack surrounds the call, so that a function which sets off
 * another call finds its own cell and tree again afterwards.
 */
#include "dryx/script/script_caller.h"

namespace DRYX {

/// Gives an interrupted call its cell and tree back.
class ScriptCaller::Binding
{
public:
    explicit Binding(ScriptCaller& caller) : m_caller(caller)
    {
        // The outermost call takes the counter from 0 to 1 and has nothing to preserve; after it
        // the objects keep their last target.
        if (m_caller.m_runningCalls++ == 0)
            return;
        m_outerCell = m_caller.m_cell.cell();
        // A handle is kept instead of the pointer because the inner call may move the tree.
        if (const Tree* tree = m_caller.m_tree.tree())
            m_outerTree = TreeHandle(*tree);
    }

    ~Binding()
    {
        if (--m_caller.m_runningCalls == 0)
            return;
        m_caller.m_cell.setCell(m_outerCell);
        m_caller.m_tree.setTree(m_outerTree);
    }

private:
    ScriptCaller& m_caller;
    DryxCell* m_outerCell = nullptr;
    TreeHandle m_outerTree;
};

ScriptCaller::ScriptCaller(DryxAgent& agent)
    : m_cell(agent), m_cellArgument{ScriptRunner::lend(&m_cell)}, m_treeArgument{ScriptRunner::lend(&m_tree)}
{}

ScriptResult ScriptCaller::callWithCell(const QJSValue& function, DryxCell& cell, const QJSValue& thisObject)
{
    // This must precede setCell, or the Binding would save the new cell instead of the interrupted
    // one.
    const Binding binding(*this);
    m_cell.setCell(&cell);
    return ScriptRunner::call(function, m_cellArgument, thisObject);
}

ScriptResult ScriptCaller::callWithTree(const QJSValue& function, const Tree& tree)
{
    const Binding binding(*this);
    m_tree.setTree(&tree);
    return ScriptRunner::call(function, m_treeArgument);
}

ScriptResult ScriptCaller::callWithRemovedTree(const QJSValue& function, DryxCell* cell, const Tree& tree,
                                               TreeRemovalType reason, const QJSValue& thisObject)
{
    const Binding binding(*this);
    m_cell.setCell(cell);
    m_tree.setTree(&tree);
    // The reason arrives as a single bit, so a reason with the value 2 is passed as 4.
    return ScriptRunner::call(function, {m_cellArgument.first(), m_treeArgument.first(), 1 << reason}, thisObject);
}

} // namespace DRYX
