/*
 * Makes the id column, which depends on a Tree alone.
 */
#include "output/tables/tree_columns.h"

Column<Tree> treeIdColumn()
{
    return {"id", IntColumn, "id of the tree", &Tree::id};
}
