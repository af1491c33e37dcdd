// The mission steps until the scripts run, the target markers and the base's workstation.
#include "missions.h"

#include <algorithm>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "physics/zav_physic.h"

dVector g_workstation(0, 0, 0, 0);
bool czywmisji = false;

void RenderCheckpoint() {
    btRigidBody* hull = g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr;
    if (g_player_active || !g_helicopter.m_joint || g_physic_target_rope_joint || !hull)
        return;
    // Near the ground the rotor's tilt pushes less: 0.15 per unit of height.
    const dVector p = ZAV_PhysicBodyGetMatrix(hull).m_posit;
    const btVector3 from(p.m_x, p.m_y, p.m_z);
    btVector3 hit, normal;
    if (ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from - btVector3(0, 1000, 0), 0x404, hull, hit, normal))
        g_landy_len = std::min(1.0f, 0.15f * (from.y() - hit.y()));
    else
        g_landy_len = 1;
}
