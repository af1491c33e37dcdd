// Terrain fire: which cells burn and how often the fire spreads.
#include "main.h"
#include "physic.h"

bool g_terrain_fire = false;
unsigned int g_terrain_fire_time = 0;
unsigned int g_terrain_fire_default_time_step = 120000;
unsigned int g_terrain_fire_time_step = 120000;

void PoleFireClear() {
    // The two outer rows of cells never burn.
    for (int x = 0; x < TERRAIN_GRID - 4; ++x)
        for (int z = 0; z < TERRAIN_GRID - 4; ++z)
            pole[x][z].fire = false;
    g_terrain_fire = false;
}
