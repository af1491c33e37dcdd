// Ships: the twenty ship slots, their models and control definitions, the
// bodies a mission creates in them, the per-frame step that lets a floating
// ship sink, and the restart that puts every ship back.
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "flight/physics.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/geometry.h"
#include "shell/loading.h"
#include "shell/time_scale.h"

ZAV_Ship g_ship[MAXSHIPS];
int g_ships_num = 0;

namespace {

constexpr int kTriangleMesh = 6;  // the collision type a loaded ship starts with

// The slot of an index from a list or a mission: past either end goes to the nearest slot.
ZAV_Ship& ShipSlot(int i) { return g_ship[i < 0 ? 0 : (i >= MAXSHIPS ? MAXSHIPS - 1 : i)]; }

btRigidBody* Body(const ZAV_Ship& ship) { return ship.m_physic ? ship.m_physic->m_body : nullptr; }


// The ships the current mission created; a count past the slots stops at the last.
int CreatedShips() { return g_ships_num < 0 ? 0 : (g_ships_num > MAXSHIPS ? MAXSHIPS : g_ships_num); }

void DeleteBody(ZAV_Ship& ship) {
    delete ship.m_control;
    ship.m_control = nullptr;
    delete ship.m_physic;
    ship.m_physic = nullptr;
}

// A fixed ship stands tilted by the mission's stabiliser angles (degrees:
// yaw, roll, pitch), each turn taken in the ship's own frame.
dMatrix Tilted(dMatrix m, const dVector& angles) {
    m = dYawMatrix(angles.m_x * kDegToRad) * m;
    m = dRollMatrix(angles.m_y * kDegToRad) * m;
    return dPitchMatrix(angles.m_z * kDegToRad) * m;
}

// A floating ship: its control holds it at the creation height and levels it
// toward the stabiliser angles, its yaw free.
void Float(ZAV_Ship& ship, const dVector& angles) {
    btRigidBody* body = ship.m_physic->m_body;
    body->setFriction(2.0f);
    // The control pulls a sinking ship after its target height with forces,
    // and forces never wake a sleeping body: asleep, a ship would stop
    // sinking once it moves slower than Bullet's sleeping threshold.
    body->setActivationState(DISABLE_DEACTIVATION);
    ZAV_PhysicControl* control = new ZAV_PhysicControl(body, ship.m_control_definition);
    ship.m_control = control;
    control->EnableLinearFrontUp(false);
    control->SetAngularStabiliseTarget(angles);
    control->EnableAngularStabilise(true);
    control->EnableAngularStabiliseUp(true);
    control->EnableAngularStabiliseFront(false);
    control->EnableAngularStabiliseRight(true);
    control->EnableAngularLimitUp(true);
    control->EnableAngularLimitRight(true);
    control->SetAngularLimitUp(-5, 5);
    control->SetAngularLimitRight(-45, 45);
    control->EnableLinearStabilise(true);
    control->EnableLinearStabiliseUp(true);
    control->SetLinearStabiliseTargetUp(ship.m_linerar_stabilise_target_up);
    control->SetLinearStabiliseReductionUp(1.0f);
    ship.m_destroy = false;
    ship.m_linerar_stabilise_target_up_speed = 0;
}

// A movable ship without a control lies in the water: nothing holds it up or
// slows it but the water, so the water does both. Without it a touch of a
// helicopter's skid sent a ferry sliding off at a steady speed for good, or
// pressed it under, its deck and the people on it left behind. It keeps its
// height and stays upright; it can be pushed along and turned about the
// vertical, and the push dies away within a few seconds.
constexpr float kWaterDragLinear = 0.8f;   // of the speed lost each second
constexpr float kWaterDragAngular = 0.9f;

void LieInWater(btRigidBody* body) {
    body->setLinearFactor(btVector3(1, 0, 1));
    body->setAngularFactor(btVector3(0, 1, 0));
    body->setDamping(kWaterDragLinear, kWaterDragAngular);
}

}  // namespace

void ShipInit() {
    for (ZAV_Ship& ship : g_ship) {
        ship.m_physic = nullptr;
        ship.m_control = nullptr;
    }
}

void ShipDelete() {
    // Every slot, not only the ones counted: a body left in a slot past the
    // count would outlive the world.
    for (ZAV_Ship& ship : g_ship)
        DeleteBody(ship);
}

void ShipDeleteData() {
    ShipDelete();
    for (ZAV_Ship& ship : g_ship) {
        ship.m_model.Unload();
        delete ship.m_control_definition;
        ship.m_control_definition = nullptr;
    }
    g_ships_num = 0;
}

void ShipLoadData(int i, const char* dir, bool lod) {
    ZAV_Ship& ship = ShipSlot(i);
    const std::string folder = dir ? dir : "";
    // A map's list reloads the slots the previous list filled.
    ship.m_model.Unload();
    ZAV_Ms3d_EnableLOD(lod);
    ship.m_model.Load((folder + "/ship.ms3d").c_str());
    ship.m_model.LoadTextures();
    LoadingItemLoaded();
    ship.m_data.m_mass = 0;
    ship.m_data.m_collision_type = kTriangleMesh;
    const std::string definition = folder + "/ship_phy.ini";
    ShipLoadDefinition(static_cast<int>(&ship - g_ship), definition.c_str());
}

void ShipLoadDefinition(int i, const char* path) {
    ZAV_Ship& ship = ShipSlot(i);
    delete ship.m_control_definition;
    ship.m_control_definition = new ZAV_PhysicControlDefinition();
    ship.m_control_definition->Load(path);
}

void ShipCreate(ZAV_Ship* ship, float x, float y, float z, float rot, float mass, int collision, dVector angles) {
    if (!ship || ship->m_model.GetNumTriangles() == 0 || !m_dynamicsWorld)
        return;
    DeleteBody(*ship);  // a slot holds one body

    dMatrix m = dYawMatrix(rot * kDegToRad);
    m.m_posit = dVector(x, y, z, 1);
    ship->m_difficult = false;

    const float bodyMass = mass != 0 ? mass : ship->m_data.m_mass;
    const int type = collision >= 0 ? collision : ship->m_data.m_collision_type;
    ship->m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, &ship->m_model, bodyMass, type, m);
    ship->m_linerar_stabilise_target_up = y;
    ZAV_PhysicBodySetGravity(ship->m_physic->m_body, btVector3(0, 0, 0));

    // The slot's data decides, not the mission's mass: a ship of a slot
    // without mass stays where it is put, with no control.
    if (ship->m_data.m_mass == 0) {
        m = Tilted(m, angles);
        ZAV_PhysicBodySetMatrix(ship->m_physic->m_body, m);
        if (bodyMass != 0)
            LieInWater(ship->m_physic->m_body);
    } else if (ship->m_control_definition) {
        Float(*ship, angles);
    }
    ship->m_default_matrix = m;
}

void ShipUpdate(ZAV_Ship* ship) {
    if (!ship)
        return;
    ship->m_last_speed = ship->m_speed;
    btRigidBody* body = Body(*ship);
    if (ship->m_data.m_mass == 0 || !ship->m_control || !body) {
        ship->m_speed = 0;
        return;
    }
    ship->m_speed = Length3(ZAV_PhysicBodyGetLinearVelocity(body));
    if (ship->m_linerar_stabilise_target_up_speed != 0) {
        // The rate is per 1/60 s, so the ship sinks as fast at any frame rate.
        ship->m_linerar_stabilise_target_up -= ship->m_linerar_stabilise_target_up_speed * g_rt;
        ship->m_control->SetLinearStabiliseTargetUp(ship->m_linerar_stabilise_target_up);
    }
    ship->m_control->Update();
}

void ShipUpdate() {
    for (int i = 0; i < CreatedShips(); ++i)
        ShipUpdate(&g_ship[i]);
}

void ShipReset() {
    for (ZAV_Ship& ship : g_ship) {
        btRigidBody* body = Body(ship);
        if (!body)
            continue;
        if (ship.m_destroy) {
            if (ship.m_control) {
                ship.m_control->EnableLinearStabilise(true);
                ship.m_control->EnableAngularStabilise(true);
            }
            ZAV_PhysicBodySetGravity(body, btVector3(0, 0, 0));
        }
        ship.m_destroy = false;
        ship.m_distort = 0;
        ZAV_PhysicBodySetMatrix(body, ship.m_default_matrix);
        ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 1));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 1));
    }
}
