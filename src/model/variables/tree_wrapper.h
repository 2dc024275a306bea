#pragma once

#include "core/expression/expression_wrapper.h"

struct Tree;

/// Lets formulas such as "dbh>30" read a tree.
class TreeWrapper : public TableWrapper<Tree>
{
public:
    explicit TreeWrapper(const Tree* tree = nullptr);

    void setTree(const Tree* tree) { setObject(tree); }
};
