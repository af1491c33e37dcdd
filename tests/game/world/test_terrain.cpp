// The terrain grid's height rule, normals, cell indices and visible window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "world/terrain.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Every cell of the grid at height h, its corner at (25 i, 25 j).
void FillGrid(float h) {
    // The first index runs along x and the second along z. The fifth value is odl and the first
    // flag is jest, so each cell starts as hidden at 10000, the same pair the refresh writes for a
    // cell out of view.
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            pole[i][j] = poletko{0, 25.0f * i, h, 25.0f * j, 10000, false, false, false, false};
}

// The two digits of each height are its offsets in i and j, so h10 is the next corner along x. The
// writes reach i + 1 and j + 1, so both indices must stay below the last one of the grid.
void SetCell(int i, int j, float h00, float h10, float h01, float h11) {
    pole[i][j].y = h00;
    pole[i + 1][j].y = h10;
    pole[i][j + 1].y = h01;
    pole[i + 1][j + 1].y = h11;
}

// Cell (10, 20) of the examples.
const int kI = 10, kJ = 20;
float WorldX(double fraction) { return static_cast<float>(25 * (kI + fraction)); }
float WorldZ(double fraction) { return static_cast<float>(25 * (kJ + fraction)); }

TEST(CellIndex, TruncatesAndClampsInFloatWithNaNReadAsZero) {
    struct Case {
        double cells;
        int low, high, expected;
    } cases[] = {
        {3.99, 0, 499, 3},   {0, 0, 499, 0},        {-0.5, 0, 499, 0},   {-7, 0, 499, 0},
        {499.9, 0, 499, 499}, {600, 0, 499, 499},   {1e30, 0, 499, 499}, {-1e30, 0, 499, 0},
        {kInf, 0, 499, 499},  {-kInf, 0, 499, 0},   {kNaN, 0, 499, 0},   {kNaN, 1, 499, 1},
        {0.5, 1, 499, 1},     {250.2, 1, 499, 250},
    };
    // The limits have to be applied before the conversion to int, because converting 1e30, an
    // infinity or NaN to int is undefined. NaN counts as 0 and is then clamped like any number, so
    // it gives 1 when the low limit is 1.
    for (const Case& c : cases)
        EXPECT_EQ(CellIndex(c.cells, c.low, c.high), c.expected) << c.cells << " in " << c.low << ".." << c.high;

    // A cell is 25 units wide: 74.9 is 2.996 cells and truncates to 2, while 75 starts cell 3.
    // 12500 would be cell 500 and is held at 499.
    EXPECT_EQ(WorldToCell(74.9f), 2);
    EXPECT_EQ(WorldToCell(75), 3);
    EXPECT_EQ(WorldToCell(-1), 0);
    EXPECT_EQ(WorldToCell(12500), 499);
    EXPECT_EQ(WorldToCell(kNaN), 0);
    EXPECT_EQ(WorldToCell(3e38f), 499);
}

TEST(GetLandHeight, FollowsTheTriangleOfTheFourDigitFractionCodes) {
    FillGrid(0);
    struct Case {
        const char* what;
        float h11;  // 30 keeps the cell a plane; 50 makes the two triangles differ
        double fx, fz;
        float expected;
    } cases[] = {
        {"corner", 30, 0, 0, 0},
        {"far corner", 30, 1, 1, 30},
        {"corner along x", 30, 1, 0, 10},
        {"first triangle", 30, 0.75, 0.25, 12.5f},
        {"second triangle", 30, 0.25, 0.75, 17.5f},
        // With a peak at (i+1, j+1) the two triangles give different heights.
        {"first triangle, peaked", 50, 0.75, 0.25, 0.75f * 10 + 0.25f * 40},
        {"second triangle, peaked", 50, 0.25, 0.75, 0.25f * 30 + 0.75f * 20},
        {"codes both 5000", 50, 0.50004, 0.50001, 0.50004f * 30 + 0.50001f * 20},
        {"code 5001 above 5000", 50, 0.5001, 0.5000, 0.5001f * 10 + 0.5f * 40},
    };
    // The first triangle applies only when the x code is greater than the z code, so equal codes
    // fall to the second. With h11 at 30 the corners form one plane and both triangles agree; only
    // a peak of 50 shows which one was taken.
    for (const Case& c : cases) {
        SetCell(kI, kJ, 0, 10, 20, c.h11);
        // The tolerance must stay below the gap between the triangles. For the equal codes that
        // gap is 20 * 0.00003 = 0.0006, so 2e-4 still tells them apart.
        EXPECT_NEAR(GetLandHeight(WorldX(c.fx), WorldZ(c.fz)), c.expected, 2e-4) << c.what;
    }
}

TEST(GetLandHeight, ClampsToTheEdgeLinesAndReadsNaNAsZero) {
    FillGrid(0);
    for (int j = 0; j < TERRAIN_GRID; ++j) {
        pole[0][j].y = 5.0f + j;
        pole[1][j].y = 100;
        pole[499][j].y = 7.0f + 2 * j;
    }
    // Row 499 leans on the spare rows with a zero weight; they stay zero.
    const float z = 25 * 40.5f;
    const float line0 = 5 + 40.5f, line499 = 7 + 2 * 40.5f;
    struct Case {
        float x, z, expected;
    } cases[] = {
        {-100, z, line0},  {0, z, line0},         {-1e30f, z, line0},  {-kInf, z, line0},
        {kNaN, z, line0},  {12475, z, line499},   {12490, z, line499}, {1e30f, z, line499},
        {kInf, z, line499}, {12490, 1e30f, 7 + 2 * 499.0f}, {12490, -50, 7},
        {kNaN, kNaN, 5},   {0, kNaN, 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetLandHeight(c.x, c.z), c.expected, 1e-3) << c.x << ", " << c.z;
}

TEST(GetLandHeightGrass, TakesCellsWithTheSameRule) {
    FillGrid(0);
    SetCell(kI, kJ, 0, 10, 20, 50);
    // The grass version takes its position in cells, not world units, so 10.75 here matches 268.75
    // there. The peak of 50 makes a wrong triangle show: this point is 17.5 high in the first and
    // 27.5 in the second.
    EXPECT_NEAR(GetLandHeightGrass(kI + 0.75f, kJ + 0.25f), GetLandHeight(WorldX(0.75), WorldZ(0.25)), 1e-4);
    EXPECT_NEAR(GetLandHeightGrass(kI + 0.25f, kJ + 0.75f), GetLandHeight(WorldX(0.25), WorldZ(0.75)), 1e-4);
}

TEST(CalculateNormals, GivesTheUpwardUnitNormalOfBothDiagonalTriangles) {
    struct Case {
        const char* what;
        float slope_x, slope_z;  // height gained per unit along x and z
    } cases[] = {{"flat", 0, 0}, {"rising along x", 0.1f, 0}, {"rising along z", 0, 0.25f}};
    for (const Case& c : cases) {
        auto height = [&](float x, float z) { return 3 + c.slope_x * x + c.slope_z * z; };
        const int i = 7, j = 9;
        // Entry k belongs to the triangle that starts k cells further along the diagonal. Both are
        // stored under the same i and j.
        for (int k = 0; k < 2; ++k) {
            const float x0 = 25.0f * (i + k), z0 = 25.0f * (j + k);
            const float x1 = x0 + 25, z2 = z0 + 25;
            CalculateNormals(x0, height(x0, z0), z0, x1, height(x1, z0), z0, x1, height(x1, z2), z2, i, j, k);
        }
        // The plane's upward normal is (-slope_x, 1, -slope_z) divided by this length. A slope of
        // 0.1 along x gives a length of about 1.005, so n1 is about -0.0995 and n2 about 0.995.
        const float length = std::sqrt(c.slope_x * c.slope_x + 1 + c.slope_z * c.slope_z);
        for (int k = 0; k < 2; ++k) {
            const normale& n = __normal[i][j][k];
            EXPECT_NEAR(n.n1, -c.slope_x / length, 1e-6) << c.what << " entry " << k;
            EXPECT_NEAR(n.n2, 1 / length, 1e-6) << c.what << " entry " << k;
            EXPECT_NEAR(n.n3, -c.slope_z / length, 1e-6) << c.what << " entry " << k;
        }
    }
    // Flat ground gives exactly (0, 1, 0).
    CalculateNormals(0, 4, 0, 25, 4, 0, 25, 4, 25, 0, 0, 0);
    EXPECT_EQ(__normal[0][0][0].n1, 0);
    EXPECT_EQ(__normal[0][0][0].n2, 1);
    EXPECT_EQ(__normal[0][0][0].n3, 0);
}

class VisibleWindow : public testing::Test {
protected:
    void SetUp() override {
        FillGrid(0);
        // A mark that only the refresh overwrites.
        for (int i = 0; i < TERRAIN_GRID; ++i)
            for (int j = 0; j < TERRAIN_GRID; ++j) {
                // No refresh leaves this pair: a visible cell gets a distance, which is not
                // negative, and a hidden one gets jest false with 10000.
                pole[i][j].jest = true;
                pole[i][j].odl = -1;
            }
        // The draw range and the camera are globals shared with other tests, so TearDown puts the
        // saved values back.
        saved_range_ = DRAWRANGE;
        saved_cam_ = cam;
        // The range counts cells: 100 of them make the square reach 100 cells, or 2500 units, to
        // each side of the camera.
        DRAWRANGE = 100;
        cam = camera{};
    }
    void TearDown() override {
        DRAWRANGE = saved_range_;
        cam = saved_cam_;
    }
    static bool Untouched(int i, int j) { return pole[i][j].jest && pole[i][j].odl == -1; }

    int saved_range_ = 0;
    camera saved_cam_{};
};

TEST_F(VisibleWindow, HeadingZeroLooksTowardMinusZWithinTheSquare) {
    cam.x = 5000;
    cam.z = 5000;
    cam.rotx = 0;
    UpdateVegTerrain2();
    // Centre (5000, 2500), radius 2750; the square covers cells 100..299.
    // Distances are the game's own (an approximate square root).
    struct Case {
        int i, j;
        bool visible;
    } cases[] = {
        {200, 200, true},   // the camera's own cell
        {200, 100, true},   // the centre of the disc, 2500 ahead
        {200, 209, true},   // behind the camera, within 250 of the disc's rim
        {200, 211, false},  // behind, just past it
        {100, 100, true},
        {299, 299, false},
    };
    // Cell 209 lies at z 5225, 2725 from the disc's centre and inside the radius of 2750; cell 211
    // at 5275 is 2775 away and outside. The stored odl is measured from the camera and not from
    // that centre, and is 10000 for hidden cells.
    for (const Case& c : cases) {
        const float odl = c.visible ? CheckDistance(5000, 5000, 25.0f * c.i, 25.0f * c.j) : 10000;
        EXPECT_EQ(pole[c.i][c.j].jest, c.visible) << c.i << ", " << c.j;
        EXPECT_FLOAT_EQ(pole[c.i][c.j].odl, odl) << c.i << ", " << c.j;
    }
    EXPECT_NEAR(pole[200][100].odl, 2500, 0.1);
    // These four lines run just outside the square, so a square one cell too large on any side
    // would overwrite a mark.
    for (int k = 0; k < TERRAIN_GRID; ++k) {
        EXPECT_TRUE(Untouched(99, k) && Untouched(300, k) && Untouched(k, 99) && Untouched(k, 300)) << k;
    }
}

TEST_F(VisibleWindow, CellsLeftBehindKeepTheirValues) {
    cam.x = cam.z = 5000;
    UpdateVegTerrain2();
    ASSERT_TRUE(pole[200][200].jest);
    cam.x = cam.z = 11000;  // the new square starts at cell 340
    UpdateVegTerrain2();
    // Cell 200 is outside the new square, so it keeps the result of the first pass, including the
    // distance 0 from the old camera position. The values are current only inside the square of
    // the latest refresh.
    EXPECT_TRUE(pole[200][200].jest);
    EXPECT_EQ(pole[200][200].odl, 0);
    EXPECT_TRUE(pole[440][440].jest);
    EXPECT_EQ(pole[440][440].odl, 0);
}

TEST_F(VisibleWindow, ClampsToTheMapAndIgnoresANaNCamera) {
    // In cells the camera is at -120 along x and 800 along z, so with a reach of 100 neither axis
    // touches the map.
    cam.x = -3000;
    cam.z = 20000;
    UpdateVegTerrain2();  // the square lies off the map: nothing to mark
    cam.x = cam.z = 200;  // near the corner the square starts at cell 1
    cam.rotx = 180;       // looking toward +z
    UpdateVegTerrain2();
    // The camera is in cell 8, so the square would start at -92. It is held at 1, which leaves row
    // 0 and column 0 with their marks.
    EXPECT_TRUE(Untouched(0, 5));
    EXPECT_TRUE(Untouched(5, 0));
    EXPECT_FLOAT_EQ(pole[8][8].odl, 0);
    EXPECT_TRUE(Untouched(108, 8));  // the square ends before cell 200 * 0.04 + 100
    // This cell's z is 2675, close to the disc's centre at 200 + 2500, which now lies toward +z
    // because of the half turn.
    EXPECT_TRUE(pole[8][107].jest);   // ahead, toward +z
    // The refresh above overwrote marks near the corner, so they are all set again before the NaN
    // case.
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            pole[i][j] = poletko{0, 0, 0, 0, -1, true, false, false, false};
    cam.x = kNaN;
    cam.z = kNaN;
    cam.rotx = kNaN;
    UpdateVegTerrain2();
    // The whole grid is checked, since a NaN position gives no square to limit the search to. The
    // assertion stops at the first changed cell instead of reporting each one.
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            ASSERT_TRUE(Untouched(i, j)) << i << ", " << j;
}

}  // namespace
