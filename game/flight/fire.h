// Terrain fire and the water bucket that puts it out.
#pragma once

#include "math/dVector.h"
#include "model/zav_ms3d_model.h"

// ==== terrain fire (flight/physic_fire.cpp) ============================================

extern bool g_terrain_fire;                  // some cell burns
extern unsigned int g_terrain_fire_time;     // the fire clock
extern unsigned int g_terrain_fire_time_step;  // fire spread interval in ms
extern unsigned int g_terrain_fire_default_time_step;  // 120000
extern bool g_update_fire;       // the water has been looked at once; stays set
extern bool g_heli_water_full;   // the bucket holds water (the mission check fills it)
extern bool g_heli_water;        // a drop runs
extern unsigned int g_heli_water_time;  // g_timer at the start of the drop

// What the water steps keep from frame to frame. Tests may restore it with
// `g_fire_water_state = fire_water_state{}`.
struct fire_water_state {
    unsigned int extinguish_time = 0;     // g_timer of the last look at the water
    unsigned int drop_particle_time = 0;  // g_timer of the last drop particle
    bool action_latch = false;            // the action key started a drop and is still held
};
extern fire_water_state g_fire_water_state;

// Puts out every terrain cell, 0..497 in both axes.
void PoleFireClear();
// Burning cells of that block, and whether any burns.
int GetPoleFireMax();
bool CheckFire();
// The spread: once g_terrain_fire_time_step ms have passed (0: never), the
// first burning cell in scan order (x outer, z inner) that has wooded,
// unburnt neighbours sets them all alight.
void UpdateFire();
// Water particles within 5 of the ground (the sea counts as 0) put out their
// cell and its eight neighbours; putting out any fire restarts the spread's
// wait. Returns g_terrain_fire, cleared once no cell burns.
bool UpdateWaterFire();
// Whether water of a drop still lives. Water puts out fire for as long as it
// lives near the ground, drifting as it goes, and the bucket is empty seconds
// before its last water lands: what a drop leaves burning is only known once
// none is left.
bool WaterLives();
// The bucket drop: the action key empties a full bucket over `lifting` ms of
// vehicle 0, one water particle at the hooked load every 50 ms.
void UpdateParticleWater();
// Marks cell (i, j), 0..499, wooded and burning or not, with a virtual tree
// (not real: never drawn) of its own unless the cell has one already or the
// tree array is full.
void ZAV_AddUnrealTree(int i, int j, bool fire);
// A bang at pos, and a hundred particles of fire, smoke and dust.
void AddSimpleExplosion(dVector pos);
