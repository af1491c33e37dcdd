// The level build. For now only the height picture's texture, which the water
// samples: 0 until a level is built.
#include "main.h"

unsigned int gt_heightmap = 0;
