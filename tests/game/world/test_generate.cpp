// The level build's steps over grids in memory: heights from samples, the
// smoothing, the normals, the picture placement, the slope factor, the trees,
// the grass, the clearing at the start, the rain, the start state, the clock
// and the terrain body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/zav.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/vehicles.h"
#include "hud/instruments.h"
#include "image/zav_image.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "world/buildings.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/trees_internal.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

// The steps that report loading progress take a plain callback without arguments, so the count has
// to live in a global. A test sets it to 0 before the call it measures.
int g_frames = 0;
void CountFrame() { ++g_frames; }

std::vector<unsigned char> UniformSamples(unsigned char grey) {
    return std::vector<unsigned char>(HEIGHT_SAMPLE_BYTES, grey);
}

// Rewrites the whole global grid, flags included, so heights, buildings and trees left by an
// earlier test do not leak into the next one. The first index runs along x and the second along z,
// 25 units a cell.
void FillHeights(float h) {
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            pole[i][j] = poletko{0, 25.0f * i, h, 25.0f * j, 10000, true, false, false, false};
}

// A picture in memory, w x h with c bytes a pixel, every byte `fill`.
struct Picture {
    std::vector<unsigned char> bytes;
    // Its data pointer aims into `bytes`. The vector must not be resized, and a copied Picture
    // would still point at the pixels of the one it was copied from.
    ZAV_surface surface{};
    Picture(int w, int h, int c, unsigned char fill = 0) : bytes(size_t(w) * h * c, fill) {
        surface.c = c;
        // The row stride has no padding. Row 0 is the top of the picture.
        surface.r = w * c;
        surface.w = w;
        surface.h = h;
        surface.data = bytes.data();
    }
    unsigned char* pixel(int column, int rowFromTop) {
        return bytes.data() + size_t(rowFromTop) * surface.r + size_t(column) * surface.c;
    }
    // Needs at least three channels a pixel; neither this nor pixel() checks its range.
    void set(int column, int rowFromTop, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* p = pixel(column, rowFromTop);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        if (surface.c == 4)
            p[3] = 7;  // an alpha that must not shift the next pixel's colour
    }
};

TEST(LevelHeights, FromSamplesWithTheCellsRowsFromTheBottom) {
    struct Case {
        unsigned char grey;
        float height;
    } cases[] = {{0, -25}, {255, 1568.75f}, {HEIGHT_SAMPLE_FLAT, 25}, {4, 0}};
    // The height is (grey x 0.25 - 1) x 25: grey 4 gives 0, and 255 gives 62.75 x 25 = 1568.75.
    for (const Case& c : cases) {
        // No grey can produce -999, so a checked cell that the load left out would show.
        FillHeights(-999);
        TerrainHeightsFromSamples(UniformSamples(c.grey).data());
        SmoothTerrainHeights();  // a uniform field stays as it is
        for (int j : {0, 1, 250, 498, 499})
            for (int k : {0, 1, 250, 498, 499})
                ASSERT_FLOAT_EQ(pole[j][k].y, c.height) << int(c.grey) << " at " << j << ", " << k;
    }

    // One sample, column 10 of row 300 from the bottom, lands on cell [10][300].
    std::vector<unsigned char> samples = UniformSamples(4);
    // The sample rows are stored bottom first, so row 300 from the bottom is simply row 300 of the
    // buffer, with no flip.
    unsigned char* p = &samples[(size_t(300) * HEIGHT_SAMPLES + 10) * 3];
    // Three different bytes show which value counts: 44 gives (11 - 1) x 25 = 250, where the first
    // byte would give 225 and the last 275.
    p[0] = 40, p[1] = 44, p[2] = 48;
    // Leftovers of an earlier level: the load has to reset the whole cell, not just its height.
    pole[10][300].building = true;
    pole[10][300].maxgrass = 2000;
    TerrainHeightsFromSamples(samples.data());
    const poletko& cell = pole[10][300];
    EXPECT_FLOAT_EQ(cell.y, (44 * 0.25f - 1) * 25);
    // The mirrored cell keeps the height of grey 4, so swapped indices would be caught here.
    EXPECT_FLOAT_EQ(pole[300][10].y, 0);
    EXPECT_FLOAT_EQ(cell.x, 250);
    EXPECT_FLOAT_EQ(cell.z, 7500);
    EXPECT_FALSE(cell.building);
    EXPECT_EQ(cell.maxgrass, 0);
    EXPECT_TRUE(cell.jest);
    EXPECT_FLOAT_EQ(cell.odl, 10000);
    EXPECT_FLOAT_EQ(foam[10][300].x, 250);
    EXPECT_FLOAT_EQ(foam[10][300].z, 7500);
}

TEST(LevelHeights, SmoothingInPlaceCarriesSmoothedNeighboursForward) {
    FillHeights(0);
    const int j = 100, k = 200;
    pole[j][k].y = 90;
    SmoothTerrainHeights();
    // Each inner cell becomes the mean of its 3 x 3 block, and this is the first block in the walk
    // that contains the peak: 90 / 9 = 10.
    EXPECT_FLOAT_EQ(pole[j - 1][k - 1].y, 10);
    // Its sum already holds the smoothed 10 of [j-1][k-1].
    EXPECT_NEAR(pole[j][k - 1].y, 100.0f / 9, 1e-4);
    // Its block ends one column short of the peak, and the smoothed 10 beside it is written only
    // after it.
    EXPECT_FLOAT_EQ(pole[j - 2][k - 1].y, 0);
    // The edges take no part.
    FillHeights(0);
    pole[0][0].y = 90;
    SmoothTerrainHeights();
    EXPECT_FLOAT_EQ(pole[0][0].y, 90);
    // Edge cells are read but not written: the corner keeps its 90 and still gives its neighbour
    // 90 / 9.
    EXPECT_FLOAT_EQ(pole[1][1].y, 10);
}

TEST(LevelNormals, FlatGroundPointsUpBeforeAndAfterSmoothing) {
    FillHeights(25);
    BuildTerrainNormals();
    // Smoothing near 497 also reads the unwritten row 498 (three passes carry it in), so it is checked inside that.
    const int raw[] = {0, 250, 497}, smoothed[] = {2, 250, 490};
    for (const int* points : {raw, smoothed}) {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                for (int t = 0; t < 2; ++t) {
                    // Each cell has two normals, one for each of its triangles.
                    const normale& n = __normal[points[a]][points[b]][t];
                    EXPECT_NEAR(n.n1, 0, 1e-6) << points[a] << ", " << points[b];
                    EXPECT_NEAR(n.n2, 1, 1e-6) << points[a] << ", " << points[b];
                    EXPECT_NEAR(n.n3, 0, 1e-6) << points[a] << ", " << points[b];
                }
        // Runs between the two sets of points, so the first set sees the normals as built and the
        // second sees them smoothed.
        SmoothTerrainNormals();
    }
}

// ---- pictures into the grids ----------------------------------------------------------

TEST(LevelPictures, PlacedByTheRuleClippedToTheGridWhateverTheirSizeAndChannels) {
    struct Case {
        const char* what;
        int w, h, c;
    } cases[] = {
        {"1024 square RGB", 1024, 1024, 3},
        {"1024 square RGBA", 1024, 1024, 4},
        {"2000 square, larger than the grid", 2000, 2000, 3},
        {"16 square", 16, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh, zeroed set for each case, so a 0 below means that no picture wrote there.
        auto grids = std::make_unique<LevelGrids>();
        // The fill of 1 tells plain picture pixels from grid cells that were never touched.
        Picture addtex(c.w, c.h, c.c, 1);
        // Corners of the picture, each its own colour.
        addtex.set(0, 0, 10, 11, 12);                  // top left
        addtex.set(c.w - 1, c.h - 1, 20, 21, 22);      // bottom right
        addtex.set(1, c.h - 1, 30, 31, 32);            // bottom row, second column
        PlaceVegetationColours(*grids, &addtex.surface);

        // Rows are flipped: the picture's bottom row lands on grid row 0 and its top row on h - 1,
        // which is row 1023 for a height of 1024. For the 2000 square that row falls outside the
        // grid and is clipped, so there is nothing to check.
        const int top = c.h - 1;
        if (top < VEGETATION_GRID) {
            EXPECT_EQ(grids->veg(0, top).r, 10);
            EXPECT_EQ(grids->veg(0, top).b, 12);
        }
        if (c.w - 1 < VEGETATION_GRID) {
            EXPECT_EQ(grids->veg(c.w - 1, 0).g, 21);
        }
        EXPECT_EQ(grids->veg(1, 0).r, 30);
        EXPECT_EQ(grids->veg(1, 0).g, 31);
        EXPECT_EQ(grids->veg(1, 0).b, 32);
        // Stepping three bytes a pixel through the RGBA picture would start column 2 at byte 6,
        // the blue of column 1, and read 32 here.
        EXPECT_EQ(grids->veg(2, 0).r, 1) << "the next pixel keeps its own colour";
        // Nothing beyond the picture, or beyond the grid's last row and column.
        const int w = std::min(c.w, VEGETATION_GRID), h = std::min(c.h, VEGETATION_GRID);
        if (w < VEGETATION_GRID)
            EXPECT_EQ(grids->veg(w, 0).r, 0);
        if (h < VEGETATION_GRID)
            EXPECT_EQ(grids->veg(0, h).r, 0);
        // A picture larger than the grid reaches the far corner; the smaller ones leave it at 0.
        EXPECT_EQ(grids->veg(VEGETATION_GRID - 1, VEGETATION_GRID - 1).r, c.w > VEGETATION_GRID ? 1 : 0);
        for (const gendata& t : grids->vegetation)
            ASSERT_EQ(t.nr, 0) << "the normal colours are another picture's";

        Picture roads(c.w, c.h, c.c);
        // Row 5 from the bottom. The road value expected is 6; the first byte would give 3 and the
        // last 9.
        roads.set(3, c.h - 1 - 5, 3, 6, 9);
        PlaceRoads(*grids, &roads.surface);
        EXPECT_FLOAT_EQ(grids->roadAt(3, 5), 6);
        EXPECT_FLOAT_EQ(grids->roadAt(4, 5), 0);
    }
}

TEST(LevelPictures, MissingPicturesLeaveNoTreesAndNoGrass) {
    auto grids = std::make_unique<LevelGrids>();
    PlaceVegetationColours(*grids, nullptr);
    PlaceRoads(*grids, nullptr);
    PlaceTerrainNormalColours(*grids, nullptr);
    ComputeSlopeFactors(*grids);
    // Well above the heights that stop trees and grass, so low ground cannot be the reason for
    // finding none.
    FillHeights(100);
    PlantTrees(*grids);
    SetGrassDensity(*grids);
    // MAXTREES is the number of trees planted, not a limit.
    EXPECT_EQ(MAXTREES, 0);
    for (int j = 0; j < TERRAIN_CELLS; ++j)
        for (int k = 0; k < TERRAIN_CELLS; ++k)
            ASSERT_EQ(pole[j][k].maxgrass, 0) << j << ", " << k;
}

TEST(LevelPictures, SlopeFactorOfAFlatNormalAndTheUntouchedBorder) {
    auto grids = std::make_unique<LevelGrids>();
    Picture normals(1024, 1024, 3);
    for (int r = 0; r < 1024; ++r)
        for (int c = 0; c < 1024; ++c)
            normals.set(c, r, 128, 128, 255);
    PlaceTerrainNormalColours(*grids, &normals.surface);
    ComputeSlopeFactors(*grids);
    EXPECT_NEAR(grids->veg(1, 1).col, 2.88f, 1e-5);
    EXPECT_NEAR(grids->veg(1022, 1022).col, 2.88f, 1e-5);
    // The picture is 1024 wide, so columns 0 and 1023 did receive a normal. The 0 comes from the
    // slope step leaving its border out.
    EXPECT_FLOAT_EQ(grids->veg(0, 500).col, 0);
    EXPECT_FLOAT_EQ(grids->veg(1023, 500).col, 0);
    // A normal leaning hard along x stops trees and grass.
    grids->veg(5, 5) = gendata{0, 0, 0, 255, 128, 128, 0};
    // Works the whole grid out again from the stored normal colours, so a texel changed by hand
    // needs no new picture.
    ComputeSlopeFactors(*grids);
    EXPECT_LT(grids->veg(5, 5).col, 0.1f);
}

// ---- trees and grass ---------------------------------------------------------------------

// A world at height 30 where only the texels under the cells asked for carry
// vegetation with a gentle slope.
struct TreeWorld {
    std::unique_ptr<LevelGrids> grids = std::make_unique<LevelGrids>();
    // Dropping the count to 0 makes the trees of earlier tests disappear, as `tree` is read only
    // up to MAXTREES. The fixed seed makes the draws of PlantTrees repeatable.
    TreeWorld() {
        FillHeights(30);
        MAXTREES = 0;
        ZAV_Srand(77);
    }
    // 2.048 is 1024 texels over 500 cells, truncated: cell (120, 340) reads texel (245, 696).
    // Neighbouring cells lie more than two texels apart, so they never share one and a test can
    // set up a single cell.
    gendata& texelUnder(int j, int k) {
        return grids->veg(static_cast<int>(2.048f * j), static_cast<int>(2.048f * k));
    }
    // The defaults just let trees grow: r 6 is one above the 5 that grows none, and 2.88 is the
    // slope factor of flat ground.
    void wooded(int j, int k, int r = 6, float col = 2.88f) {
        texelUnder(j, k).r = r;
        texelUnder(j, k).col = col;
    }
    int treesIn(int j, int k) const {
        int n = 0;
        for (int i = 0; i < MAXTREES; ++i)
            n += tree[i].polx == j && tree[i].polz == k ? 1 : 0;
        return n;
    }
};

TEST(LevelTrees, CellRulesOnASeed) {
    struct Case {
        const char* what;
        int r;
        float col, cellHeight, lowCorners, road;
        bool building;
        int trees;
        bool flagged;
    } cases[] = {
        {"r 6 grows three", 6, 2.88f, 30, 30, 0, false, 3, true},
        {"r 5 grows none", 5, 2.88f, 30, 30, 0, false, 0, false},
        {"slope 0.5 grows none", 6, 0.5f, 30, 30, 0, false, 0, false},
        {"cell at 15 grows none", 6, 2.88f, 15, 15, 0, false, 0, false},
        {"a building's cell grows none", 6, 2.88f, 30, 30, 0, true, 0, false},
        {"on a road: three failed attempts, flagged", 6, 2.88f, 30, 30, ROAD_BELOW, false, 0, true},
        {"feet down a cliff: three failed attempts, flagged", 6, 2.88f, 16, -200, 0, false, 0, true},
    };
    // The one wooded cell. The others keep r 0, so every tree counted must come from here.
    const int j = 120, k = 340;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeWorld world;
        world.wooded(j, k, c.r, c.col);
        pole[j][k].y = c.cellHeight;
        // The cell's own height is its corner at [j][k]; these are the other three. In the cliff
        // case 16 passes the cell's height test, but the ground drops by 216 towards the other
        // corners, so the spots drawn lie too low.
        pole[j + 1][k].y = pole[j][k + 1].y = pole[j + 1][k + 1].y = c.lowCorners;
        pole[j][k].building = c.building;
        // Covers the whole road grid, so any spot drawn in the cell is on a road. ROAD_BELOW
        // itself already counts as road; a tree needs a value strictly below it.
        std::fill(world.grids->road.begin(), world.grids->road.end(), c.road);
        PlantTrees(*world.grids);
        EXPECT_EQ(MAXTREES, c.trees);
        EXPECT_EQ(world.treesIn(j, k), c.trees);
        // The flag says that the cell was accepted for trees, not that one stands there: it is set
        // even when all three attempts fail. SetGrassDensity reads it for the neighbouring cells.
        EXPECT_EQ(pole[j][k].tree, c.flagged);
    }
}

TEST(LevelTrees, EveryTreeStandsInItsCellOffTheRoadsWithItsDerivedFields) {
    TreeWorld world;
    // The layout draws from its own generator, so ZAV_Rand serves the planting alone and seeding
    // it again below replays the same trees.
    std::mt19937 random(5);
    // Random woods, roads and hills over the middle of the map.
    for (int j = 3; j < 498; ++j)
        for (int k = 3; k < 498; ++k) {
            if (random() % 3 == 0)
                world.wooded(j, k);
            // Heights from 5 to 44, so some cells lie too low for trees and others slope down
            // steeply towards a neighbour.
            pole[j][k].y = 5 + static_cast<float>(random() % 40);
        }
    // A road on every seventh column. A cell is 8.192 columns wide, so at least one road crosses
    // each cell and planting has to avoid it.
    for (int x = 0; x < ROAD_GRID; x += 7)
        for (int z = 0; z < ROAD_GRID; ++z)
            world.grids->roadAt(x, z) = 200;
    PlantTrees(*world.grids);
    // Keeps the checks in the loop from passing on an empty or nearly empty map.
    ASSERT_GT(MAXTREES, 1000);
    int previousCell = -1;
    for (int i = 0; i < MAXTREES; ++i) {
        const drzewa& t = tree[i];
        ASSERT_TRUE(t.jest && t.real);
        ASSERT_GE(t.x, 25.0f * t.polx);
        // The upper bound is exclusive: a tree on the far edge would belong to the next cell and
        // no longer match its polx.
        ASSERT_LT(t.x, 25.0f * (t.polx + 1));
        ASSERT_GE(t.z, 25.0f * t.polz);
        ASSERT_LT(t.z, 25.0f * (t.polz + 1));
        ASSERT_GT(t.y, 12.5f);
        // Back in cells the position may have lost its last bit, so either side of a texel edge will do.
        const float cx = t.x / 25, cz = t.z / 25;
        // The column is looked up a ten-thousandth of a cell to either side, less than a
        // thousandth of a road column. The row index is one further on than the tree's own
        // position.
        ASSERT_TRUE(world.grids->roadAt(int(8.192f * (cx - 1e-4f)), int(8.192f * cz + 1)) < ROAD_BELOW ||
                    world.grids->roadAt(int(8.192f * (cx + 1e-4f)), int(8.192f * cz + 1)) < ROAD_BELOW);
        ASSERT_TRUE(pole[t.polx][t.polz].tree);
        ASSERT_GE(t.size, 4.0f);
        ASSERT_LE(t.size, 7.631f);
        ASSERT_GE(t.typ, 0);
        ASSERT_LE(t.typ, 3);
        // Each type takes a quarter of the texture's width, drawn in by 0.01 at both sides: type 2
        // runs from 0.51 to 0.74.
        ASSERT_FLOAT_EQ(t.texo1, t.typ * 0.25f + 0.01f);
        ASSERT_FLOAT_EQ(t.texo2, t.typ * 0.25f + 0.24f);
        ASSERT_FLOAT_EQ(t.y1, t.y + 5.5f * t.size);
        ASSERT_FLOAT_EQ(t.rot, t.x * t.z * 10);
        // The angle is in degrees and is not reduced to one turn. At x = z = 2500 it is
        // 62,500,000, where neighbouring floats are 4 degrees apart, so the sine has to be taken
        // from the stored rot and not from a more exact product.
        ASSERT_NEAR(t.sinrot, std::sin(t.rot * 0.017453292f), 1e-5);
        // Made in cell order: k outer, j inner.
        const int cell = t.polz * 1000 + t.polx;
        ASSERT_GE(cell, previousCell);
        previousCell = cell;
    }

    // The same seed plants the same trees.
    const int planted = MAXTREES;
    const drzewa first = tree[0], last = tree[planted - 1];
    ZAV_Srand(77);
    // MAXTREES still holds the first count here, so PlantTrees has to start again from zero by
    // itself for the two counts to match.
    PlantTrees(*world.grids);
    EXPECT_EQ(MAXTREES, planted);
    EXPECT_FLOAT_EQ(tree[0].x, first.x);
    EXPECT_FLOAT_EQ(tree[planted - 1].z, last.z);
}

TEST(LevelTrees, TheCellIndexVisitsWhatAWalkOfEveryTreeVisits) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TreeWorld world;
        std::mt19937 random(seed);
        for (int j = 3; j < 498; ++j)
            for (int k = 3; k < 498; ++k)
                if (random() % 2)
                    world.wooded(j, k);
        PlantTrees(*world.grids);
        // Has to follow PlantTrees, because the index describes the trees as they stand at this
        // moment.
        IndexTreeCells();
        // Visibility changes after the index is built, so the visit has to read the flags when it
        // runs and cannot store them in the index.
        for (int j = 0; j < TERRAIN_CELLS; ++j)
            for (int k = 0; k < TERRAIN_CELLS; ++k)
                pole[j][k].jest = random() % 5 == 0;
        std::vector<int> walked, indexed;
        for (int i = 0; i < MAXTREES; ++i)
            if (pole[tree[i].polx][tree[i].polz].jest)
                walked.push_back(i);
        ForEachTreeOnVisibleCell([&](int i) { indexed.push_back(i); });
        // Comparing the vectors checks the order as well as the set: the index must visit trees by
        // rising number, just as the plain walk does.
        EXPECT_EQ(indexed, walked) << "seed " << seed;
    }
}

TEST(LevelGrass, DensityFromHeightSlopeBuildingsAndWoodedNeighbours) {
    struct Case {
        const char* what;
        // Five wooded cells of the nine are enough to thin the grass; four still leave it full.
        int woodedAround;  // of the nine cells, itself included
        float height, col;
        bool building;
        int grass;
    } cases[] = {
        {"open ground", 0, 30, 2.88f, false, GRASS_FULL},
        {"four wooded", 4, 30, 2.88f, false, GRASS_FULL},
        {"five wooded", 5, 30, 2.88f, false, GRASS_UNDER_TREES},
        {"nine wooded", 9, 30, 2.88f, false, GRASS_UNDER_TREES},
        {"at 8", 0, 8, 2.88f, false, 0},
        {"slope 0.1", 0, 30, 0.1f, false, 0},
        {"a building", 0, 30, 2.88f, true, 0},
    };
    const int j = 250, k = 260;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeWorld world;
        world.texelUnder(j, k).col = c.col;
        pole[j][k].y = c.height;
        pole[j][k].building = c.building;
        int n = 0;
        for (int a = j - 1; a <= j + 1; ++a)
            for (int b = k - 1; b <= k + 1; ++b)
                pole[a][b].tree = n++ < c.woodedAround;
        // The loop above flags the first woodedAround cells in walking order, and the cell under
        // test is the fifth. With four it is therefore unwooded itself, and with five it is wooded
        // too.
        SetGrassDensity(*world.grids);
        EXPECT_EQ(pole[j][k].maxgrass, c.grass);
        // The neighbour lies at height 30 without a building, but the fresh grids hold 0 in its
        // texel, and a factor of 0.1 or less grows no grass.
        EXPECT_EQ(pole[j + 1][k].maxgrass, 0) << "its texel has no slope factor";
    }
}

TEST(LevelTrees, TheStartClearingRemovesTreesStrictlyInsideFifty) {
    FillHeights(30);
    const float sx = 5000, sz = 6000;
    struct Placed {
        float dx, dz;
        bool stays;
    } placed[] = {
        {30, 40, true},       // exactly 50
        {0, -50, true},       // exactly 50 along an axis
        {29.99f, 40, false},  // just inside
        {0, 0, false},
        {60, 0, true},
    };
    MAXTREES = 0;
    for (const Placed& p : placed) {
        // Trees are appended in table order, so tree[i] and placed[i] describe the same one
        // further down.
        drzewa& t = tree[MAXTREES++];
        t = drzewa{};
        t.x = sx + p.dx;
        t.z = sz + p.dz;
        t.jest = t.real = true;
        t.polx = WorldToCell(t.x);
        t.polz = WorldToCell(t.z);
        pole[t.polx][t.polz].tree = true;
    }
    g_frames = 0;
    EXPECT_EQ(ClearTreesAround(sx, sz, 50, CountFrame), 2);
    for (int i = 0; i < MAXTREES; ++i) {
        EXPECT_EQ(tree[i].jest, placed[i].stays) << i;
        // The flag goes with a removed tree even if another stays in that cell: the trees at (30,
        // 40) and (29.99, 40) share one. For this reason the flag is checked for removed trees
        // alone.
        if (!placed[i].stays)
            EXPECT_FALSE(pole[tree[i].polx][tree[i].polz].tree) << i;
    }
    EXPECT_EQ(g_frames, 1);
}

// ---- rain, start state, clock --------------------------------------------------------------

TEST(LevelRain, ScatteredFromFiveDrawsEachWithLoadingFrames) {
    ZAV_Srand(9);
    // Replays the draws in the order the scatter makes them. They stand as separate declarators
    // because the order of calls within one expression is not fixed, and a swapped pair would
    // change both values.
    const float r1 = float(ZAV_Rand() % 800), r2 = float(ZAV_Rand() % 800), r3 = float(ZAV_Rand() % 3000);
    const float r4 = float(ZAV_Rand() % 3000);
    // The fifth draw does not enter the position, but it has to be taken so that the next one is
    // the second sheet's first.
    ZAV_Rand();
    const float r1b = float(ZAV_Rand() % 800);

    ZAV_Srand(9);
    g_frames = 0;
    ScatterRain(CountFrame);
    EXPECT_FLOAT_EQ(rain[0].x, (r3 * 0.02f + (r1 - 150) - 30) * 25);
    EXPECT_FLOAT_EQ(rain[0].z, (r4 * 0.02f + (r2 - 150) - 30) * 25);
    // The second sheet's first draw is the sixth: its x less that draw's part
    // is the 0..59.98 of its third draw.
    EXPECT_NEAR(rain[1].x / 25 - (r1b - 150 - 30), 30, 30.01);
    for (const deszcz& r : rain) {
        // The bounds come from the extreme draws: 0 + (0 - 150) - 30 = -180 cells at the low end,
        // and 59.98 + (799 - 150) - 30 at the high end.
        ASSERT_GE(r.x, -180 * 25.0f);
        ASSERT_LE(r.x, (59.98f + 649 - 30) * 25);
        ASSERT_GE(r.z, -180 * 25.0f);
        ASSERT_LE(r.z, (59.98f + 649 - 30) * 25);
    }
    // Sheets 0, 501, ... 19539, and one at the end.
    EXPECT_EQ(g_frames, 41);
}

TEST(LevelStart, CameraVehicleAndControlsAtTheMapsStart) {
    FillHeights(40);
    mapstartgx = 1000;
    mapstartgz = 2000;
    mapstartgr = 33;
    mapstartr = 12;
    // The vehicle keeps the position set here; the start state supplies its height and heading.
    // The values below differ from those of a fresh start, so a field left alone shows.
    vehicle[0].x = 3000;
    vehicle[0].z = 4000;
    vehicle[0].exist = false;
    vehicle[0].distort = 0.2f;
    player.collective = 20;
    player.enginestart = true;
    player.nosteer = 5;
    SetLevelStartState();
    EXPECT_FLOAT_EQ(cam.x, 1000);
    EXPECT_FLOAT_EQ(cam.z, 2000);
    // Ground height 40 plus 50 for the camera; the vehicle below gets 40 plus 6.
    EXPECT_FLOAT_EQ(cam.y, 90);
    EXPECT_FLOAT_EQ(cam.rotx, 33);
    EXPECT_FLOAT_EQ(cam.roty, 10);
    // Two separate headings: the camera turns by mapstartgr and the vehicle by mapstartr.
    EXPECT_FLOAT_EQ(vehicle[0].rotx, 12);
    EXPECT_FLOAT_EQ(vehicle[0].y, 46);
    EXPECT_TRUE(vehicle[0].exist);
    EXPECT_FLOAT_EQ(vehicle[0].distort, 0);
    EXPECT_FLOAT_EQ(player.collective, -100);
    EXPECT_FALSE(player.enginestart);
    EXPECT_FLOAT_EQ(player.nosteer, 1);

    g_rt = 1;
    // Sets g_rt to 2, and the global stays there after this test, so a test that counts on the
    // nominal rate has to set it itself.
    ResetFrameRateHistory();
    EXPECT_FLOAT_EQ(g_rt, 2);
    EXPECT_FLOAT_EQ(suma_fps, 600);
    EXPECT_FLOAT_EQ(granica_fps, 30);
    EXPECT_FLOAT_EQ(badan_fps[FPS_HISTORY - 1], 30);
}

TEST(LevelStart, CockpitClockFromTheSunAngle) {
    struct Case {
        double possx;
        int h, m, s;
    } cases[] = {
        {184.5, 0, 0, 0},
        {184.5 - 6.2831 / 2, 12, 0, 0},
        {184.5 - 6.2831 / 4, 6, 0, 0},
        {184.5 - 6.2831 * 1.25, 6, 0, 0},  // past a day: less 24
        {179.6, 18, 42, 59},
    };
    // The time runs forward as the angle falls from 184.5, with 6.2831 to a day: a quarter of that
    // below the start is 6 o'clock. One and a quarter turns give 30 hours, less 24, which is 6
    // again.
    for (const Case& c : cases) {
        int h = -1, m = -1, s = -1;
        CockpitClockTime(c.possx, h, m, s);
        // Rounding may leave a whole time a hair short of its second.
        const int got = h * 3600 + m * 60 + s, want = c.h * 3600 + c.m * 60 + c.s;
        EXPECT_NEAR(got, want, 1) << c.possx;
    }
}

// ---- terrain body ---------------------------------------------------------------------------

// Triangles whose corners, in their stored order, turn clockwise seen from
// above: the land's all turn the other way.
int CountTrianglesFacingDown(btTriangleMesh& mesh) {
    const unsigned char *vertices = nullptr, *indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, triangles = 0;
    PHY_ScalarType vertexType, indexType;
    // Locks the mesh's storage for reading, so the function has to reach the unlock before it
    // returns.
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride,
                                          triangles, indexType);
    // Strides are in bytes: one index step spans a whole triangle, one vertex step a whole point.
    // The casts require 32-bit indices and single-precision vertices.
    const auto corner = [&](int t, int c) {
        const int index = reinterpret_cast<const int*>(indices + t * indexStride)[c];
        const float* v = reinterpret_cast<const float*>(vertices + index * vertexStride);
        return btVector3(v[0], v[1], v[2]);
    };
    int down = 0;
    for (int t = 0; t < triangles; ++t) {
        const btVector3 a = corner(t, 0);
        // Counts a triangle without area as facing down too. Corners at (0, 0), then 25 along z,
        // then 25 along x give a y of 25 x 25 = 625, which faces up.
        down += (corner(t, 1) - a).cross(corner(t, 2) - a).y() <= 0;
    }
    mesh.unLockReadOnlyVertexBase(0);
    return down;
}

TEST(LevelTerrainBody, OneStaticTriangleMeshReplacedOnEveryBuild) {
    koravel_test::SoftPhysicWorld physics;
    // The build adds its body to the world in this global. `physics` is local, so the pointer must
    // be cleared before the test ends.
    m_dynamicsWorld = &physics.world;
    FillHeights(40);
    // Peaks off the diagonal and at the far corner of the meshed cells: each
    // cell's corners stand at their own heights. (Corners numbered across
    // instead of along make the same surface turned over: the count of
    // triangles facing down catches that.)
    const struct Peak {
        int j, k;
        float height;
    } peaks[] = {{100, 100, 140}, {300, 60, 90}, {60, 300, -20}, {498, 498, 75}};
    for (const Peak& p : peaks)
        pole[p.j][p.k].y = p.height;
    // The second build has to take the first body out of the world, or the count would rise to 2.
    for (int build = 0; build < 2; ++build) {
        BuildTerrainCollision();
        ASSERT_NE(g_physic_terrain, nullptr);
        EXPECT_EQ(physics.world.getNumCollisionObjects(), 1);
    }
    btRigidBody* body = g_physic_terrain->m_body;
    EXPECT_FLOAT_EQ(body->getFriction(), 8);
    EXPECT_FLOAT_EQ(body->getRestitution(), 0);
    EXPECT_FLOAT_EQ(body->getHitFraction(), 0.8f);
    // In Bullet an inverse mass of 0 marks a body that does not move.
    EXPECT_FLOAT_EQ(body->getInvMass(), 0);
    EXPECT_EQ(static_cast<zav_physic_user_data*>(body->getUserPointer())->command, 2);
    ASSERT_EQ(g_physic_terrain->m_trimesh.size(), 1u);
    // Two triangles for each of 498 x 498 cells, 496,008 in all. The cells run from 0 to 497, so
    // the peak at 498 is the last corner of the mesh.
    EXPECT_EQ(g_physic_terrain->m_trimesh[0]->getNumTriangles(), 2 * 498 * 498);
    EXPECT_EQ(CountTrianglesFacingDown(*g_physic_terrain->m_trimesh[0]), 0);

    // A ray down meets the ground at its height, the peaks included.
    btVector3 point, normal;
    EXPECT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(1000, 500, 3000), btVector3(1000, -500, 3000), point,
                                   normal),
              body);
    EXPECT_NEAR(point.y(), 40, 1e-3);
    for (const Peak& p : peaks) {
        // A hair inside the cell's corner, which four cells share.
        const float x = 25.0f * p.j - 0.01f, z = 25.0f * p.k - 0.02f;
        ASSERT_EQ(ZAV_PhysicGetRayBody(&physics.world, btVector3(x, 500, z), btVector3(x, -500, z), point, normal), body)
            << p.j << ", " << p.k;
        EXPECT_NEAR(point.y(), p.height, 0.5) << p.j << ", " << p.k;
    }

    // The body is deleted while the physics world still exists, and both globals are cleared so
    // that later tests do not find pointers to dead objects.
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
    m_dynamicsWorld = nullptr;
}

}  // namespace
