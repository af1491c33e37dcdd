// The parts of the tree refreshes that tests and the benchmark reach directly.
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

// The billboard streams UpdateTreesVBO uploads: x, y, z, angle and u, v.
void BuildTreeBillboards(std::vector<float>& vertices, std::vector<float>& texcoords);

// Where the refresh measures from on the ground plane: the helicopter (the
// collision list) and the player (the boxes).
struct TreeRefreshOrigins {
    float heli_x, heli_z;
    float player_x, player_z;
};
// UpdateTrees with the origins given.
void UpdateTreesFrom(const TreeRefreshOrigins& origins);
// Boxes in the world now.
int TreeBoxCount();
// The refresh's call count and fire clocks back to their start values.
void ResetTreeRefresh();

// Which models DrawLodTrees2 draws for a tree at ground distance d; the
// shadow pass draws only LOD models.
struct TreeModelChoice {
    bool lod = false;
    bool full = false;
};
TreeModelChoice ChooseTreeModels(float d, bool shadow);

// The leaf steps of DrawLeafs: every leaf in use into the batch, then (unless
// paused) moved, and freed 20 below the ground of its cell; the chance of
// one new leaf.
void BatchAndMoveLeafs(bool paused);
void MaybeSpawnLeaf();
