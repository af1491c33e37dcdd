// The per-frame gameplay step of the in-play screen: the in-play hotkeys,
// the rotor's spin-up, the sub-updates in their fixed order, the view, the
// engine sounds, the flight controls and the chase camera.
#include <algorithm>
#include <cmath>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physic_snapshot.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "world/particles.h"
#include "world/shaders.h"
#include "world/terrain.h"

game_update_state g_update_state;

float g_heli_add_rot = 0;
float s_enginestart = 0;
int engineonoffsound = 0;
float realspeed = 0;
float g_perspective_speed = 1.0f;
float xmouse = 0, ymouse = 0;
float txm = 0, tym = 0;
float g_mouse_speed_x = 0, g_mouse_speed_y = 0;
int g_mouse_x = 0, g_mouse_y = 0;
float mousespeed = 0.1f;
bool g_heli_physic_mode = true;
bool helisoundin = false;

namespace {

// Windows virtual-key codes, which the keyboard state is read by.
constexpr int VK_CONTROL_KEY = 0x11, VK_DIGIT_1 = 0x31, VK_NUMPAD0 = 0x60, VK_NUMPAD2 = 0x62, VK_NUMPAD4 = 0x64,
              VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD8 = 0x68;

float State(int action) { return g_player_input ? g_player_input->GetState(action) : 0; }
bool Pressed(int action) { return State(action) > 0; }

// True once per press: the latch is set on a press and released only when
// the action's state is exactly 0.
bool PressedOnce(int action, bool& latch) {
    const float state = State(action);
    if (state == 0)
        latch = false;
    if (state > 0 && !latch) {
        latch = true;
        return true;
    }
    return false;
}

bool HelicopterFlown() { return !g_heli_dlc.airplane1.enable; }
bool PilotAboard() { return !g_player_active; }
btRigidBody* Body(ZAV_PhysicRigid* rigid) { return rigid ? rigid->m_body : nullptr; }
btRigidBody* HullBody() { return Body(g_helicopter.m_physic); }

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
}


void FieldOfView() {
    const float step = g_perspective_speed * g_rt;
    if (g_perspective < g_perspective_target)
        g_perspective = std::min(g_perspective + step, g_perspective_target);
    else if (g_perspective > g_perspective_target)
        g_perspective = std::max(g_perspective - step, g_perspective_target);
}

// ---- hotkeys ----------------------------------------------------------------------------------------

void HelicopterHotkeys() {
    game_update_state& s = g_update_state;
    if (!PilotAboard() || !player.enginestart)
        return;
    if (PressedOnce(KEY_SEARCHLIGHT, s.ksearchlight) && vehicle[0].exist) {
        player.searchlight = !player.searchlight;
        if (player.searchlight)
            AddTextToConsole(text[15].ingame);
    }
    if (g_heli_control_easy && PressedOnce(KEY_FLY_PRECISION, s.kprecision)) {
        g_control_steer_low = !g_control_steer_low;
        g_perspective_target = g_control_steer_low ? PERSPECTIVE_LO : PERSPECTIVE_HI;
    }
}

void Hotkeys() {
    game_update_state& s = g_update_state;
    if (HelicopterFlown())
        HelicopterHotkeys();
    if (PressedOnce(KEY_MISSION_RESET, s.krestart)) {
        if (g_heli_dlc.airplane1.enable)
            ZAV_ResetPlaneObject(&g_plane_object);
        else
            ResetLevel();
        StopMusicAction();
        PlayMusicAction();
        if (czyfreefly) {
            TutorialDataZero();
            tutorialtext = 0;
            remtutorialtext = -1;
        }
    }
    if (HelicopterFlown() && PressedOnce(KEY_OBJECTIVES, s.kobjectives)) {
        if (!czyfreefly || stats.tutorialdone != 0)
            flight_mission::ObjectivesKey();
        else
            dialog.time = dialog.time == 0 ? 300 : 0;
        if (czyfreefly && g_contact_force_mission_failed == 2 && stats.tutorialdone == 1)
            dialog.time = 300;
    }
    // A loaded snapshot moved the bodies: what the controllers and the
    // particles had built up belongs to another moment.
    if (devmode && HelicopterFlown() && MemLoadSave()) {
        ResetFlares();
        if (g_control_player)
            g_control_player->Reset();
        if (g_helicopter.m_control)
            g_helicopter.m_control->Reset();
    }
}

// ---- mouse look ----------------------------------------------------------------------------------------

struct mouse_motion {
    float x, y;
};

// This frame's motion as the look turns by it: all of it, however far the
// hand moved within the frame, and the cursor of the paused editor with it.
mouse_motion LookMotion() {
    txm = std::clamp(txm + xmouse, 0.0f, static_cast<float>(scwidth));
    tym = std::clamp(tym + ymouse, 0.0f, static_cast<float>(scheight));
    return {xmouse, ymouse};
}

void EditModeKeys() {
    game_update_state& s = g_update_state;
    if (g_pause) {
        const mouse_motion m = LookMotion();
        cam.rotx = Wrap360(cam.rotx + mousespeed * m.x);
        cam.roty = Wrap360(cam.roty + mousespeed * m.y);
        g_rot_x = cam.rotx;
        g_rot_y = cam.roty;
    }
    for (int i = 0; i < 5; ++i) {
        const bool down = ZAV_GetKeyboardState(VK_DIGIT_1 + i);
        if (down && !s.kshadow[i])
            ZAV_SetShadowQuality(i);
        s.kshadow[i] = down;
    }
    const bool down = ZAV_GetKeyboardState(VK_NUMPAD0);
    if (down && !s.kshadowdebug)
        g_cascaded_shadow_debug = !g_cascaded_shadow_debug;
    s.kshadowdebug = down;
}

// ---- rotor, ships, positions -------------------------------------------------------------------------

void RotorSpin() {
    if (!player.enginestart) {
        if (g_heli_add_rot_accelerate > 0)
            g_heli_add_rot_accelerate -= 0.02f * g_rt;
        if (g_heli_add_rot_accelerate <= 0) {
            g_heli_add_rot_accelerate = 0;
            s_enginestart = 0;
        }
    } else if (s_enginestart < 4) {
        // The start delay: the rotor stands still a moment after the switch.
        s_enginestart = std::min(4.0f, s_enginestart + 0.01f * g_rt);
        return;
    } else if (g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX) {
        // Reaching flying speed ends what the lever did by itself on the way,
        // once: a double tap after it must keep its automatic travel.
        g_heli_add_rot_accelerate += 0.05f * g_rt;
        if (g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX) {
            g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
            g_collective_auto = false;
        }
    }
    g_heli_add_rot += g_heli_add_rot_accelerate * g_rt;
}

// A hull under the water level keeps a quarter of its speed and sinks slowly.
void Water(btRigidBody* hull, const dMatrix& m) {
    game_update_state& s = g_update_state;
    if (m.m_posit.m_y < 0 && s.last_y) {
        s.last_y = false;
        ZAV_PhysicBodySetLinearVelocity(hull, ZAV_PhysicBodyGetLinearVelocity(hull).Scale(0.25f));
        ZAV_PhysicBodySetAngularVelocity(hull, ZAV_PhysicBodyGetAngularVelocity(hull).Scale(0.25f));
        ZAV_PhysicBodySetGravity(hull, btVector3(0, -1.5f, 0));
    } else if (m.m_posit.m_y > 0 && !s.last_y) {
        s.last_y = true;
        ZAV_PhysicBodySetGravity(hull, btVector3(0, PHYSIC_GRAVITY, 0));
    }
}

void Positions() {
    if (!g_heli_physic_mode || cinematicmode) {
        if (g_heli_dlc.airplane1.enable && Body(g_plane_object.m_physic)) {
            const dVector p = ZAV_PhysicBodyGetMatrix(g_plane_object.m_physic->m_body).m_posit;
            vehicle[0].x = p.m_x, vehicle[0].y = p.m_y, vehicle[0].z = p.m_z;
        }
    } else if (PilotAboard() || !g_physic_player || editmode) {
        btRigidBody* hull = HullBody();
        if (HelicopterFlown() && hull) {
            const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
            Water(hull, m);
            vehicle[0].x = m.m_posit.m_x, vehicle[0].y = m.m_posit.m_y, vehicle[0].z = m.m_posit.m_z;
        }
    } else if (Body(g_physic_player)) {
        const dVector p = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body).m_posit;
        cam.x = p.m_x, cam.y = p.m_y, cam.z = p.m_z;
    }
}

// Every read brings the pointer back to the window's centre, so the next
// read measures what the hand moved in between. That holds only when the
// look read the pointer at the pump before: after a pause, a menu, the
// editor's pointer or an inactive window the pointer stands wherever it was
// left, and that offset is no motion of the hand: it is dropped and the look
// goes on from the centre.
unsigned g_look_centred_at_pump = 0;
bool g_look_centred = false;

void CentrePointer(int& dx, int& dy) {
    ZAV_GetRelativeMouseState(dx, dy);
    g_look_centred_at_pump = PlayerInputUpdates();
    g_look_centred = ZAV_WIN_STATUS;  // an inactive window leaves the pointer alone
}

void ReadMouse() {
    if (!guimode) {
        const bool centredAtLastPump = g_look_centred && g_look_centred_at_pump + 1 == PlayerInputUpdates();
        int dx = 0, dy = 0;
        CentrePointer(dx, dy);
        xmouse = centredAtLastPump ? static_cast<float>(dx) : 0;
        ymouse = centredAtLastPump ? static_cast<float>(dy) : 0;
    } else {
        ZAV_GetMouseState(g_mouse_x, g_mouse_y);
    }
    g_mouse_speed_x = xmouse;
    g_mouse_speed_y = ymouse;
}

// ---- view ----------------------------------------------------------------------------------------------

void OrbitKey(int action, int key, float& angle, float sign) {
    if (Pressed(action))
        angle += sign * State(action) * g_rt;
    else if (ZAV_GetKeyboardState(key))
        angle += sign * g_rt;
}

void OrbitKeys() {
    if (!ZAV_GetKeyboardState(VK_CONTROL_KEY)) {
        OrbitKey(KEY_ROTATE_LEFT, VK_NUMPAD4, g_rot_x, -1);
        OrbitKey(KEY_ROTATE_RIGHT, VK_NUMPAD6, g_rot_x, 1);
        OrbitKey(KEY_ROTATE_UP, VK_NUMPAD8, g_rot_y, -1);
        OrbitKey(KEY_ROTATE_DOWN, VK_NUMPAD2, g_rot_y, 1);
        if (ZAV_GetKeyboardState(VK_NUMPAD5)) {
            g_rot_y = 0;
            g_rot_x = 180;
        }
    }
    g_rot_x = Wrap360(g_rot_x);
    g_rot_y = std::clamp(g_rot_y, -89.0f, 89.0f);
}

void SimpleFlightValues(float q) {
    const float mx = std::clamp(xmouse, -20.0f, 20.0f);
    float v;
    if (Pressed(KEY_CYCLIC_LEFT))
        v = 10 * State(KEY_CYCLIC_LEFT);
    else if (Pressed(KEY_CYCLIC_RIGHT))
        v = -10 * State(KEY_CYCLIC_RIGHT);
    else
        v = -mx;
    player.sidespeed = std::clamp(player.sidespeed + 0.1f * mousesens * v / player.nosteer * g_rt, -100.0f, 100.0f);
    const float u = Pressed(KEY_CYCLIC_FORWARD) ? 15 * State(KEY_CYCLIC_FORWARD) : -90;
    player.powerangle += 0.5f * mousesens * u * q * player.enginepower / player.nosteer * g_rt;
    player.freepitch += u * mousesens * 0.0016f * (80 - player.freepitch) * player.enginepower / player.nosteer * g_rt;
    player.powerangle = std::clamp(player.powerangle, -30.0f, 100.0f);
}

// A held look key turns at its rate for the frame's time (80 a 1/60 s at
// full press, before the mouse speed), in place of the mouse on its axis.
float LookKeys(float motion, int less, int more) {
    if (Pressed(less))
        motion = -80 * State(less) * g_rt;
    if (Pressed(more))
        motion = 80 * State(more) * g_rt;
    return motion;
}

// The pilot's pitch is kept as -90 (straight up) .. 90 (straight down), as
// the other views keep theirs; a stored 0..360 angle is read in that range.
float PilotPitch(float pitch, float turn) {
    pitch = Wrap360(pitch);
    if (pitch > 180)
        pitch -= 360;
    return std::clamp(pitch + turn, -90.0f, 90.0f);
}

void View(float q) {
    if (!editmode && (PilotAboard() || g_contact_force_mission_failed > 1)) {
        OrbitKeys();
        if (PilotAboard())
            SimpleFlightValues(q);
    } else {
        FootLook();
    }
}

// ---- sounds --------------------------------------------------------------------------------------------

void StartStopVolumes() {
    const bool starting = engineonoffsound == 1, stopping = engineonoffsound == 2;
    if (!starting && !stopping)
        return;
    ZAV_SetVolume(sfx[SFX_HELISTART], starting && !helisoundin ? soundvolume : 0);
    ZAV_SetVolume(sfx[SFX_HELISTARTLOW], starting && helisoundin ? soundvolume : 0);
    ZAV_SetVolume(sfx[SFX_HELISTOP], stopping && !helisoundin ? soundvolume : 0);
    ZAV_SetVolume(sfx[SFX_HELISTOPLOW], stopping && helisoundin ? soundvolume : 0);
}

void RotorLoopVolume() {
    if (!g_helicopter.m_joint)
        return;
    btRigidBody* rotor = Body(g_helicopter.m_physic_add);
    const float w = rotor ? 2 * Length3(ZAV_PhysicBodyGetAngularVelocity(rotor)) * kDegToRad : player.enginepower * 0.55f;
    ZAV_SetVolume(sfx[SFX_HELI], soundvolume * w);
    ZAV_SetVolume(sfx[SFX_HELILOW], soundvolume * w);
}

// Restarts a sound silent, from where `fraction` of it lies.
void RestartSilent(ZAV_Sound& sound, float fraction) {
    ZAV_StopSound(sound);
    ZAV_SetVolume(sound, 0);
    const int source = ZAV_PlaySound(sound);
    if (source >= 0 && fraction > 0)
        ZAV_SetSoundSourceOffset(source, static_cast<int>(fraction * ZAV_GetSoundSourceEndOffset(source)));
}

void EngineSwitch() {
    if (!PilotAboard() || !PressedOnce(KEY_ENGINES_ONOFF, g_update_state.kengine))
        return;
    g_helicopter.m_autohover = false;
    g_perspective_target = PERSPECTIVE_HI;
    g_control_steer_low = false;
    player.searchlight = false;
    ZAV_PlaySound(sfx[SFX_VOICEENGINEOFF]);
    if (!player.enginestart) {
        if (!g_helicopter.m_joint)
            return;
        if (czyfreefly && tutorialtext == 3)
            tutorialtext = 4;
        player.enginestart = true;
        ZAV_PlaySound(sfx[SFX_VOICEENGINEON]);
        if (engineonoffsound != 1) {
            // The start sound picks up where the spin-up stands.
            const float fraction = g_heli_add_rot_accelerate / ROT_ACCELERATE_MAX;
            RestartSilent(sfx[SFX_HELISTART], fraction);
            RestartSilent(sfx[SFX_HELISTARTLOW], fraction);
            engineonoffsound = 1;
        }
    } else {
        if (czyfreefly && tutorialtext == 13)
            tutorialtext = 14;
        player.enginestart = false;
        if (engineonoffsound != 2) {
            RestartSilent(sfx[SFX_HELISTOP], 0);
            RestartSilent(sfx[SFX_HELISTOPLOW], 0);
            engineonoffsound = 2;
        }
    }
}

// ---- the intact vehicle ---------------------------------------------------------------------------------

// Decay of the controls over a frame of the world's time scale rt. The factors
// stop at 0: a large rt would turn 1 - k rt negative and amplify instead.
float Decay(float k, float rt) { return std::max(0.0f, 1 - k * rt); }

// The controls decay with the world, as the flight controls move them: at the
// same pace in its time whatever the frame rate. The engine spools with the
// rotor, by the clock's time scale.
void DampingAndEnginePower(float q) {
    const float rt = WorldTimeScale();
    player.freeroll *= Decay(0.1f, rt);
    player.collective_speed *= Decay(0.1f, rt);
    vehicle[0].roty *= Decay(0.02f, rt);
    player.freepitch *= Decay(0.02f, rt);
    player.sidespeed *= Decay(0.01f, rt);
    player.nosteer *= Decay(0.05f, rt);
    if (player.nosteer < 10 * rt)
        player.nosteer = 1;
    realspeed = vehicle[0].maxspeed / 833333 * player.powerangle * player.enginepower;
    if (!player.enginestart) {
        if (player.enginepower > 0)
            player.enginepower -= 0.001f * g_rt;
        if (player.enginepower <= 0) {
            player.enginepower = 0;
            engineonoffsound = 0;
        }
    } else {
        player.enginepower = std::min(player.enginepower + 0.001f * g_rt, q * 10);
    }
}

void RotorFrame(ZAV_Ms3d_model& model, float& frame, float& last) {
    frame = model.GetTotalFrames() / (ROT_ACCELERATE_MAX / g_heli_add_rot_accelerate);
    if (frame == last)
        return;
    last = frame;
    model.StartAnimation(frame, frame);
    model.UpdateAnimation(1);
    model.UpdateAnimationData();
}

void Rotors() {
    game_update_state& s = g_update_state;
    vehicle[0].rotor1rot += player.enginepower * 50;
    vehicle[0].rotor2rot += player.enginepower * 50;
    const int main = vehicle[0].typ + 1;
    if (main < 0 || main + 1 >= MAXMODEL)
        return;
    RotorFrame(m_model[main], s.anim_frame0, s.anim_frame_last0);
    if (vehicle[0].rot2v)
        RotorFrame(m_model[main + 1], s.anim_frame1, s.anim_frame_last1);
}

// ---- chase camera ------------------------------------------------------------------------------------

// Moves `value` toward `target` by the gap, at most 45, times `rate`.
float Approach(float value, float target, float rate) {
    const float gap = target - value;
    const float move = std::min(std::fabs(gap), 45.0f) * rate * g_rt;
    return std::fabs(gap) <= move ? target : value + std::copysign(move, gap);
}

// An angle brought to within 180 degrees of `reference`.
float Unwrap(float angle, float reference) {
    while (angle - reference > 180)
        angle -= 360;
    while (angle - reference < -180)
        angle += 360;
    return angle;
}

void ChaseCamera() {
    game_update_state& s = g_update_state;
    btRigidBody* hull = HullBody();
    if (!hull)
        return;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    const float vf = ZAV_PhysicBodyGetLinearVelocity(hull) % m.m_right;
    const dVector angles = ZAV_PhysicBodyGetAngleXYZ(hull);
    float hx = angles.m_x + 180, hy = angles.m_y + 180;
    if (!s.m_camera_angles_set) {
        s.m_camera_angles_set = true;
        s.m_camera_target_angle_x = hx;
        s.m_camera_target_angle_y = hy;
    }
    dVector c = m.m_posit;
    c.m_y += vehicle[0].camodl * 0.3f;
    const float d = std::fabs(vf) * 0.01f + vehicle[0].camodl;
    s.m_camera_dist = Approach(s.m_camera_dist, d, 0.01f);

    hx = Unwrap(hx, s.m_camera_target_angle_x);
    s.m_camera_target_angle_x = Wrap360(Approach(s.m_camera_target_angle_x, hx, 0.075f));

    if (!g_control_steer_low && g_perspective < g_perspective_target)
        hy -= (g_perspective_target - g_perspective) * 0.5f;
    else if (g_control_steer_low)
        hy -= (15 - (g_perspective - g_perspective_target)) * 0.5f;
    hy = Unwrap(hy, s.m_camera_target_angle_y);
    s.m_camera_target_angle_y = Wrap360(Approach(s.m_camera_target_angle_y, hy, 0.075f));

    const float heading = s.m_camera_target_angle_x * kDegToRad, pitch = s.m_camera_target_angle_y * kDegToRad;
    dVector eye(c.m_x + std::sin(heading) * s.m_camera_dist, c.m_y + std::sin(pitch) * s.m_camera_dist,
                c.m_z + std::cos(heading) * s.m_camera_dist, 1);
    // The camera stops short of whatever stands between it and the hull.
    dVector hit;
    if (ZAV_PhysicSphereTest(m_dynamicsWorld, m.m_posit, eye, 0.5f, 0x404, hull, hit))
        eye = hit;
    cam.x = eye.m_x, cam.y = eye.m_y, cam.z = eye.m_z;
    cam.rotx = 180 - ZAV_LookAtX(eye.m_x, eye.m_z, m.m_posit.m_x, m.m_posit.m_z);
    cam.roty = ZAV_LookAtY(m.m_posit.m_x, m.m_posit.m_y, m.m_posit.m_z, eye.m_x, eye.m_y, eye.m_z);
    cam.rotz = player.freeroll * 0.6f;
}

}  // namespace

void RestartMouseLook() {
    int dx = 0, dy = 0;
    CentrePointer(dx, dy);
}

// The pilot's own eyes on foot, or the editor's. The mouse's motion is what
// moved during the whole frame, so it turns the view as it came at any frame
// rate; the look keys turn by their rate times the frame's time.
void FootLook() {
    mouse_motion m = LookMotion();
    m.x = LookKeys(m.x, KEY_ROTATE_LEFT, KEY_ROTATE_RIGHT);
    m.y = LookKeys(m.y, KEY_ROTATE_UP, KEY_ROTATE_DOWN);
    const float turn_x = mousespeed * m.x, turn_y = mousespeed * m.y;
    cam.rotx = Wrap360(cam.rotx + turn_x);
    cam.roty = Wrap360(cam.roty + turn_y);
    if (czyfreefly && tutorialtext == 0) {
        remmouseangle += std::fabs(turn_x + turn_y);
        if (remmouseangle > 100)
            tutorialtext = 1;
    }
    g_rot_x = cam.rotx;
    if (editmode)
        g_rot_y = cam.roty;
    else
        g_rot_y = PilotPitch(g_rot_y, turn_y);
}

void UpdateGame() {
    FieldOfView();
    if (!editmode)
        Hotkeys();
    else
        EditModeKeys();
    if (g_pause)
        return;

    const bool heli = HelicopterFlown();
    if (heli)
        RotorSpin();
    ShipUpdate();
    if (heli && g_helicopter.m_physic)  // before a level is built there is no hull
        HelicopterUpdate(player.enginestart, g_heli_add_rot_accelerate * 50);
    PlayerUpdate(-g_rot_x);
    flight_mission::PeopleStep();
    UpdatePhysic(1 / granica_fps);
    RopeUpdate();

    Positions();
    const float q = vehicle[0].maxtorque / vehicle[0].mass * 0.22f;
    ReadMouse();
    View(q);

    StartStopVolumes();
    HelicopterSetSleepMode(false);
    RotorLoopVolume();
    if (vehicle[0].exist)
        EngineSwitch();
    vehicle[0].gtl = GetLandHeight(vehicle[0].x, vehicle[0].z);
    if (vehicle[0].exist) {
        if (PilotAboard() && g_heli_physic_mode && heli && !editmode)
            HelicopterControls();
        DampingAndEnginePower(q);
        Rotors();
    }
    UpdateCrashAndDownwash();

    if (!editmode && PilotAboard() && !cinematicmode) {
        if (heli)
            ChaseCamera();
        else
            GetCameraData();
    }
}
