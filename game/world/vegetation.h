// Trees, their falling leaves, and grass.
#pragma once

// ==== trees (world/trees.cpp) ==============================================================

// Capacity of the tree array, and of each near-tree list.
#define TREES_MAX 750000
#define TREE_LIST_MAX 10000
// At most this many tree boxes exist at once.
#define TREE_BOXES_MAX 99

// A tree's billboard leaves this much of its atlas column bare on either side.
constexpr float kTreeColumnMargin = 0.01f;
// A tree's billboard stands this many times its size high, and as wide.
constexpr float kTreeBillboardHeight = 5.5f;
// A tree's model is drawn at this share of its size: one model unit.
constexpr float kTreeModelScale = 0.2f;

// One tree. The level build plants them (three attempts per wooded cell, in
// cell order); a mission's forced fires append unreal ones later.
struct drzewa {
    float x;
    float y;       // the foot
    float y1;      // the billboard's top: y + 5.5 size
    float z;
    float texo1;   // left edge of its column in the tree atlas: typ 0.25 + 0.01
    float texo2;   // right edge: typ 0.25 + 0.25 - 0.01
    float size;    // scale, 4.0 to 7.63
    float odl;     // ground distance from the camera, kept by UpdateTrees
    float rot;     // turn about the vertical, degrees: x z 10
    float sinrot, cosrot;  // of rot in radians
    bool jest;     // the tree exists (a removed tree has false)
    bool real;     // drawn and in the near lists; false for a forced fire's tree
    int polx, polz;  // the terrain cell it grows in
    int typ;       // kind 0..3: atlas column and model slot 6 + typ
};
// TREES_MAX records, allocated with the program; MAXTREES of them in use.
extern drzewa* tree;
extern int MAXTREES;

// The trees the level build made lie in runs of one cell each, so the
// refreshes visit the runs of visible cells instead of every record. The build
// calls IndexTreeCells once its trees are made; trees appended after that
// (forced fires) are walked one by one from the indexed count up.
void IndexTreeCells();
// Destroys the collision boxes of the trees near the player; the level build
// calls it so that no box of the previous level stays in the world.
void RemoveTreeBoxes();

extern int treelodalpha1, treelodalpha2;  // near and far level-of-detail distances, 40 and 70

// The near-tree lists UpdateTrees rebuilds: the trees drawn as models, and
// those within 50 units of the helicopter (for its tree collisions).
extern int treestab[TREE_LIST_MAX], maxtreestab;
extern int treescoltab[TREE_LIST_MAX], maxtreescoltab;

// Billboard buffers: x, y, z, angle and u, v per vertex; four vertices a tree.
extern unsigned int vbo_treevertex, vbo_treetexture;
extern int treemaxvbo;

void GenTreesData();
void KillTreesData();
// Rebuilds the billboards of the trees in range on visible cells; the next
// DrawTrees or DrawBTrees uploads them.
void UpdateTreesVBO();
// The 0.2 s refresh: near lists, tree distances, fire particles, boxes.
void UpdateTrees();
// Measures where the billboard atlas treesdecal can show a pixel, so that the
// lit billboards are rasterised only there; call after (re)loading it.
void MeasureTreeAtlas();
// The billboards in the main and in the black pass.
void DrawTrees();
void DrawBTrees();
// The near trees as models, with the cross-fade of the two levels of detail.
void DrawLodTrees2(bool black, bool shadow, float shadows);

// ==== falling leaves (world/trees_leafs.cpp) ================================================

#define LEAFS_MAX 300
#define LEAF_BATCH_FLOATS 10000

struct s_leafs {
    float x, y, z;
    float rotx, roty;  // degrees
    bool jest;         // slot in use
    float jaki;        // left edge of its column in the leaf atlas: 0, 0.25, 0.5 or 0.75
    int polx, polz;    // the cell under it
};
extern s_leafs leafs[LEAFS_MAX];
// The frame's leaf batch; ltv and ltt index the last written float, -1 when empty.
extern float lverts[LEAF_BATCH_FLOATS], ltexs[LEAF_BATCH_FLOATS];
extern int ltv, ltt;
extern unsigned int vbo_lvertex, vbo_ltexture;
extern int lmaxvbo;

void GenLeafsData();
void KillLeafsData();
// Moves, batches and draws the falling leaves and spawns new ones.
void DrawLeafs();
void DrawLeafsBeg();
// Spawns one leaf near the camera (nothing when all are in use).
void AddLeaf();
// Appends one leaf quad to the batch (nothing when the batch is full).
void AddLeaf(float x, float y, float z, float size, float rotx, float roty, float tx1, float tx2);
void DrawLeafsEnd();

// ==== grass (world/grass.cpp) ===============================================================

#define GRASS_VARIATIONS 10000
extern float grassposc[GRASS_VARIATIONS], grasstypex[GRASS_VARIATIONS], grasstypez[GRASS_VARIATIONS],
    grasssize[GRASS_VARIATIONS];
extern unsigned int vbo_grassvertex, vbo_grasstex, vbo_grassvertex2, vbo_grasstex2;
extern int grassmaxvbo, grassmaxvbo2;  // vertices of the near and the far set
extern int MAXGRASSRANGE;              // the grass window, in cells each way

void GenGrassData();
void KillGrassData();
// Rebuilds the near and far blade buffers around the camera.
void UpdateGrass();
void DrawGrass(float shadow);
