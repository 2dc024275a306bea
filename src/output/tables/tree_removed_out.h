#pragma once

#include "model/tree/tree.h"
#include "output/output_filter.h"
#include "output/table_output.h"

/// The table "treeremoved": a row for every tree at the moment it dies or is removed.
class TreeRemovedOut : public TableOutput<ResourceUnit, Species, Tree, TreeRemovalType>
{
public:
    TreeRemovedOut();
    ~TreeRemovedOut() override;

    /// The output to tell of removed trees; null unless it is set up and enabled.
    static TreeRemovedOut* active() { return s_registered && s_registered->isEnabled() ? s_registered : nullptr; }

    void setup() override;
    void exec() override {}
    /// To be called on the model's thread.
    void execRemovedTree(const Tree& tree, TreeRemovalType reason);

private:
    TreeFilter m_filter;

    static inline TreeRemovedOut* s_registered = nullptr;
};
