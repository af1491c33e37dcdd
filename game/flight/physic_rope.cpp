// The rope under the helicopter: the rope record and globals, the rope joint
// of a mission part, the rope key that asks for hooking and releasing, the
// hooked load's damping, taking everything that hangs on the rope away, the
// ragdoll rope, and all rope drawing with the markers that guide the pilot to
// a load or to people waiting for the hoist.
//
// The rope that flies is the rigid rope: one thin box body on a ball joint
// under the helicopter's rope joint, the load tied to its lower end. The
// fade actions of physic.cpp build it and hook the load at full black; this
// file decides when to ask for them.
#include <GL/glew.h>
#include <GL/glu.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>

#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccylinder.h"
#include "physics/zav_physicragdoll.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "world/buildings.h"
#include "world/render_targets.h"
#include "world/shaders.h"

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
rope_state g_rope_state;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSlotRopeDetail = 74;  // the rope's second texture, "gfx/zeronmap.png"
constexpr int kCylinderSlices = 6, kCylinderStacks = 1;
constexpr float kRopeTextureRepeats = 24;
constexpr float kRopeShadow = 0.4f;

// The hooked load's damping per 1/60 s of world time; under sea level every factor is
// multiplied by kUnderWater.
constexpr float kLoadDrift = 0.975f, kLoadSpin = 0.95f, kUnderWater = 0.8f;
constexpr float kRescuerSpin = 0.85f;
constexpr float kHelpStep = 0.025f;  // help disk slide per 1/60 s

btRigidBody* Body(ZAV_PhysicRigid* rigid) { return rigid ? rigid->m_body : nullptr; }
btRigidBody* HullBody() { return Body(g_helicopter.m_physic); }
btRigidBody* RopeBody() { return Body(g_physic_rope_alt); }

bool ValidBuilding(int index) { return index >= 0 && index < MAXBUILDINGS && index < BUILDINGS_MAX; }

// The placed building that target `target` of the current part names, -1
// when there is no current part, no such target or no such building.
int TargetBuilding(int target) {
    const int index = flight_mission::TargetLoad(target);
    return ValidBuilding(index) ? index : -1;
}

// A building whose type may hang on the rope: a movable type with a sling apex.
bool Hookable(int index) {
    const int type = building[index].typ;
    return type >= 0 && type < MAXBUILDMODEL && g_building_data[type].m_mass > 0 && b_model[type].GetNumJoints() > 0;
}

btRigidBody* BuildingBody(int index) { return Body(g_physic_building[index].m_physic); }

// The top of the rope: the helicopter's rope joint where the hull carries it.
bool RopeTop(dVector& out) {
    btRigidBody* hull = HullBody();
    float rest[3];
    if (!hull || !g_helicopter.m_model || g_helicopter.m_joint_line_index < 0 ||
        !g_helicopter.m_model->GetJointStaticPosition(g_helicopter.m_joint_line_index, rest))
        return false;
    out = ZAV_PhysicBodyGetMatrix(hull).TransformVector(dVector(rest[0], rest[1], rest[2], 1));
    return true;
}

// ---- the rope key --------------------------------------------------------------------------------

float RopeKey() { return g_player_input ? g_player_input->GetState(KEY_ROPE) : 0; }

void RequestRopeAction(int action) {
    GameFadeRequest(action);
    ZAV_PlaySound(sfx[SFX_VOICEROPE]);
}

// How high the helicopter hangs over what a load would land on: over the sea
// the water surface, not the sea floor.
float ReachHeight() { return vehicle[0].y - std::max(vehicle[0].gtl, 0.0f); }

// ---- taking the rope away --------------------------------------------------------------------------

void ReleaseActor(ZAV_Actor& actor) {
    if (!actor.m_used)
        return;
    actor.m_used = false;
    actor.m_model.Unload();
}

// The load joint holds the load as its first body; whichever building that
// is gets back the mass it was placed with. The joint, not the current
// mission part, says which: a finished part or a level reset may have moved
// the part on already.
void GiveHookedLoadItsMassBack() {
    if (!g_physic_target_rope_joint)
        return;
    const btRigidBody* load = &g_physic_target_rope_joint->getRigidBodyA();
    for (int i = 0; i < MAXBUILDINGS && i < BUILDINGS_MAX; ++i) {
        btRigidBody* body = BuildingBody(i);
        if (body == load) {
            ZAV_PhysicBodySetMass(body, g_physic_building[i].m_mass);
            return;
        }
    }
}

void DeleteRagdollRope() {
    if (!g_rope.m_ragdoll)
        return;
    RemoveJoint(g_rope.m_joint_target);
    RemoveJoint(g_helicopter.m_joint_rope);
    delete g_rope.m_ragdoll;
    g_rope.m_ragdoll = nullptr;
}

// ---- the hooked load's damping ----------------------------------------------------------------------

// A factor given per 1/60 s, for a frame that moved the world `frames` of them.
float PerFrame(float factor, float frames) { return std::pow(factor, frames); }

// The load's swing under the helicopter and its spin die down; a load that
// falls keeps its fall. The swing is the load's motion relative to the hull:
// damped in the world's frame, the air would hold a load carried at cruise
// speed back against the rope's swing limit, nearly level with the hook, and
// the limit would drag at the hull. Under water the water holds it, in the
// world's frame. Each factor is for 1/60 s of world time, so a low frame rate
// lets the load swing no further than sixty frames a second do: applied once a
// frame, at ten frames a second the swing built up past the limit until the
// load struck the helicopter.
void DampHookedLoad() {
    const int k = TargetBuilding(flight_mission::HookedTarget());
    btRigidBody* load = k >= 0 ? BuildingBody(k) : nullptr;
    if (!load)
        return;
    rope_state& s = g_rope_state;
    const float y = ZAV_PhysicBodyGetMatrix(load).m_posit.m_y;
    if (!s.lpy_set) {
        s.lpy = y;
        s.lpy_set = true;
    }
    const bool underWater = y < 0;
    const float frames = WorldFrameLength(1 / granica_fps) * 60;
    const float drift = PerFrame(kLoadDrift * (underWater ? kUnderWater : 1), frames);
    const float spin = PerFrame(kLoadSpin * (underWater ? kUnderWater : 1), frames);
    btRigidBody* hull = HullBody();
    const dVector carried = hull && !underWater ? ZAV_PhysicBodyGetLinearVelocity(hull) : dVector(0, 0, 0, 0);
    dVector v = ZAV_PhysicBodyGetLinearVelocity(load) - carried;
    v.m_x *= drift;
    v.m_z *= drift;
    if (y >= s.lpy)
        v.m_y *= drift;
    ZAV_PhysicBodySetLinearVelocity(load, carried + v);
    ZAV_PhysicBodySetAngularVelocity(load, ZAV_PhysicBodyGetAngularVelocity(load).Scale(spin));
    s.lpy = y;
}

// ---- markers --------------------------------------------------------------------------------------

float MarkerStrength(const dVector& a, const dVector& b) {
    return (1 - g_game_fade) * (3 - std::min(0.05f * ZAV_GetDist(a, b), 3.0f));
}

// The disk over the target at `diskHeight`, the ring at the top of the rope
// pointing at it.
rope_marker Marker(const dVector& top, const dVector& target, float ringHeight, float diskHeight, float alpha,
                   bool green) {
    rope_marker m{};
    m.disk = dVector(target.m_x, diskHeight, target.m_z, 1);
    m.ring = dVector(top.m_x, ringHeight, top.m_z, 1);
    // The ring picture's arrow lies toward -z once the ring is laid flat: a
    // turn by the heading to the target plus half a turn points it there.
    // (Turning by the heading's negative would mirror it for loads to a side.)
    m.ring_turn = ZAV_LookAtX(top.m_x, top.m_z, target.m_x, target.m_z) + 180;
    m.alpha = alpha;
    m.green = green;
    return m;
}

// The small disk that slides from the ring toward the height the hook has to
// reach and fades, one unit per cycle: down while the helicopter is too high.
void SlideHelpDisk(rope_marker& m, float& h, float y1, float y2) {
    if (y2 <= y1) {
        h -= kHelpStep * g_rt;
        if (h < -1 || h > 0)
            h = 0;
    } else {
        h += kHelpStep * g_rt;
        if (h > 1 || h < 0)
            h = 0;
    }
    m.help = true;
    m.help_disk = dVector(m.ring.m_x, y1 + h, m.ring.m_z, 1);
    m.help_alpha = (1 - std::fabs(h)) * m.alpha;
}

bool Drawn(float alpha) { return alpha > 0 && !g_pause; }

void LoadMarkers(int targets, std::vector<rope_marker>& out) {
    for (int i = 0; i < targets && g_helicopter.m_joint_line_index >= 0; ++i) {
        const int index = flight_mission::TargetLoad(i);
        dVector top, apex;
        if (flight_mission::TargetDone(i) || !ValidBuilding(index) || !Hookable(index) || !RopeTop(top))
            continue;
        btRigidBody* load = BuildingBody(index);
        if (!load || !ZAV_PhysicBodyGetJointPosition(load, 0, apex))
            continue;
        if (Radius3dCollisionRadius3d(top.m_x, top.m_y, top.m_z, g_rope_zone_size, apex.m_x, apex.m_y + g_rope_len,
                                      apex.m_z, g_rope_zone_size))
            g_heli_rope_connect_zone = i;
        const float a = MarkerStrength(apex, top);
        if (!Drawn(a))
            continue;
        const float y1 = top.m_y - g_rope_len / 2, y2 = apex.m_y + g_rope_len / 2;
        rope_marker m = Marker(top, apex, y1, y2, a, g_heli_rope_connect_zone >= 0);
        if (g_heli_rope_connect_zone < 0 && std::fabs(y1 - y2) > g_rope_zone_size)
            SlideHelpDisk(m, g_rope_state.help_load, y1, y2);
        out.push_back(m);
    }
}

// A person waiting for the hoist: placed, shown and rescued on the rope.
const ZAV_Actor* HoistPerson(const ZAV_Actor* actor) {
    return actor && actor->m_used && actor->m_show && actor->m_rescue_type == 1 ? actor : nullptr;
}

void PeopleMarkers(int targets, std::vector<rope_marker>& out) {
    for (int i = 0; i < targets; ++i) {
        if (flight_mission::TargetDone(i))
            continue;
        const int people = flight_mission::TargetPeople(i);
        for (int j = 0; j < people; ++j) {
            btRigidBody* rope = RopeBody();
            dVector top;
            const ZAV_Actor* person = HoistPerson(flight_mission::TargetPerson(i, j));
            if (!rope || !person || !RopeTop(top))
                continue;
            top = top + ZAV_PhysicBodyGetUp(rope).Scale(1 - g_rope_len / 2);
            const dVector p(person->m_pos.m_x, person->m_pos.m_y + 2, person->m_pos.m_z, 1);
            const float a = MarkerStrength(top, p);
            if (!Drawn(a))
                continue;
            const float y1 = top.m_y, y2 = p.m_y + g_rope_len / 2;
            rope_marker m = Marker(top, p, y1, y2, a, person->m_req);
            if (g_heli_rope_connect_zone < 0 && std::fabs(y1 - y2) > g_rope_zone_size)
                SlideHelpDisk(m, g_rope_state.help_people, y1, y2);
            out.push_back(m);
        }
    }
}

// ---- drawing --------------------------------------------------------------------------------------

// The rope model's first material texture; 0 (untextured) for a model that
// is missing or has no material.
GLuint RopeTexture() { return g_rope.m_model.GetNumMaterials() > 0 ? g_rope.m_model.GetMaterial(0)->texID : 0; }

void BindRopeTextures() {
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, gTexture[kSlotRopeDetail]);
    glActiveTexture(GL_TEXTURE0);
    const GLuint texture = RopeTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    if (texture)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

void UnbindRopeTextures() {
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

// The texture repeats `times` along a rope.
void PushTextureRepeat(float times) {
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glScalef(1, times, 1);
    glMatrixMode(GL_MODELVIEW);
}

void PopTextureRepeat() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void RopeLine(const dVector& a, const dVector& b, float radius) {
    if (g_quadratic)
        ZAV_RenderCylinder(g_quadratic, a, b, 2 * radius, kCylinderSlices, kCylinderStacks);
}

// A rope line with the rope program bound with its own matrix.
void RopeLineInOwnFrame(const dVector& a, const dVector& b, float radius) {
    float length = 0;
    dMatrix m = ZAV_GetCylinderMatrix(a, b, length);
    useRope(&m.m_front.m_x, 0, kRopeShadow, 0);
    RopeLine(a, b, radius);
}

void DrawSoftRope() {
    BindRopeTextures();
    const btSoftBody::tLinkArray& links = g_soft_body_rope->m_links;
    for (int i = 0; i < links.size(); ++i) {
        const btVector3& a = links[i].m_n[0]->m_x;
        const btVector3& b = links[i].m_n[1]->m_x;
        RopeLine(dVector(a.x(), a.y(), a.z(), 1), dVector(b.x(), b.y(), b.z(), 1), g_helicopter.m_thickness);
    }
    UnbindRopeTextures();
}

void DrawCurrentSling() {
    if (!flight_mission::Runs())
        return;
    const int k = TargetBuilding(flight_mission::HookedTarget());
    if (k >= 0)
        RenderBuildingRope(k, g_helicopter.m_thickness, kRopeTextureRepeats);
}

void DrawInPlace(ZAV_Ms3d_model& model, const dMatrix& m) {
    glPushMatrix();
    glMultMatrixf(&m.m_front.m_x);
    model.Render();
    glPopMatrix();
}

// The rescuer hangs at the end of the let-out line, the victim facing him.
void DrawPeopleOnRope(btRigidBody* rope) {
    ZAV_Helicopter& h = g_helicopter;
    if (!h.m_actor_hero.m_used)
        return;
    const dMatrix r = ZAV_PhysicBodyGetMatrix(rope);
    dMatrix hero = r;
    hero.m_posit =
        r.m_posit + r.m_up.Scale(g_rope_len / 2 - 2 - h.m_rescue_rope_len) - r.m_right.Scale(0.3f);
    hero.m_posit.m_w = 1;
    DrawInPlace(h.m_actor_hero.m_model, hero);
    if (!h.m_actor_victim.m_used)
        return;
    dMatrix victim = dYawMatrix(kPi) * r;
    victim.m_posit = hero.m_posit - victim.m_right.Scale(0.6f);
    victim.m_posit.m_w = 1;
    DrawInPlace(h.m_actor_victim.m_model, victim);
}

void DrawRigidRope() {
    btRigidBody* rope = RopeBody();
    if (!rope || g_physic_target_rope_joint)
        return;
    dVector top;
    if (RopeTop(top)) {
        const dMatrix r = ZAV_PhysicBodyGetMatrix(rope);
        dVector end = r.TransformVector(g_joint_position_b);
        if (g_helicopter.m_actor_hero.m_used)
            end = r.m_posit + r.m_up.Scale(g_rope_len / 2) - r.m_up.Scale(g_helicopter.m_rescue_rope_len + 2);
        end.m_w = 1;
        BindRopeTextures();
        PushTextureRepeat(kRopeTextureRepeats);
        dMatrix hull = ZAV_PhysicBodyGetMatrix(HullBody());
        useRope(&hull.m_front.m_x, 0, kRopeShadow, 0);
        RopeLine(top, end, g_helicopter.m_thickness);
        PopTextureRepeat();
        UnbindRopeTextures();
    }
    glEnable(GL_CULL_FACE);
    DrawPeopleOnRope(rope);
}

void DrawRagdollRope() {
    btRigidBody* root = g_rope.m_ragdoll->GetBone(0);
    if (root)
        DrawInPlace(g_rope.m_model, ZAV_PhysicBodyGetMatrix(root));
}

const float kMarkerOrange[3] = {1, 0.4f, 0.25f};
const float kMarkerGreen[3] = {0.4f, 1, 0.25f};

// A flat shape lying on the ground plane at p, turned `turn` degrees about
// the vertical first.
template <typename Draw>
void Horizontal(const dVector& p, float turn, Draw draw) {
    glPushMatrix();
    glTranslatef(p.m_x, p.m_y, p.m_z);
    glRotatef(turn, 0, 1, 0);
    glRotatef(90, 1, 0, 0);
    draw();
    glPopMatrix();
}

void DrawMarker(const rope_marker& m) {
    const float r = g_rope_zone_size / 2;
    const float* colour = m.green ? kMarkerGreen : kMarkerOrange;
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(colour[0], colour[1], colour[2], m.alpha);
    glBindTexture(GL_TEXTURE_2D, gt_map_target);
    Horizontal(m.disk, 0, [&] { RenderDisk(r); });
    glBindTexture(GL_TEXTURE_2D, m.green ? gt_map_heli_target : gt_map_target_dir);
    if (g_quadratic)
        Horizontal(m.ring, m.ring_turn, [&] { gluDisk(g_quadratic, r, 2 * r, 26, 1); });
    glDepthMask(GL_TRUE);
    if (m.help) {
        glColor4f(kMarkerOrange[0], kMarkerOrange[1], kMarkerOrange[2], m.help_alpha);
        glBindTexture(GL_TEXTURE_2D, gt_map_target);
        Horizontal(m.help_disk, 0, [&] { RenderDisk(r / 2); });
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
}

}  // namespace

// ---- the rope of a mission part ---------------------------------------------------------------------

void SetRope(int set) {
    const char* joint = nullptr;
    if (set == 0) {
        g_helicopter.m_thickness = 0.035f;
        joint = "#rope";  // the hoist
    } else if (set == 1) {
        g_helicopter.m_thickness = 0.055f;
        joint = "#stuff_rope";  // the cargo hook
    }
    ZAV_Ms3d_model* model = g_helicopter.m_model;
    g_helicopter.m_joint_line_index = joint && model ? model->FindJointByComment(joint) : -1;
}

void SetRopeLen(float len) {
    g_rope_len = len;
    g_joint_position_a.m_y = len / 2;
    g_joint_position_b.m_y = -len / 2;
}

// ---- set-up and release -----------------------------------------------------------------------------

void RopeInit() {
    // A second set-up without a release between gives the first one back.
    if (g_rope.m_ragdoll_definition)
        RopeFree();
    g_rope.m_ragdoll_definition = new ZAV_PhysicRagDollBoneDefinition();
    g_rope.m_ragdoll_definition->Load("models/rope2/rope_ragdoll.ini");
    g_rope.m_model.Load("models/rope2/rope.ms3d");
    g_rope.m_model.LoadTextures();
    g_rope.m_model.SetWeightAnimation(false);
}

void RopeFree() {
    RopeDelete();
    delete g_rope.m_ragdoll_definition;
    g_rope.m_ragdoll_definition = nullptr;
    g_rope.m_model.Unload();
}

void RopeDelete() {
    DeleteRagdollRope();
    RemoveJoint(g_joint_rope_alt);
    GiveHookedLoadItsMassBack();
    RemoveJoint(g_physic_target_rope_joint);
    delete g_physic_rope_alt;
    g_physic_rope_alt = nullptr;
    ReleaseActor(g_helicopter.m_actor_hero);
    ReleaseActor(g_helicopter.m_actor_victim);
}

void RopeLetGoOf(const btRigidBody* body) {
    if (body && g_physic_target_rope_joint && &g_physic_target_rope_joint->getRigidBodyA() == body)
        RopeDelete();
}

void RopeCreate(int frame, dMatrix matrix) {
    btRigidBody* hull = HullBody();
    if (!m_dynamicsWorld || !hull || !g_rope.m_ragdoll_definition)
        return;
    DeleteRagdollRope();
    g_rope.m_model.SetFrame(static_cast<float>(frame));
    g_rope.m_ragdoll =
        new ZAV_PhysicRagDoll(m_dynamicsWorld, &g_rope.m_model, g_rope.m_ragdoll_definition, matrix, false);
    btRigidBody* first = g_rope.m_ragdoll->GetBone(0);
    if (!first) {  // the model or its definition gave no bones
        DeleteRagdollRope();
        return;
    }
    // A ragdoll's bones fall asleep in a slow swing; the rope swings on.
    for (int i = 0; i < g_rope.m_ragdoll->GetBoneCount(); ++i)
        if (btRigidBody* bone = g_rope.m_ragdoll->GetBone(i))
            bone->setActivationState(DISABLE_DEACTIVATION);
    RopeUpdate();

    btTransform inHull, inBone;
    inHull.setIdentity();
    inHull.setOrigin(btVector3(0, -0.5f, 0));
    inBone.setIdentity();
    inBone.setOrigin(btVector3(0, 0.5f, 0));
    auto* joint = new btGeneric6DofConstraint(*hull, *first, inHull, inBone, true);
    const float limit = 0.5236f;  // 30 degrees every way
    joint->setAngularLowerLimit(btVector3(-limit, -limit, -limit));
    joint->setAngularUpperLimit(btVector3(limit, limit, limit));
    m_dynamicsWorld->addConstraint(joint, true);
    g_helicopter.m_joint_rope = joint;
}

// ---- per frame ------------------------------------------------------------------------------------

int CheckRope() {
    const float key = RopeKey();
    if (key > 0 && !g_rope_state.krope) {
        g_rope_state.krope = true;
        if (g_heli_rope_connect_zone >= 0) {
            // The hook takes the load the ring showed green at the press,
            // even when the helicopter drifts off it while the screen darkens.
            g_rope_state.hook_target = g_heli_rope_connect_zone;
            RequestRopeAction(GFA_HELI_ROPE_IN);
        } else if (g_physic_target_rope_joint) {
            if (ReachHeight() > g_rope_len + ROPE_MIN_DROP_DIST)
                AddTextToConsole(text[12].ingame);
            else
                RequestRopeAction(GFA_HELI_ROPE_OUT);
        }
    } else if (key == 0) {
        g_rope_state.krope = false;
    }
    return 0;
}

void RopeUpdate() {
    if (g_rope.m_ragdoll) {
        g_rope.m_ragdoll->Update();
        g_rope.m_model.UpdateAnimationData();
    }
    if (g_physic_target_rope_joint)
        DampHookedLoad();
    if (g_helicopter.m_actor_hero.m_used)
        if (btRigidBody* rope = RopeBody())
            ZAV_PhysicBodySetAngularVelocity(rope, ZAV_PhysicBodyGetAngularVelocity(rope).Scale(kRescuerSpin));
}

namespace {
std::vector<rope_marker> g_frame_markers;  // the guide markers RopeRender draws
}  // namespace

const std::vector<rope_marker>& RopeConnectZoneUpdate() {
    std::vector<rope_marker>& markers = g_frame_markers;
    markers.clear();
    g_heli_rope_connect_zone = -1;
    const int targets = flight_mission::Runs() ? flight_mission::TargetCount() : 0;
    if (targets <= 0)
        return markers;
    if (!g_physic_target_rope_joint)
        LoadMarkers(targets, markers);
    if (!g_helicopter.m_actor_victim.m_used)
        PeopleMarkers(targets, markers);
    return markers;
}

// ---- drawing --------------------------------------------------------------------------------------

void RenderBuildingRope(int index, float size, float loop) {
    if (!ValidBuilding(index) || !RopeBody())
        return;
    const int type = building[index].typ;
    btRigidBody* load = BuildingBody(index);
    if (type < 0 || type >= MAXBUILDMODEL || g_building_data[type].m_mass <= 0 || !load ||
        b_model[type].GetNumJoints() < 1)
        return;
    // The apex and the four sling points; a model without all five shows no sling.
    dVector joint[5];
    for (int k = 0; k < 5; ++k)
        if (!ZAV_PhysicBodyGetJointPosition(load, k, joint[k]))
            return;
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    BindRopeTextures();
    PushTextureRepeat(loop);
    for (int k = 1; k <= 4; ++k)
        RopeLineInOwnFrame(joint[k], joint[0], size);
    dVector top;
    if (g_rope_type == 3 && g_physic_target_rope_joint && RopeTop(top))
        RopeLineInOwnFrame(top, joint[0], size);
    PopTextureRepeat();
    UnbindRopeTextures();
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
}

void RopeRender() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    LightSetupBack();
    glDisable(GL_CULL_FACE);
    if (g_soft_body_rope)
        DrawSoftRope();
    DrawCurrentSling();
    DrawRigidRope();
    if (g_rope.m_ragdoll)
        DrawRagdollRope();
    if (g_frame_markers.empty())
        return;
    // The markers are plain coloured shapes over the scene.
    glUseProgram(0);
    for (const rope_marker& m : g_frame_markers)
        DrawMarker(m);
}
