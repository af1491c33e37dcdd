// The rope and sling: its bodies, the hooking key, the guide markers and drawing.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/font.h"
#include "shell/models.h"

class btGeneric6DofConstraint;
class ZAV_PhysicRigid;
class ZAV_PhysicRagDoll;
class ZAV_PhysicRagDollBoneDefinition;

// ==== rope (flight/physic_rope.cpp) =====================================================

#define PHYSIC_ROPE_LEN 9.0f
#define ROPE_MIN_DROP_DIST 40

// The rope record: its model textures every rope and sling line.
struct ZAV_Rope {
    ZAV_Ms3d_model m_model;
    ZAV_PhysicRagDoll* m_ragdoll = nullptr;  // the ragdoll rope while it exists
    ZAV_PhysicRagDollBoneDefinition* m_ragdoll_definition = nullptr;
    btGeneric6DofConstraint* m_joint_target = nullptr;
};
extern ZAV_Rope g_rope;

extern short g_rope_type;   // 3, the rigid rope: nothing changes it
extern float g_rope_len;
extern dVector g_joint_position_a;  // upper end of the rigid rope in its own frame
extern dVector g_joint_position_b;  // lower end
extern float g_rope_zone_size;
extern int g_heli_rope_connect_zone;  // target of the current part in reach of the hook, -1 none
extern ZAV_PhysicRigid* g_physic_rope_alt;             // the rigid rope body while the rope is out
extern btGeneric6DofConstraint* g_joint_rope_alt;      // rope body to hull
extern btGeneric6DofConstraint* g_physic_target_rope_joint;  // hooked load to rope body
extern float g_transport_weight;  // mass of a load while it hangs on the rope
extern btSoftBody* g_soft_body_rope;

// What the rope key and the load's damping keep from frame to frame. Tests
// restore it with `g_rope_state = rope_state{}`.
struct rope_state {
    bool krope = false;       // the rope key is held
    bool lpy_set = false;     // lpy holds a height: taken at the load's first damping
    float lpy = 0;            // the hooked load's height in the last frame
    float help_load = 0;      // offset of the sliding help disk over a load, -1..1
    float help_people = 0;    // the same over people waiting for the hoist
    int hook_target = -1;     // the target in reach when the rope key asked for the hook
};
extern rope_state g_rope_state;

// One guide marker of the rope as the drawing shows it: a flat disk over the
// load (or person) at the height the hook has to reach, a ring under the hook
// turned toward it, and perhaps a small disk sliding the way the pilot has to go.
struct rope_marker {
    dVector disk;          // centre of the flat disk
    dVector ring;          // centre of the ring
    float ring_turn;       // degrees about the vertical
    float alpha;           // strength; 1 and above is opaque
    bool green;            // in reach (a load) or asking for the hoist (a person)
    bool help;             // the help disk shows
    dVector help_disk;     // its centre
    float help_alpha;
};

// The rope joint and thickness of a mission part's rope kind: 0 the hoist
// ("#rope"), 1 the cargo hook ("#stuff_rope"), anything else no rope.
void SetRope(int set);
// Rope length and the rigid rope's two ends.
void SetRopeLen(float len);
// Removes every rope body and joint and the people hanging on the rope; a
// hooked load gets its level mass back.
void RopeDelete();
// Takes the rope down, as a release does, when the load joint holds `body`.
// Whatever deletes a building's body calls this first: a joint left holding a
// freed body would touch it when the rope is next taken down.
void RopeLetGoOf(const btRigidBody* body);
// The rope key: asks for hooking (fade action 3) while a load is in reach, or
// for releasing the hooked load (action 4) when it hangs low enough; else,
// with a load too high, prints a line. One request per press. Returns 0.
int CheckRope();
// The per-frame rope step after the physics step: the ragdoll rope's pose,
// the hooked load's damping (for the world time the frame moved), the rescuer's spin.
void RopeUpdate();
// Once a frame, before anything is drawn: recomputes g_heli_rope_connect_zone
// and the frame's guide markers, sliding the help disks; no GL.
const std::vector<rope_marker>& RopeConnectZoneUpdate();
// Every rope, sling line, person on the rope and the guide markers the last
// RopeConnectZoneUpdate found.
void RopeRender();
// The sling of placed building `index`: four lines from its sling points to
// its apex (joints 1-4 and 0), and the rope itself while the load hangs on it.
void RenderBuildingRope(int index, float size, float loop);
// The ragdoll rope's release and set-up, for every level build.
void RopeFree();
void RopeInit();
// The ragdoll rope (rope kind 1) built over the rope model at animation frame
// `frame`, placed by matrix and hung from the hull.
void RopeCreate(int frame, dMatrix matrix);
