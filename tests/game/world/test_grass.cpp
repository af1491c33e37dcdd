// Grass without a window: the blade variation tables, the window around the
// camera, the near and far split and the blades left out on low ground.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/zav.h"
#include "gl/zav_gl.h"
#include "shell/camera.h"
#include "world/grass_internal.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

// A flat grid at height 20 with no grass, the camera in the middle of the map.
class GrassTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto& row : pole)
            for (poletko& cell : row)
                cell = poletko{0, 0, 20, 0, 10000, false, false, false, false};
        MAXGRASSRANGE = 4;
        ZAV_Srand(3);
        FillGrassTables();
        cam = camera{};
        cam.x = cam.z = 250 * TERRAIN_CELL_SIZE;
    }
    static void Grow(int i, int j, int blades, float d) {
        pole[i][j].maxgrass = blades;
        pole[i][j].jest = true;
        pole[i][j].odl = d;
    }
    static int NearBlades(const GrassSets& s) { return static_cast<int>(s.nearSizes.size() / 3); }
    static int FarBlades(const GrassSets& s) { return static_cast<int>(s.farVertices.size() / 9); }
};

TEST_F(GrassTest, TablesHoldTheirRangesWithTheFirstPairFixed) {
    EXPECT_EQ(grassposc[0], 0);
    EXPECT_EQ(grassposc[1], 0);
    EXPECT_EQ(grasssize[0], 0.5f);
    EXPECT_EQ(grasssize[1], 0.5f);
    for (int q = 0; q < GRASS_VARIATIONS; ++q) {
        const float type = q < 2 ? grasstypex[q] : grasstypex[q] - 0.001f;
        EXPECT_NEAR(type * 4, static_cast<float>(static_cast<int>(type * 4 + 0.5f)), 1e-4) << q;
        EXPECT_FLOAT_EQ(grasstypez[q], grasstypex[q] + 10.25f);
        if (q < 2)
            continue;
        EXPECT_GE(grassposc[q], -1);
        EXPECT_LE(grassposc[q], 0.999f + 1e-6f);
        EXPECT_GE(grasssize[q], 0.5f);
        EXPECT_LE(grasssize[q], 0.95f + 1e-6f);
    }
}

TEST_F(GrassTest, WindowSpansTheRangeAndIsCutTo6Through493) {
    struct Case {
        float cellX;  // camera, in cells
        int x0, x1;
    } cases[] = {{250, 247, 253}, {250.5f, 247, 253}, {8, 6, 11}, {9, 6, 12}, {10, 7, 13},
                 {495, 492, 494}, {0, 6, 6}, {499, 494, 494}, {-1e30f, 6, 6}, {1e30f, 494, 494}};
    // The last four visit nothing.
    for (const Case& c : cases) {
        const GrassWindow w = GrassWindowAround(c.cellX * TERRAIN_CELL_SIZE, 250 * TERRAIN_CELL_SIZE);
        EXPECT_EQ(w.x0, c.x0) << c.cellX;
        EXPECT_EQ(w.x1, c.x1) << c.cellX;
        EXPECT_EQ(w.z0, 247);
        EXPECT_EQ(w.z1, 253);
    }
}

TEST_F(GrassTest, CellsUnder40FeedTheNearSetTheRestTheFarSet) {
    Grow(250, 250, 300, 39.9f);
    Grow(251, 250, 2000, 40);
    GrassSets sets;
    BuildGrassSets(sets);
    EXPECT_EQ(NearBlades(sets), 300);
    EXPECT_EQ(FarBlades(sets), 2000);
    EXPECT_EQ(sets.nearVertices.size(), 300u * 12);
    EXPECT_EQ(sets.farTexcoords.size(), 2000u * 12);
}

// Nearest first, so that the blades behind fail the depth test unshaded; the
// camera stands off the centre of cell (250, 250), nearer its +x side.
TEST_F(GrassTest, CellsComeNearestToTheCameraFirst) {
    cam.x = 250.8f * TERRAIN_CELL_SIZE;
    cam.z = 250.5f * TERRAIN_CELL_SIZE;
    for (const auto& c : {std::pair{247, 247}, std::pair{252, 250}, std::pair{249, 250}, std::pair{250, 250},
                          std::pair{251, 250}, std::pair{250, 252}})
        Grow(c.first, c.second, 10, 10);
    pole[249][251].maxgrass = 10;  // blades, but the cell is hidden: left out
    const std::vector<std::pair<int, int>> expected = {{250, 250}, {251, 250}, {249, 250}, {252, 250},
                                                       {250, 252}, {247, 247}};
    std::vector<std::pair<int, int>> order;
    for (const GrassCell& c : GrassCellsNearestFirst(GrassWindowAround(cam.x, cam.z), cam.x, cam.z))
        order.emplace_back(c.i, c.j);
    EXPECT_EQ(order, expected);

    // The near set is laid in that order: its first blade stands in (250, 250).
    GrassSets sets;
    BuildGrassSets(sets);
    ASSERT_EQ(NearBlades(sets), 60);
    EXPECT_EQ(sets.nearVertices[0], 250 * TERRAIN_CELL_SIZE);
}

TEST_F(GrassTest, HiddenBareAndOutsideCellsGiveNoBlades) {
    Grow(250, 250, 300, 10);
    pole[250][250].jest = false;
    Grow(251, 250, 0, 10);
    Grow(253, 250, 300, 10);  // the window ends before 253
    Grow(250, 246, 300, 10);
    GrassSets sets;
    BuildGrassSets(sets);
    EXPECT_EQ(NearBlades(sets) + FarBlades(sets), 0);
}

TEST_F(GrassTest, BladesAt8OrBelowAreLeftOut) {
    struct Case {
        float ground;
        int blades;
    } cases[] = {{8, 0}, {8.01f, 300}, {-5, 0}};
    for (const Case& c : cases) {
        SetUp();
        for (int i = 240; i < 260; ++i)
            for (int j = 240; j < 260; ++j)
                pole[i][j].y = c.ground;
        Grow(250, 250, 300, 10);
        GrassSets sets;
        BuildGrassSets(sets);
        EXPECT_EQ(NearBlades(sets), c.blades) << c.ground;
    }
}

TEST_F(GrassTest, ABladeIsItsTriangleOfPackedCorners) {
    Grow(250, 250, 1, 10);
    Grow(251, 250, 1, 100);
    GrassSets sets;
    BuildGrassSets(sets);
    ASSERT_EQ(NearBlades(sets), 1);
    ASSERT_EQ(FarBlades(sets), 1);
    // Blade 0 stands at the cell's corner (offsets 0, 0) at ground height.
    const float t = grasstypez[1], u = grasstypex[1], s = grasssize[1];
    const float x = 250 * 25.f, z = 250 * 25.f;
    const std::vector<float> nearCorners = {x, 20, z, -t, x, 20, z, t, x, 20, z, u};
    EXPECT_EQ(sets.nearVertices, nearCorners);
    EXPECT_EQ(sets.nearSizes, (std::vector<float>{s, s, s}));
    const std::vector<float> farCorners = {0, 20 + s, 0, s, 20, 0, -s, 20, 0};
    EXPECT_EQ(sets.farVertices, farCorners);
    const float fx = 251 * 25.f;
    const std::vector<float> farUv = {u + 0.123f, 0, fx, z, u + 0.23f, 1, fx, z, u, 1, fx, z};
    EXPECT_EQ(sets.farTexcoords, farUv);
}

// Each cell's blades are one piece of its set, in the order laid, and the
// piece's box holds every blade's foot.
TEST_F(GrassTest, EachCellIsOnePieceBoxingItsBladesFeet) {
    for (int i = 248; i < 252; ++i)
        for (int j = 248; j < 252; ++j)
            pole[i][j].y = 20.0f + static_cast<float>(i * 3 + j);
    Grow(250, 250, 40, 10);
    Grow(251, 250, 25, 10);
    Grow(249, 249, 30, 100);
    Grow(248, 251, 10, 100);
    GrassSets sets;
    BuildGrassSets(sets);
    // A corner's foot: near corners are (x, y, z, w), far texcoords (u, v, x, z)
    // over far corners (offset, y, 0).
    struct Foot {
        float x, y, z;
    };
    auto nearFoot = [&](int v) {
        const float* c = &sets.nearVertices[4 * static_cast<size_t>(v)];
        return Foot{c[0], c[1], c[2]};
    };
    auto farFoot = [&](int v) {
        const float* t = &sets.farTexcoords[4 * static_cast<size_t>(v)];
        return Foot{t[2], sets.farVertices[3 * static_cast<size_t>(v) + 1], t[3]};
    };
    struct Set {
        const std::vector<GrassPiece>& pieces;
        std::function<Foot(int)> foot;
        int blades;
    } cases[] = {{sets.nearPieces, nearFoot, NearBlades(sets)}, {sets.farPieces, farFoot, FarBlades(sets)}};
    for (const Set& set : cases) {
        ASSERT_EQ(set.pieces.size(), 2u);
        int next = 0;
        for (const GrassPiece& piece : set.pieces) {
            EXPECT_EQ(piece.first, next);
            next += piece.count;
            for (int v = piece.first; v < piece.first + piece.count; ++v) {
                const Foot f = set.foot(v);
                EXPECT_GE(f.x, piece.low[0]);
                EXPECT_LE(f.x, piece.high[0]);
                EXPECT_GE(f.z, piece.low[2]);
                EXPECT_LE(f.z, piece.high[2]);
                // A far blade's tip stands a size above its foot's box.
                EXPECT_GE(f.y, piece.low[1]);
                EXPECT_LE(f.y, piece.high[1] + 1);
            }
        }
        EXPECT_EQ(next, 3 * set.blades);
    }
}

// A view that keeps only x > 100 (its other planes far away).
ZAV_Frustum RightOf100() {
    ZAV_Frustum view;
    const float planes[6][4] = {{1, 0, 0, -100}, {1, 0, 0, 1e6f}, {0, 1, 0, 1e6f},
                                {0, -1, 0, 1e6f}, {0, 0, 1, 1e6f}, {0, 0, -1, 1e6f}};
    for (int side = 0; side < 6; ++side)
        for (int k = 0; k < 4; ++k)
            view.m_Frustum[side][k] = planes[side][k];
    return view;
}

GrassPiece PieceFromX(int first, float x0, float x1) { return {first, 30, {x0, 20, 0}, {x1, 25, 10}}; }

// Only the cells whose blades can reach the view are drawn, for each shifted
// copy; neighbours drawn together join into one run, one left out splits them.
TEST(GrassPieces, CellsOutOfReachOfTheViewAreLeftOutNeighboursJoin) {
    ZAV_Frustum view = RightOf100();
    const std::vector<GrassPiece> pieces = {PieceFromX(0, 120, 140), PieceFromX(30, 110, 130),
                                            PieceFromX(60, 50, 90), PieceFromX(90, 98, 99.5f),
                                            PieceFromX(120, 60, 70)};
    struct Case {
        float shiftX, reach;
        std::vector<int> firsts, counts;
    } cases[] = {
        {0, 0, {0}, {60}},                  // the third cell lies wholly left of the view
        {0, 1, {0, 90}, {60, 30}},          // the fourth's blades reach over the edge
        {10, 0, {0, 90}, {60, 30}},         // a copy moved right brings the fourth in
        {-50, 0, {}, {}},                   // and one moved left takes everything out
        {25, 0.5f, {0}, {120}},             // all but the last come in and run on as one
    };
    for (const Case& c : cases) {
        std::vector<int> firsts, counts;
        PiecesInView(pieces, view, {c.shiftX, 0, c.reach}, firsts, counts);
        EXPECT_EQ(firsts, c.firsts) << c.shiftX << " " << c.reach;
        EXPECT_EQ(counts, c.counts) << c.shiftX << " " << c.reach;
    }
}

}  // namespace
