// The in-play frame: measured, simulated, drawn, swapped. Each step is a
// function of its own so that it can be timed and read on its own.
#include <GL/glew.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "editor/editor.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/joint_lights.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "hud/hud.h"
#include "hud/instruments.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/guidance.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/fade.h"
#include "shell/font.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"
#include "world/buildings.h"
#include "world/compass.h"
#include "world/particles.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {
bool g_end_key_latched = false;  // End is held: it toggled the pause once already
}  // namespace

void UpdatePauseKey(bool endKeyDown) {
    if (!endKeyDown) {
        g_end_key_latched = false;
        return;
    }
    if (g_end_key_latched)
        return;
    g_end_key_latched = true;
    g_pause = !g_pause;
    if (g_pause)
        g_time_pause_start = g_time_real;
    else
        g_time_pause += g_time_real - g_time_pause_start;
}

void UpdateFrameRateGraph() {
    // A third of a second at any frame rate.
    ilebadanwykres += g_rt;
    if (ilebadanwykres <= 20)
        return;
    ilebadanwykres = 0;
    std::copy(wykres_fps + 1, wykres_fps + 30, wykres_fps);
    wykres_fps[29] = granica_fps;
}

bool WorldRefreshDue(bool forced) {
    const int cellX = static_cast<int>(cam.x / 25), cellZ = static_cast<int>(cam.z / 25);
    const float turn = cam.rotx + cam.roty + cam.rotz;
    const bool due = forced || cellX != ramx || cellZ != ramz || turn < ramr - 10 || turn > ramr + 10;
    ramx = cellX;
    ramz = cellZ;
    if (due)
        ramr = turn;
    return due;
}

void UpdateTimeOfDay() {
    const double p = possx;
    const float weather = 1 - 0.1f * skyboxchange;
    const double d = p > 181.35681 ? p - 181.01682 : 180.6168 - p;
    const float e = static_cast<float>(d * d * d * d * d);
    col_r = (1 + 0.175f * e) * weather;
    col_g = (1 + 0.1f * e) * weather;
    col_b = (0.9f + 0.0084f * e) * weather;
    ef_con = std::max(0.8f - 0.04f * e, 0.0f);
    mnoznik = std::clamp(0.8f - ef_con, 0.0f, 0.78f);
    // The angle runs backwards as the day advances, so x takes the cosine's
    // opposite: the sun and the moon climb in the east (+x) and sink in the
    // west, and stand south (+z) of the map at their highest.
    const double sun = p + M_PI;
    lp[0] = static_cast<float>(-std::cos(sun) * 80000);
    lp[1] = static_cast<float>(std::sin(sun) * 80000 + 28000);
    lp[2] = static_cast<float>(std::sin(sun) * 27174);
    posmx = p + 3;
    const double moon = posmx + M_PI;
    mp[0] = static_cast<float>(-std::cos(moon) * 72000);
    mp[1] = static_cast<float>(std::sin(moon) * 72000 + 28000);
    mp[2] = static_cast<float>(std::sin(moon) * 24960);
    shadowalpha = std::clamp(static_cast<float>(std::fabs(180.5 - p) * 0.6), 0.3f, 1.0f);
}

float TimeOfDayHours() {
    const float hours = static_cast<float>((184.5 - possx) * 24 / 6.2831);
    return hours > 24 ? hours - 24 : hours;
}

int ClockSecond() {
    const float hours = TimeOfDayHours();
    const float minutes = (hours - static_cast<int>(hours)) * 60;
    return static_cast<int>((minutes - static_cast<int>(minutes)) * 60);
}

void AdvanceTimeOfDay() {
    // About a clock second for each second the world moves. Stepped by the
    // frame's own time scale, the day ran with the wall clock while the world
    // below ten frames a second moved a fraction of it: the sun, the clock and
    // the flight seconds counted from it ran ahead of the mission's clock.
    possx -= 1.2e-6 * WorldTimeScale();
}

void CountFlightStatistics(int second, float x, float z) {
    if (second != timerlotu)
        ++stats.time;
    timerlotu = second;
    // The straight ground distance: a diagonal counts in full.
    const float dx = xlotu - x, dz = zlotu - z;
    stats.distance += std::sqrt(dx * dx + dz * dz);
    xlotu = x;
    zlotu = z;
}

void CountDown(float& timer) { timer = std::max(timer - g_rt, 0.0f); }

namespace {

// Where the part's hint applies, in x and z; false when its target object is
// unusable.
bool HintTarget(const game_missions_part_t& part, float& x, float& z) {
    x = z = 0;
    if (part.m_search_point) {
        x = part.m_search_point_pos[0];
        z = part.m_search_point_pos[1];
        return true;
    }
    const int targets = std::clamp(part.m_target_max, 0, MULTITARGET_MAX);
    if (part.m_type != 3) {
        if (targets > 0) {
            x = part.m_target[targets - 1].m_point[0];
            z = part.m_target[targets - 1].m_point[2];
        }
        return true;
    }
    for (int i = targets - 1; i >= 0; --i) {
        const int index = part.m_target[i].m_index;
        if (index < 0 || index >= BUILDINGS_MAX)
            continue;
        if (!g_physic_building[index].m_physic)
            return false;
        const dMatrix body = ZAV_PhysicBodyGetMatrix(g_physic_building[index].m_physic->m_body);
        x = body.m_posit.m_x;
        z = body.m_posit.m_z;
        return true;
    }
    return true;
}

int HintForPart(const game_missions_part_t& part) {
    const int hint = part.m_type - 1;
    const game_missions_part_target_t& first = part.m_target[0];
    if (first.m_actor && first.m_actor_max > 0 && hint == 1 && first.m_actor[0].m_rescue_type == 1)
        return -1;
    if (hint == 11)
        return -1;
    if (hint == 4 || hint == 5 || hint == 9)
        return hint;
    if (part.m_search_point && part.m_type != 10)
        return 13;
    return hint >= 0 && hint < MAXTEXTS ? hint : -1;
}

}  // namespace

void ShowMissionHint(float x, float z) {
    static int shownRow = -1, shownPart = -1;
    const int part = g_mission_in_progress ? g_mission.m_part_num : -1;
    if (shownRow >= 0 && part != shownPart) {
        ForgetConsoleText(text[shownRow].ingame);
        shownRow = -1;
    }
    const int row = MissionHintRow(x, z);
    if (row < 0)
        return;
    AddTextToConsole(text[row].ingame);
    shownRow = row;
    shownPart = part;
}

int MissionHintRow(float x, float z) {
    if (!g_mission_in_progress || !g_mission.m_part || g_mission.m_part_num < 0 ||
        g_mission.m_part_num >= g_mission.m_part_max)
        return -1;
    const game_missions_part_t& part = g_mission.m_part[g_mission.m_part_num];
    float targetX = 0, targetZ = 0;
    if (!HintTarget(part, targetX, targetZ) || !PointCollisionRadius2d(x, z, targetX, targetZ, 100))
        return -1;
    return HintForPart(part);
}


// ---- the heads-up texts and warnings, apart from drawing -------------------------------

namespace {

// A binding's name; an unbound action prints empty.
const char* BindingName(int action) {
    const char* name = PlayerInputGetInputName(action);
    return name ? name : "";
}

// The key help's small print shows a lone grave accent as a speck: the key
// is named by where it lies as well.
const char* ReadableBindingName(int action) {
    const char* name = BindingName(action);
    return strcmp(name, "`") == 0 ? "` (left of 1)" : name;
}

}  // namespace

std::string KeyHelpLine(int action) {
    if (action < 0 || action >= MAXTEXTS)
        return "";
    char line[sizeof(text[0].keyname) + 128];
    snprintf(line, sizeof(line), "%s - %s", text[action].keyname, ReadableBindingName(action));
    return line;
}

bool FreeFlightCrashed() {
    if (!czyfreefly || RotorAttached())
        return false;
    return !g_heli_dlc.airplane1.enable || g_plane_object.m_crash;
}

bool EscReturnsToTheHangar() { return FreeFlightCrashed() || (g_mission_in_progress && g_mission_failed); }

void ComposeCrashHint(char* out, size_t size) {
    if (!out || size == 0)
        return;
    snprintf(out, size, "%s[%s] %s%s[%s] %s", text[36].menu, BindingName(KEY_MISSION_RESET), text[35].menu,
             text[66].menu, "ESCAPE", text[67].menu);
}

unsigned CockpitWarnings(float pitch, float roll, float speedSum, float height) {
    unsigned warnings = 0;
    if (pitch > 35 || pitch < -35 || roll > 35 || roll < -35)
        warnings |= WARN_ANGLE;
    if (speedSum > 30 && height < 30)
        warnings |= WARN_PULL_UP;
    return warnings;
}

float EngineSoundPitch(float drive) {
    if (drive < 0)
        return ZAV_ConversionBackward(-50, 0, drive) * 0.25f + 0.75f;
    if (drive > 0)
        return ZAV_ConversionBackward(0, 50, drive) * 0.185f + 1;
    return 1;
}

float AmbientSoundVolume(float heightOverGround) {
    return std::clamp((500 - heightOverGround) * 0.01f, 0.0f, 1 - mnoznik) * soundvolume;
}

namespace {

const int kEndKey = 35;

// FlownBody, but while the chosen airplane has no body yet the hull stands in
// for it (where the camera and the instruments see no body): the flight
// statistics, the clock's heading and the cockpit warnings read the hull then.
btRigidBody* FlownBodyOrHull() {
    if (g_heli_dlc.airplane1.enable && !g_plane_object.m_physic)
        return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr;
    return FlownBody();
}

// Steps 1 to 3: the frame's times, the pause key and the time scale.
void MeasureFrame() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    if (!g_pause) {
        g_time_pause = PauseAfterFrame(g_time_real, g_timer, g_time_pause);
        g_timer = g_time_real - g_time_pause;
    }
    UpdatePauseKey(ZAV_GetKeyboardState(kEndKey));
    UpdateTimeScale(fps);
    UpdateFrameRateGraph();
}

// Step 4: the camera and in-game keys, not read in the cinematic. True when
// the camera mode changed, which forces a world refresh.
bool ReadGameKeys() {
    if (cinematicmode)
        return false;
    const bool cameraChanged = CheckInputCameras();
    CheckInput();
    return cameraChanged;
}

// Step 7: the cascaded shadow map from the sun, when framebuffers allow it.
void PrepareShadowMap() {
    g_shadow_power = 0;
    if (!g_useFBO)
        return;
    glLoadIdentity();
    SetCamera();
    // No clear of the bound framebuffer here: it is the window's, and the
    // frame's presenting replaces every pixel of it, with no depth test.
    if (!g_pcf_shadow)
        return;
    g_shadow_power = 0.4f;
    ZAV_CascadedShadow& shadow = zav_cascaded_shadow;
    shadow.m_ratio = static_cast<float>(rozmx) / static_cast<float>(rozmy);
    shadow.m_perspective = g_perspective;
    shadow.m_force_max_z = 150;
    const float height = std::fabs(cam.y - GetLandHeight(cam.x, cam.z)) * 1.25f;
    shadow.m_far = g_cascaded_shadow_far + height;
    shadow.m_step = g_cascaded_shadow_step - 0.0015f * height;
    shadow.m_near = g_cascaded_shadow_near;
    shadow.m_size = g_cascaded_shadow_size;
    shadow.m_split = g_cascaded_shadow_split;
    const dVector light(ZAV_LookAtX(cam.x, cam.z, lp[0], lp[2]), ZAV_LookAtY(cam.x, cam.y, cam.z, lp[0], lp[1], lp[2]),
                        20, 0);
    ZAV_CascadedShadowGenerateShadowMap(light, g_camera_matrix);
}

// Steps 9 to 11: the world around the camera.
void RefreshWorldAroundTheCamera(bool forced) {
    updatetime2 += g_rt * 0.0166667f;
    updatetime3 += g_rt * 0.0166667f;
    if (WorldRefreshDue(forced)) {
        UpdateVegTerrain2();
        if (GFXDETAILS >= 1)
            UpdateGrass();
        UpdateTreesVBO();
    }
    if (updatetime2 > 0.2f) {
        UpdateTrees();
        UpdateBuildings();
        updatetime2 -= 0.2f;
    }
    if (updatetime3 > 0.2f) {
        if (!g_pause)
            UpdateCloudsRange();
        if (raindensity > 0)
            UpdateRainRange();
        updatetime3 -= 0.2f;
    }
}

// Step 12.
void StepWeather() {
    if (!g_pause) {
        CountRainGlass();
        UpdateBirds();
        CountRain();
    }
    UpdateClouds();
    if (raindensity > 0)
        UpdateRain();
}

// Step 13: the camera, its frustum and clip plane for the passes.
void PlaceCamera() {
    glLoadIdentity();
    SetCamera();
    g_Frustum.UpdateFrustum();
    SetCameraClipPlane();
}

void UseMiniFont() { UseFont(font_mini, 2); }
void UseScriptFont() { UseFont(font_script, 1); }

// Step 17: the running mission's hint near its target goes to the console.
void AddMissionHint() {
    if (!g_helicopter.m_physic)
        return;
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
    ShowMissionHint(hull.m_posit.m_x, hull.m_posit.m_z);
}

// While the player flies: not paused, not in the cinematic, the rotor on or
// the airplane flown.
bool InstrumentsShown() { return !g_pause && !cinematicmode && (RotorAttached() || g_heli_dlc.airplane1.enable); }

// Step 19's update: the flight statistics and the day's advance.
void AdvanceFlightClock() {
    if (!InstrumentsShown())
        return;
    if (!editmode && !PilotOnFoot()) {
        if (btRigidBody* body = FlownBodyOrHull()) {
            const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
            CountFlightStatistics(ClockSecond(), m.m_posit.m_x, m.m_posit.m_z);
        }
    }
    AdvanceTimeOfDay();
}

// Step 19: clock, instruments and the minimap.
void DrawInstruments() {
    if (!InstrumentsShown())
        return;
    const float hours = TimeOfDayHours();
    const int hh = static_cast<int>(hours);
    const float minutes = (hours - hh) * 60;
    const int mm = static_cast<int>(minutes);
    const int ss = ClockSecond();
    // The strip reads where the nose points, or where the pilot looks on foot.
    float heading = 0;
    if (PilotOnFoot() && g_physic_player)
        heading = ZAV_PhysicBodyGetAngleXYZ(g_physic_player->m_body).m_x + compass::kPilotViewTurn;
    else if (btRigidBody* body = FlownBodyOrHull()) {
        const bool airplane = g_plane_object.m_physic && body == g_plane_object.m_physic->m_body;
        heading = ZAV_PhysicBodyGetAngleXYZ(body).m_x + (airplane ? compass::kAirplaneNoseTurn : 0);
    }
    DrawTimMeter(heading, hh, mm, ss);
    if (!editmode && !PilotOnFoot())
        DrawCockpitCircles(g_camera_mode != 0, hh, mm, ss);
    if (!PilotOnFoot())
        RenderMap();
}

// The opening shot ended this frame: its last picture is what play fades in from.
bool g_cinematic_ended = false;

// Step 21: the level's opening shot, until any input or its time runs out.
void UpdateStartCinematic() {
    g_cinematic_ended = false;
    if (!cinematicmode)
        return;
    cinematictime -= 1.8f * g_rt;
    if (cinematictime < 1300 && !lektorsound) {
        ZAV_PlaySound(sfx[SFX_LEKTOR]);
        lektorsound = true;
    }
    SetCinematicCam();
    if (!PlayerInputGetAnyInput() && !(cinematictime < 0))
        return;
    g_cinematic_ended = true;
    GameFadeFromPicture(mblur);
    cinematictime = 0;
    cinematicmode = false;
    cam.x = mapstartgx;
    cam.z = mapstartgz;
    cam.rotx = mapstartgr;
    but_esc = true;  // the Esc that ended the shot does not also open the menu
}

// Step 21's drawing: the shot's caption; on its last frame the picture play
// fades in from.
void DrawStartCinematic() {
    if (!cinematicmode && !g_cinematic_ended)
        return;
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    UseMiniFont();
    glPrint2d(static_cast<int>(0.025f * scwidth), static_cast<int>(0.05f * scheight), text[33].menu, 0, 0.4f);
    UseScriptFont();
    if (!g_cinematic_ended)
        return;
    glBindTexture(GL_TEXTURE_2D, mblur);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
}

// Step 23.
void DrawShadowMapTiles() {
    if (editmode && g_pcf_shadow && g_cascaded_shadow_debug)
        ZAV_CascadedShadowDebugShadowMap(scheight / 4);
}

// Step 25: in free flight after the rotor is lost, how to start again.
void ShowCrashHint() {
    if (g_pause || !FreeFlightCrashed())
        return;
    char hint[4 * sizeof(text[0].menu) + 256];
    ComposeCrashHint(hint, sizeof(hint));
    PostDialogLabel(hint, 150);
    dialog.time = 300;
}

// The flown body's speed along its own forward and side axes, summed.
float FlownSpeedSum(btRigidBody* body) {
    const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(body);
    const float forward = v.m_x * m.m_front.m_x + v.m_y * m.m_front.m_y + v.m_z * m.m_front.m_z;
    const float side = v.m_x * m.m_right.m_x + v.m_y * m.m_right.m_y + v.m_z * m.m_right.m_z;
    return forward + side;
}

// Step 26: too steep, or too fast too low; one warning per 300 time units.
void SoundCockpitWarnings() {
    if (RotorAttached() && player.enginestart && nextwarnsound <= 0 && g_helicopter.m_physic) {
        btRigidBody* body = FlownBodyOrHull();
        const dVector angles = ZAV_PhysicBodyGetAngleXYZ(g_helicopter.m_physic->m_body);
        const unsigned warnings =
            CockpitWarnings(angles.m_y, angles.m_z, FlownSpeedSum(body), vehicle[0].y - vehicle[0].gtl);
        if (warnings & WARN_ANGLE) {
            nextwarnsound = 300;
            ZAV_PlaySound(sfx[SFX_WARNANGLE]);
        }
        if (warnings & WARN_PULL_UP) {
            nextwarnsound = 300;
            ZAV_PlaySound(sfx[SFX_WARNPULLUP]);
        }
    }
    CountDown(nextwarnsound);
}

// The frame into a window without multisampling by a blit: the very pixels a
// full-screen textured quad would give, without shading every one of them.
bool BlitFrameToWindow() {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (!glBlitFramebufferEXT || sampleBuffers != 0)
        return false;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, sFBO);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glBlitFramebufferEXT(0, 0, scwidth, scheight, 0, 0, scwidth, scheight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return true;
}

// Step 29: the fade over the frame, then the frame into the window.
void PresentFrame() {
    RenderFade();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, scwidth, scheight);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    if (BlitFrameToWindow())
        return;
    // The screen quad faces the other way from the world's faces: with the
    // scene's front-face culling still on, the frame would never reach the
    // window.
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, static_cast<float>(scwidth), 0,
              static_cast<float>(scheight));
    if (culled)
        glEnable(GL_CULL_FACE);
}

// Step 30: the sounds' volumes and places, and the listener at the camera.
void UpdateFrameSounds() {
    ZAV_SetVolume(sfx[SFX_RAIN], atmtype != 0 ? 0 : raindensity * soundvolume);
    const float ground = GetLandHeight(cam.x, cam.z);
    ZAV_SetVolume(sfx[SFX_AMBIENT], AmbientSoundVolume(cam.y - ground));
    const float vehiclePlace[3] = {vehicle[0].x, vehicle[0].y, vehicle[0].z};
    if (RotorAttached()) {
        for (int slot : {SFX_HELI, SFX_HELILOW, SFX_HELISTART, SFX_HELISTARTLOW, SFX_HELISTOP, SFX_HELISTOPLOW})
            ZAV_UpdateSound(sfx[slot], vehiclePlace);
        const float drive = player.collective * g_real_engine_power - 50 + g_heli_add_rot_accelerate * 50 / 20;
        const float pitch = EngineSoundPitch(drive);
        ZAV_SetPitch(sfx[SFX_HELI], pitch);
        ZAV_SetPitch(sfx[SFX_HELILOW], pitch);
    } else {
        ZAV_UpdateSound(sfx[SFX_FIRES], vehiclePlace);
    }
    const float ambient[3] = {cam.x, ground, cam.z};
    const float waves[3] = {cam.x, std::max(ground, 0.0f), cam.z};
    const float camera[3] = {cam.x, cam.y, cam.z};
    ZAV_UpdateSound(sfx[SFX_AMBIENT], ambient);
    ZAV_UpdateSound(sfx[SFX_WAVES], waves);
    ZAV_UpdateSound(sfx[SFX_RAIN], camera);
    ZAV_UpdateListener(camera);
}

// The 2D layer's matrices for whatever draws after the frame.
void RestoreFlatLayer() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
}

// Dust blown about near the ground when it is dry.
void AddDust() {
    if (!(raindensity < 0.1f))
        return;
    const int count = std::max(1, static_cast<int>(2 * g_rt));
    for (int i = 0; i < count; ++i) {
        const float x = cam.x + static_cast<float>(rand() % 1000) * 0.1f - 50;
        const float z = cam.z + static_cast<float>(rand() % 1000) * 0.1f - 50;
        AddFlare(6, x, GetLandHeight(x, z), z, 1, static_cast<float>(30 + rand() % 30) * 3.5f, 0, 0, 0.05f, 1, 1);
    }
}

// What the scene's drawing used to advance, in the order the main scene pass
// met it: the edit-mode keys, the bucket's water, the fire's spread and the
// particles, the blinking lights, the rope's connect zone, the falling
// particles' step, the picked body, the markers and landing ring, the dust.
void UpdateSceneState() {
    if (editmode)
        ReadEditModeKeys(editor.stawianie);
    if (!g_pause) {
        UpdateParticleWater();
        UpdateFire();
        UpdateFlares();
        UpdateWaterFire();
        JointFlareUpdate();
    }
    RopeConnectZoneUpdate();
    if (!g_pause)
        UpdateMathFlares();
    UpdatePickedBody();
    if (!cinematicmode)
        UpdateCheckpoint();
    UpdateGuidance();
    AddDust();
}

bool g_camera_changed = false;  // this frame's keys changed the camera mode

void TimeAndInput() {
    MeasureFrame();
    g_camera_changed = ReadGameKeys();
    PlayerInputUpdate();
    EndIfQuitRequested();
    ClearPostedDialogLabels();
}

void CameraAndWorld() {
    UpdateCamera();
    if (!g_pause)
        UpdateModels();
    RefreshWorldAroundTheCamera(g_camera_changed);
    StepWeather();
    PlaceCamera();
    UpdateTimeOfDay();
    // The wind drifts at the mission's strength, or a calm 1.
    ZAV_CalculateWind((g_mission.m_wind_speed > -1 ? g_mission.m_wind_speed : 1) * 0.8f);
}

void MissionAndHints() {
    AddMissionHint();
    DecayConsole();
    AdvanceFlightClock();
    if (!czyfreefly)
        UpdateMission();
    UpdateStartCinematic();
    UpdateFreeFlightTutorial();
    ShowCrashHint();
}

void SoundsAndClocks() {
    SoundCockpitWarnings();
    CountDown(dialog.time);
    UpdateFrameSounds();
    windparam += 0.5f * g_rt * (g_pause ? 0 : 1);
    mainrotate = std::fmod(mainrotate + 2 * g_rt, 360.0f);
    CountDown(nextconsoletext);
}

// Everything the frame changes, drawn or not: time, keys and input, the
// gameplay (flight, pilot, people, physics, rope), the camera, the world
// around it, the weather, the time of day, what the scene's drawing used to
// advance, the mission, the opening shot, the tutorial, the warnings and the
// sounds.
void UpdatePlayFrame() {
    RunFramePart("time and input", TimeAndInput);
    RunFramePart("gameplay", UpdateGame);
    RunFramePart("camera and world", CameraAndWorld);
    RunFramePart("scene state", UpdateSceneState);
    RunFramePart("mission and hints", MissionAndHints);
    RunFramePart("sounds and clocks", SoundsAndClocks);
}

// The frame's picture from the state the update left, in the frame's order:
// the shadow map, the passes, the heads-up layer, the fade, the window.
void DrawHeadsUpLayer() {
    RenderMissionProgressTime();
    RenderMissionTimeLeft();
    DrawConsole();
    DrawKeyHelp();
    DrawInstruments();
    // Over the instruments: a place below the helicopter is framed at the screen's foot.
    DrawGuidance();
    if (!GameFadeShowsLoadingPicture())
        DrawPostedDialogLabels();
    DrawStartCinematic();
    CheckBforBigtexture();
    DrawShadowMapTiles();
    if (showstats)
        DrawDeveloperOverlay();
}

void DrawPlayFrame() {
    RunFramePart("shadow map", PrepareShadowMap);
    glLoadIdentity();
    PlaceCamera();
    glLightfv(GL_LIGHT0, GL_POSITION, lp);
    RenderFramePasses();
    RunFramePart("heads-up layer", DrawHeadsUpLayer);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    RunFramePart("fade and present", PresentFrame);
    CheckPassGLErrors("heads-up layer");
    RestoreFlatLayer();
    ZAV_SwapBuffers();
}

// The base zone asks for the menu during the update; it opens only once the
// frame is over, never halfway through it.
void OpenMenuAskedForByTheBase() {
    if (!g_base_zone_menu_pending)
        return;
    g_base_zone_menu_pending = false;
    ShowMenu(false);
    RestartMouseLook();
}

}  // namespace

void RunPlayFrame() {
    UpdatePlayFrame();
    if (FrameDrawn())
        DrawPlayFrame();
    else
        Sys_EndFrameUndrawn();
    OpenMenuAskedForByTheBase();
}

namespace {

// One frame in `g_frames_per_drawing` is drawn (1: every frame).
int g_frames_per_drawing = 1;
int g_frames_since_drawn = 0;
bool g_draw_next_frame = false;

}  // namespace

void SetFramesPerDrawing(int frames) {
    g_frames_per_drawing = std::max(frames, 1);
    g_frames_since_drawn = 0;
    g_draw_next_frame = false;
}

// The one place that decides whether a frame is drawn.
bool FrameDrawn() {
    const bool asked = g_draw_next_frame;
    g_draw_next_frame = false;
    if (++g_frames_since_drawn < g_frames_per_drawing && !asked)
        return false;
    g_frames_since_drawn = 0;
    return true;
}

void DrawNextFrame() { g_draw_next_frame = true; }
