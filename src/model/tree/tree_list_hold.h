#pragma once

/// While one exists, no unit compacts its tree list: the dead trees stay where they are until the next cleaning. This
/// keeps a script that hears of a removal from pulling the trees from under those who are still at work on them.
/// Only for the model's thread, outside the parallel phases.
class TreeListHold
{
public:
    TreeListHold() { ++s_count; }
    ~TreeListHold() { --s_count; }
    TreeListHold(const TreeListHold&) = delete;
    TreeListHold& operator=(const TreeListHold&) = delete;

    static bool exists() { return s_count > 0; }

private:
    static inline int s_count = 0;
};
