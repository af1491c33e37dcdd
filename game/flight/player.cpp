// The pilot on foot: the capsule body the pilot walks in and its control
// object. The walk itself (the pilot update) comes with the rest of the pilot.
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "physic.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"

bool g_player_active = false;
ZAV_PhysicRigid* g_physic_player = nullptr;
ZAV_PhysicControl* g_control_player = nullptr;
ZAV_PhysicControlDefinition* g_control_definition_player = nullptr;
dMatrix g_player_default_matrix = GetIdentityMatrix();

void PlayerCreate(dMatrix matrix, float radius, float height, float mass) {
    PlayerDelete();
    g_physic_player = new ZAV_PhysicRigid(m_dynamicsWorld, new btCapsuleShape(radius, height), mass, matrix);
    btRigidBody* body = g_physic_player->m_body;
    if (body) {
        body->setActivationState(DISABLE_DEACTIVATION);  // the pilot never sleeps
        // Near-endless friction: the pilot stands on slopes and is moved only
        // by the control object.
        body->setFriction(1.0e11f);
        body->setRestitution(0);
        ZAV_PhysicBodySetGravity(body, btVector3(0, -20, 0));
        ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 1));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 1));
    }
    // The control drives the horizontal axes only: it neither turns the
    // pilot nor lifts him. Without the pilot's tuning there is nothing to drive.
    if (!g_control_definition_player)
        return;
    g_control_player = new ZAV_PhysicControl(body, g_control_definition_player);
    g_control_player->EnableUpdateAngular(false);
    g_control_player->EnableUpdateLinearUp(false);
}

void PlayerCreate(dMatrix matrix) { PlayerCreate(matrix, 0.8f, 0.3f, 50); }

void PlayerDelete() {
    delete g_control_player;
    g_control_player = nullptr;
    delete g_physic_player;
    g_physic_player = nullptr;
}

// The walk comes with the rest of the pilot; until then there is nothing to
// free or make.
void PlayerFree() {}

void PlayerInit() {}
