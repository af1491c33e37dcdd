// The helicopter's flight controls: pedals, the collective lever with its
// automatic modes, the cyclic, the map-edge guard, the forces a tilted rotor
// disk gives and autohover. Everything lands in the helicopter's control
// object, which turns it into force and torque in the flight step.
#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "world/terrain.h"

bool g_collective_auto = false;
float g_collective_target = 0;
float g_collective_auto_speed = 0.5f;
bool g_control_steer_low = false;
float g_control_reduction = 0.25f;
float returntolevel = 0;
float g_hspeed = 0;
float g_landy_len = 0;

namespace {

// Mouse slots.
constexpr int MOUSE_LEFT = 0, MOUSE_MIDDLE = 1, MOUSE_RIGHT = 2, WHEEL_UP = 3, WHEEL_DOWN = 4;
constexpr unsigned int DOUBLE_TAP_MS = 500;
constexpr float AUTOHOVER_SPEED_MAX = 18;

float State(int action) { return g_player_input ? g_player_input->GetState(action) : 0; }
bool Pressed(int action) { return State(action) > 0; }

// What one frame of controls works from.
struct control_frame {
    btRigidBody* hull;
    ZAV_PhysicControl* control;
    float reduction;  // steering reduction, 1 when off
    bool reduced;
    float rate;       // R: how fast the lever moves
    float lift;       // L2: how much lift the height leaves
    bool rotorReady;
    float rt;         // the world's time scale: what the held keys move by
};

bool RotorReady() {
    return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX || (!player.enginestart && g_real_engine_power != 0);
}

// Far outside the map the helicopter is turned back behind a fade; nearer the
// edge a warning goes to the console. Either repeats only after the countdown.
void MapEdgeGuard(const dVector& p) {
    const bool outside = p.m_x < -50 || p.m_x > 12550 || p.m_z < -50 || p.m_z > 12550;
    if (!outside && returntolevel <= 0)
        return;
    if (outside) {
        const bool nearBand = p.m_x >= -250 && p.m_x <= 12750 && p.m_z >= -250 && p.m_z <= 12750;
        if (nearBand || returntolevel > 0) {
            if (returntolevel == 0) {
                AddTextToConsole(text[10].ingame);
                returntolevel = 1000;
            }
        } else {
            GameFadeRequest(GFA_HELI_DEROTATE);
            returntolevel = 1000;
        }
    }
    returntolevel = std::max(0.0f, returntolevel - g_rt);
}

void Pedals(float rt) {
    const float rate = (player.freeroll + 50) * 0.004f * player.enginepower / player.nosteer * rt;
    const bool left = Pressed(KEY_LEFT_PEDAL), leftMouse = ZAV_GetMouseButton(MOUSE_LEFT);
    if (left || leftMouse) {
        player.freeroll -= (left ? State(KEY_LEFT_PEDAL) : 1) * rate;
        player.freeroll = std::max(player.freeroll, -50.0f);
    }
    const bool right = Pressed(KEY_RIGHT_PEDAL), rightMouse = ZAV_GetMouseButton(MOUSE_RIGHT);
    if (right || rightMouse) {
        player.freeroll += (right ? State(KEY_RIGHT_PEDAL) : 1) * rate;
        player.freeroll = std::min(player.freeroll, 50.0f);
    }
}

void CollectiveLever(const control_frame& f) {
    if (g_player_active || g_collective_auto || g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX)
        return;
    const bool wheelUp = ZAV_GetMouseButton(WHEEL_UP), wheelDown = ZAV_GetMouseButton(WHEEL_DOWN);
    if (Pressed(KEY_COLLECTIVE_RAISE) || wheelUp) {
        const float k = (wheelUp ? 2.0f : 1.0f) * f.reduction;
        player.collective_speed = std::min(1.0f, player.collective_speed + player.enginepower * 0.015f * k * f.rt);
    }
    if (Pressed(KEY_COLLECTIVE_LOWER) || wheelDown) {
        const float k = (wheelDown ? 2.0f : 1.0f) * f.reduction;
        player.collective_speed = std::max(-1.0f, player.collective_speed - player.enginepower * 0.02f * k * f.rt);
    }
}

// R and L2: the lever slows near the ground, and lever and lift fade out
// between 1200 and 1300 units of height.
void AltitudeFactors(control_frame& f, float height, const dVector& p) {
    f.rate = f.lift = 1;
    if (player.collective > 0) {
        if (height > 1300) {
            f.rate = f.lift = 0;
        } else if (height > 1200) {
            f.rate = f.lift = (1300 - height) / 100;
        } else {
            const float d = height - GetLandHeight(p.m_x, p.m_z);
            if (d < 6.5f)
                f.rate = d / 6.5f;
        }
    }
    if (Pressed(KEY_COLLECTIVE_LOWER))
        f.rate = State(KEY_COLLECTIVE_LOWER);
}

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// The hull counts as off the ground once it has touched nothing for this long
// of the world's time: a hop off the gear is not yet flight.
constexpr float kLiftOffSeconds = 1.0f;
// The world's seconds since the hull last touched anything.
float g_clear_of_ground = 0;

void NoteGroundContact(float rt) {
    if (g_helicopter.m_contact)
        g_clear_of_ground = 0;
    else
        g_clear_of_ground = std::min(kLiftOffSeconds, g_clear_of_ground + rt / 60);
}

// How much the cyclic answers: fully once the hull moves at a unit a second,
// with autohover on, or once it is off the ground. A still hover without
// autohover has next to no speed: there Up and Down did nothing at all, and
// the roll keys needed seconds to build up a drift. On its gear the cyclic
// still waits for the hull to move, so it does not tip it over.
float CyclicShare() {
    const float held = g_helicopter.m_autohover ? 1.0f : g_clear_of_ground / kLiftOffSeconds;
    return std::min(1.0f, g_helicopter.m_speed + held);
}

// The cyclic and the pedal torque.
void CyclicTorque(const control_frame& f, float ay) {
    const float s = CyclicShare();
    const float m = 0.1f * mousesens;

    float y0;
    if (Pressed(KEY_CYCLIC_RIGHT))
        y0 = 25 * s * State(KEY_CYCLIC_RIGHT);
    else if (Pressed(KEY_CYCLIC_LEFT))
        y0 = -25 * s * State(KEY_CYCLIC_LEFT);
    else
        y0 = Clamp(m * xmouse * g_rt * s, -25, 25);

    float p0;
    if (Pressed(KEY_CYCLIC_FORWARD) || Pressed(KEY_CYCLIC_BACKWARD)) {
        p0 = Pressed(KEY_CYCLIC_FORWARD) ? 25 * s * State(KEY_CYCLIC_FORWARD) : -25 * s * State(KEY_CYCLIC_BACKWARD);
        // Negated here and again below: the invert switch acts on the mouse only.
        if (invertyaxis)
            p0 = -p0;
    } else {
        p0 = Clamp(m * ymouse * g_rt * s, -25, 25);
    }
    if (f.reduced) {
        y0 *= f.reduction;
        p0 *= f.reduction;
    }

    // Past 90 degrees of pitch the input fades so the hull is not flipped over.
    float k = -1;
    if (ay > 90 && ay <= 180)
        k = ymouse >= 0 ? ZAV_ConversionBackward(90, 180, ay) : 1;
    else if (ay > 180 && ay < 270)
        k = ymouse <= 0 ? 1 - ZAV_ConversionBackward(180, 270, ay) : 1;
    if (k >= 0)
        f.control->SetAngularUp(k * p0 * (invertyaxis ? -0.05f : 0.05f) * s);

    f.control->SetAngularY(-0.5f * player.freeroll * f.reduction);

    if (Pressed(KEY_CYCLIC_RIGHT))
        f.control->SetAngularRight(1.25f * s * State(KEY_CYCLIC_RIGHT));
    else if (Pressed(KEY_CYCLIC_LEFT))
        f.control->SetAngularRight(-1.25f * s * State(KEY_CYCLIC_LEFT));
    else
        f.control->SetAngularRight(Clamp(y0 * 0.05f * m * s, -25, 25));
}

// Tilt of one hull angle (measured + 180) away from level, in degrees.
float Tilt(float a) { return a >= 180 ? a - 180 : 180 - a; }

void AddLinear(ZAV_PhysicControl* control, const dVector& axis, float amount) {
    dVector& v = control->m_vLinearForward;
    v.m_x += axis.m_x * amount;
    if (!g_heli_control_easy)  // the easy model keeps the rotor's tilt out of the height
        v.m_y += axis.m_y * amount;
    v.m_z += axis.m_z * amount;
}

// The least thrust a tilted disk drives the hull along its tilt with: a fifth
// of the hover's. Near the lever's bottom the thrust falls to nothing, or below
// it where the engine's power is above 1, and a disk tilted forward would stop
// driving the hull or drive it backwards, so a pilot letting down toward a
// target could not reach it. The lift keeps the whole thrust: the lever's
// bottom still sinks the hull fast.
constexpr float kLeastDrive = 50 * 0.14f / 5;

// The translation a tilted rotor disk gives, and the lift.
void RotorForces(const control_frame& f, float ay, float az) {
    const float t = (player.enginepower * player.collective + 50) * 0.14f;
    const float drive = std::max(t, kLeastDrive);
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(f.hull);
    const float cs = f.control->m_data.m_linear_speed_right;

    float side = 0;
    if (az < 180)
        side = (1 - ZAV_ConversionBackward(90, 180, az)) * drive * -5 * g_landy_len;
    else if (az > 180)
        side = ZAV_ConversionBackward(180, 270, az) * drive * 5 * g_landy_len;
    AddLinear(f.control, hull.m_front, -cs * side * f.reduction);

    float forward = 0;
    if (ay < 180)
        forward = (1 - ZAV_ConversionBackward(90, 180, ay)) * drive * 10 * g_landy_len;
    else if (ay > 180)
        forward = ZAV_ConversionBackward(180, 270, ay) * drive * -10 * g_landy_len;
    AddLinear(f.control, hull.m_right, cs * forward * f.reduction);

    float lift = 1;
    if (g_heli_control_easy && !(ay == 180 && az == 180) && player.collective > 16.5f) {
        const float l = 1 - ZAV_ConversionBackward(0, 90, std::fabs(std::max(Tilt(ay), Tilt(az))));
        lift = l * l;
    }
    f.control->m_vLinearForward.m_y += t * 3 * lift * f.lift * g_real_engine_power;
}

void SetAutohover(bool on) {
    g_helicopter.m_autohover = on;
    if (on) {
        ZAV_PlaySound(sfx[SFX_VOICEHOVERON]);
    } else {
        g_collective_auto = false;
        ZAV_PlaySound(sfx[SFX_VOICEHOVEROFF]);
    }
}

void Autohover(const control_frame& f) {
    if (!player.enginestart)
        return;
    game_update_state& s = g_update_state;
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(f.hull);
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(f.hull);
    const float speed = (std::fabs(v % hull.m_front) + std::fabs(v % hull.m_right)) * 1.056f;
    const bool press = Pressed(KEY_AUTO_HOVER) || ZAV_GetMouseButton(MOUSE_MIDDLE);
    if (!g_helicopter.m_autohover || speed <= AUTOHOVER_SPEED_MAX) {
        if (press && !s.autohover) {
            s.autohover = true;
            SetAutohover(!g_helicopter.m_autohover);
            // The lesson asks for the switch, either way: the engine's start
            // leaves autohover off, so a pilot may well switch it on here.
            if (czyfreefly && tutorialtext == 7)
                tutorialtext = 8;
        }
    } else {
        SetAutohover(false);
    }
    if (State(KEY_AUTO_HOVER) == 0 && !ZAV_GetMouseButton(MOUSE_MIDDLE))
        s.autohover = false;
}

// Two presses within 500 ms send the lever to the next stop by itself.
void DoubleTap(int action, bool& latch, char& taps, unsigned int& firstTap, float target) {
    if (Pressed(action)) {
        if (!latch) {
            latch = true;
            if (taps == 0)
                firstTap = g_timer;
            ++taps;
        }
    } else {
        latch = false;
    }
    if (taps == 0)
        return;
    if (g_timer - firstTap <= DOUBLE_TAP_MS) {
        if (taps >= 2) {
            if (!std::isnan(target)) {
                g_collective_target = target;
                g_collective_auto = true;
                g_collective_auto_speed = 0.5f;
            }
            taps = 0;
            latch = false;
        }
    } else {
        taps = 0;
        latch = false;
    }
}

void CollectiveAutomation(float rate, float rt) {
    game_update_state& s = g_update_state;
    const float none = NAN;
    if (!g_collective_auto) {
        const float c = player.collective;
        DoubleTap(KEY_COLLECTIVE_RAISE, s.kdtr, s.double_tap_raise, s.double_tap_raise_time,
                  c < 0 ? 0 : (c < 50 ? 50 : none));
        DoubleTap(KEY_COLLECTIVE_LOWER, s.kdtl, s.double_tap_lower, s.double_tap_lower_time,
                  c > 0 ? 0 : (c > -50 ? -50 : none));
    } else if (g_collective_target < player.collective) {
        if (Pressed(KEY_COLLECTIVE_RAISE) || ZAV_GetMouseButton(WHEEL_UP))
            g_collective_auto = false;
    } else if (g_collective_target > player.collective) {
        if (Pressed(KEY_COLLECTIVE_LOWER) || ZAV_GetMouseButton(WHEEL_DOWN))
            g_collective_auto = false;
    }
    if (!g_collective_auto || g_heli_add_rot_accelerate != ROT_ACCELERATE_MAX)
        return;
    const float amount = g_collective_auto_speed * player.enginepower * rate * rt;
    if (g_collective_target > player.collective && player.enginestart) {
        player.collective += amount;
        if (player.collective >= g_collective_target) {
            player.collective = g_collective_target;
            g_collective_auto = false;
        }
    } else if (g_collective_target < player.collective) {
        player.collective -= amount;
        if (player.collective <= g_collective_target) {
            player.collective = g_collective_target;
            g_collective_auto = false;
        }
    }
}

}  // namespace

void HelicopterControls() {
    btRigidBody* hull = g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr;
    if (!hull || !g_helicopter.m_control)
        return;
    control_frame f{hull, g_helicopter.m_control, 1, g_control_steer_low, 1, 1, RotorReady(), WorldTimeScale()};
    if (f.reduced)
        f.reduction = g_control_reduction;

    if (player.enginestart || g_real_engine_power != 0) {
        const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
        MapEdgeGuard(m.m_posit);
        Pedals(f.rt);
        CollectiveLever(f);
        AltitudeFactors(f, m.m_posit.m_y, m.m_posit);
        if (f.rotorReady)
            player.collective += player.collective_speed * 2.5f * f.rate * f.rt;
        const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
        g_hspeed = Clamp(std::sqrt(v % v) * 0.05f, 0.05f, 1);
        NoteGroundContact(f.rt);
        if (f.rotorReady) {
            const dVector angles = ZAV_PhysicBodyGetAngleXYZ(hull);
            const float ay = angles.m_y + 180, az = angles.m_z + 180;
            CyclicTorque(f, ay);
            RotorForces(f, ay, az);
        }
        Autohover(f);
    }
    CollectiveAutomation(f.rate, f.rt);
    player.collective = Clamp(player.collective, COLLECTIVE_MIN, COLLECTIVE_MAX);
}
