// The one physics world of the game, its stepping, and the helicopter's and
// the level's fade-covered actions (boarding, hooking a load, the level start),
// which run while the screen is black.
#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>
#include <GL/glu.h>

#include "core/zav.h"
#include "physics/GLDebugDrawer.h"
#include "physics/GL_ShapeDrawer.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "physics/zav_physicragdoll.h"
#include "sound/zav_sound_openal.h"

float g_heli_add_rot_accelerate = 0;

btSoftRigidDynamicsWorld* m_dynamicsWorld = nullptr;
btDefaultCollisionConfiguration* m_collisionConfiguration = nullptr;
btCollisionDispatcher* m_dispatcher = nullptr;
btBroadphaseInterface* m_broadphase = nullptr;
btConstraintSolver* m_solver = nullptr;
btSoftBodySolver* g_solver = nullptr;
btSoftBodyWorldInfo m_softBodyWorldInfo;
GLDebugDrawer debugDrawer;
GL_ShapeDrawer* m_shapeDrawer = nullptr;
GLUquadric* g_quadratic = nullptr;
float g_physic_time = 0;

float g_program_point_rad = 1.0f;
int g_program_point_idle = 20;
int g_program_point_reverse = 20;
btVector3 g_player_contact_max(0, -1000, 0);

int g_contact_force_mission_failed = 0;

gracz player = {};

// ---- the world ------------------------------------------------------------------------------------

namespace {

void ResetEditorState() {
    flight_mission::PhysicsCreated();
    editor.m_rot_x = editor.m_rot_y = editor.m_rot_z = 0;
    editor.m_force_rotation_x = editor.m_force_rotation_y = editor.m_force_rotation_z = true;
    editor.m_ground = false;
    editor.m_calc_normal = true;
    editor.m_model_ground = true;
    editor.m_force_ground = true;
    editor.m_force_ground_step = 0;
    g_walker_edit.m_program = 0;
    g_walker_edit.m_program_point = 0;
    g_walker_edit.m_program_point_anim = 0;
}

void NewQuadric() {
    if (g_quadratic)
        gluDeleteQuadric(g_quadratic);
    g_quadratic = gluNewQuadric();
    gluQuadricOrientation(g_quadratic, GLU_OUTSIDE);
    gluQuadricNormals(g_quadratic, GLU_SMOOTH);
    gluQuadricTexture(g_quadratic, GL_TRUE);
}

}  // namespace

bool InitPhysic() {
    m_shapeDrawer = new GL_ShapeDrawer();
    m_shapeDrawer->enableTexture(false);
    m_softBodyWorldInfo.m_sparsesdf.Reset();

    m_collisionConfiguration = new btSoftBodyRigidBodyCollisionConfiguration();
    m_dispatcher = new btCollisionDispatcher(m_collisionConfiguration);
    m_softBodyWorldInfo.m_dispatcher = m_dispatcher;
    m_broadphase = new btDbvtBroadphase();
    m_softBodyWorldInfo.m_broadphase = m_broadphase;
    m_solver = new btSequentialImpulseConstraintSolver();
    m_dynamicsWorld =
        new btSoftRigidDynamicsWorld(m_dispatcher, m_broadphase, m_solver, m_collisionConfiguration, g_solver);
    ZAV_PhysicWorldSetCollisionContinuous(m_dynamicsWorld, false);

    m_softBodyWorldInfo.air_density = 1.2f;
    m_softBodyWorldInfo.water_density = 0;
    m_softBodyWorldInfo.water_offset = 0;
    m_softBodyWorldInfo.water_normal = btVector3(0, 0, 0);
    m_softBodyWorldInfo.m_gravity = btVector3(0, PHYSIC_GRAVITY, 0);
    m_softBodyWorldInfo.m_sparsesdf.Initialize(2383);

    bool ok = false;
    if (m_dynamicsWorld) {
        m_dynamicsWorld->setDebugDrawer(&debugDrawer);
        m_dynamicsWorld->setGravity(btVector3(0, PHYSIC_GRAVITY, 0));
        ok = true;
    }
    gContactAddedCallback = ZAV_PhysicCustomZeroMaterialCombinerCallback;
    NewQuadric();
    ResetEditorState();
    return ok;
}

namespace {

// A frame moves the world by at most kLongestWorldFrame (below ten frames a
// second the world runs slower than the clock), in equal steps of at most
// kLongestWorldStep. The controllers set their forces once a frame: held for
// half a second (two frames a second) the rotor's spin-up tore it off its
// hinge, so a frame is taken as a tenth of a second at most.
constexpr float kLongestWorldFrame = 0.1f;
constexpr float kLongestWorldStep = 1.0f / 30.0f;

struct HeldForce {
    btRigidBody* body;
    btVector3 force;
    btVector3 torque;
};

// The forces the controllers set for this frame, taken off their bodies.
std::vector<HeldForce> TakeForcesOfMovingBodies() {
    std::vector<HeldForce> held;
    btAlignedObjectArray<btRigidBody*>& bodies = m_dynamicsWorld->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        held.push_back({bodies[i], bodies[i]->getTotalForce(), bodies[i]->getTotalTorque()});
        bodies[i]->clearForces();
    }
    return held;
}

void Apply(const std::vector<HeldForce>& held, float share) {
    for (const HeldForce& h : held) {
        h.body->applyCentralForce(h.force * share);
        h.body->applyTorque(h.torque * share);
    }
}

// Each half of a frame, and each of its pieces when a half is longer than
// kLongestWorldStep: one long step lets a resting body sink deep into the
// ground and come back with a crash-sized impulse, or fall through it.
int StepsPerHalf(float half) {
    return half > kLongestWorldStep ? static_cast<int>(std::ceil(half / kLongestWorldStep)) : 1;
}

}  // namespace

// The world advances in two equal halves. The controllers' forces give the
// push they would give acting through the first half alone, but spread at
// half strength over the whole frame: Bullet clears a body's forces after
// every step, so they are applied again before each one. Held in the first
// half only against gravity all through, a hover's lift (twice the weight for
// half the frame) threw the hull up and let it fall back within every frame,
// and the drag, which sees the speed at the frame's start only, let it keep
// the rise: a quarter of a unit a second at ten frames a second, a
// twenty-fourth at sixty.
void StepWorld(float step) {
    const float world = WorldFrameLength(step);
    const int steps = 2 * StepsPerHalf(world / 2);
    const std::vector<HeldForce> held = TakeForcesOfMovingBodies();
    for (int i = 0; i < steps; ++i) {
        Apply(held, 0.5f);
        // Zero sub-steps in Bullet's terms: each call is exactly one step of the given length.
        m_dynamicsWorld->stepSimulation(world / steps, 0, 1.0f / 60.0f);
    }
}

float WorldTimeScale() { return std::min(g_rt, kLongestWorldFrame * 60); }
float WorldFrameLength(float step) { return std::min(step, kLongestWorldFrame); }

float WorldFrameFall(float gravity, float step) {
    const float world = WorldFrameLength(step);
    const int steps = 2 * StepsPerHalf(world / 2);
    const float piece = world / static_cast<float>(steps);
    // Each step adds the pull to the speed, then moves by the speed: the
    // drop is the pull times a piece squared times 1 + 2 + ... + steps.
    return gravity * piece * piece * static_cast<float>(steps * (steps + 1) / 2);
}

void UpdatePhysic(float step) {
    if (m_dynamicsWorld) {
        const float start = GetGameTime();
        if (g_heli_dlc.airplane1.enable)
            ZAV_UpdatePlaneObject(&g_plane_object);
        StepWorld(step);
        g_physic_time = GetGameTime() - start;
    }
    flight_mission::WorldStepped();
    if (!editmode && g_game_fade_status != 0)
        GameFadeUpdate(step);
    CheckRope();
}

namespace {

void DeleteBuildingBodies() {
    for (ZAV_DynamicObject& object : g_physic_building) {
        if (!object.m_physic)
            continue;
        object.m_mass = 0;
        object.m_collision_type = -1;
        delete object.m_physic;
        object.m_physic = nullptr;
    }
}

// Whatever is left in the world goes with it, last added first.
void DeleteWorld() {
    if (!m_dynamicsWorld)
        return;
    for (int i = m_dynamicsWorld->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = m_dynamicsWorld->getCollisionObjectArray()[i];
        btRigidBody* body = btRigidBody::upcast(object);
        if (body && body->getMotionState())
            delete body->getMotionState();
        m_dynamicsWorld->removeCollisionObject(object);
        delete object;
    }
    delete m_dynamicsWorld;
    m_dynamicsWorld = nullptr;
}

}  // namespace

void FreePhysic() {
    RopeDelete();
    delete g_rope.m_ragdoll_definition;
    g_rope.m_ragdoll_definition = nullptr;
    g_rope.m_model.Unload();

    PlayerDelete();
    delete g_control_definition_player;
    g_control_definition_player = nullptr;

    HelicopterDelete();
    delete g_helicopter.m_control_definition;
    g_helicopter.m_control_definition = nullptr;

    ZAV_FreePlaneObject(&g_plane_object);
    ShipDeleteData();
    DeleteBuildingBodies();

    delete m_shapeDrawer;
    m_shapeDrawer = nullptr;
    DeleteWorld();
    delete m_solver;
    m_solver = nullptr;
    delete m_broadphase;
    m_broadphase = nullptr;
    delete m_dispatcher;
    m_dispatcher = nullptr;
    delete m_collisionConfiguration;
    m_collisionConfiguration = nullptr;
    if (g_quadratic)
        gluDeleteQuadric(g_quadratic);
    g_quadratic = nullptr;
}

// ---- the actions ----------------------------------------------------------------------------------

namespace {

btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

// The placed-building index of a target's load in the current part, -1 when
// there is no such part, target or building.
int CurrentTargetBuilding(int target) {
    const int index = flight_mission::TargetLoad(target);
    return index >= 0 && index < MAXBUILDINGS ? index : -1;
}

void ReleaseActor(ZAV_Actor& actor) {
    if (!actor.m_used)
        return;
    actor.m_used = false;
    actor.m_model.Unload();
}

// The pilot's door: the vehicle's door joint, or a point beside the cockpit.
dVector DoorPosition(btRigidBody* body, const dMatrix& m) {
    const bool plane = g_heli_dlc.airplane1.enable;
    const int door = plane ? g_plane_object.m_door_joint_index[0] : g_helicopter.m_door_joint_index[0];
    dVector p;
    if (door >= 0 && ZAV_PhysicBodyGetJointPosition(body, door, p))
        return p;
    if (plane)
        return m.m_posit - m.m_right.Scale(0.25f * g_plane_object.m_model.m_radius) + m.m_up.Scale(0.25f);
    return m.m_posit + m.m_front.Scale(vehicle[0].camodl * 0.25f) + m.m_up.Scale(0.25f);
}

void PlayRadioFromRandomPoint() {
    const int source = ZAV_PlaySound(sfx[SFX_RADIOBACKGROUND]);
    if (source < 0)
        return;
    const int end = ZAV_GetSoundSourceEndOffset(source);
    if (end > 0)
        ZAV_SetSoundSourceOffset(source, static_cast<int>(ZAV_Rndi(0, 100000) * 0.00001 * end));
}

void HeliIn() {
    PlayRadioFromRandomPoint();
    if (g_player_active && g_physic_player) {
        g_player_active = false;
        PlayerDelete();
        g_map = true;
    }
}

void HeliOut() {
    ZAV_StopSound(sfx[SFX_RADIOBACKGROUND]);
    btRigidBody* hull = HullBody();
    if (!g_player_active && !g_physic_player) {
        btRigidBody* body = g_heli_dlc.airplane1.enable
                                ? (g_plane_object.m_physic ? g_plane_object.m_physic->m_body : nullptr)
                                : hull;
        if (body) {
            g_player_active = true;
            dMatrix m = ZAV_PhysicBodyGetMatrix(body);
            m.m_posit = PilotPlaceOutside(body, DoorPosition(body, m));
            PlayerCreate(m);
            btVector3 hit, normal;
            const btVector3 from(m.m_posit.m_x, m.m_posit.m_y, m.m_posit.m_z);
            btRigidBody* below = ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from - btVector3(0, 10, 0), 0x404,
                                                      g_physic_player ? g_physic_player->m_body : nullptr, hit, normal);
            // Jumping out high in flight: the helicopter and pilot updates act on it.
            if (!below && vehicle[0].y - std::max(vehicle[0].gtl, 0.0f) > 10)
                g_contact_force_mission_failed = 1;
        }
    } else if (g_physic_player && hull) {
        g_player_active = true;
        dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
        m.m_posit = m.m_posit + m.m_front.Scale(vehicle[0].camodl * 0.25f) + m.m_up.Scale(0.25f);
        ZAV_PhysicBodySetMatrix(g_physic_player->m_body, m);
    }
    if (g_perspective != 60) {
        g_perspective = 60;
        g_perspective_target = 60;
    }
    g_map = false;
}

// The rigid rope under the helicopter's rope joint, hung on a six-axis joint.
// `flags` are the collision flags the rope body gains.
bool BuildRigidRope(int flags) {
    btRigidBody* hull = HullBody();
    if (!hull || !g_helicopter.m_model)
        return false;
    float rest[3] = {0, 0, 0};
    g_helicopter.m_model->GetJointStaticPosition(g_helicopter.m_joint_line_index, rest);
    const dVector j(rest[0], rest[1], rest[2], 1);
    const dMatrix hullMatrix = ZAV_PhysicBodyGetMatrix(hull);
    const float d = ZAV_GetDist(g_joint_position_a, g_joint_position_b);

    dMatrix ropeMatrix = hullMatrix;
    ropeMatrix.m_posit = hullMatrix.TransformVector(dVector(j.m_x, -(j.m_y + d), j.m_z, 1));
    g_physic_rope_alt =
        new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.05f, d / 2, 0.05f)), 10, ropeMatrix);
    btRigidBody* rope = g_physic_rope_alt->m_body;
    if (!rope)
        return false;
    rope->setCollisionFlags(rope->getCollisionFlags() | flags);
    if (auto* data = static_cast<zav_physic_user_data*>(rope->getUserPointer()))
        data->command = 0;

    btTransform inRope, inHull;
    inRope.setIdentity();
    inRope.setOrigin(btVector3(g_joint_position_a.m_x, g_joint_position_a.m_y, g_joint_position_a.m_z));
    inHull.setIdentity();
    inHull.setOrigin(btVector3(j.m_x, j.m_y, j.m_z));
    g_joint_rope_alt = new btGeneric6DofConstraint(*rope, *hull, inRope, inHull, true);
    m_dynamicsWorld->addConstraint(g_joint_rope_alt, true);
    return true;
}

// The load of the current part's `target` on the rope's lower end.
void HookLoad(int target) {
    const int i = CurrentTargetBuilding(target);
    if (i < 0 || g_physic_target_rope_joint || !g_physic_rope_alt || !g_physic_rope_alt->m_body)
        return;
    const int type = building[i].typ;
    if (type < 0 || type >= MAXBUILDMODEL || g_building_data[type].m_mass <= 0 || b_model[type].GetNumJoints() < 1)
        return;
    btRigidBody* load = g_physic_building[i].m_physic ? g_physic_building[i].m_physic->m_body : nullptr;
    dVector world;
    float rest[3];
    if (!load || !ZAV_PhysicBodyGetJointPosition(load, 0, world) || !b_model[type].GetJointStaticPosition(0, rest))
        return;

    btTransform inLoad, inRope;
    inLoad.setIdentity();
    inLoad.setOrigin(btVector3(rest[0], rest[1], rest[2]));
    inRope.setIdentity();
    inRope.setOrigin(btVector3(g_joint_position_b.m_x, g_joint_position_b.m_y, g_joint_position_b.m_z));
    g_physic_target_rope_joint = new btGeneric6DofConstraint(*load, *g_physic_rope_alt->m_body, inLoad, inRope, true);
    // The rope swings at most a radian either way under a load and does not twist.
    g_joint_rope_alt->setAngularLowerLimit(btVector3(btNormalizeAngle(-1), 0, btNormalizeAngle(-1)));
    g_joint_rope_alt->setAngularUpperLimit(btVector3(btNormalizeAngle(1), 0, btNormalizeAngle(1)));
    m_dynamicsWorld->addConstraint(g_physic_target_rope_joint, true);
    ZAV_PhysicBodySetMass(load, g_transport_weight);
    flight_mission::SetHookedTarget(target);
    g_helicopter.rope_object_time = g_timer;
}

// Hooks the load that was in reach when the rope key was pressed: the zone
// may be lost by the time the screen is black, the press was not.
void HeliRopeIn() {
    const int target = g_rope_state.hook_target;
    g_rope_state.hook_target = -1;
    if (g_player_active || g_rope_type != 3 || g_joint_rope_alt || g_helicopter.m_joint_line_index < 0 || target < 0)
        return;
    if (!BuildRigidRope(ZAV_PHYSIC_NO_CAMERA_COLLISION | btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return;
    HookLoad(target);
}

void HeliRopeOut() {
    const int i = CurrentTargetBuilding(flight_mission::HookedTarget());
    if (!g_physic_target_rope_joint || i < 0)
        return;
    if (g_physic_building[i].m_physic)
        ZAV_PhysicBodySetMass(g_physic_building[i].m_physic->m_body, g_physic_building[i].m_mass);
    RopeDelete();
}

void HeliRopeRescueIn() {
    if (!flight_mission::HasParts() || g_helicopter.m_joint_line_index < 0 || g_physic_rope_alt)
        return;
    if (!BuildRigidRope(btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return;
    if (!flight_mission::HangRescuer(g_helicopter.m_actor_hero))
        return;
    g_helicopter.m_rescue_rope_len = 0;
}

void HeliRopeRescueOut() {
    RemoveJoint(g_joint_rope_alt);
    delete g_physic_rope_alt;
    g_physic_rope_alt = nullptr;
    ReleaseActor(g_helicopter.m_actor_hero);
    ReleaseActor(g_helicopter.m_actor_victim);
}

// Turns the helicopter level, facing away from the map centre with its right
// axis to it, and moves it `step` units that way.
void HeliDerotate(float step) {
    btRigidBody* hull = HullBody();
    if (!hull)
        return;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    dMatrix turned = dYawMatrix(fast_atan2f(m.m_posit.m_x - 6250, m.m_posit.m_z - 6250) + 3.14159265f);
    turned.m_posit = m.m_posit;
    if (step != 0)
        turned.m_posit = turned.m_posit + turned.m_right.Scale(step);
    ZAV_PhysicBodySetMatrix(hull, turned);
}

void CinematicOff() {
    cam.x = mapstartgx;
    cam.z = mapstartgz;
    cam.y = GetLandHeight(mapstartgx, mapstartgz) + 50;
    cam.rotx = mapstartgr;
    cam.roty = 10;
    g_rot_y = 10;
}

// The helicopter's and the level's actions, in the fade machine before the
// game runs; the mission parts' own actions are registered by the missions.
struct FlightFadeActions {
    FlightFadeActions() {
        GameFadeRegisterAction(GFA_HELI_IN, [](float) { HeliIn(); });
        GameFadeRegisterAction(GFA_HELI_OUT, [](float) { HeliOut(); });
        GameFadeRegisterAction(GFA_HELI_ROPE_IN, [](float) { HeliRopeIn(); });
        GameFadeRegisterAction(GFA_HELI_ROPE_OUT, [](float) { HeliRopeOut(); });
        GameFadeRegisterAction(GFA_HELI_ROPE_RESCUE_IN, [](float) { HeliRopeRescueIn(); });
        GameFadeRegisterAction(GFA_HELI_ROPE_RESCUE_OUT, [](float) { HeliRopeRescueOut(); });
        GameFadeRegisterAction(GFA_GAME_START, [](float) { PrepareLevel(); });
        GameFadeRegisterAction(GFA_HELI_DEROTATE, HeliDerotate);
        GameFadeRegisterAction(GFA_HELI_CINEMATIC_OFF, [](float) { CinematicOff(); });
    }
} g_flight_fade_actions;

}  // namespace
