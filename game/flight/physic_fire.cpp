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

// The water drop and the fire's spread come with the rest of the fire; until
// then a forced cell is marked and nothing goes off.
bool g_update_fire = false;
bool g_heli_water_full = false;

void ZAV_AddUnrealTree(int i, int j, bool fire) {
    if (i < 0 || i >= TERRAIN_GRID || j < 0 || j >= TERRAIN_GRID)
        return;
    pole[i][j].tree = true;
    if (fire) {
        pole[i][j].fire = true;
        g_terrain_fire = true;
    }
}

void AddSimpleExplosion(dVector /*pos*/) {}
