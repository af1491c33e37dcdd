// The terrain grid and its height. For now only the height query that other
// parts call: until a map's grid exists the world lies flat at the water line.
#include "main.h"

#include <cmath>

float GetLandHeight(float, float) { return 0; }

float watertimer = 0;
float watertimer2 = 0;

poletko (*pole)[POLE_SIZE] = nullptr;

int WorldToCell(float coordinate) {
    if (std::isnan(coordinate))
        return 0;
    const float cell = coordinate / 25;
    if (cell < 0)
        return 0;
    if (cell > 499)
        return 499;
    return static_cast<int>(cell);
}
