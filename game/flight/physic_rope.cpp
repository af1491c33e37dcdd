// The rope under the helicopter: the rope record and globals, the rope joint
// of a mission part, and taking everything that hangs on the rope away. The
// rope key, the load's damping and the drawing come with the rest of the rope.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicragdoll.h"

ZAV_Rope g_rope;
short g_rope_type = 3;
float g_rope_len = PHYSIC_ROPE_LEN;
dVector g_joint_position_a(0, PHYSIC_ROPE_LEN / 2, 0, 1);
dVector g_joint_position_b(0, -PHYSIC_ROPE_LEN / 2, 0, 1);
float g_rope_zone_size = 2.0f;
int g_heli_rope_connect_zone = -1;
ZAV_PhysicRigid* g_physic_rope_alt = nullptr;
btGeneric6DofConstraint* g_joint_rope_alt = nullptr;
btGeneric6DofConstraint* g_physic_target_rope_joint = nullptr;
float g_transport_weight = 100.0f;
btSoftBody* g_soft_body_rope = nullptr;

void SetRope(int set) {
    const char* joint = nullptr;
    if (set == 0) {
        g_helicopter.m_thickness = 0.035f;
        joint = "#rope";  // the hoist
    } else if (set == 1) {
        g_helicopter.m_thickness = 0.055f;
        joint = "#stuff_rope";  // the cargo hook
    }
    g_helicopter.m_joint_line_index = joint && g_helicopter.m_model ? g_helicopter.m_model->FindJointByComment(joint) : -1;
}

void SetRopeLen(float len) {
    g_rope_len = len;
    g_joint_position_a.m_y = len / 2;
    g_joint_position_b.m_y = -len / 2;
}

namespace {

void RemoveJoint(btGeneric6DofConstraint*& joint) {
    if (!joint)
        return;
    if (m_dynamicsWorld)
        m_dynamicsWorld->removeConstraint(joint);
    delete joint;
    joint = nullptr;
}

void ReleaseActor(ZAV_Actor& actor) {
    if (!actor.m_used)
        return;
    actor.m_used = false;
    actor.m_model.Unload();
}

}  // namespace

void RopeDelete() {
    if (g_rope.m_ragdoll) {
        RemoveJoint(g_rope.m_joint_target);
        RemoveJoint(g_helicopter.m_joint_rope);
        delete g_rope.m_ragdoll;
        g_rope.m_ragdoll = nullptr;
    }
    RemoveJoint(g_joint_rope_alt);
    RemoveJoint(g_physic_target_rope_joint);
    delete g_physic_rope_alt;
    g_physic_rope_alt = nullptr;
    ReleaseActor(g_helicopter.m_actor_hero);
    ReleaseActor(g_helicopter.m_actor_victim);
}

// The rope's ragdoll is built with the rest of the rope; until then there is
// nothing to free or make.
void RopeFree() {}

void RopeInit() {}

// The ragdoll rope comes with the rest of the rope; until then the key that
// builds it builds nothing.
void RopeCreate(int, dMatrix) {}
