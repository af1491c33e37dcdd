// Trees: the tree records, the index of their cells, the billboards of every
// tree in range, the near lists, the models of the near trees with their two
// levels of detail, the fire of burning cells and the collision boxes.
#include "main.h"
#include "physic.h"
#include "physics/zav_physic.h"

#include "trees_internal.h"

namespace {
// The tree records live as long as the program.
drzewa g_tree_slots[TREES_MAX];
}  // namespace

drzewa* tree = g_tree_slots;
int MAXTREES = 0;

int treelodalpha1 = 40;
int treelodalpha2 = 70;

// ---- the cell index ----------------------------------------------------------------------------

namespace {
std::vector<TreeCellRun> g_tree_runs;
int g_tree_indexed = 0;  // trees 0..g_tree_indexed-1 are in the runs
}  // namespace

std::vector<TreeCellRun> BuildTreeCellRuns(const drzewa* trees, int count) {
    std::vector<TreeCellRun> runs;
    for (int i = 0; i < count; ++i) {
        const drzewa& t = trees[i];
        if (!runs.empty() && runs.back().polx == t.polx && runs.back().polz == t.polz) {
            ++runs.back().count;
            continue;
        }
        runs.push_back({t.polx, t.polz, i, 1});
    }
    return runs;
}

void IndexTreeCells() {
    g_tree_runs = BuildTreeCellRuns(tree, MAXTREES);
    g_tree_indexed = MAXTREES;
}

void ForEachTreeOnVisibleCell(const std::function<void(int)>& visit) {
    // A new level with fewer trees than the last index: the index is stale.
    const int indexed = g_tree_indexed <= MAXTREES ? g_tree_indexed : 0;
    if (indexed > 0)
        for (const TreeCellRun& run : g_tree_runs)
            if (pole[run.polx][run.polz].jest)
                for (int i = run.first; i < run.first + run.count; ++i)
                    visit(i);
    for (int i = indexed; i < MAXTREES; ++i)
        if (pole[tree[i].polx][tree[i].polz].jest)
            visit(i);
}

// ---- collision boxes ---------------------------------------------------------------------------

namespace {
ZAV_PhysicRigid* g_physic_tree[TREE_BOXES_MAX + 1] = {};
int g_physic_tree_max = 0;
}  // namespace

void RemoveTreeBoxes() {
    for (int i = 0; i < g_physic_tree_max; ++i) {
        delete g_physic_tree[i];
        g_physic_tree[i] = nullptr;
    }
    g_physic_tree_max = 0;
}
