// The pilot on foot: the capsule body the pilot walks in, its control object,
// and the per-frame walk, run, swim and jump with the use key that boards and
// leaves the aircraft.
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "core/zav_playerinput.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "physics/zav_physicragdoll.h"
#include "shell/camera.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/terrain.h"

bool g_player_active = false;
ZAV_PhysicRigid* g_physic_player = nullptr;
ZAV_PhysicControl* g_control_player = nullptr;
ZAV_PhysicControlDefinition* g_control_definition_player = nullptr;
dMatrix g_player_default_matrix = GetIdentityMatrix();
bool g_player_underwater = false;
float g_rot_z = 0;
float g_trs_y = 0;
player_update_state g_player_update_state;

bool PilotOnFoot() { return g_player_active; }

namespace {

constexpr float kPilotReach = 0.6f;      // the pilot's sphere at doors and the tutorial's hull
constexpr float kPilotHalfHeight = 0.3f;  // body origin above the feet's water line
constexpr float kJumpRay = 1.1f;          // ground must be this near below the origin to jump
constexpr float kJumpSpeed = 5;
constexpr float kFallLimit = -30;         // fastest fall the pilot keeps
constexpr float kSwimFactor = 0.75f;
constexpr float kPilotRadius = 0.8f;      // the capsule's radius
constexpr float kPilotCylinder = 0.3f;    // the straight part between the capsule's caps
constexpr float kPilotFeet = 0.95f;       // the capsule's lowest point below its origin: radius and half the cylinder
constexpr float kPilotGravity = 20;       // the pilot's own pull down, units per second squared

// The highest ledge the pilot steps up as he walks, about knee height. The
// generated helipads and the hospital's entrance step stand 0.3 above the
// ground they are set on, and the pads' rims stand higher where the ground
// falls away under them; a person walks up those without a jump. Anything
// taller is a wall, and only the fixed world is a step: never the hull, a
// load or anything else that moves.
constexpr float kStepHeight = 0.5f;
constexpr float kStepLook = 0.15f;        // how far beyond the capsule's side the pilot looks for the ledge
constexpr float kLowestLedge = 0.05f;     // lower rises are the ground's own unevenness, which the capsule rolls over
constexpr float kLedgeTopFlatness = 0.7f;  // a ledge's top faces up (normal y); a riser faces sideways
constexpr float kRiserSteepness = 0.5f;

float State(int action) { return g_player_input ? g_player_input->GetState(action) : 0; }

btRigidBody* PilotBody() { return g_physic_player ? g_physic_player->m_body : nullptr; }
btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

// Where the game sees a body: its motion state's transform.
btVector3 Origin(btRigidBody* body) {
    const dVector p = ZAV_PhysicBodyGetMatrix(body).m_posit;
    return btVector3(p.m_x, p.m_y, p.m_z);
}

bool PilotTouches(const dVector& centre, float radius) {
    const btVector3 p = Origin(PilotBody());
    return Radius3dCollisionRadius3d(p.x(), p.y(), p.z(), kPilotReach, centre.m_x, centre.m_y, centre.m_z, radius);
}

// The walking factor of the slope under the pilot (1 on free ground), from
// the highest contact of the last contact scan and the way the pilot moved.
float SlopeFactor(btRigidBody* body, player_update_state& s) {
    const btVector3 p = Origin(body) + btVector3(0, 0.4f, 0);
    if (!s.last_posit_set) {
        s.last_posit = p;
        s.last_posit_set = true;
    }
    float flatness = 0;
    const float f = ZAV_PhysicGetSpeedReduction(m_dynamicsWorld, p, g_player_contact_max - btVector3(0, 0.1f, 0), 15,
                                                p - s.last_posit, flatness);
    s.last_posit = p;
    g_player_contact_max = p;
    return f;
}

// One jump per press, and only with ground just under the pilot.
void Jump(btRigidBody* body, player_update_state& s) {
    const float state = State(KEY_JUMP);
    if (state == 0)
        s.kjump = false;
    if (state <= 0 || s.kjump)
        return;
    s.kjump = true;
    const btVector3 from = Origin(body);
    if (!ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from - btVector3(0, kJumpRay, 0)))
        return;
    btVector3 v = body->getLinearVelocity();
    v.setY(v.y() + kJumpSpeed);
    body->setLinearVelocity(v);
}

// Afloat at the sea surface, or lifted out of the terrain it sank into.
void KeepOnGroundOrAfloat(btRigidBody* body) {
    dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const float y = m.m_posit.m_y;
    const float ground = GetLandHeight(m.m_posit.m_x, m.m_posit.m_z);
    float wanted = y;
    g_player_underwater = y - kPilotHalfHeight < 0.1f;
    if (g_player_underwater)
        wanted = kPilotHalfHeight;
    else if (y - kPilotHalfHeight < ground - 0.1f)
        wanted = ground + kPilotHalfHeight;
    if (wanted == y)
        return;
    m.m_posit.m_y = wanted;
    ZAV_PhysicBodySetMatrix(body, m);
}

// Running doubles the speed (by the key's strength), swimming slows it.
float SpeedFactor() {
    const float run = State(KEY_RUN);
    const float s = run > 0 ? 2 * run : 1;
    return g_player_underwater ? s * kSwimFactor : s;
}

// What the movement keys ask this frame: the control's front and right
// inputs per unit of speed, and the head bob's amount (0 when standing).
struct Stride {
    float front = 0, right = 0;
    float bob = 0;
};

Stride ReadStride() {
    Stride stride;
    float v = State(KEY_FORWARD);
    if (v > 0) {
        stride.front -= v;
        stride.bob = v;
    }
    v = State(KEY_BACKWARD);
    if (v > 0) {
        stride.front += v;
        stride.bob = v;
    }
    v = State(KEY_STRAFE_LEFT);
    if (v > 0) {
        stride.right += v;
        stride.bob = 0.75f * v;
    }
    v = State(KEY_STRAFE_RIGHT);
    if (v > 0) {
        stride.right -= v;
        stride.bob = 0.75f * v;
    }
    return stride;
}

// Drives the control at `speed` per unit of key strength.
void Walk(const Stride& stride, float speed) {
    if (stride.front != 0)
        g_control_player->SetLinearFront(speed * stride.front);
    if (stride.right != 0)
        g_control_player->SetLinearRight(speed * stride.right);
}

// The level direction the stride drives the body, as the control's axes
// have it: front along the body's right axis, right against its front axis.
btVector3 StrideDirection(btRigidBody* body, const Stride& stride) {
    const dVector right = ZAV_PhysicBodyGetRight(body), front = ZAV_PhysicBodyGetFront(body);
    btVector3 d(right.m_x * stride.front - front.m_x * stride.right, 0,
                right.m_z * stride.front - front.m_z * stride.right);
    return d.length2() > 1e-6f ? d.normalized() : btVector3(0, 0, 0);
}

bool IsFixedWorld(const btRigidBody* body) { return body && body->isStaticObject(); }

// A ledge the pilot walks into along `d`: a riser right ahead of his feet and
// a level top no higher than a step, both of the fixed world. The height to
// climb, or 0 when there is none.
float LedgeAhead(btRigidBody* body, const btVector3& d) {
    const btVector3 origin = Origin(body);
    const float feet = origin.y() - kPilotFeet;
    const btVector3 ahead = origin + d * (kPilotRadius + kStepLook);
    btVector3 top, topNormal;
    btRigidBody* ledge = ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(ahead.x(), feet + kStepHeight, ahead.z()),
                                              btVector3(ahead.x(), feet + kLowestLedge, ahead.z()), 0, body, top,
                                              topNormal);
    if (!IsFixedWorld(ledge) || topNormal.y() < kLedgeTopFlatness)
        return 0;
    const float rise = top.y() - feet;
    // At the foot of the ledge the way ahead is a wall, not a slope.
    const btVector3 under(origin.x(), feet + 0.5f * kLowestLedge, origin.z());
    btVector3 riser, riserNormal;
    btRigidBody* wall = ZAV_PhysicGetRayBody(m_dynamicsWorld, under, under + d * (kPilotRadius + kStepLook), 0, body,
                                             riser, riserNormal);
    if (!IsFixedWorld(wall) || std::fabs(riserNormal.y()) > kRiserSteepness)
        return 0;
    return rise;
}

// Nothing above the pilot's head within `rise`: he fits on the ledge.
bool HeadroomFor(btRigidBody* body, float rise) {
    const btVector3 head = Origin(body) + btVector3(0, kPilotFeet, 0);
    btVector3 hit, normal;
    return !ZAV_PhysicGetRayBody(m_dynamicsWorld, head, head + btVector3(0, rise + kLowestLedge, 0), 0, body, hit,
                                 normal);
}

// The ledge's level top, at `top`, lies straight below `at`.
bool LedgeTopUnder(btRigidBody* body, const btVector3& at, float top) {
    btVector3 hit, normal;
    btRigidBody* ledge = ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(at.x(), top + kLowestLedge, at.z()),
                                              btVector3(at.x(), top - kLowestLedge, at.z()), 0, body, hit, normal);
    return IsFixedWorld(ledge) && normal.y() >= kLedgeTopFlatness;
}

// The pilot is still on his way onto the ledge he met: its top lies ahead of
// him the way he met it, not yet under him, and he is not walking back.
bool SteppingOntoLedge(btRigidBody* body, const Stride& stride, const player_update_state& s) {
    if (s.ledge_way.isZero())
        return false;
    const btVector3 d = StrideDirection(body, stride);
    if (d.dot(s.ledge_way) < 0)
        return false;
    const btVector3 origin = Origin(body);
    return LedgeTopUnder(body, origin + s.ledge_way * (kPilotRadius + kStepLook), s.ledge_top) &&
           !LedgeTopUnder(body, origin, s.ledge_top);
}

// Holds the pilot with his feet just over the ledge's top through the whole
// coming frame: the world's frame lets him fall for as long as it lasts, a
// tenth of a second at low frame rates, and fallen below the top his round
// foot would rest on its edge, which throws him back off it. True when he
// is held there.
bool HoldOverLedge(btRigidBody* body, float top) {
    dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const float wanted = top + kPilotFeet + 0.5f * kLowestLedge + WorldFrameFall(kPilotGravity, 1 / granica_fps);
    const float lift = wanted - m.m_posit.m_y;
    if (lift > 0) {
        if (!HeadroomFor(body, lift))
            return false;
        m.m_posit.m_y = wanted;
        ZAV_PhysicBodySetMatrix(body, m);
    }
    // On the ledge the pilot no longer falls.
    btVector3 v = body->getLinearVelocity();
    if (v.y() < 0)
        body->setLinearVelocity(btVector3(v.x(), 0, v.z()));
    return true;
}

// Walking into a kerb or a pad's rim the pilot steps up onto it, and stays
// up over its edge, walking or standing, until he stands on its top or
// turns back: at any frame rate, however short the walk of each frame and
// however often the key is let go. True while he is on his way up.
bool StepUpLedge(btRigidBody* body, const Stride& stride, player_update_state& s) {
    const btVector3 d = StrideDirection(body, stride);
    if (!d.isZero()) {
        const float rise = LedgeAhead(body, d);
        if (rise > 0 && HeadroomFor(body, rise)) {
            s.ledge_way = d;
            s.ledge_top = Origin(body).y() - kPilotFeet + rise;
        }
    }
    if (!SteppingOntoLedge(body, stride, s) || !HoldOverLedge(body, s.ledge_top)) {
        s.ledge_way.setZero();
        return false;
    }
    return true;
}

// Free flight's tutorial step 1 ends when the pilot walks up to the helicopter.
void TutorialReachHelicopter() {
    btRigidBody* hull = HullBody();
    if (!czyfreefly || g_heli_dlc.airplane1.enable || tutorialtext != 1 || !hull)
        return;
    const btVector3 h = Origin(hull);
    if (PilotTouches(dVector(h.x(), h.y(), h.z(), 1), vehicle[0].camodl * 0.25f))
        tutorialtext = 2;
}

// The pilot glides while walking; the huge friction holds him still otherwise.
void SetGlide(btRigidBody* body, bool walking, player_update_state& s) {
    if (walking && !s.changezero) {
        ZAV_PhysicBodySetZeroFriction(body, false);
        s.changezero = true;
    } else if (!walking && s.changezero) {
        ZAV_PhysicBodySetZeroFriction(body, true);
        s.changezero = false;
    }
}

float AdvancePhase(float phase, float by) {
    phase += by;
    return phase > 360 ? phase - 360 : phase;
}

void HeadBob(float bob, float t, player_update_state& s) {
    s.aangle = AdvancePhase(s.aangle, bob * 0.1f * t);
    s.apos = AdvancePhase(s.apos, bob * 0.2f * t);
    s.ypos = AdvancePhase(s.ypos, bob * 0.15f * t);
    g_rot_z = std::sin(s.aangle) * bob;
    g_trs_y = g_player_underwater ? -(0.25f * std::cos(s.ypos) * bob + 1.75f) : 0.05f * std::cos(s.apos) * bob;
}

void StepOnFoot(btRigidBody* body, player_update_state& s) {
    float f = SlopeFactor(body, s);
    const bool canAct = g_contact_force_mission_failed < 2;
    if (canAct)
        Jump(body, s);
    KeepOnGroundOrAfloat(body);
    // After the pilot strike failed the mission the pilot stands still.
    const Stride stride = canAct ? ReadStride() : Stride{};
    // The ledge's riser was the wall the slope factor saw: on top of it he
    // walks on at full pace.
    if (StepUpLedge(body, stride, s))
        f = 1;
    const float speed = canAct ? SpeedFactor() : 1;
    Walk(stride, speed * f);
    const float bob = stride.bob;
    TutorialReachHelicopter();
    SetGlide(body, bob > 0, s);
    if (bob != 0)
        HeadBob(bob, f * speed * g_rt, s);
}

// The control drives the body; the capsule then stands upright facing the
// view, keeping its speed (a fall no faster than the limit) and no spin.
void DriveUpright(btRigidBody* body, float angle) {
    btVector3 v = body->getLinearVelocity();
    if (v.y() < kFallLimit)
        v.setY(kFallLimit);
    g_control_player->Update();
    dMatrix m = dYawMatrix(angle * kDegToRad);
    m.m_posit = ZAV_PhysicBodyGetMatrix(body).m_posit;
    m.m_posit.m_w = 1;
    ZAV_PhysicBodySetMatrix(body, m);
    ZAV_PhysicBodySetLinearVelocity(body, dVector(v.x(), v.y(), v.z(), 0));
    ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
}

// ---- use key --------------------------------------------------------------------------------

void Board() {
    if (czyfreefly && tutorialtext == 2)
        tutorialtext = 3;
    GameFadeRequest(GFA_HELI_IN);
    if (g_camera_mode == 2)
        helisoundin = true;
}

void Leave() {
    if (czyfreefly && tutorialtext == 14)
        tutorialtext = 15;
    GameFadeRequest(GFA_HELI_OUT);
    helisoundin = false;
}

// Whether the pilot stands at one of the two doors of a body.
bool AtDoor(btRigidBody* body, const int doors[2], float doorRadius) {
    for (int i = 0; i < 2; ++i) {
        dVector door;
        if (doors[i] >= 0 && ZAV_PhysicBodyGetJointPosition(body, doors[i], door) && PilotAtDoor(door, doorRadius))
            return true;
    }
    return false;
}

// The ragdoll rope goes on one press and comes off on the next.
void ToggleRagdollRope(btRigidBody* hull) {
    if (g_rope.m_ragdoll) {
        RopeDelete();
        return;
    }
    dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    m.m_posit = m.m_posit - m.m_up.Scale(5);
    RopeCreate(2, m);
    if (!g_rope.m_ragdoll)
        return;
    // Light bones hang slack; the last one weighs the rope's end down.
    const int bones = g_rope.m_ragdoll->GetBoneCount();
    for (int i = 0; i + 1 < bones; ++i)
        if (btRigidBody* bone = g_rope.m_ragdoll->GetBone(i))
            ZAV_PhysicBodySetGravity(bone, btVector3(0, -2.5f, 0));
}

// The soft-body rope is made once and then stays.
void CreateSoftRope(btRigidBody* hull) {
    if (g_soft_body_rope)
        return;
    const btVector3 h = Origin(hull);
    btSoftBody* rope = btSoftBodyHelpers::CreateRope(m_softBodyWorldInfo, h - btVector3(0, 6, 0),
                                                     h - btVector3(0, 1, 0), 32, 0);
    rope->m_cfg.piterations = 4;
    rope->m_materials[0]->m_kLST = 1;
    rope->setTotalMass(20);
    rope->appendAnchor(rope->m_nodes.size() - 1, hull);
    m_dynamicsWorld->addSoftBody(rope);
    g_soft_body_rope = rope;
}

// Aboard with the engine running (or the rotor gone) the use key works the
// rope kinds that have a key; the game's rigid rope has its own.
void UseRope(btRigidBody* hull) {
    if (g_rope_type == 1)
        ToggleRagdollRope(hull);
    else if (g_rope_type == 2)
        CreateSoftRope(hull);
}

void UseAirplane() {
    ZAV_PlaneObject& plane = g_plane_object;
    if (g_player_active) {
        if (PilotBody() && plane.m_physic && !plane.m_crash &&
            AtDoor(plane.m_physic->m_body, plane.m_door_joint_index, plane.m_door_rad))
            Board();
    } else if (!plane.m_engine_on && plane.m_physic) {
        Leave();
    }
}

void UseHelicopter() {
    btRigidBody* hull = HullBody();
    if (!hull)
        return;
    if (g_player_active) {
        // Without the main rotor there is nothing to fly away in.
        if (PilotBody() && g_helicopter.m_joint &&
            AtDoor(hull, g_helicopter.m_door_joint_index, g_helicopter.m_door_rad))
            Board();
    } else if (player.enginestart || !g_helicopter.m_joint) {
        UseRope(hull);
    } else {
        Leave();
    }
}

bool UsePressed(player_update_state& s) {
    // Enter tapped between two pumps counts, as the action's own key does.
    const bool enter = ZAV_GetKeyboardState(ZAVK_ENTER) || ZAV_GetKeyboardEvent(ZAVK_ENTER);
    const float state = State(KEY_ACTION);
    if (!enter && state == 0)
        s.ken = false;
    if ((enter || state > 0) && !s.ken) {
        s.ken = true;
        return true;
    }
    return false;
}

}  // namespace

bool PilotAtDoor(const dVector& door, float doorRadius) {
    return g_player_active && PilotBody() && PilotTouches(door, doorRadius);
}

void PlayerCreate(dMatrix matrix, float radius, float height, float mass) {
    PlayerDelete();
    g_physic_player = new ZAV_PhysicRigid(m_dynamicsWorld, new btCapsuleShape(radius, height), mass, matrix);
    // The new body stands with full friction and has taken no step. The body
    // before it may have been gliding to the last, into the door or at the
    // level's end: kept, that switch would hold the new one's friction while
    // he walks, to a fraction of his pace, until the key was let go.
    g_player_update_state.changezero = false;
    g_player_update_state.last_posit_set = false;
    g_player_update_state.ledge_way.setZero();
    btRigidBody* body = g_physic_player->m_body;
    if (body) {
        body->setActivationState(DISABLE_DEACTIVATION);  // the pilot never sleeps
        // Near-endless friction: the pilot stands on slopes and is moved only
        // by the control object.
        body->setFriction(1.0e11f);
        body->setRestitution(0);
        ZAV_PhysicBodySetGravity(body, btVector3(0, -kPilotGravity, 0));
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

void PlayerCreate(dMatrix matrix) { PlayerCreate(matrix, kPilotRadius, kPilotCylinder, 50); }

namespace {

// A sweep that meets one body only.
struct SweepAgainst : btCollisionWorld::ClosestConvexResultCallback {
    SweepAgainst(const btCollisionObject* only, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), only_(only) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject == only_; }
    const btCollisionObject* only_;
};

}  // namespace

// A door joint sits just off the skin, nearer than the capsule's radius: a
// pilot made there would start inside the hull, and the solver would throw
// him up onto the roof with the eye in the fuselage on the way.
dVector PilotPlaceOutside(btRigidBody* body, const dVector& door) {
    const btTransform& frame = body->getWorldTransform();
    const btVector3 to(door.m_x, door.m_y, door.m_z);
    // Doors open to the side: the way out is along the body's own sideways axis.
    btVector3 out = frame.getBasis().getColumn(0) * frame.invXform(to).x();
    out.setY(0);
    if (out.length() < 1e-3f)
        return door;
    btVector3 low, high;
    body->getAabb(low, high);
    const btVector3 from = to + out.normalized() * ((high - low).length() + 2 * kPilotRadius);
    btCapsuleShape capsule(kPilotRadius, kPilotCylinder);
    btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    SweepAgainst sweep(body, from, to);
    m_dynamicsWorld->convexSweepTest(&capsule, start, end, sweep);
    if (!sweep.hasHit())
        return door;
    constexpr float kGap = 0.02f;  // clear of the skin, not resting on it
    const float fraction = std::max(0.0f, sweep.m_closestHitFraction - kGap / (to - from).length());
    const btVector3 p = from.lerp(to, fraction);
    return dVector(p.x(), p.y(), p.z(), 1);
}

void PlayerReset() {
    btRigidBody* body = PilotBody();
    if (!body) {
        PlayerCreate(g_player_default_matrix);
        return;
    }
    ZAV_PhysicBodySetMatrix(body, g_player_default_matrix);
    g_player_update_state.ledge_way.setZero();
    ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 0));
    ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
}

void PlayerUpdate(float angle) {
    player_update_state& s = g_player_update_state;
    btRigidBody* body = PilotBody();
    if (g_player_active && body && g_control_player) {
        if (!editmode)
            StepOnFoot(body, s);
        DriveUpright(body, angle);
    }
    if (editmode || g_contact_force_mission_failed >= 2 || !UsePressed(s))
        return;
    if (g_heli_dlc.airplane1.enable)
        UseAirplane();
    else
        UseHelicopter();
}

void PlayerDelete() {
    delete g_control_player;
    g_control_player = nullptr;
    delete g_physic_player;
    g_physic_player = nullptr;
}

void PlayerFree() {
    PlayerDelete();
    delete g_control_definition_player;
    g_control_definition_player = nullptr;
}

void PlayerInit() {
    g_control_definition_player = new ZAV_PhysicControlDefinition;
    g_control_definition_player->Load("models/player_phy.ini");
}
