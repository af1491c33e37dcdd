// The terrain, low terrain, foam and water meshes as their builders lay them
// out, on synthetic grids.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "shell/profiles.h"
#include "world/shaders.h"
#include "world/terrain.h"

namespace {

const int kFullLines = 496;  // rows and columns 2..497

void FillGrid(float (*height)(int i, int j)) {
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j) {
            pole[i][j] = poletko{0, 25.0f * i, height(i, j), 25.0f * j, 10000, false, false, false, false};
            foam[i][j] = piana{25.0f * i, 0, 25.0f * j};
        }
}

void FillFlat(float h) {
    static float level;
    level = h;
    FillGrid([](int, int) { return level; });
}

// Heights that differ everywhere, so no pair is ever flat.
float Distinct(int i, int j) { return static_cast<float>(i * 1000 + j); }

struct Vertex {
    float x, y, z, flag;
};
Vertex At(const TerrainMesh& mesh, int v) {
    const float* p = &mesh.positions[static_cast<size_t>(v) * 4];
    return {p[0], p[1], p[2], p[3]};
}
// The grid point (a, b) that starts pair p.
int RowOf(const TerrainMesh& mesh, int p) { return static_cast<int>(At(mesh, 2 * p).x / 25); }
int ColumnOf(const TerrainMesh& mesh, int p) { return static_cast<int>(At(mesh, 2 * p).z / 25); }

TEST(TerrainMesh, SkipsFlatRunsByTheHeightOfTheLand) {
    struct Case {
        const char* what;
        float height;
        int pairs;
    } cases[] = {
        // Above the sea floor every eleventh pair of the whole strip is kept.
        {"flat land", 0, kFullLines * kFullLines / 11},
        {"flat sea floor at -25", -25, 0},
        {"flat at -24", -24, kFullLines * kFullLines},
    };
    for (const Case& c : cases) {
        FillFlat(c.height);
        const TerrainMesh mesh = BuildTerrainMesh();
        EXPECT_EQ(mesh.vertices(), 2 * c.pairs) << c.what;
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size() / 4 * 3) << c.what;
    }
}

TEST(TerrainMesh, TheSkipCountRunsOnAcrossRows) {
    FillFlat(0);
    const TerrainMesh mesh = BuildTerrainMesh();
    for (int p = 0; p < mesh.vertices() / 2; ++p) {
        const int sequence = (RowOf(mesh, p) - 2) * kFullLines + (ColumnOf(mesh, p) - 2);
        ASSERT_EQ(sequence, 11 * p + 10) << "pair " << p;
    }
}

TEST(TerrainMesh, PairsSpanTheCellDiagonalWithTheirNormalsAndEdgeFlags) {
    FillGrid(Distinct);
    __normal[3][4][0] = normale{0.1f, 0.2f, 0.3f};
    __normal[3][4][1] = normale{0.4f, 0.5f, 0.6f};
    const TerrainMesh mesh = BuildTerrainMesh();
    ASSERT_EQ(mesh.vertices(), 2 * kFullLines * kFullLines);
    for (int p = 0; p < mesh.vertices() / 2; ++p) {
        const int a = 2 + p / kFullLines, b = 2 + p % kFullLines;
        const Vertex first = At(mesh, 2 * p), second = At(mesh, 2 * p + 1);
        const float edge = b <= 6 || b >= 494 ? 1.0f : 0.0f;
        ASSERT_EQ(first.x, 25.0f * a);
        ASSERT_EQ(first.z, 25.0f * b);
        ASSERT_EQ(first.y, Distinct(a, b));
        ASSERT_EQ(second.x, 25.0f * (a + 1));
        ASSERT_EQ(second.z, 25.0f * (b + 1));
        ASSERT_EQ(second.y, Distinct(a + 1, b + 1));
        ASSERT_EQ(first.flag, edge) << "column " << b;
        ASSERT_EQ(second.flag, edge) << "column " << b;
    }
    const int pair = (3 - 2) * kFullLines + (4 - 2);
    const float* n = &mesh.normals[static_cast<size_t>(pair) * 6];
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(n[k], 0.1f * (k + 1));
}

TEST(TerrainMesh, OneBumpBreaksTheRunsAroundIt) {
    FillFlat(0);
    pole[100][200].y = 5;
    const TerrainMesh mesh = BuildTerrainMesh();
    // Pairs whose rows include the bump: (100, 199..201) and (99, 198..200).
    std::set<std::pair<int, int>> kept;
    for (int p = 0; p < mesh.vertices() / 2; ++p)
        kept.insert({RowOf(mesh, p), ColumnOf(mesh, p)});
    for (int b = 199; b <= 201; ++b)
        EXPECT_TRUE(kept.count({100, b})) << b;
    for (int b = 198; b <= 200; ++b)
        EXPECT_TRUE(kept.count({99, b})) << b;
}

// Flat stretches with bumps between them: runs of skipped pairs, some across
// a piece's edge.
float Patchy(int i, int j) { return (j % 45 == 0 || i % 7 == 0) ? static_cast<float>(i + j) : 3; }

std::vector<std::pair<int, int>> PairCells(const TerrainMesh& mesh) {
    std::vector<std::pair<int, int>> cells;
    for (int p = 0; p < mesh.vertices() / 2; ++p)
        cells.emplace_back(RowOf(mesh, p), ColumnOf(mesh, p));
    return cells;
}

// Whether strip triangle t (vertices t..t + 2) joins one row to the next.
bool JoinsRows(const TerrainMesh& mesh, int t) { return RowOf(mesh, t / 2) != RowOf(mesh, (t + 2) / 2); }

TEST(TerrainStripPieces, HoldEveryGroundTriangleOnceFacingAsInTheWholeStrip) {
    for (auto height : {Distinct, Patchy}) {
        FillGrid(height);
        const TerrainMesh mesh = BuildTerrainMesh();
        const std::vector<TerrainStripPiece> pieces = CutTerrainStrip(mesh, PairCells(mesh), 32);
        std::vector<int> covered(static_cast<size_t>(mesh.vertices() - 2), 0);
        for (const TerrainStripPiece& piece : pieces) {
            ASSERT_EQ(piece.first % 2, 0);
            ASSERT_GE(piece.count, 3);
            ASSERT_LE(piece.first + piece.count, mesh.vertices());
            for (int t = piece.first; t + 2 < piece.first + piece.count; ++t)
                ++covered[static_cast<size_t>(t)];
            for (int v = piece.first; v < piece.first + piece.count; ++v) {
                const Vertex p = At(mesh, v);
                const float c[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(c[k], piece.low[k]);
                    EXPECT_LE(c[k], piece.high[k]);
                }
            }
        }
        // The triangles joining two rows span the map from border to border:
        // over a plain between hills they hung in the sky as a sheet of ground.
        for (size_t t = 0; t < covered.size(); ++t)
            ASSERT_EQ(covered[t], JoinsRows(mesh, static_cast<int>(t)) ? 0 : 1) << "triangle " << t;
    }
}

TEST(TerrainStripPieces, KeepToOneRowAndTheirColumns) {
    FillGrid(Distinct);
    const TerrainMesh mesh = BuildTerrainMesh();
    const std::vector<std::pair<int, int>> cells = PairCells(mesh);
    const std::vector<TerrainStripPiece> pieces = CutTerrainStrip(mesh, cells, 32);
    for (const TerrainStripPiece& piece : pieces) {
        const int firstPair = piece.first / 2, lastPair = (piece.first + piece.count) / 2 - 1;
        EXPECT_EQ(cells[firstPair].first, cells[lastPair].first) << "piece at " << piece.first;
        // The last pair may be the next piece's first, which closes the gap.
        EXPECT_EQ(cells[lastPair - 1].second / 32, cells[firstPair].second / 32);
    }
}

TEST(TerrainStripPieces, NoneForAStripWithoutATriangle) {
    FillGrid(Distinct);
    const TerrainMesh mesh = BuildTerrainMesh();
    EXPECT_TRUE(CutTerrainStrip(mesh, {{2, 2}}, 32).empty());
    EXPECT_TRUE(CutTerrainStrip(mesh, PairCells(mesh), 0).empty());
    EXPECT_TRUE(CutTerrainStrip(TerrainMesh{}, {{2, 2}, {2, 3}}, 32).empty());
}

// What the ground's program may leave out of a piece: the sand only where all
// of the piece lies at or above the sand line (20), the detail only where all
// of it lies beyond the detail range (150, a unit to spare) from the eye.
TEST(TerrainStripPieces, LeaveOutOnlyTheBlocksThatCannotShowOnThem) {
    const TerrainStripPiece piece{0, 4, {100, 20, 100}, {200, 60, 125}};
    TerrainStripPiece low = piece;
    low.low[1] = 19.9f;
    const struct {
        const char* name;
        const TerrainStripPiece& piece;
        float eye[3];
        unsigned int blocks;
    } cases[] = {
        {"above the sand, far", piece, {150, 40, 400}, kWithoutSand | kWithoutDetail},
        {"reaching below the sand line", low, {150, 40, 400}, kWithoutDetail},
        {"eye over the piece", piece, {150, 200, 110}, kWithoutSand},
        {"eye inside the box", low, {150, 40, 110}, 0},
        {"corner just inside the range", piece, {200 + 100, 60 + 100, 125 + 50}, kWithoutSand},
        {"corner just beyond the range", piece, {200 + 110, 60 + 100, 125 + 50}, kWithoutSand | kWithoutDetail},
        {"beside the piece along x only", piece, {50.5f, 40, 110}, kWithoutSand},
        {"beside the piece along z only", piece, {150, 40, 125 + 152}, kWithoutSand | kWithoutDetail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerrainPieceBlocks(c.piece, c.eye), c.blocks) << c.name;
}

// The land depth's side of the sea's plane, a centimetre to spare either way.
TEST(TerrainStripPieces, LieAboveBelowOrAcrossTheSea) {
    const struct {
        const char* name;
        float low, high;
        SeaSide side;
    } cases[] = {
        {"all above", 0.02f, 30, SeaSide::Above},
        {"touching the plane from above", 0, 30, SeaSide::Across},
        {"within the margin above", 0.005f, 30, SeaSide::Across},
        {"all below", -25, -0.02f, SeaSide::Below},
        {"touching the plane from below", -25, 0, SeaSide::Across},
        {"through the plane", -5, 5, SeaSide::Across},
    };
    for (const auto& c : cases) {
        const TerrainStripPiece piece{0, 4, {0, c.low, 0}, {10, c.high, 10}};
        EXPECT_EQ(PieceSeaSide(piece), c.side) << c.name;
    }
}

TEST(LowTerrainMesh, ANeighbourOffTheGridCountsAsADifferentHeight) {
    FillFlat(0);
    const TerrainMesh mesh = BuildLowTerrainMesh();
    // Rows 2, 6, ..., 494: only the first column (its neighbour at -2) and the
    // last (its neighbour at 502) have a missing neighbour; the rest is flat.
    const int rows = 124;
    ASSERT_EQ(mesh.vertices(), 2 * 2 * rows);
    for (int p = 0; p < mesh.vertices() / 2; ++p) {
        const int b = ColumnOf(mesh, p);
        EXPECT_TRUE(b == 2 || b == 494) << b;
        EXPECT_EQ(At(mesh, 2 * p).flag, b == 2 ? 1.0f : 0.0f);
    }
}

TEST(LowTerrainMesh, UsesEveryFourthLineAndItsNormals) {
    FillGrid(Distinct);
    __normal[6][10][0] = normale{1, 2, 3};
    __normal[6][10][1] = normale{4, 5, 6};
    const TerrainMesh mesh = BuildLowTerrainMesh();
    ASSERT_EQ(mesh.vertices(), 2 * 124 * 124);
    const int pair = 1 * 124 + 2;  // row 6, column 10
    const Vertex first = At(mesh, 2 * pair), second = At(mesh, 2 * pair + 1);
    EXPECT_EQ(first.x, 25.0f * 6);
    EXPECT_EQ(first.z, 25.0f * 10);
    EXPECT_EQ(second.x, 25.0f * 10);
    EXPECT_EQ(second.y, Distinct(10, 14));
    EXPECT_EQ(second.z, 25.0f * 14);
    EXPECT_EQ(first.flag, 0);
    const float* n = &mesh.normals[static_cast<size_t>(pair) * 6];
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(n[k], k + 1.0f);
}

// Only triangles with every corner beyond the foam's band on one side are
// left out: one across the band, or reaching into it from either side, stays,
// its corners in the strip's facing.
TEST(FoamMesh, TrianglesBeyondTheShoreBandOnOneSideAreLeftOut) {
    const float out = kFoamShoreOuter;
    struct Case {
        const char* name;
        std::vector<float> heights;  // of the strip's vertices, x = index
        std::vector<int> kept;       // corners of the kept triangles, in order
    } cases[] = {
        {"all high", {out, out + 1, out + 5, out}, {}},
        {"all deep", {-out, -out - 3, -out - 1}, {}},
        {"in the band", {0, 1, -1, 2}, {0, 1, 2, 2, 1, 3}},
        {"from high land to deep sea", {out + 20, -out - 20, out + 20}, {0, 1, 2}},
        {"one corner just inside", {out + 5, out + 5, out - 0.01f, out + 5}, {0, 1, 2, 2, 1, 3}},
        {"high, then deep", {out, out, out, -out, -out, -out}, {2, 1, 3, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainMesh strip;
        for (size_t v = 0; v < c.heights.size(); ++v)
            strip.positions.insert(strip.positions.end(), {static_cast<float>(v), c.heights[v], 0, 0});
        const TerrainMesh list = TrianglesNearTheShore(strip);
        ASSERT_EQ(list.vertices(), static_cast<int>(c.kept.size()));
        for (size_t v = 0; v < c.kept.size(); ++v)
            EXPECT_EQ(At(list, static_cast<int>(v)).x, static_cast<float>(c.kept[v])) << v;
    }
}

TEST(FoamMesh, AlwaysHas19602VerticesPlacedByTheFoamGrid) {
    for (float h : {-25.0f, 0.0f}) {
        FillFlat(h);
        EXPECT_EQ(BuildFoamMesh().vertices(), 19602) << h;
    }
    FillGrid(Distinct);
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            foam[i][j] = piana{1000.0f + i, -1, 2000.0f + j};
    const TerrainMesh mesh = BuildFoamMesh();
    ASSERT_EQ(mesh.vertices(), 19602);
    EXPECT_TRUE(mesh.normals.empty());
    for (int p = 0; p < 99 * 99; ++p) {
        const int a = 2 + 5 * (p / 99), b = 2 + 5 * (p % 99);
        const Vertex first = At(mesh, 2 * p), second = At(mesh, 2 * p + 1);
        const float flag = b == 2 ? 1.0f : 0.0f;
        ASSERT_EQ(first.x, 1000.0f + a);
        ASSERT_EQ(first.y, Distinct(a, b));
        ASSERT_EQ(first.z, 2000.0f + b);
        ASSERT_EQ(second.x, 1000.0f + a + 5);
        ASSERT_EQ(second.y, Distinct(a + 5, b + 5));
        ASSERT_EQ(second.z, 2000.0f + b + 5);
        ASSERT_EQ(first.flag, flag);
        ASSERT_EQ(second.flag, flag);
    }
}

TEST(WaterMesh, TwentyFiveTilesAroundTheMapEachTextured200Times) {
    const WaterMesh mesh = BuildWaterMesh();
    ASSERT_EQ(mesh.vertices(), 100);
    ASSERT_EQ(mesh.texcoords.size(), 200u);
    for (int tile = 0; tile < 25; ++tile) {
        const int c = tile / 5, r = tile % 5;
        const float x0 = 12500.0f * c - 25000, z0 = 12500.0f * r - 25000;
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            const float* p = &mesh.positions[static_cast<size_t>(tile * 4 + k) * 3];
            const float* t = &mesh.texcoords[static_cast<size_t>(tile * 4 + k) * 2];
            EXPECT_EQ(p[0], x0 + 12500 * corners[k][0]) << tile << " corner " << k;
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], z0 + 12500 * corners[k][1]) << tile << " corner " << k;
            EXPECT_EQ(t[0], 200.0f * c + 200 * corners[k][0]);
            EXPECT_EQ(t[1], 200.0f * r + 200 * corners[k][1]);
        }
    }
    // The map itself is the centre tile.
    EXPECT_EQ(mesh.positions[12 * 4 * 3], 0);
    EXPECT_EQ(mesh.positions[12 * 4 * 3 + 2], 0);
}

// ---- the blocks the map's pictures leave with nothing to do ---------------------------------

// A 16 x 16 level with one texel of `value` at (10, 4) and, when asked, the
// 8 x 8 level above it, where the texel is averaged into (5, 2).
MipChain OneTexelChain(unsigned char value, bool coarse) {
    MipChain chain{{16, 16, std::vector<unsigned char>(16 * 16 * 4)}};
    chain[0].rgba[(4 * 16 + 10) * 4] = value;
    if (coarse) {
        chain.push_back({8, 8, std::vector<unsigned char>(8 * 8 * 4)});
        chain[1].rgba[(2 * 8 + 5) * 4] = static_cast<unsigned char>(value / 4);
    }
    return chain;
}

// A fetch anywhere in the box blends the texels within half a texel of it at
// every level, and the picture repeats; the bound keeps a texel to spare.
TEST(TerrainMapBlocks, TheFootprintReachesEveryTexelAFetchCanBlend) {
    const MipChain chain = OneTexelChain(200, true);
    MipChain atTheEdge{{16, 16, std::vector<unsigned char>(16 * 16 * 4)}};
    atTheEdge[0].rgba[(4 * 16 + 0) * 4] = 200;
    const struct {
        const char* name;
        const MipChain& chain;
        float u0, v0, u1, v1;
        float most;
    } cases[] = {
        {"over the texel", chain, 0.65f, 0.27f, 0.68f, 0.29f, 200},
        {"a texel and a half beside it", chain, 0.78f, 0.27f, 0.80f, 0.29f, 200},
        {"where only the coarse level reaches", chain, 0.50f, 0.40f, 0.52f, 0.42f, 50},
        {"far from it at both levels", chain, 0.10f, 0.85f, 0.12f, 0.87f, 0},
        {"across the wrap", atTheEdge, 0.95f, 0.27f, 0.97f, 0.29f, 200},
        {"the whole map and more", atTheEdge, -0.2f, -0.2f, 1.2f, 1.2f, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaxOverFootprint(ValuesOf(c.chain, RoadValue), c.u0, c.v0, c.u1, c.v1), c.most) << c.name;
    // A level shorter than its size says is left out; no levels give 0.
    MipChain cut = chain;
    cut[1].rgba.resize(3);
    EXPECT_EQ(MaxOverFootprint(ValuesOf(cut, RoadValue), 0.50f, 0.40f, 0.52f, 0.42f), 0);
    EXPECT_EQ(MaxOverFootprint(TexelValueChain{}, 0, 0, 1, 1), 0);
    // A box turned inside out, or of no numbers, covers nothing.
    EXPECT_EQ(MaxOverFootprint(ValuesOf(chain, RoadValue), 0.68f, 0.27f, 0.65f, 0.29f), 0);
    EXPECT_EQ(MaxOverFootprint(ValuesOf(chain, RoadValue), std::nanf(""), 0.27f, 0.68f, 0.29f), 0);
}

// The bound never lets rock out where some normal and bend within it would
// tilt the program's normal below the rock's 0.75.
TEST(TerrainMapBlocks, RockIsLeftOutOnlyWhereNoBentNormalReachesIt) {
    for (float leastUp : {-1.0f, 0.0f, 0.5f, 0.74f, 0.76f, 0.8f, 0.9f, 0.97f, 1.0f})
        for (float bend : {0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f}) {
            if (!RockCannotShow(leastUp, bend))
                continue;
            // The steepest normal allowed, bent the worst way and a sweep of others.
            const float side = std::sqrt(1 - leastUp * leastUp);
            for (int k = 0; k < 16; ++k) {
                const float a = static_cast<float>(k) * 3.14159265f / 8;
                const float bx = bend * std::cos(a), bz = bend * std::sin(a);
                const float x = side + bx, y = leastUp, z = bz;
                EXPECT_GE(y / std::sqrt(x * x + y * y + z * z), 0.75f) << leastUp << " " << bend << " " << k;
            }
        }
    EXPECT_TRUE(RockCannotShow(1, 0.5f));
    EXPECT_TRUE(RockCannotShow(0.76f, 0));
    EXPECT_FALSE(RockCannotShow(0.74f, 0));
    EXPECT_FALSE(RockCannotShow(0.8f, 0.3f));
    EXPECT_FALSE(RockCannotShow(-1, 0));
}

TEST(TerrainMapBlocks, APieceLosesOnlyTheBlocksItsPicturesCannotAskFor) {
    // Map coordinates are world units times 0.00008: texel (10, 4) of 16 lies
    // at x 7812 to 8594, z 3125 to 3906.
    const TerrainStripPiece overRoad{0, 4, {8000, 0, 3500}, {8100, 10, 3600}, 0.9f};
    TerrainStripPiece clear = overRoad;
    clear.low[0] = 1000;
    clear.high[0] = 1100;
    TerrainStripPiece steep = clear;
    steep.leastUp = 0.7f;
    const MipChain roads = OneTexelChain(255, false), faintRoads = OneTexelChain(4, false), none;
    const MipChain flat{{2, 2, std::vector<unsigned char>(2 * 2 * 4, 128)}};
    MipChain bent = flat;
    bent[0].rgba[0] = 255;  // a bend of about 1 (0.5 as the program weighs it)
    const struct {
        const char* name;
        const TerrainStripPiece& piece;
        const MipChain& roads;
        const MipChain& bends;
        unsigned int blocks;
    } cases[] = {
        {"on a road, gentle", overRoad, roads, flat, kWithoutRock},
        {"off the road, gentle", clear, roads, flat, kWithoutRock | kWithoutRoad},
        {"a road too faint to show", overRoad, faintRoads, flat, kWithoutRock | kWithoutRoad},
        {"steep", steep, roads, flat, kWithoutRoad},
        {"gentle but strongly bent", clear, roads, bent, kWithoutRoad},
        {"no pictures read", clear, none, none, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerrainPieceMapBlocks(c.piece, ValuesOf(c.roads, RoadValue), ValuesOf(c.bends, BendLength)), c.blocks)
            << c.name;
}

// Each piece carries the least up share of its vertices' normals.
TEST(TerrainStripPieces, CarryTheirSteepestNormal) {
    FillGrid(Distinct);
    TerrainMesh mesh = BuildTerrainMesh();
    ASSERT_EQ(mesh.normals.size(), static_cast<size_t>(mesh.vertices()) * 3);
    for (size_t v = 0; v < mesh.normals.size() / 3; ++v) {
        mesh.normals[v * 3] = 0;
        mesh.normals[v * 3 + 1] = 2;
        mesh.normals[v * 3 + 2] = 0;
    }
    // Vertex 5 leans 60 degrees (unnormalised), in the first piece only.
    mesh.normals[5 * 3] = 3;
    mesh.normals[5 * 3 + 1] = std::sqrt(3.0f);
    const std::vector<TerrainStripPiece> pieces = CutTerrainStrip(mesh, PairCells(mesh), 32);
    ASSERT_GT(pieces.size(), 2u);
    ASSERT_LT(5, pieces[0].first + pieces[0].count);
    EXPECT_NEAR(pieces[0].leastUp, 0.5f, 1e-6f);
    EXPECT_EQ(pieces[2].leastUp, 1.0f);
    mesh.normals.clear();
    EXPECT_EQ(CutTerrainStrip(mesh, PairCells(mesh), 32)[0].leastUp, -1.0f);
}

}  // namespace
