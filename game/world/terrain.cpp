// The terrain grid and its height. For now the grid, its cell index and the
// height query that other parts call: until a map's grid exists the world
// lies flat at the water line.
#include <cmath>

#include "main.h"

poletko pole[TERRAIN_GRID][TERRAIN_GRID];

float GetLandHeight(float, float) { return 0; }

float watertimer = 0;
float watertimer2 = 0;

int WorldToCell(float world) {
    double cells = world / static_cast<double>(TERRAIN_CELL_SIZE);
    if (std::isnan(cells))
        cells = 0;
    return static_cast<int>(std::fmin(std::fmax(cells, 0.0), TERRAIN_CELLS - 1.0));
}
