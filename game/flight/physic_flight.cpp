// The helicopter's flight step: the contact scan and its damage rules, the
// controller, wind drift and autohover, the water's surface, the rotor spin,
// the fall limit, the wreck's fire and the searchlight.
#include <cmath>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <GL/glew.h>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"

float g_real_engine_power = 0;

namespace {

// Rotor spin in degrees per second over 0.61 gives the engine's share of full power.
constexpr float kRotorPowerDivisor = 0.61f;
// |v| + |w| of the hull above which a hull strike tears the rotors off.
constexpr float kHullStrikeSpeed = 5.0f;
// A hooked load cannot fail the mission in the first 5 s after hooking.
constexpr unsigned int kLoadGraceMs = 5000;
constexpr float kFallLimit = -40.0f;
// A floating hull rises this many units a second for each unit it lies under
// the water line: it settles at the line within a second or two.
constexpr float kFloatRise = 4.0f;
constexpr float kLightStep = 0.35f;
constexpr float kLightLimit = 45.0f;
constexpr float kPilotRotorRadius = 0.6f;
// The share of the hull's speed autohover keeps over a sixtieth of a second.
constexpr float kAutohoverBrake = 0.99f;


// The engine body that owns a collision object, or null for anything that is
// not an engine rigid body (soft bodies, ragdolls, objects without a record).
ZAV_PhysicRigid* ContactOwner(const btCollisionObject* object) {
    auto* data = static_cast<zav_physic_user_data*>(object->getUserPointer());
    if (data == nullptr || data->type != ZAV_PHYSIC_USER_RIGID) return nullptr;
    return static_cast<ZAV_PhysicRigid*>(data->data);
}

// The on-foot pilot's body, or null while the pilot is aboard.
ZAV_PhysicRigid* PilotBody() { return g_physic_player; }

void RaisePilotContact(const btManifoldPoint& point) {
    const btVector3& a = point.getPositionWorldOnA();
    const btVector3& b = point.getPositionWorldOnB();
    const btVector3& high = a.y() > b.y() ? a : b;
    if (high.y() > g_player_contact_max.y()) g_player_contact_max = high;
}

// Which part of the helicopter a contact hit, by which body Bullet lists first.
void ClassifyContact(ZAV_PhysicRigid* r0, ZAV_PhysicRigid* r1, ZAV_PhysicRigid* hull, ZAV_PhysicRigid* rotor1,
                     ZAV_PhysicRigid* rotor2, bool& rotorHit, bool& hullHit) {
    ZAV_PhysicRigid* rope = g_physic_rope_alt;
    if (rope != nullptr && (r0 == rope || r1 == rope)) return;
    const auto touches = [&](ZAV_PhysicRigid* body) { return body != nullptr && (r0 == body || r1 == body); };
    const bool rotorTouched = touches(rotor1) || touches(rotor2);
    if (rotor2 != nullptr) {
        if (rotorTouched)
            rotorHit = true;
        else if (r1 == hull)
            hullHit = true;
        return;
    }
    if (r0 == nullptr) return;
    if (rotorTouched)
        rotorHit = true;
    else if (r0 == hull)
        hullHit = true;
}

// The building a hooked load is, by the current mission target; null when no
// load hangs on the rope or the target names no placed object.
ZAV_DynamicObject* HookedLoad(float& strength) {
    strength = 0;
    if (g_physic_target_rope_joint == nullptr || flight_mission::Failed()) return nullptr;
    const int index = flight_mission::TargetLoad(flight_mission::HookedTarget());
    if (index < 0 || index >= MAXBUILDINGS || index >= BUILDINGS_MAX) return nullptr;
    const int typ = building[index].typ;
    if (typ >= 0 && typ < MAXBUILDMODEL) strength = g_building_data[typ].m_strength;
    return &g_physic_building[index];
}

void FailMissionByPilotStrike() {
    flight_mission::Fail();
    g_contact_force_mission_failed = 2;
    g_camera_mode = 1;
    g_rot_x = cam.rotx + 90;
    g_rot_y = cam.roty - 45;
    if (!czyfreefly) return;
    if (stats.tutorialdone == 0)
        tutorialtext = 16;
    else
        dialog.time = 300;
}

void ApplyDamageRules(const dVector& v, const dVector& w, ZAV_DynamicObject* load, float strength) {
    bool rotorHit = false, hullHit = false, loadHit = false, pilotHit = false;
    const float power = GetCollisionPower(g_helicopter.m_physic, g_helicopter.m_physic_add, g_helicopter.m_physic_add2,
                                          load != nullptr ? load->m_physic : nullptr, rotorHit, hullHit, loadHit,
                                          pilotHit);
    if (!flight_mission::Failed() && pilotHit && g_contact_force_mission_failed == 1) FailMissionByPilotStrike();

    const float combinedSpeed = Length3(v) + Length3(w);
    if ((g_helicopter.m_physic_add != nullptr && hullHit && combinedSpeed > kHullStrikeSpeed) ||
        (g_helicopter.m_difficult && rotorHit))
        HelicopterRemoveUpRotor();

    if (!flight_mission::Failed() && loadHit && power != 0 && strength > 0 && g_timer - g_helicopter.rope_object_time > kLoadGraceMs &&
        power > strength)
        flight_mission::Fail();
}

// Lift that grows as the hull banks past 90 degrees, so an inverted rotor
// still pulls the hull round instead of straight down.
void InvertedLift(btRigidBody* hull) {
    const float a = ZAV_PhysicBodyGetAngleXYZ(hull).m_y + 180;
    if (a > 270)
        g_helicopter.m_control->SetLinearUp(1 - (360 - a) / 90);
    else if (a < 90)
        g_helicopter.m_control->SetLinearUp((90 - a) / 90);
}

bool CollectiveTouched() {
    return g_player_input->GetState(KEY_COLLECTIVE_LOWER) != 0 || g_player_input->GetState(KEY_COLLECTIVE_RAISE) != 0 ||
           ZAV_GetMouseButton(3) || ZAV_GetMouseButton(4);
}

void AutohoverLevelling(btRigidBody* hull) {
    const float h = std::fabs(g_hspeed) * 0.5f;
    const dVector angles = ZAV_PhysicBodyGetAngleXYZ(hull);
    const float pitch = angles.m_y + 180;
    const float roll = angles.m_z + 180;
    if (pitch < 180)
        g_helicopter.m_control->SetAngularUp(-h);
    else if (pitch > 180)
        g_helicopter.m_control->SetAngularUp(h);
    if (roll < 180)
        g_helicopter.m_control->SetAngularRight(h);
    else if (roll > 180)
        g_helicopter.m_control->SetAngularRight(-h);
}

// The share of its speed autohover leaves the hull this frame: 0.99 for each
// sixtieth of a second the frame moves the world. Taken once a frame whatever
// its length, at ten frames a second it braked a sixth as hard as at sixty:
// the hull sank on 1.7 times as far after S was let go, and ran on faster
// after a push of the stick.
float AutohoverBrake() { return std::pow(kAutohoverBrake, WorldTimeScale()); }

void WindAndAutohover(btRigidBody* hull) {
    dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    const float heading = wind.rotx * kDegToRad;
    const float s = wind.strength;
    if (!g_helicopter.m_autohover) {
        if (s != 0) {
            v.m_x += s * std::sin(heading) * -0.0025f;
            v.m_z += s * std::cos(heading) * -0.0025f;
        }
    } else {
        if (s != 0) {
            v.m_x += s * std::sin(heading) * -0.001f;
            v.m_z += s * std::cos(heading) * -0.001f;
        }
        const float brake = AutohoverBrake();
        v.m_x *= brake;
        v.m_y *= brake;
        v.m_z *= brake;
        if (CollectiveTouched()) {
            g_collective_auto = false;
        } else {
            g_collective_auto = true;
            g_collective_auto_speed = 0.5f;
            g_collective_target = 0;
        }
        if (g_helicopter.m_control != nullptr) AutohoverLevelling(hull);
    }
    ZAV_PhysicBodySetLinearVelocity(hull, v);
}

void SpinRotor(ZAV_PhysicRigid* rotor, float rot) {
    const dVector up = ZAV_PhysicBodyGetUp(rotor->m_body);
    const float k = rot * kDegToRad;
    ZAV_PhysicBodySetAngularVelocity(rotor->m_body, dVector(up.m_x * k, up.m_y * k, up.m_z * k, 1));
}

void LimitFall(btRigidBody* hull, bool engine) {
    if (g_helicopter.m_joint != nullptr && engine) return;
    dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    if (v.m_y > kFallLimit) return;
    v.m_y = kFallLimit;
    ZAV_PhysicBodySetLinearVelocity(hull, v);
}

// How far the hull's underside (the lowest corner of the hull model's box)
// lies under the water line, height 0; 0 or less above it.
float DepthUnderWater(btRigidBody* hull) {
    const ZAV_Ms3d_model& model = *g_helicopter.m_model;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    float lowest = m.m_posit.m_y;
    for (int corner = 0; corner < 8; corner++) {
        const dVector p((corner & 1) ? model.m_boxMax[0] : model.m_boxMin[0],
                        (corner & 2) ? model.m_boxMax[1] : model.m_boxMin[1],
                        (corner & 4) ? model.m_boxMax[2] : model.m_boxMin[2], 1);
        lowest = std::fmin(lowest, m.TransformVector(p).m_y);
    }
    return -lowest;
}

// The water is a surface, as the ground is: a hull with its rotors that
// meets it faster than a hull strike allows (|v| + |w| taken at the frame's
// start) loses them; slower, it floats, the water lifting it back to the
// line, and may lift off again. A wreck is not held up: it sinks, slowed by
// the water (the gameplay update). Without a surface the hull sank whole under
// the water and flew out of it unharmed.
void WaterSurface(btRigidBody* hull, const dVector& v, const dVector& w) {
    if (g_helicopter.m_joint == nullptr || g_helicopter.m_model == nullptr) return;
    const float depth = DepthUnderWater(hull);
    if (depth <= 0) return;
    if (Length3(v) + Length3(w) > kHullStrikeSpeed) {
        HelicopterRemoveUpRotor();
        return;
    }
    dVector now = ZAV_PhysicBodyGetLinearVelocity(hull);
    now.m_y = std::fmax(now.m_y, depth * kFloatRise);
    ZAV_PhysicBodySetLinearVelocity(hull, now);
}

// A wreck sets the wooded cell it lies in on fire.
void WreckFire(btRigidBody* hull) {
    if (vehicle[0].exist) return;
    const dVector p = ZAV_PhysicBodyGetMatrix(hull).m_posit;
    // Truncation toward zero; a position outside the map lights nothing.
    const float cx = p.m_x / TERRAIN_CELL_SIZE, cz = p.m_z / TERRAIN_CELL_SIZE;
    if (!(cx > -1 && cx < TERRAIN_CELLS && cz > -1 && cz < TERRAIN_CELLS)) return;
    poletko& cell = pole[static_cast<int>(cx)][static_cast<int>(cz)];
    if (!cell.tree || cell.fire) return;
    cell.fire = true;
    g_terrain_fire = true;
}

void AimSearchlightKeys() {
    if (!ZAV_GetKeyboardState(ZAVK_RCTRL) && !ZAV_GetKeyboardState(ZAVK_LCTRL)) return;
    const float step = kLightStep * g_rt;
    if (ZAV_GetKeyboardState(ZAVK_KP4))
        g_helicopter.m_light_angle_x = std::fmin(g_helicopter.m_light_angle_x + step, kLightLimit);
    else if (ZAV_GetKeyboardState(ZAVK_KP6))
        g_helicopter.m_light_angle_x = std::fmax(g_helicopter.m_light_angle_x - step, -kLightLimit);
    else if (ZAV_GetKeyboardState(ZAVK_KP8))
        g_helicopter.m_light_angle_y = std::fmax(g_helicopter.m_light_angle_y - step, -kLightLimit);
    else if (ZAV_GetKeyboardState(ZAVK_KP2))
        g_helicopter.m_light_angle_y = std::fmin(g_helicopter.m_light_angle_y + step, kLightLimit);
    else if (ZAV_GetKeyboardState(ZAVK_KP5)) {
        g_helicopter.m_light_angle_x = 0;
        g_helicopter.m_light_angle_y = 10;
    }
}

void UpdateSearchlight(btRigidBody* hull) {
    const dMatrix hullMatrix = ZAV_PhysicBodyGetMatrix(hull);
    g_helicopter.m_light_matrix = hullMatrix;
    if (g_helicopter.m_light_foint_index >= 0) {
        dVector joint;
        if (ZAV_MatrixGetModelJointStaticPosition(g_helicopter.m_model, g_helicopter.m_light_foint_index, hullMatrix,
                                                  joint))
            g_helicopter.m_light_matrix.m_posit = joint;
    }
    g_helicopter.m_light_matrix = dPitchMatrix(g_helicopter.m_light_angle_y * kDegToRad) * g_helicopter.m_light_matrix;
    g_helicopter.m_light_matrix = dYawMatrix(g_helicopter.m_light_angle_x * kDegToRad) * g_helicopter.m_light_matrix;
    AimSearchlightKeys();
}

bool RotorReaches(ZAV_PhysicRigid* rotor, int modelSlot, dVector pos, float rad) {
    if (rotor == nullptr || modelSlot < 0 || modelSlot >= MAXMODEL) return false;
    const dVector c = ZAV_PhysicBodyGetMatrix(rotor->m_body).m_posit;
    const float reach = 2 * m_model[modelSlot].m_originRadius;
    return Radius3dCollisionRadius3d(pos.m_x, pos.m_y, pos.m_z, rad, c.m_x, c.m_y, c.m_z, reach);
}

}  // namespace

float GetCollisionPower(ZAV_PhysicRigid* hull, ZAV_PhysicRigid* rotor1, ZAV_PhysicRigid* rotor2, ZAV_PhysicRigid* load,
                        bool& rotorHit, bool& hullHit, bool& loadHit, bool& pilotHit) {
    g_helicopter.m_contact = false;
    float result = 0;
    btDispatcher* dispatcher = m_dynamicsWorld->getDispatcher();
    ZAV_PhysicRigid* pilot = PilotBody();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; i++) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        ZAV_PhysicRigid* r0 = ContactOwner(manifold->getBody0());
        ZAV_PhysicRigid* r1 = ContactOwner(manifold->getBody1());
        const auto touches = [&](ZAV_PhysicRigid* body) { return body != nullptr && (r0 == body || r1 == body); };
        for (int j = 0; j < manifold->getNumContacts(); j++) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() >= 0) continue;
            const float strength = (point.m_normalWorldOnB * point.getAppliedImpulse()).length();
            if (touches(hull)) {
                g_helicopter.m_contact = true;
                result = std::fmax(result, strength);
                if (touches(load)) loadHit = true;
            } else if (touches(load)) {
                result = std::fmax(result, strength);
                loadHit = true;
            } else if (touches(pilot)) {
                RaisePilotContact(point);
            }
            if (r0 != g_physic_player && r1 != g_physic_player)
                ClassifyContact(r0, r1, hull, rotor1, rotor2, rotorHit, hullHit);
            if (touches(pilot) && !touches(hull) && !touches(rotor1) && !touches(rotor2) && !touches(load))
                pilotHit = true;
        }
    }
    return result;
}

void HelicopterUpdate(bool engine, float rot) {
    g_helicopter.m_last_speed = g_helicopter.m_speed;
    btRigidBody* hull = g_helicopter.m_physic->m_body;

    if (g_helicopter.m_physic_add != nullptr) {
        const dVector spin = ZAV_PhysicBodyGetAngularVelocity(g_helicopter.m_physic_add->m_body);
        g_real_engine_power = Length3(spin) * 2 * kDegToRad / kRotorPowerDivisor;
    }
    if (!engine && g_real_engine_power == 0) HelicopterSetSleepMode(true);

    const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull), w = ZAV_PhysicBodyGetAngularVelocity(hull);
    if (g_helicopter.m_control == nullptr) {
        g_helicopter.m_speed = 0;
    } else {
        g_helicopter.m_speed = Length3(v);
        if (engine && g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX) InvertedLift(hull);

        float strength = 0;
        ZAV_DynamicObject* load = HookedLoad(strength);
        ApplyDamageRules(v, w, load, strength);

        const bool rotorRunsDown = !engine && !player.enginestart && g_real_engine_power != 0 &&
                                   g_helicopter.m_joint != nullptr;
        if (engine || rotorRunsDown) g_helicopter.m_control->Update();

        if (g_helicopter.m_joint == nullptr)
            ZAV_PhysicModelChangeGeometry(m_dynamicsWorld, hull, 0.75f, 0.1f, 300, 0.00001f);
    }

    WindAndAutohover(hull);
    WaterSurface(hull, v, w);
    if (ZAV_PhysicBodyGetMatrix(hull).m_up.m_y < 0) HelicopterRemoveUpRotor();
    if (g_helicopter.m_joint != nullptr) SpinRotor(g_helicopter.m_physic_add, rot);
    if (g_helicopter.m_joint2 != nullptr) SpinRotor(g_helicopter.m_physic_add2, -rot);
    LimitFall(hull, engine);
    WreckFire(hull);
    if (engine && player.searchlight) UpdateSearchlight(hull);
}

bool ActorHeliUpRotorCollision(dVector pos, float rad) {
    bool result = devmode && ZAV_GetKeyboardState(ZAVK_h);
    if (g_heli_add_rot_accelerate == 0) return result;
    if (g_helicopter.m_joint != nullptr && RotorReaches(g_helicopter.m_physic_add, vehicle[0].typ + 1, pos, rad))
        result = true;
    if (g_helicopter.m_joint2 != nullptr && RotorReaches(g_helicopter.m_physic_add2, vehicle[0].typ + 2, pos, rad))
        result = true;
    return result;
}

bool ActorHeliUpRotorCollision(dVector pos) { return ActorHeliUpRotorCollision(pos, kPilotRotorRadius); }

void HelicopterGlSpotLightEnable(int n) {
    const GLenum light = GL_LIGHT0 + n;
    glEnable(light);
    glLightf(light, GL_CONSTANT_ATTENUATION, 0);
    glLightf(light, GL_LINEAR_ATTENUATION, 0.04f);
    glLightf(light, GL_QUADRATIC_ATTENUATION, 0.01f);
    glLightf(light, GL_SPOT_CUTOFF, g_helicopter.m_light_cutoff);
    glLightf(light, GL_SPOT_EXPONENT, 0);
    const dVector& direction = g_helicopter.m_light_matrix.m_right;
    const GLfloat spotDirection[3] = {direction.m_x, direction.m_y, direction.m_z};
    glLightfv(light, GL_SPOT_DIRECTION, spotDirection);
    const dVector& origin = g_helicopter.m_light_matrix.m_posit;
    const GLfloat position[4] = {origin.m_x, origin.m_y, origin.m_z, origin.m_w};
    glLightfv(light, GL_POSITION, position);
    const GLfloat ambient[4] = {0.75f, 0.75f, 0.75f, 1};
    const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
    const GLfloat specular[4] = {0.95f, 0.95f, 0.95f, 1};
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
}

void HelicopterGlSpotLightDisable(int n) { glDisable(GL_LIGHT0 + n); }
