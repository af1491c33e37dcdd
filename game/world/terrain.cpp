// The terrain grid and its height. For now only the height query that other
// parts call: until a map's grid exists the world lies flat at the water line.
#include "main.h"

float GetLandHeight(float, float) { return 0; }

float watertimer = 0;
float watertimer2 = 0;
