#pragma once

#include "output/column.h"

#include <vector>

struct Tree;

/// The descriptions in which the tables "tree" and "treeremoved" differ.
struct TreeColumnDescriptions
{
    QString age;
    QString stemMass;
    QString reserve;
};

Column<Tree> treeIdColumn();

/// The columns from "x" to "treeFlags", for a table with any sources that include a Tree.
std::vector<Column<Tree>> treeStateColumns(const TreeColumnDescriptions& descriptions);
