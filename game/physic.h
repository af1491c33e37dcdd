// The flight and rescue simulation's shared records and globals. Each is defined
// once, in the file of the part that writes it (named in each section).
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

class ZAV_Ms3d_model;

// ==== gameplay update and helicopter (flight/physic.cpp) ==============================

// Rotor spool: at ROT_ACCELERATE_MAX or more the rotors turn at flying speed.
#define ROT_ACCELERATE_MAX 20
extern float g_heli_add_rot_accelerate;

// The pilot's controls of the flown helicopter.
struct gracz {
    float x, y, z;
    bool enginestart;      // the engine is switched on
    float enginepower;
    float collective;      // lever, -50..50
    float speed;
    float powerangle;      // forward drive of the simple flight values
    float sidespeed;       // sideways drive of the simple flight values
    float freepitch;
    float freeroll;        // pedal position
    float nosteer;         // steering damping divisor, 1 at rest
    float collective_speed;
    bool searchlight;      // the searchlight shines
};
extern gracz player;

// ==== wind (flight/physic_wind.cpp) =====================================================

// The one wind of the world: direction in degrees (not wrapped) and strength.
struct winder {
    float rotx;
    float strength;
};
extern winder wind;

// ==== pilot on foot (flight/player.cpp) ================================================

extern bool g_player_active;  // the pilot is on foot

// ==== small geometry helpers (flight/geometry.cpp) =====================================

// nmin + t (nmax - nmin) with t = number limited to 0..1 (not a number gives 0).
float ZAV_ConversionForward(float nmin, float nmax, float number);
// Where number, limited to nmin..nmax, lies in the range, 0..1; nmin equal to
// nmax gives not a number.
float ZAV_ConversionBackward(float nmin, float nmax, float number);
// Distances by assSqrt: over the ground (y ignored) and in space.
float ZAV_GetDist2d(dVector pos1, dVector pos2);
float ZAV_GetDist(dVector pos1, dVector pos2);
// Whether the model's bounding sphere, placed by matrix, reaches into the view
// frustum g_Frustum; a sphere that only touches a plane counts as unseen.
bool isFrustum(ZAV_Ms3d_model* model, dMatrix matrix);
// The eight corners of the box min..max scaled by scale, lower face first
// (0..3 round it), then the upper face with corner 4 above corner 3. Only x, y
// and z of each corner are written.
void ZAV_BuilidVertexBox(dVector* box, dVector min, dVector max, dVector scale);
