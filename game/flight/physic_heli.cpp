// The helicopter's bodies: the hull, one or two rotors hinged to it and the
// controller of the hull; building, tearing the rotors off and back on,
// resetting and destroying them.
#include <cstdlib>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/models.h"

ZAV_Helicopter g_helicopter{};

namespace {

constexpr float kRotorMass = 100;
constexpr int kHullCollision = 9;   // compound of one convex hull per model group
constexpr int kRotorCollision = 8;  // one convex hull
constexpr float kFriction = 2.0f;
// The game's mark on the helicopter's bodies: its ray and sweep queries skip them.
constexpr int kHelicopterBodyFlag = 0x400;
const btVector3 kFallingGravity(0, -10, 0);
const btVector3 kWeightless(0, 0, 0);

// One rotor: its body, hinge, model slot and offset on the hull.
struct Rotor {
    ZAV_PhysicRigid*& body;
    btHingeConstraint*& hinge;
    int modelOffset;  // added to the type's model base
    float up, right;  // offset along the hull's up and right rows
};

Rotor MainRotor() {
    return {g_helicopter.m_physic_add, g_helicopter.m_joint, 1, vehicle[0].rozmy1, vehicle[0].rozmz1};
}
Rotor SecondRotor() {
    return {g_helicopter.m_physic_add2, g_helicopter.m_joint2, 2, vehicle[0].rozmy2, vehicle[0].rozmz2};
}

// Both rotors start turned by the main rotor's spin angle and tilted by the forward drive.
dMatrix RotorMatrix(const dMatrix& hull, float up, float right) {
    dMatrix placed = hull;
    placed.m_posit = hull.m_posit + hull.m_up.Scale(up) + hull.m_right.Scale(right);
    return dYawMatrix(vehicle[0].rotor1rot * kDegToRad) * dRollMatrix(0.1f * player.powerangle * kDegToRad) *
           placed;
}

void MarkHelicopterBody(btRigidBody* body) {
    body->setFriction(kFriction);
    body->setCollisionFlags(body->getCollisionFlags() | kHelicopterBodyFlag);
}

ZAV_PhysicRigid* CreateRotorBody(const Rotor& rotor, const dMatrix& hull) {
    ZAV_Ms3d_model* model = &m_model[vehicle[0].typ + rotor.modelOffset];
    auto* rigid = new ZAV_PhysicRigid(m_dynamicsWorld, model, kRotorMass, kRotorCollision,
                                      RotorMatrix(hull, rotor.up, rotor.right));
    btRigidBody* body = rigid->m_body;
    MarkHelicopterBody(body);
    ZAV_PhysicBodySetGravity(body, kWeightless);
    static_cast<zav_physic_user_data*>(body->getUserPointer())->command = 0;
    return rigid;
}

// The hinge about the hull's Y axis at the rotor's origin; the two bodies never collide.
btHingeConstraint* HingeRotor(ZAV_PhysicRigid* rotor) {
    btHingeConstraint* hinge =
        ZAV_PhysicJointHinge(g_helicopter.m_physic->m_body, rotor->m_body, dVector(0, 1, 0, 0), false);
    if (hinge)
        m_dynamicsWorld->addConstraint(hinge, true);
    return hinge;
}

// A fresh rotor body at its place on the hull as it stands now, at rest and
// hinged, with the zero-friction flag of a hinged rotor.
void RebuildHingedRotor(const Rotor& rotor) {
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
    delete rotor.body;
    rotor.body = CreateRotorBody(rotor, hull);
    btRigidBody* body = rotor.body->m_body;
    ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 1));
    ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 1));
    rotor.hinge = HingeRotor(rotor.body);
    ZAV_PhysicBodySetGravity(body, kWeightless);
    ZAV_PhysicBodySetZeroFriction(body, false);
}

// Off its hinge, a rotor falls and rubs like any loose body.
bool TearOff(const Rotor& rotor) {
    if (!rotor.hinge)
        return false;
    RemoveJoint(rotor.hinge);
    ZAV_PhysicBodySetGravity(rotor.body->m_body, kFallingGravity);
    ZAV_PhysicBodySetZeroFriction(rotor.body->m_body, true);
    return true;
}

template <typename T>
void DeleteAndNull(T*& object) {
    delete object;
    object = nullptr;
}

void SetActivation(ZAV_PhysicRigid* rigid, bool sleep) {
    if (!rigid)
        return;
    if (sleep)
        rigid->m_body->forceActivationState(ACTIVE_TAG);
    else
        rigid->m_body->setActivationState(DISABLE_DEACTIVATION);
}

void FindSearchlightAndDoors(ZAV_Ms3d_model* model) {
    ZAV_Helicopter& h = g_helicopter;
    h.m_light_foint_index = m_model[0].FindJointByComment("#reflector0");
    h.m_light_angle_x = 0;
    h.m_light_angle_y = 10.0f;
    h.m_light_cutoff = 10.0f;
    h.m_door_joint_index[0] = model->FindJointByName("#door0");
    if (h.m_door_joint_index[0] >= 0) {
        const char* comment = model->GetJointComment(h.m_door_joint_index[0]);
        if (comment)
            h.m_door_rad = static_cast<float>(atof(comment));
    }
    h.m_door_joint_index[1] = model->FindJointByName("#door1");
}

}  // namespace

void HelicopterCreate(ZAV_Ms3d_model* model, float x, float y, float z, float rot, float mass) {
    ZAV_Helicopter& h = g_helicopter;
    // The vehicle loader refuses a type without tuning or mass, so this only
    // meets a level built before any type was loaded: no helicopter then.
    if (!m_dynamicsWorld || !model || !h.m_control_definition || !(mass > 0)) {
        AddToLog("helicopter not created: no vehicle loaded");
        return;
    }
    h.m_model = model;
    dMatrix start = dYawMatrix(rot * kDegToRad);
    start.m_posit = dVector(x, y, z, 1);
    h.m_difficult = false;
    h.m_default_matrix = start;
    h.m_model_default.Clone(model);

    h.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, model, mass, kHullCollision, start);
    MarkHelicopterBody(h.m_physic->m_body);
    h.m_control = new ZAV_PhysicControl(h.m_physic->m_body, h.m_control_definition);

    h.m_physic_add = CreateRotorBody(MainRotor(), start);
    h.m_joint = HingeRotor(h.m_physic_add);
    h.m_joint_rope = nullptr;
    h.m_joint2 = nullptr;
    h.m_physic_add2 = nullptr;
    if (vehicle[0].rot2v) {
        h.m_physic_add2 = CreateRotorBody(SecondRotor(), start);
        h.m_joint2 = HingeRotor(h.m_physic_add2);
    }
    h.m_joint_line_index = -1;

    // Forward drive stays level; the hull is held upright about its front and right axes.
    h.m_control->EnableLinearFrontUp(false);
    h.m_control->SetAngularStabiliseTarget(dVector(90, 180, 180, 1));
    h.m_control->EnableAngularStabilise(true);
    h.m_control->EnableAngularStabiliseUp(true);
    h.m_control->EnableAngularStabiliseFront(false);
    h.m_control->EnableAngularStabiliseRight(true);

    FindSearchlightAndDoors(model);
}

bool RotorAttached() { return g_helicopter.m_joint != nullptr; }

bool HelicopterAddUpRotor() {
    g_heli_add_rot_accelerate = 0;
    bool attached = false;
    for (const Rotor& rotor : {MainRotor(), SecondRotor()}) {
        if (!rotor.body || !g_helicopter.m_physic)
            continue;
        RemoveJoint(rotor.hinge);  // a hinged rotor is rebuilt in place all the same
        RebuildHingedRotor(rotor);
        attached = true;
    }
    if (attached)
        vehicle[0].exist = true;
    return attached;
}

bool HelicopterRemoveUpRotor() {
    const bool mainTorn = TearOff(MainRotor());
    const bool secondTorn = TearOff(SecondRotor());
    if (!mainTorn && !secondTorn)
        return false;
    g_rot_y = -45;
    player.enginestart = false;
    if (g_helicopter.m_physic)
        ZAV_PhysicBodySetGravity(g_helicopter.m_physic->m_body, kFallingGravity);
    if (g_camera_mode == 0)
        g_camera_mode = 1;
    return true;
}

void HelicopterReset() {
    ZAV_Helicopter& h = g_helicopter;
    g_contact_force_mission_failed = 0;
    player.collective = 0;
    g_heli_add_rot_accelerate = 0;
    freecameraon = false;
    h.m_autohover = false;
    h.m_actor_victim_index = -1;
    h.m_mission_target_index = -1;
    h.m_light_angle_x = 0;
    h.m_light_angle_y = 10.0f;
    RopeDelete();

    if (h.m_physic) {
        btRigidBody* hull = h.m_physic->m_body;
        if (h.m_model)
            h.m_model->ChangeGeometry(&h.m_model_default);
        ZAV_PhysicBodySetMatrix(hull, h.m_default_matrix);
        ZAV_PhysicBodySetLinearVelocity(hull, dVector(0, 0, 0, 1));
        ZAV_PhysicBodySetAngularVelocity(hull, dVector(0, 0, 0, 1));
        ZAV_PhysicBodySetGravity(hull, kFallingGravity);
        for (const Rotor& rotor : {MainRotor(), SecondRotor()}) {
            if (!rotor.body)
                continue;
            RemoveJoint(rotor.hinge);
            RebuildHingedRotor(rotor);
        }
    }
    HelicopterSetSleepMode(true);
}

void HelicopterSetSleepMode(bool sleep) {
    if (!g_helicopter.m_physic)
        return;
    SetActivation(g_helicopter.m_physic, sleep);
    SetActivation(g_helicopter.m_physic_add, sleep);
    SetActivation(g_helicopter.m_physic_add2, sleep);
}

void HelicopterDelete() {
    // The rope hangs from the hull: its joints go before the hull they hold.
    RopeDelete();
    ZAV_Helicopter& h = g_helicopter;
    h.m_model_default.Unload();
    RemoveJoint(h.m_joint);
    RemoveJoint(h.m_joint2);
    RemoveJoint(h.m_joint_rope);
    DeleteAndNull(h.m_physic);
    DeleteAndNull(h.m_physic_add);
    DeleteAndNull(h.m_physic_add2);
    DeleteAndNull(h.m_control);
}

void HelicopterLoadDefinition(const char* path) {
    g_helicopter.m_control_definition = new ZAV_PhysicControlDefinition();
    g_helicopter.m_control_definition->Load(path);
}

void HelicopterUnloadDefinition() { DeleteAndNull(g_helicopter.m_control_definition); }

void HelicopterDifficult(bool difficult) { g_helicopter.m_difficult = difficult; }
