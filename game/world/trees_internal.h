// The parts of the tree refresh that tests and the benchmark reach directly.
#pragma once

#include <functional>
#include <vector>

#include "main.h"

// A run of consecutive trees standing in one cell.
struct TreeCellRun {
    int polx, polz;
    int first, count;
};
// The runs of trees[0..count): each maximal stretch of one cell.
std::vector<TreeCellRun> BuildTreeCellRuns(const drzewa* trees, int count);
// Visits, in index order, every tree whose cell is visible (pole jest): the
// indexed runs first, then the trees appended after the index.
void ForEachTreeOnVisibleCell(const std::function<void(int)>& visit);
