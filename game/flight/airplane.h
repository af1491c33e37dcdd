// The add-on airplane: its record, flight model, camera and drawing.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/models.h"

class btDynamicsWorld;
class ZAV_PhysicRigid;
class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;
class btHingeConstraint;

// ==== airplane record (flight/airplane_flight.cpp; flight/airplane_definition.cpp builds it) =======

#define PLANE_PART_MAX 100  // parts one airplane may ask for

struct ZAV_PlaneObjectPart {
    dVector m_pos{0, 0, 0, 1};     // attachment point in the airplane model's frame
    dMatrix m_matrix = GetIdentityMatrix();
    int m_pivot = 0;               // the part's axis 0 x, 1 y, 2 z; m_angle_ryp[m_pivot] is animated
    float m_angle_ryp[3] = {};     // roll about z, yaw about y, pitch about x, degrees
    int m_control = 0;             // 0 none, 1 propeller, 2 turn surface, 3 pitch surface
    float m_sensitive = 1;         // gain of the animation
    float m_angle = 0;
    float m_angle_min = 0;         // deflection at full command, degrees
    float m_angle_max = 0;
    float m_mass = 0;              // 0: no body, drawn rigidly on the airplane
    btHingeConstraint* m_joint = nullptr;  // the hinge to its parent
    ZAV_Ms3d_model m_model;
    ZAV_PhysicRigid* m_physic = nullptr;
};

class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;

// The add-on airplane: one body driven by a force controller, and its parts.
struct ZAV_PlaneObject {
    bool m_engine_on = false;
    bool m_autohover = false;      // the levelling assist
    bool m_brake = false;          // the wheel brake acted in the last update
    bool m_crash = false;
    int m_part_max = 0;            // parts allocated
    int m_part_num = 0;            // parts in use: highest part index given a model, plus one
    int m_collision_type = 0;
    float m_speed_max = 0;
    float m_maximum_height_beg = 0;
    float m_maximum_height_end = 0;
    float m_air_resistance = 0;
    float m_manual_brake = 0;
    float m_contact_brake = 0;
    float m_rudder_angular_up = 0;
    float m_rudder_angular_right = 0;
    float m_engine_accelerate = 0;
    float m_autohover_speed_angular_up = 0;
    float m_autohover_speed_angular_right = 0;
    float m_angular_front_multiplier = 0;
    float m_angular_right_multiplier = 0;
    float m_angular_up_multiplier = 0;
    float m_linear_front_multiplier = 0;
    float m_fuel = 0;              // the engine starts only while above 0
    float m_fuel_max = 0;
    float m_fuel_consumption = 0;  // read, unused
    float m_chemical = 0;
    float m_chemical_max = 0;
    int m_chemical_index = 0;
    int m_chemical_joint_index = -1;
    ZAV_PlaneObjectPart* m_part = nullptr;
    float m_speed = 0;             // forward speed last handed to the controller
    float m_engine_power = 0;      // throttle, 0..1
    float m_angular_up = 0;        // turn command -1..1
    float m_angular_up_anim = 0;   // deflection of the turn surfaces -1..1
    float m_angular_right = 0;     // pitch command -1..1
    float m_linear_right = 0;      // thrust speed 0..m_speed_max
    float m_rotor_accelerate = 0;  // propeller spin 0..10
    float m_mass = 0;
    dMatrix m_start_matrix = GetIdentityMatrix();
    ZAV_Ms3d_model m_model;
    ZAV_PhysicRigid* m_physic = nullptr;  // its body; the cameras follow it while it is flown
    ZAV_PhysicControl* m_control = nullptr;
    char* m_name = nullptr;
    int m_door_joint_index[2] = {-1, -1};  // "#door0", "#door1": where the pilot boards
    float m_door_rad = 0;
    unsigned m_fire_particle_time = 0;
};
extern ZAV_PlaneObject g_plane_object;
extern ZAV_PhysicControlDefinition* g_physic_control_definition_plane;

// The body the player flies: the airplane's while it is chosen, else the
// hull; null when the chosen one has no body.
btRigidBody* FlownBody();

// ==== airplane flight model (flight/airplane_flight.cpp) ===============================

#define PLANE_CRASH_IMPULSE 400.0f  // a harder contact wrecks the airplane

extern bool g_steer_type;            // false: keys steer; true: the mouse
extern bool g_plane_wheel_contact;   // a hinged part touched something in this update
extern dVector g_test_angle;         // the airplane's angles: x heading, y bank, z pitch (degrees)
extern float g_mouse_sensitive, g_keyboard_sensitive;
// The press edges of the engine, assist and steering-mode inputs.
struct plane_key_latches {
    bool fr = false;         // engine on/off
    bool autohover = false;  // levelling assist
    bool fsm = false;        // steering mode
};
extern plane_key_latches g_plane_key_latches;

void ZAV_UpdatePlaneObject(ZAV_PlaneObject* plane_object);  // one step, before the world's two
void ZAV_SetEnginePlaneObject(ZAV_PlaneObject* plane_object, bool engine);
void ZAV_SetCrashPlaneObject(ZAV_PlaneObject* plane_object, bool crash);
// The hardest contact impulse on the body in the current contact set; contacts
// with the pilot on foot do not count.
float GetCollisionPower(ZAV_PhysicRigid* test_object);
// Some contact in the world involves a hinged part's body (a wheel touches).
bool ZAV_PhysicTestCollision(btDynamicsWorld* world, ZAV_PlaneObject* plane_object);

// ==== airplane camera and drawing (flight/airplane_camera.cpp) =========================

#define PLANE_CAMERA_VIEWS 7
extern int g_camera_view;     // 0..6
extern float g_camera_dist;   // camera distance from the airplane
// Places and turns the view camera for the current view.
void GetCameraData();
// The camera keys: one step down (-1) or up (+1), wrapping through the seven views.
void StepPlaneCameraView(int step);
// Where part `index` is drawn: its body's matrix, or the airplane's with the
// part's offset and its three turns in its pivot's order.
dMatrix ZAV_PlanePartMatrix(const ZAV_PlaneObject* plane_object, int index, const dMatrix& body);
void ZAV_RenderPlaneObject(ZAV_PlaneObject* plane_object, float mirror, float shadow, float b4r, float refr);
// g_plane_object into the deferred lights' normal image.
void DrawVehiclesPlaneNormal();
