// The parts of the tree refreshes that tests and the benchmark reach directly.
#pragma once

#include <functional>
#include <vector>

#include "world/terrain.h"
#include "world/vegetation.h"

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
// A run of billboards and a box around every quad of it wherever the program
// turns and trims it (the quad spans half its height to either side of the
// trunk, and at most the height above the foot).
using BillboardPiece = TerrainStripPiece;
// The billboards of the streams in runs of `trees` trees, in order.
std::vector<BillboardPiece> CutBillboards(const std::vector<float>& vertices, const std::vector<float>& texcoords,
                                          int trees);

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

// ---- where the billboard atlas can show a pixel (world/trees_atlas.cpp) ----

#define TREE_ATLAS_COLUMNS 4
#define TREE_ATLAS_LEVELS_MAX 16

// The alpha of one mip level of the atlas, rows from the picture's top.
struct AtlasAlphaLevel {
    int width = 0, height = 0;
    std::vector<unsigned char> alpha;
};
// A part of the atlas in texture coordinates (v from the picture's top): the
// rectangle u0..u1, v0..v1, and within it the sides of a trapezoid, the left
// running from u topLeft at v0 to footLeft at v1, the right from topRight to
// footRight. Uploaded as two vec4s: the rectangle, then the sides.
struct TreeAtlasBox {
    float u0, u1, v0, v1;
    float topLeft, topRight, footLeft, footRight;
};
// Entry column * TREE_ATLAS_LEVELS_MAX + l: the box of the column outside
// which no sample of levels 0..l (nearest texel or bilinear, clamped to the
// picture) reaches a texel with alpha `alphaFrom` or more; its trapezoid, as
// narrow as two straight sides can make it, holds every such sample too. A
// column that shows nothing gets an empty box at its foot. Levels past the
// last measured one repeat it; with no levels every box is the whole column.
std::vector<TreeAtlasBox> TreeAtlasBoxes(const std::vector<AtlasAlphaLevel>& levels, int alphaFrom);
// The billboard programs' trimming values for the current projection and
// viewport: texels across and down the atlas; the pixel's reach: the
// reciprocal of the focal length in pixels under perspective, minus a pixel's
// size in eye units under an orthographic projection along eye z (the shadow
// map's), huge for any other (so that every level counts); and the number of
// levels measured.
struct TreeTrim {
    float texels_u, texels_v, pixel_reach, levels;
};
TreeTrim CurrentTreeTrim();
// The boxes the lit billboards are trimmed to now (whole columns until an
// atlas that allows trimming is measured).
const std::vector<TreeAtlasBox>& TreeAtlasTrimBoxes();
