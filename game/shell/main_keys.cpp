// The in-game keys: the camera and HUD actions, the developer switches, the
// editor camera and building placement, Esc's pause menu and the key help.
// Every key acts once per press through its latch, except the held keys,
// which act every frame scaled by g_rt.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "hud/instruments.h"
#include "math/dVector.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "world/buildings.h"
#include "world/terrain.h"

bool guimode = false;
bool keyhelp = false, f12 = false;
bool ble4 = false, ble5 = false, ble6 = false, ble7 = false, ble8 = false, ble9 = false;
bool ssao_blur = true;
dVector g_editor_rot(0, 0, 0, 0);
int (*g_pause_menu)(bool gamewas) = ShowMenu;

namespace {

// Latches of the keys nobody else reads.
struct KeyLatches {
    bool rear, orbit, inside, hud;  // the camera and HUD actions
    bool altS, altD, altB, f12;     // Alt+S, Alt+D, Alt+B, F12
};
KeyLatches latch{};

const int kLastBuildingModel = MAXBUILDMODEL - 1;  // 299
const int kLastCell = 499;
const float kCell = 25;

bool Down(int code) { return ZAV_GetKeyboardState(code); }

// True on the frame a key goes down; the latch holds while it stays down.
bool Pressed(int code, bool& held) { return PressEdge(Down(code), held); }

bool ActionDown(int action) { return g_player_input && g_player_input->GetState(action) > 0; }

float Radians(float degrees) { return degrees * static_cast<float>(M_PI) / 180; }

// ---- camera and HUD actions ---------------------------------------------------------

bool AirplaneFlown() { return g_heli_dlc.airplane1.enable; }

void PlayEngineSound(int slot) {
    const float at[3] = {vehicle[0].x, vehicle[0].y, vehicle[0].z};
    ZAV_PlaySound(sfx[slot], at);
}

// The engine as heard from outside, or muffled from the cockpit.
void HearEngineFromOutside() {
    if (!helisoundin)
        return;
    ZAV_StopSound(sfx[SFX_HELILOW]);
    PlayEngineSound(SFX_HELI);
    helisoundin = false;
}

void HearEngineFromInside() {
    if (helisoundin)
        return;
    ZAV_StopSound(sfx[SFX_HELI]);
    PlayEngineSound(SFX_HELILOW);
    helisoundin = true;
}

void RearCamera() {
    if (AirplaneFlown())
        StepPlaneCameraView(-1);
    else
        g_camera_mode = 0;
    HearEngineFromOutside();
}

void FreeCamera() {
    if (AirplaneFlown()) {
        StepPlaneCameraView(+1);
    } else {
        g_camera_mode = 1;
        g_rot_x = cam.rotx + 90;
        g_rot_y = cam.roty - 45;
    }
    HearEngineFromOutside();
}

void InsideCamera() {
    if (g_camera_mode != 2)
        AddTextToConsole(text[14].ingame);
    if (!AirplaneFlown())
        g_camera_mode = 2;
    HearEngineFromInside();
}

// ---- developer switches ----------------------------------------------------------------

void TimeOfDayKeys() {
    if (Down(ZAVK_o)) {
        possx -= 0.01 * g_rt;
        if (possx < 177.3)
            possx += 6.2831;
    }
    if (Down(ZAVK_p)) {
        possx += 0.01 * g_rt;
        if (possx > 184.5)
            possx -= 6.2831;
    }
}

void AmbientOcclusionKeys() {
    const bool alt = Down(ZAVK_LALT);
    if (PressEdge(alt && Down(ZAVK_s), latch.altS))
        ssao_enabled = !ssao_enabled;
    if (PressEdge(alt && Down(ZAVK_d), latch.altD))
        ssao_debug = !ssao_debug;
    if (PressEdge(alt && Down(ZAVK_b), latch.altB))
        ssao_blur = !ssao_blur;
}

void EditorWindowKey() {
    if (!Pressed(ZAVK_F12, latch.f12))
        return;
    guimode = !guimode;
    ZAV_GUISetVisible(guimode);
    ZAV_DisplayMouse(guimode);
    if (!guimode)
        return;
    xmouse = ymouse = 0;
    ReBuildProgram();
    ReBuildProgramPoint();
    ReBuildAnimData();
}

void PutCamera(float x, float y, float z) {
    cam.x = cam.cenx = x;
    cam.y = cam.ceny = y;
    cam.z = cam.cenz = z;
}

// Just behind the pilot's seat of the flown helicopter.
void CameraToHelicopter() {
    const vehicles& v = vehicle[0];
    const float p = Radians(-v.roty), q = Radians(v.rotx);
    PutCamera(v.x - 0.7f * std::sin(q) * std::cos(p), v.y - 0.7f * std::sin(p) + 0.4f,
              v.z - 0.7f * std::cos(q) * std::cos(p));
}

// F11: edit mode goes back to where the editor camera was left; anything
// else keeps the camera where it is for the next time and goes to the helicopter.
void EditModeKey() {
    if (!Pressed(ZAVK_F11, f12))
        return;
    editmode = !editmode;
    if (editmode && g_editor_copy) {
        PutCamera(g_editor_pos.m_x, g_editor_pos.m_y, g_editor_pos.m_z);
        cam.rotx = g_editor_rot.m_x;
        cam.roty = g_editor_rot.m_y;
    } else {
        g_editor_pos = dVector(cam.x, cam.y, cam.z, 1);
        g_editor_rot = dVector(cam.rotx, cam.roty, 0, 0);
        g_editor_copy = true;
        CameraToHelicopter();
    }
    editor.stawianie = false;
}

// Numpad 7 and 4 change ble1, which shapes the terrain; the other four only count.
bool TuningKeys() {
    bool terrain = false;
    if (Pressed(ZAVK_KP7, ble4)) {
        ++ble1;
        terrain = true;
    }
    if (Pressed(ZAVK_KP4, ble5)) {
        --ble1;
        terrain = true;
    }
    if (Pressed(ZAVK_KP8, ble6))
        ++ble2;
    if (Pressed(ZAVK_KP5, ble7))
        --ble2;
    if (Pressed(ZAVK_KP9, ble8))
        ++ble3;
    if (Pressed(ZAVK_KP6, ble9))
        --ble3;
    return terrain;
}

void WeatherKeys() {
    const float rt = g_rt;
    if (Down(ZAVK_u))
        skyboxchange = std::fmax(skyboxchange - 0.007f * rt, 0.0f);
    if (Down(ZAVK_i))
        skyboxchange = std::fmin(skyboxchange + 0.007f * rt, 1.0f);
    if (Down(ZAVK_l))
        raindensity = std::fmin(raindensity + 0.01f * rt, 1.0f);
    if (Down(ZAVK_k))
        raindensity = std::fmax(raindensity - 0.01f * rt, 0.0f);
}

void DeveloperKeys(InGameKeyRequests& asked) {
    AmbientOcclusionKeys();
    EditorWindowKey();
    EditModeKey();
    asked.rebuildTerrain = TuningKeys();
    WeatherKeys();
    if (Pressed(ZAVK_HOME, but_home))
        showstats = !showstats;
    asked.walkerDebug = g_walker_debug;
}

// ---- edit mode: the free camera and building placement ----------------------------------

void FreeCameraKeys() {
    const float speed = Down(ZAVK_RSHIFT) ? 0.2f : Down(ZAVK_RCTRL) ? 10 : 100;
    const float d = speed * g_rt;
    const float heading = Radians(-cam.rotx), pitch = Radians(cam.roty);
    const float ahead[3] = {std::sin(heading) * std::cos(pitch), std::sin(pitch), std::cos(heading) * std::cos(pitch)};
    if (Down(ZAVK_UP)) {
        cam.x -= d * ahead[0];
        cam.y -= d * ahead[1];
        cam.z -= d * ahead[2];
    }
    if (Down(ZAVK_DOWN)) {
        cam.x += d * ahead[0];
        cam.y += d * ahead[1];
        cam.z += d * ahead[2];
    }
    if (Down(ZAVK_LEFT)) {
        const float side = Radians(90 - cam.rotx);
        cam.x -= d * std::sin(side);
        cam.z -= d * std::cos(side);
    }
    if (Down(ZAVK_RIGHT)) {
        const float side = Radians(-cam.rotx - 90);
        cam.x -= d * std::sin(side);
        cam.z -= d * std::cos(side);
    }
}

// A model type the placement may offer: loaded, and movable when asked.
bool Placeable(int type, bool movableOnly) {
    return b_model[type].GetNumTriangles() > 0 && (!movableOnly || g_building_data[type].m_mass > 0);
}

void NextModel(bool movableOnly) {
    int next = editor.numbuild + 1;
    if (next > kLastBuildingModel) {
        next = kLastBuildingModel;
    } else {
        for (int type = next; type <= kLastBuildingModel; ++type)
            if (Placeable(type, movableOnly)) {
                next = type;
                break;
            }
    }
    editor.numbuild = next;
}

void PreviousModel(bool movableOnly) {
    int previous = editor.numbuild - 1;
    if (previous < 0) {
        previous = kLastBuildingModel;
    } else if (previous > 0) {
        for (int type = previous; type >= 1; --type)
            if (Placeable(type, movableOnly)) {
                previous = type;
                break;
            }
    }
    editor.numbuild = previous;
}

void CellKeys() {
    if (Pressed(ZAVK_KP4, editor.left))
        editor.posx = std::max(editor.posx - 1, 1);
    if (Pressed(ZAVK_KP6, editor.right))
        editor.posx = std::min(editor.posx + 1, kLastCell);
    if (Pressed(ZAVK_KP8, editor.up))
        editor.posz = std::max(editor.posz - 1, 1);
    if (Pressed(ZAVK_KP2, editor.down))
        editor.posz = std::min(editor.posz + 1, kLastCell);
}

void PlacementKeys() {
    const bool movableOnly = Down(ZAVK_RSHIFT);
    if (Pressed(ZAVK_EQUALS, editor.opl))
        NextModel(movableOnly);
    if (Pressed(ZAVK_MINUS, editor.omi))
        PreviousModel(movableOnly);
    CellKeys();
    if (Pressed(ZAVK_SPACE, editor.spac)) {
        editor.stawianie = !editor.stawianie;
        if (editor.stawianie) {
            editor.posx = static_cast<int>(cam.x / kCell);
            editor.posz = static_cast<int>(cam.z / kCell);
        }
    }
    editor.posy = GetLandHeight(editor.posx * kCell, editor.posz * kCell);
    if (Pressed(ZAVK_ENTER, editor.staw) && editor.stawianie)
        AddBuilding(editor.numbuild);
    // RemoveBuilding checks the index itself, and every level build clears
    // the selection, so a stale one deletes nothing.
    if (Pressed(ZAVK_DELETE, editor.del) && g_building_index >= 0)
        RemoveBuilding();
    if (Pressed(ZAVK_KP5, editor.rotate)) {
        editor.rot += Down(ZAVK_RCTRL) ? 1 : 10;
        if (editor.rot > 360)
            editor.rot -= 360;
    }
}

// ---- the pause menu's clock -----------------------------------------------------------

// Pauses as End does; false when the game was paused already.
bool PauseForMenu() {
    if (g_pause)
        return false;
    g_pause = true;
    g_time_pause_start = g_time_real;
    return true;
}

// Resumes what PauseForMenu paused, leaving the menu's span out of g_timer.
// A level started from the menu has restarted the clocks unpaused: nothing to undo.
void ResumeAfterMenu(bool pausedForMenu) {
    if (!pausedForMenu || !g_pause)
        return;
    g_pause = false;
    g_time_pause += ZAV_GetTime() - g_time_pause_start;
}

}  // namespace

bool CheckInputCameras() {
    const int modeBefore = g_camera_mode;
    if (PressEdge(ActionDown(KEY_CAMERA_REAR), latch.rear))
        RearCamera();
    if (PressEdge(ActionDown(KEY_CAMERA_FREE), latch.orbit))
        FreeCamera();
    if (PressEdge(ActionDown(KEY_CAMERA_INSIDE), latch.inside))
        InsideCamera();
    if (PressEdge(ActionDown(KEY_HUD_DISPLAY), latch.hud))
        hudposition = (hudposition + 1) % 3;
    return g_camera_mode != modeBefore;
}

InGameKeyRequests ReadInGameKeys() {
    InGameKeyRequests asked;
    if (editmode)
        TimeOfDayKeys();
    if (devmode)
        DeveloperKeys(asked);
    if (editmode) {
        FreeCameraKeys();
        PlacementKeys();
    }
    if (Pressed(ZAVK_ESCAPE, but_esc)) {
        editor.stawianie = false;
        asked.pauseMenu = true;
    }
    CheckKeyHelpInput();
    return asked;
}

void CheckKeyHelpInput() {
    if (PressEdge(ActionDown(KEY_HELP), keyhelp))
        ingame_help = !ingame_help;
}

void CheckInput() {
    const InGameKeyRequests asked = ReadInGameKeys();
    if (asked.rebuildTerrain)
        UpdateTerrain();
    if (asked.walkerDebug)
        WalkerRenderDebug();
    if (asked.pauseMenu) {
        glEnable(GL_DEPTH_TEST);
        OpenMenuForEsc();
    }
}

namespace {

// The menu over the paused game, its time left out of play time.
void RunMenuOverPlay(bool gamewas) {
    const bool pausedForMenu = PauseForMenu();
    g_pause_menu(gamewas);
    ResumeAfterMenu(pausedForMenu);
    RestartMouseLook();
}

}  // namespace

void ShowPauseMenu() { RunMenuOverPlay(true); }

void OpenMenuForEsc() {
    if (!EscReturnsToTheHangar()) {
        ShowPauseMenu();
        return;
    }
    // As the base zone does: the menu goes straight into the hangar, and
    // the flight that ended cannot be resumed.
    powrotzmisji_falsemenu = true;
    RunMenuOverPlay(false);
}
