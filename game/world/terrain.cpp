// The terrain grid, its height rule and normals, and the window of cells the
// vegetation treats as visible.
#include <cmath>

#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "world/terrain.h"

// Zeroed at start: the spare rows 500 and 501 never get a height, and reads
// at the clamped edge weigh them by zero, so they must stay finite.
poletko pole[TERRAIN_GRID][TERRAIN_GRID];
piana foam[TERRAIN_GRID][TERRAIN_GRID];
normale __normal[TERRAIN_GRID][TERRAIN_GRID][2];

float watertimer = 0;
float watertimer2 = 0;

namespace {

const int kLastCell = TERRAIN_CELLS - 1;

double ClampCells(double cells, double low, double high) {
    if (std::isnan(cells))
        cells = 0;
    return std::fmin(std::fmax(cells, low), high);
}

// The first four decimal digits of the fraction, 0..9999; `cells` is already
// within the map, so the product fits an int.
int FractionCode(double cells) { return static_cast<int>(cells * 10000) % 10000; }

// The triangle rule on a point in cells within 0..499 on both axes. The
// triangle is chosen on the four-digit codes, not on the exact fractions, so
// fractions that agree to four digits take the second triangle.
float HeightInCells(double fx, double fz) {
    const int i = CellIndex(fx, 0, kLastCell), j = CellIndex(fz, 0, kLastCell);
    const double dx = fx - i, dz = fz - j;
    const double h00 = pole[i][j].y, h10 = pole[i + 1][j].y;
    const double h01 = pole[i][j + 1].y, h11 = pole[i + 1][j + 1].y;
    if (FractionCode(fx) > FractionCode(fz))
        return static_cast<float>(h00 + dx * (h10 - h00) + dz * (h11 - h10));
    return static_cast<float>(h00 + dx * (h11 - h01) + dz * (h01 - h00));
}

}  // namespace

int CellIndex(double cells, int low, int high) { return static_cast<int>(ClampCells(cells, low, high)); }

int WorldToCell(float world) { return CellIndex(world / static_cast<double>(TERRAIN_CELL_SIZE), 0, kLastCell); }

float GetLandHeight(float mx, float my) {
    const double cell = TERRAIN_CELL_SIZE;
    return HeightInCells(ClampCells(mx / cell, 0, kLastCell), ClampCells(my / cell, 0, kLastCell));
}

float GetLandHeightGrass(float gx, float gz) {
    // Within the callers' range the clamp changes nothing; it only keeps a
    // stray point from indexing outside the grid.
    return HeightInCells(ClampCells(gx, 0, kLastCell), ClampCells(gz, 0, kLastCell));
}

void CalculateNormals(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                      int i, int j, int k) {
    const float ax = x1 - x2, ay = y1 - y2, az = z1 - z2;
    const float bx = x0 - x2, by = y0 - y2, bz = z0 - z2;
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float length = static_cast<float>(std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                                                      static_cast<double>(nz) * nz));
    normale& n = __normal[i][j][k];
    n.n1 = nx / length;
    n.n2 = ny / length;
    n.n3 = nz / length;
}

void UpdateVegTerrain2() {
    const float reach = TERRAIN_CELL_SIZE * static_cast<float>(DRAWRANGE);
    const double heading = -0.017453292 * cam.rotx;
    const float s = static_cast<float>(std::sin(heading)), c = static_cast<float>(std::cos(heading));
    // The disc's centre lies ahead of the camera, so most of it is in view.
    const float px = cam.x - reach * s, pz = cam.z - reach * c;
    const float radius = reach + 250;

    const double range = DRAWRANGE;
    const int x0 = CellIndex(cam.x * 0.04 - range, 1, kLastCell), x1 = CellIndex(cam.x * 0.04 + range, 0, kLastCell);
    const int z0 = CellIndex(cam.z * 0.04 - range, 1, kLastCell), z1 = CellIndex(cam.z * 0.04 + range, 0, kLastCell);
    for (int i = x0; i < x1; ++i)
        for (int j = z0; j < z1; ++j) {
            const float x = TERRAIN_CELL_SIZE * static_cast<float>(i), z = TERRAIN_CELL_SIZE * static_cast<float>(j);
            poletko& cell = pole[i][j];
            cell.jest = CheckDistance(x, z, px, pz) < radius;
            cell.odl = cell.jest ? CheckDistance(cam.x, cam.z, x, z) : 10000;
        }
}
