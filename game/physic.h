// The flight and rescue simulation's shared records and globals. Each is defined
// once, in the file of the part that writes it (named in each section).
#pragma once

#include "math/dMatrix.h"
#include "math/dVector.h"

class ZAV_Ms3d_model;
class btSoftRigidDynamicsWorld;
class GL_ShapeDrawer;
class GLDebugDrawer;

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

// ==== physics world and fade actions (flight/physic.cpp) ===============================

// The one physics world with its debug drawers.
extern btSoftRigidDynamicsWorld* m_dynamicsWorld;
extern GLDebugDrawer debugDrawer;
extern GL_ShapeDrawer* m_shapeDrawer;

// The fade that covers a game action: the screen goes black, the action runs,
// the picture comes back.
extern float g_game_fade;            // opacity of the fade quad, 0 clear .. 1 black
extern char g_game_fade_status;      // 0 idle, 1 to black, 2 back to the picture
extern bool g_game_fade_done;        // the current phase reached its end
extern float g_game_fade_speed;      // opacity per 1/60 s
extern int g_game_fade_action;       // the pending GFA_ action, 0 none
extern unsigned int g_game_fade_texture;  // a captured frame shown instead of black; 0 black

// Game actions run at full black.
#define GFA_HELI_IN 1
#define GFA_HELI_OUT 2
#define GFA_HELI_ROPE_IN 3
#define GFA_HELI_ROPE_OUT 4
#define GFA_HELI_ROPE_RESCUE_IN 5
#define GFA_HELI_ROPE_RESCUE_OUT 6
#define GFA_GAME_START 7
#define GFA_MISSION_PART_COMPLETTE 8
#define GFA_MISSION_PART_FAILED 9
#define GFA_MISSION_PART_STEP 10
#define GFA_HELI_DEROTATE 11
#define GFA_HELI_CINEMATIC_OFF 12

// ==== wind (flight/physic_wind.cpp) =====================================================

// The one wind of the world: direction in degrees (not wrapped) and strength.
struct winder {
    float rotx;
    float strength;
};
extern winder wind;

// The drift behind the wind, kept between steps for the whole run.
struct wind_drift {
    float angle;             // current direction, degrees
    float angle_target;      // direction goal: the chosen direction less the angle at the choice
    float speed;             // current strength before scaling
    float speed_target;      // strength goal, 1 .. speed + 1 at the choice
    unsigned int direct_time;        // g_timer of the last direction choice
    unsigned int direct_time_delay;  // ms until the next one
    unsigned int speed_time;         // g_timer of the last strength choice (the first call's time at first)
    unsigned int speed_time_delay;   // ms until the next one
    float grass_time;        // sums scale x 0.1 x g_rt; nothing reads it
};
// One step of the wind, once per in-play frame; wind.strength = the drift's strength x scale.
void ZAV_CalculateWind(float scale);
// The drift as the last step left it, for the tests.
const wind_drift& ZAV_GetWindDrift();

// ==== fade quad and physics debug view (flight/physic_debug.cpp) =======================

extern int g_activeBodies;  // awake rigid bodies counted by the last DebugPhysic

// The fade over the frame (or, in edit mode, the centre marker), in a pixel
// projection of the screen set up by the caller.
void RenderFade();
// The physics world in the current 3D view: models of the developer's test
// bodies, collision shapes coloured by activation, bounding boxes.
void DebugPhysic(bool render, bool showTerrainCollision, bool showCollision, bool showIslands);
// One line segment in the current colour and transform.
void ZAV_RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);
void ZAV_RenderDebugLine(dVector a, dVector b);
void RenderDebugLine(float x1, float y1, float z1, float x2, float y2, float z2);
