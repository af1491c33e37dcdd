// The flown helicopter: the pilot's controls, the per-frame gameplay update, the
// flight controls, its bodies, drawing, flight step, damage and crashes.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "flight/actor.h"
#include "flight/joint_lights.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/models.h"

class btRigidBody;
class btGeneric6DofConstraint;
class ZAV_PhysicRigid;
class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;
class btHingeConstraint;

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

// ==== gameplay update (flight/physic_update.cpp) ================================
#define PERSPECTIVE_LO 45.0f
#define PERSPECTIVE_HI 60.0f

// What the gameplay update keeps from frame to frame: key latches, the
// collective taps, the chase camera and the rotor frames. The game never
// resets it but where it says; tests restore the start values.
struct game_update_state {
    bool last_y = true;  // the hull was above the water level in the last frame
    float m_camera_target_angle_x = 0, m_camera_target_angle_y = 0;  // chase camera, degrees
    bool m_camera_angles_set = false;  // set to the hull's at the first use
    float m_camera_dist = 0;
    // Collective taps and the autohover latch (flight controls).
    unsigned int double_tap_lower_time = 0, double_tap_raise_time = 0;
    char double_tap_lower = 0, double_tap_raise = 0;
    bool kdtl = false, kdtr = false, autohover = false;
    // One action per press.
    bool kengine = false, ksearchlight = false, kprecision = false, kobjectives = false, krestart = false;
    bool kshadow[5] = {};
    bool kshadowdebug = false;
    float anim_frame0 = 0, anim_frame1 = 0, anim_frame_last0 = 0, anim_frame_last1 = 0;  // rotor model frames
};
extern game_update_state g_update_state;

extern float g_heli_add_rot;  // rotor angle
extern float s_enginestart;   // engine start delay, 0..4
extern int engineonoffsound;  // 0 none, 1 the start sound, 2 the stop sound
extern float realspeed;
extern float g_perspective_speed;
extern float xmouse, ymouse;  // relative mouse motion of the frame
extern float txm, tym;        // the free-look cursor
extern float g_mouse_speed_x, g_mouse_speed_y;
extern int g_mouse_x, g_mouse_y;  // the cursor in GUI mode
extern float mousespeed;
extern bool g_heli_physic_mode;  // the physics flight model flies the helicopter
extern bool helisoundin;         // the engine is heard from inside

// The per-frame gameplay step of the in-play screen.
void UpdateGame();
// Its look for the pilot on foot (and the editor): turns `cam` and g_rot_x,
// g_rot_y by this frame's xmouse, ymouse or the held look keys.
void FootLook();
// Brings the pointer back to the window's centre, turning nothing: where it
// was left is no motion of the hand. Play calls it as it starts or comes back
// from a menu, so that its next frame turns by all the hand moves from now on.
void RestartMouseLook();

// ==== flight controls (flight/physic_controls.cpp) =====================================

#define COLLECTIVE_MIN -50.0f
#define COLLECTIVE_MAX 50.0f

extern bool g_collective_auto;  // the collective moves by itself toward the target
extern float g_collective_target;
extern float g_collective_auto_speed;
extern bool g_control_steer_low;  // reduced steering
extern float g_control_reduction;
extern float returntolevel;  // countdown of the map-edge warning
extern float g_hspeed;       // hull speed x 0.05, 0.05..1
// Ground proximity of the translation forces, at most 1; 0 gives no forward
// force from tilting. The landing marker sets it every frame it may.
extern float g_landy_len;

// The flight block of the gameplay update: pedals, collective, cyclic, the
// map-edge guard, the rotor forces and autohover, into the helicopter's
// control object and `player`.
void HelicopterControls();

// ==== physics world and fade actions, globals the helicopter reads (flight/physic.cpp) ==

// 0 normal; 1 the pilot jumped out high above the ground; 2 a strike on the
// pilot failed the mission since. HelicopterReset returns it to 0.
extern int g_contact_force_mission_failed;

// ==== helicopter bodies (flight/physic_heli.cpp) =================================

// The flown helicopter in the physics world: the hull, one or two hinged rotor
// bodies, the controller of the hull and what the rope, rescue, searchlight
// and doors hang on it.
struct ZAV_Helicopter {
    bool m_autohover;
    bool m_difficult;            // any rotor contact tears the rotors off
    int m_joint_line_index;      // body-model joint the rope hangs from, -1 none
    float m_thickness;           // drawn thickness of that rope
    float m_speed;               // length of the hull's velocity, 0 without a controller
    float m_last_speed;
    ZAV_Ms3d_model* m_model;         // the body model the hull was built from; crashes dent it
    ZAV_Ms3d_model m_model_default;  // its undented copy, taken at creation
    dMatrix m_default_matrix;        // the hull's start matrix
    ZAV_PhysicRigid* m_physic;       // hull
    ZAV_PhysicRigid* m_physic_add;   // main rotor
    ZAV_PhysicRigid* m_physic_add2;  // second horizontal rotor, null for other types
    ZAV_PhysicControl* m_control;
    ZAV_PhysicControlDefinition* m_control_definition;  // from "vehicle_phy.ini"
    btHingeConstraint* m_joint;      // main rotor's hinge; null once torn off
    btHingeConstraint* m_joint2;     // second rotor's hinge
    btGeneric6DofConstraint* m_joint_rope;
    bool m_actor_victim_zone;        // rope rescue: the victim is inside the pick-up zone
    float m_rescue_rope_len;
    int m_actor_victim_index;        // -1 none
    ZAV_Actor m_actor_hero;          // the rescuer on the rope
    ZAV_Actor m_actor_victim;        // the victim on the rope
    int m_mission_target_index;      // -1 none
    user_joint_flare m_joint_flare;
    int m_light_foint_index;         // searchlight joint ("#reflector0" in its comment), -1 none
    float m_light_angle_x;           // searchlight yaw, degrees, -45..45
    float m_light_angle_y;           // searchlight pitch, degrees, -45..45
    float m_light_cutoff;            // GL spot cutoff, degrees
    dMatrix m_light_matrix;          // origin at the searchlight, m_right the beam
    unsigned int rope_object_time;   // g_timer when the sling load was hooked
    bool m_contact;                  // the hull touched something in the last contact scan
    int m_door_joint_index[2];       // joints "#door0" and "#door1", -1 missing
    float m_door_rad;                // the pilot's boarding reach, from the "#door0" comment
};
extern ZAV_Helicopter g_helicopter;

// Builds the hull from model at (x, y, z) turned by rot degrees, its
// controller and hinged rotors. Needs the control definition loaded and the
// rotor models in their slots.
void HelicopterCreate(ZAV_Ms3d_model* model, float x, float y, float z, float rot, float mass);
// The main rotor is hinged to the hull: a helicopter exists and has not lost it.
bool RotorAttached();
// Hinges every rotor body that still exists back on; true if one was.
bool HelicopterAddUpRotor();
// Tears every hinged rotor off and stops the engine; true if a hinge existed.
bool HelicopterRemoveUpRotor();
// Back to the start matrix with undented hull and hinged rotors, at rest.
void HelicopterReset();
// true lets the bodies fall asleep once still; false keeps them awake.
void HelicopterSetSleepMode(bool sleep);
// Destroys bodies, hinges, the rope joint and the controller; the control
// definition and the body model stay.
void HelicopterDelete();
// The controller's tuning; unload the previous one first.
void HelicopterLoadDefinition(const char* path);
void HelicopterUnloadDefinition();
void HelicopterDifficult(bool difficult);

// ==== helicopter drawing (flight/physic_heli_draw.cpp) ==================================

// The colour pass: rotors, cockpit and pilot (left out with b4r 0.5 or more),
// the body; glasser runs the rain-on-glass pass before the body.
void DrawVehicles2(float mirror, float shadow, float b4r, float refr, bool glasser);
// The rotors' translucent discs, at flying speed only.
void DrawVehiclesMaxRotors();
// Where the rotors stand for the hull frame `hull`: a rotor's own body when
// it has one, otherwise placed on the hull and turned by its spin angle.
dMatrix HelicopterMainRotorFrame(const dMatrix& hull);
dMatrix HelicopterSecondRotorFrame(const dMatrix& hull);
// The helicopter into the deferred lights' normal buffer.
void DrawVehiclesNormal();

// ==== helicopter flight step and damage (flight/physic_flight.cpp) =====================

class btRigidBody;

// The engine's share of full power, from the main rotor's spin; rewritten by
// every flight step.
extern float g_real_engine_power;

// The largest contact impulse on the hull or the load among the world's
// penetrating contacts, and which parts were struck. The flags are only ever
// set, so the caller clears them first. Which of rotorHit and hullHit a contact
// sets depends on which body Bullet lists first in the contact's manifold.
float GetCollisionPower(ZAV_PhysicRigid* hull, ZAV_PhysicRigid* rotor1, ZAV_PhysicRigid* rotor2, ZAV_PhysicRigid* load,
                        bool& rotorHit, bool& hullHit, bool& loadHit, bool& pilotHit);
// One flight step of the flown helicopter, before the physics step: damage,
// controller, wind and autohover, rotor spin, fall limit, wreck fire and
// searchlight. engine: the engine runs; rot: rotor spin in degrees per second.
// The hull must exist.
void HelicopterUpdate(bool engine, float rot);
// Whether a sphere at pos reaches a hinged, spinning rotor; the second form
// has the people's radius of 0.6.
bool ActorHeliUpRotorCollision(dVector pos, float rad);
bool ActorHeliUpRotorCollision(dVector pos);
// GL light n (GL_LIGHT0 + n) as the searchlight, or off again.
void HelicopterGlSpotLightEnable(int n);
void HelicopterGlSpotLightDisable(int n);

// ==== crash, tree strikes and downwash (flight/physic_crash.cpp) =======================

// The state the crash step keeps between frames, for the whole run. Tests may
// restore it with `g_crash_state = crash_state{}`.
struct crash_state {
    bool tree_series = false;             // a tree-strike series runs
    unsigned int series_start = 0;        // g_timer of its first strike, ms
    unsigned int rotor_break_after = 0;   // ms after series_start at which the rotor breaks
    bool window_open = false;             // an examination window runs
    unsigned int window_start = 0;        // g_timer at its start
    unsigned int window_length = 1000;    // its length, ms
    int windows_with_strikes = 0;         // windows of the series that saw strikes
    unsigned int helifire_particle_time = 0;  // g_timer of the last wreck smoke
    unsigned int heliwind_particle_time = 0;  // g_timer of the last downwash emission
};
extern crash_state g_crash_state;

// The gameplay update's contact step, every frame: smoke from a wreck; for an
// intact helicopter the landing tilt, the crash once the rotor is gone, tree
// strikes and the downwash.
void UpdateCrashAndDownwash();
// Ends a tree-strike series: stabilisation back on and, with rotor and engine,
// the hull's ordinary gravity.
void EndTreeStrikeSeries();
