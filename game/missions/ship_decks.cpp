// Whatever stands on a ship's deck goes where the ship goes: the mission's
// people and the target zones placed on it are carried by the ship's motion.
#include <btBulletDynamicsCommon.h>

#include "flight/actor.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "physics/zav_physic.h"

namespace {

// A person's feet stand on the deck, within the hull's box or a little above its top.
constexpr float kAboveDeck = 3;
// A ship that moved farther than this in one frame was put back by a restart,
// which places the people itself; only the zones, which it leaves, follow.
constexpr float kLongestDrift = 5;

// Each slot's body as the last frame left it; a new body (a new mission's
// ship) starts afresh.
struct ShipSeen {
    const btRigidBody* body = nullptr;
    dMatrix matrix;
};
ShipSeen g_seen[MAXSHIPS];

btRigidBody* MovableBody(const ZAV_Ship& ship) {
    btRigidBody* body = ship.m_physic ? ship.m_physic->m_body : nullptr;
    return body && body->getInvMass() > 0 ? body : nullptr;
}

// A ship's step this frame: its matrix in the last frame and now, and the
// box of its hull in its own frame, taken once for everything it carries.
struct ShipStep {
    dMatrix was, now;
    btVector3 low, high;
};

ShipStep StepOf(btRigidBody* body, const dMatrix& was, const dMatrix& now) {
    ShipStep step{was, now, {}, {}};
    body->getCollisionShape()->getAabb(btTransform::getIdentity(), step.low, step.high);
    return step;
}

// Moves p by the ship's step when it lies on the ship.
void CarryIfAboard(const ShipStep& step, float& x, float& y, float& z) {
    const dVector local = step.was.UntransformVector(dVector(x, y, z, 1));
    const bool aboard = local.m_x >= step.low.x() && local.m_x <= step.high.x() && local.m_z >= step.low.z() &&
                        local.m_z <= step.high.z() && local.m_y >= step.low.y() &&
                        local.m_y <= step.high.y() + kAboveDeck;
    if (!aboard)
        return;
    const dVector carried = step.now.TransformVector(local);
    x = carried.m_x;
    y = carried.m_y;
    z = carried.m_z;
}

void CarryPeople(const ShipStep& step) {
    for (ZAV_Actor& actor : g_actor)
        if (actor.m_used)
            CarryIfAboard(step, actor.m_pos.m_x, actor.m_pos.m_y, actor.m_pos.m_z);
}

void CarryZones(const ShipStep& step) {
    for (int p = 0; g_mission.m_part && p < g_mission.m_part_max; ++p)
        for (game_missions_part_target_t& target : g_mission.m_part[p].m_target)
            CarryIfAboard(step, target.m_point[0], target.m_point[1], target.m_point[2]);
}

}  // namespace

void CarryDecksWithShips() {
    for (int i = 0; i < MAXSHIPS; ++i) {
        btRigidBody* body = MovableBody(g_ship[i]);
        ShipSeen& seen = g_seen[i];
        if (!body) {
            seen.body = nullptr;
            continue;
        }
        const dMatrix now = ZAV_PhysicBodyGetMatrix(body);
        if (seen.body == body) {
            const ShipStep step = StepOf(body, seen.matrix, now);
            const dVector moved = now.m_posit - seen.matrix.m_posit;
            if (moved % moved <= kLongestDrift * kLongestDrift)
                CarryPeople(step);
            CarryZones(step);
        }
        seen.body = body;
        seen.matrix = now;
    }
}
