// The pilot on foot: the capsule, its control and the walk, swim and jump.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"

class ZAV_PhysicRigid;
class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;

// ==== pilot on foot (flight/player.cpp) ================================================

class ZAV_PhysicRigid;

extern bool g_player_active;  // the pilot is on foot
extern ZAV_PhysicRigid* g_physic_player;  // the pilot's capsule; null while aboard
extern ZAV_PhysicControl* g_control_player;
extern ZAV_PhysicControlDefinition* g_control_definition_player;  // "models/player_phy.ini"
extern dMatrix g_player_default_matrix;
extern bool g_player_underwater;  // the pilot swims
// The walking pilot's view: head roll in degrees and height offset.
extern float g_rot_z, g_trs_y;

// What the pilot update keeps from frame to frame: the raised position of the
// previous frame, the key latches, the glide switch and the head-bob phases.
// Tests restore it with `g_player_update_state = player_update_state{}`.
struct player_update_state {
    btVector3 last_posit{0, 0, 0};
    bool last_posit_set = false;  // set at the first step on foot
    bool kjump = false;           // the jump key is held
    bool changezero = false;      // the pilot glides (zero friction) while walking
    bool ken = false;             // the use key is held
    float aangle = 0, apos = 0, ypos = 0;
    // The ledge the pilot is stepping onto: the way he met it (zero when
    // none) and its top's height. He stays up at the top's level until he
    // stands on it or turns back.
    btVector3 ledge_way{0, 0, 0};
    float ledge_top = 0;
};
extern player_update_state g_player_update_state;

// The pilot's capsule (upright, cylinder `height` between the caps) and its
// control object at `matrix`; any earlier body goes first. The short form is
// the pilot's own size: radius 0.8, height 0.3, mass 50.
void PlayerCreate(dMatrix matrix, float radius, float height, float mass);
void PlayerCreate(dMatrix matrix);
// Where the pilot's capsule stands clear of `body` beside `door`, out along
// the body's sideways axis at the door's height: the door itself when the
// capsule fits there, else the point where the capsule, brought in from
// outside, first touches the body.
dVector PilotPlaceOutside(btRigidBody* body, const dVector& door);
// The pilot back at g_player_default_matrix at rest; made there when missing.
void PlayerReset();
// The pilot is out of the helicopter, walking or swimming.
bool PilotOnFoot();
// The pilot on foot stands within reach of a door at `door` whose own reach
// is `doorRadius`: where the use key boards, and so where the door's marker
// shows.
bool PilotAtDoor(const dVector& door, float doorRadius);
// The per-frame step: on foot the walk, run, swim and jump; the use key
// boards at a door, leaves a stopped helicopter, or works the rope. `angle`
// is the view heading in degrees, which the pilot faces.
void PlayerUpdate(float angle);
// Destroys the body and the control object; the definition stays.
void PlayerDelete();
// PlayerDelete and the definition too.
void PlayerFree();
// Reads the pilot's tuning "models/player_phy.ini" into a new definition.
void PlayerInit();
