// The add-on airplane's flight: once a frame, before the world's two steps,
// the player's input becomes engine power and pitch and turn commands, the
// levelling assist pulls the airplane level, the propellers and surfaces are
// animated, the force controller gets its thrust and turns, the airplane is
// kept above the terrain, and a contact too hard wrecks it.
//
// Every rate here runs on the world's time scale, not the clock's: below ten
// frames a second the world moves a tenth of a second a frame whatever the
// clock says, and a stick that moved by the clock would throw the airplane
// into a bank or a dive before the world had time to answer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "world/particles.h"
#include "world/terrain.h"

// The one airplane and its controller tuning, which the set-up fills.
ZAV_PlaneObject g_plane_object;
ZAV_PhysicControlDefinition* g_physic_control_definition_plane = nullptr;

btRigidBody* FlownBody() {
    ZAV_PhysicRigid* body = g_heli_dlc.airplane1.enable ? g_plane_object.m_physic : g_helicopter.m_physic;
    return body ? body->m_body : nullptr;
}

bool g_steer_type = false;
bool g_plane_wheel_contact = false;
dVector g_test_angle(0, 0, 0, 0);
float g_mouse_sensitive = 1.0f;
float g_keyboard_sensitive = 1.0f;
plane_key_latches g_plane_key_latches;

namespace {

constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kBrakeKey = 0x42;  // B
// Falling faster than this (units a second) when the ground has to lift the
// airplane out wrecks it: a dive into the ground, not a firm touchdown.
constexpr float kCrashFallSpeed = 10;

// What one step decided, for the surfaces and the controller.
struct StepState {
    dMatrix matrix;
    dVector velocity;
    float speed = 0;
    bool turnCommanded = false;
    bool pitchCommanded = false;
};

float Action(int action) { return g_player_input ? g_player_input->GetState(action) : 0.0f; }


float TowardZero(float value, float step) {
    if (value > 0)
        return std::max(0.0f, value - step);
    return std::min(0.0f, value + step);
}

// The levelling assist's push: `value` moves by `step` toward `limit` and
// stops there. A command already beyond it is the pilot's own, levelling
// faster the same way, and is left alone: cut back to the assist's pace, a
// pull out of a dive did next to nothing.
float PushUpTo(float value, float step, float limit) { return value < limit ? std::min(limit, value + step) : value; }
float PushDownTo(float value, float step, float limit) { return value > limit ? std::max(limit, value - step) : value; }

// Engine, levelling assist and steering mode, each on the first press.
void ToggleInputs(ZAV_PlaneObject* p) {
    plane_key_latches& latch = g_plane_key_latches;
    if (PressEdge(Action(KEY_ENGINES_ONOFF) > 0, latch.fr)) {
        if (p->m_engine_on)
            ZAV_SetEnginePlaneObject(p, false);
        else if (p->m_fuel > 0)
            ZAV_SetEnginePlaneObject(p, true);
    }
    if (PressEdge(Action(KEY_AUTOROTATE) > 0 || ZAV_GetMouseButton(1), latch.autohover))
        p->m_autohover = !p->m_autohover;
    if (PressEdge(Action(KEY_FLY_PRECISION) > 0, latch.fsm))
        g_steer_type = !g_steer_type;
}

void SteerWithKeys(ZAV_PlaneObject* p, StepState& s) {
    const float g = g_keyboard_sensitive, t = WorldTimeScale();
    const float pitchStep = g * p->m_rudder_angular_right * t;
    if (const float down = Action(KEY_UP); down > 0) {
        p->m_angular_right = std::max(-1.0f, p->m_angular_right - pitchStep * down);
        s.pitchCommanded = true;
    } else if (const float up = Action(KEY_DOWN); up > 0) {
        p->m_angular_right = std::min(1.0f, p->m_angular_right + pitchStep * up);
        s.pitchCommanded = true;
    }
    const float turnStep = g * p->m_rudder_angular_up * t;
    if (const float left = Action(KEY_BRAKE); left > 0) {
        p->m_angular_up = std::max(-1.0f, p->m_angular_up - turnStep * left);
        p->m_angular_up_anim = std::max(-1.0f, p->m_angular_up_anim - turnStep * left);
        s.turnCommanded = true;
    } else if (const float right = Action(KEY_STEER); right > 0) {
        p->m_angular_up = std::min(1.0f, p->m_angular_up + turnStep * right);
        p->m_angular_up_anim = std::min(1.0f, p->m_angular_up_anim + turnStep * right);
        s.turnCommanded = true;
    } else {
        // The turn eases off; the surfaces keep their deflection.
        p->m_angular_up = TowardZero(p->m_angular_up, p->m_rudder_angular_up * t);
    }
}

void SteerWithMouse(ZAV_PlaneObject* p, StepState& s) {
    const float a = 0.1f * static_cast<float>(mousesens) * g_mouse_sensitive;
    // A window reported smaller than a pixel must not divide by zero.
    const float width = static_cast<float>(std::max(1, ZAV_WIN_W));
    const float height = static_cast<float>(std::max(1, ZAV_WIN_H));
    const float dy = a * (invertyaxis ? -g_mouse_speed_y : g_mouse_speed_y) * 20 / height;
    if (dy != 0) {
        p->m_angular_right = std::clamp(p->m_angular_right + dy, -1.0f, 1.0f);
        s.pitchCommanded = true;
    }
    const float dx = a * g_mouse_speed_x * 20 / width;
    if (dx != 0) {
        p->m_angular_up = std::clamp(p->m_angular_up + dx, -1.0f, 1.0f);
        p->m_angular_up_anim = std::clamp(p->m_angular_up_anim + dx, -1.0f, 1.0f);
        s.turnCommanded = true;
    } else {
        p->m_angular_up = TowardZero(p->m_angular_up, p->m_rudder_angular_up * WorldTimeScale());
    }
}

void EnginePower(ZAV_PlaneObject* p) {
    const float t = WorldTimeScale();
    if (!p->m_engine_on) {
        p->m_engine_power = std::max(0.0f, p->m_engine_power - p->m_engine_accelerate * t);
        return;
    }
    const float r = g_keyboard_sensitive * p->m_engine_accelerate * t;
    const float raise = Action(KEY_ENGINE_UP), lower = Action(KEY_ENGINE_DOWN);
    if (ZAV_GetKeyboardState(kPageUp))
        p->m_engine_power = std::min(1.0f, p->m_engine_power + r * (raise != 0 ? raise : 1.0f));
    else if (raise > 0)
        p->m_engine_power = std::min(1.0f, p->m_engine_power + r * raise);
    else if (ZAV_GetKeyboardState(kPageDown))
        p->m_engine_power = std::max(0.0f, p->m_engine_power - r * (lower != 0 ? lower : 1.0f));
    else if (lower > 0)
        p->m_engine_power = std::max(0.0f, p->m_engine_power - r * lower);
}

void ReadInput(ZAV_PlaneObject* p, StepState& s) {
    ToggleInputs(p);
    if (g_steer_type)
        SteerWithMouse(p, s);
    else
        SteerWithKeys(p, s);
    EnginePower(p);
}

// Eases the turn out and levels the bank and the pitch.
void LevellingAssist(ZAV_PlaneObject* p, StepState& s) {
    const float t = WorldTimeScale();
    if (!s.turnCommanded) {
        // The turn eases out. A bank command of the other sign is the
        // levelling below rolling the airplane out of that turn's bank: held
        // at zero until the ease had run out (half a minute, as it slows
        // with the deflection) it left the airplane spiralling down.
        const float anim = p->m_angular_up_anim;
        const float step = std::min(std::fabs(anim), 1.0f) * p->m_rudder_angular_up * t;
        p->m_angular_up_anim = TowardZero(anim, step);
        if (p->m_angular_up * anim > 0)
            p->m_angular_up = TowardZero(p->m_angular_up, step);
        s.turnCommanded = anim != 0;
        const float bank = g_test_angle.m_y;
        const float limit = std::min(std::fabs(bank), 90.0f) / 90;
        if (bank > 0)
            p->m_angular_up = PushUpTo(p->m_angular_up, p->m_autohover_speed_angular_up * t, limit);
        else if (bank < 0)
            p->m_angular_up = PushDownTo(p->m_angular_up, p->m_autohover_speed_angular_up * t, -limit);
        if (bank != 0)
            s.pitchCommanded = true;
    }
    const float pitch = g_test_angle.m_z;
    const float limit = std::min(std::fabs(pitch), 90.0f) / 90;
    if (pitch > 0)
        p->m_angular_right = PushDownTo(p->m_angular_right, p->m_autohover_speed_angular_right * t, -limit);
    else if (pitch < 0)
        p->m_angular_right = PushUpTo(p->m_angular_right, p->m_autohover_speed_angular_right * t, limit);
    if (pitch != 0)
        s.pitchCommanded = true;
}

// Propellers spin every step; surfaces follow only a command of this step.
void AnimateParts(ZAV_PlaneObject* p, const StepState& s) {
    for (int i = 0; i < p->m_part_num; ++i) {
        ZAV_PlaneObjectPart& part = p->m_part[i];
        float& angle = part.m_angle_ryp[part.m_pivot];
        if (part.m_control == 1)
            angle += part.m_sensitive * p->m_rotor_accelerate * WorldTimeScale();
        else if (part.m_control == 2 && s.turnCommanded)
            angle = part.m_angle_min * p->m_angular_up_anim * part.m_sensitive;
        else if (part.m_control == 3 && s.pitchCommanded)
            angle = part.m_angle_min * p->m_angular_right * part.m_sensitive;
    }
}

// Thrust left while climbing between the two heights: 1 below the first, 0 at
// the second. Heights that do not rise cut it off at once above the first.
float AltitudeFade(const ZAV_PlaneObject* p, const StepState& s) {
    const float y = s.matrix.m_posit.m_y;
    if (s.velocity.m_y <= 0 || y <= p->m_maximum_height_beg)
        return 1;
    const float span = p->m_maximum_height_end - p->m_maximum_height_beg;
    if (span <= 0)
        return 0;
    return 1 - (std::min(y, p->m_maximum_height_end) - p->m_maximum_height_beg) / span;
}

void Command(ZAV_PlaneObject* p, const StepState& s) {
    const float t = WorldTimeScale();
    ZAV_PhysicControl* control = p->m_control;
    control->SetAngularUp(s.speed * p->m_angular_up * p->m_angular_up_multiplier);
    const float k = AltitudeFade(p, s);
    p->m_linear_right = std::min(p->m_speed_max, p->m_linear_right + p->m_linear_front_multiplier * p->m_engine_power * k * t);
    p->m_brake = false;
    if (g_plane_wheel_contact) {
        if (ZAV_GetKeyboardState(kBrakeKey) && p->m_linear_right != 0) {
            p->m_linear_right = std::max(0.0f, p->m_linear_right - g_keyboard_sensitive * p->m_manual_brake * t);
            p->m_brake = true;
        }
        p->m_linear_right -= p->m_contact_brake * t;
    }
    p->m_linear_right = std::max(0.0f, p->m_linear_right - p->m_air_resistance * t);
    p->m_speed = -p->m_linear_right * k;
    control->SetLinearRight(p->m_speed);
    control->m_vAngularForward =
        control->m_vAngularForward + dVector(0, -p->m_angular_up_anim * s.speed * p->m_angular_front_multiplier, 0, 0);
    control->SetAngularRight(s.speed * p->m_angular_right * p->m_angular_right_multiplier);
}

// Lifts the body to `height` when it sank below it.
void LiftTo(btRigidBody* body, float lowest) {
    dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const float ground = GetLandHeight(m.m_posit.m_x, m.m_posit.m_z);
    if (ground > m.m_posit.m_y - lowest) {
        m.m_posit.m_y = ground + lowest;
        ZAV_PhysicBodySetMatrix(body, m);
    }
}

// Neither the airplane nor a wheel may sink into the terrain. True when the
// airplane's body itself had sunk and was lifted out.
bool KeepAboveGround(ZAV_PlaneObject* p) {
    btRigidBody* body = p->m_physic->m_body;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const bool sunk = GetLandHeight(m.m_posit.m_x, m.m_posit.m_z) > m.m_posit.m_y;
    if (sunk)
        LiftTo(body, std::fabs(p->m_model.m_boxMin[1]));
    for (int i = 0; i < p->m_part_num; ++i) {
        ZAV_PlaneObjectPart& part = p->m_part[i];
        if (part.m_joint && part.m_physic)
            LiftTo(part.m_physic->m_body, std::fabs(part.m_model.m_boxMin[1]));
    }
    return sunk;
}

// The lift above takes the body out of the ground before the world has
// pushed back, so a hard strike into the ground leaves no contact impulse to
// measure; the speed it was falling at when it had to be lifted tells instead.
bool StruckTheGround(bool lifted, const StepState& s) { return lifted && -s.velocity.m_y > kCrashFallSpeed; }

void Burn(ZAV_PlaneObject* p) {
    const dVector at = ZAV_PhysicBodyGetMatrix(p->m_physic->m_body).m_posit;
    if (at.m_y <= 0 || g_timer - p->m_fire_particle_time <= 25)
        return;
    p->m_fire_particle_time = g_timer;
    auto r = [] { return rand(); };
    AddFlare(0, at.m_x, at.m_y, at.m_z, 0.625f + 0.025f * (r() % 50), static_cast<float>(15 + r() % 25),
             static_cast<float>(r() % 360), static_cast<float>(-(r() % 20) - 80), 0.05f + 0.005f * (r() % 10), 1, 1);
}

void CrashBurst(const dVector& at) {
    auto r = [] { return rand(); };
    for (int i = 0; i < 20; ++i)
        AddFlare(0, at.m_x, at.m_y, at.m_z, 1.25f + 0.025f * (r() % 100), static_cast<float>(100 + r() % 50),
                 static_cast<float>(r() % 360), static_cast<float>(-(r() % 120) - 30), 0.25f + 0.025f * (r() % 10),
                 1, 1);
    for (int i = 0; i < 10; ++i)
        AddFlare(2 + r() % 3, at.m_x, at.m_y, at.m_z, 5 + 0.1f * (r() % 200), static_cast<float>(100 + r() % 50),
                 static_cast<float>(r() % 360), static_cast<float>(-(r() % 120) - 30),
                 0.125f + 0.0125f * (r() % 10), 1, 1);
}

ZAV_PhysicRigid* RigidOf(const btCollisionObject* object) {
    const auto* record = static_cast<const zav_physic_user_data*>(object->getUserPointer());
    if (!record || record->type != ZAV_PHYSIC_USER_RIGID)
        return nullptr;
    return static_cast<ZAV_PhysicRigid*>(record->data);
}

bool IsPilot(const ZAV_PhysicRigid* rigid) { return g_physic_player && rigid == g_physic_player; }

bool IsHingedPart(const ZAV_PlaneObject* p, const btCollisionObject* object) {
    for (int i = 0; i < p->m_part_num; ++i) {
        const ZAV_PlaneObjectPart& part = p->m_part[i];
        if (part.m_joint && part.m_physic && part.m_physic->m_body == object)
            return true;
    }
    return false;
}

}  // namespace

void ZAV_SetEnginePlaneObject(ZAV_PlaneObject* plane_object, bool engine) {
    plane_object->m_engine_on = engine;
    if (plane_object->m_control)
        plane_object->m_control->EnableUpdateLinearUp(engine);
}

void ZAV_SetCrashPlaneObject(ZAV_PlaneObject* plane_object, bool crash) {
    plane_object->m_crash = crash;
    g_camera_view = crash ? 5 : 0;
    if (crash && plane_object->m_physic)
        CrashBurst(ZAV_PhysicBodyGetMatrix(plane_object->m_physic->m_body).m_posit);
}

float GetCollisionPower(ZAV_PhysicRigid* test_object) {
    if (!m_dynamicsWorld || !test_object)
        return 0;
    btDispatcher* dispatcher = m_dynamicsWorld->getDispatcher();
    float hardest = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const ZAV_PhysicRigid* a = RigidOf(manifold->getBody0());
        const ZAV_PhysicRigid* b = RigidOf(manifold->getBody1());
        if (IsPilot(a) || IsPilot(b) || (a != test_object && b != test_object))
            continue;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (point.getDistance() < 0)
                hardest = std::max(hardest, (point.m_normalWorldOnB * point.getAppliedImpulse()).length());
        }
    }
    return hardest;
}

bool ZAV_PhysicTestCollision(btDynamicsWorld* world, ZAV_PlaneObject* plane_object) {
    if (!world || !plane_object->m_part)
        return false;
    btDispatcher* dispatcher = world->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() > 0 &&
            (IsHingedPart(plane_object, manifold->getBody0()) || IsHingedPart(plane_object, manifold->getBody1())))
            return true;
    }
    return false;
}

void ZAV_UpdatePlaneObject(ZAV_PlaneObject* plane_object) {
    ZAV_PlaneObject* p = plane_object;
    if (!p || !p->m_physic || !p->m_control)
        return;
    btRigidBody* body = p->m_physic->m_body;
    StepState s;
    s.matrix = ZAV_PhysicBodyGetMatrix(body);
    s.velocity = ZAV_PhysicBodyGetLinearVelocity(body);
    const dVector v(s.velocity.m_x, s.velocity.m_y, s.velocity.m_z, 0);
    s.speed = std::min(std::sqrt(v % v), p->m_speed_max);
    g_plane_wheel_contact = ZAV_PhysicTestCollision(m_dynamicsWorld, p);
    g_test_angle = ZAV_PhysicMatrixGetAngleXYZ(&s.matrix[0][0]);

    if (p->m_engine_on && !p->m_crash)
        p->m_rotor_accelerate = std::min(10.0f, p->m_rotor_accelerate + 0.1f * WorldTimeScale());
    else
        p->m_rotor_accelerate = std::max(0.0f, p->m_rotor_accelerate - 0.01f * WorldTimeScale());

    if (!p->m_crash) {
        if (!g_player_active)
            ReadInput(p, s);
        if (p->m_autohover)
            LevellingAssist(p, s);
        AnimateParts(p, s);
        Command(p, s);
    }
    const bool lifted = KeepAboveGround(p);
    if (!p->m_crash) {
        p->m_control->Update();
        if (GetCollisionPower(p->m_physic) > PLANE_CRASH_IMPULSE || StruckTheGround(lifted, s))
            ZAV_SetCrashPlaneObject(p, true);
    } else {
        Burn(p);
    }
}
