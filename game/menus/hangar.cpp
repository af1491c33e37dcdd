// The walk-around hangar between flights: the player stands still and turns
// the view with the mouse; six objects act when they lie near the middle of
// the screen and are clicked: the computer (missions and helicopters), the
// television (weather board), the statistics board, the helicopter (free
// flight), the tablet (back to the menu) and the door (quit).
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "core/zav_keyboard.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "gl/zav_cascadedshadow.h"
#include "hud/hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "menus/hangar.h"
#include "menus/hangar_parking.h"
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "sound/zav_sound_openal.h"
#include "sys_window.h"
#include "world/render_passes.h"
#include "world/shaders.h"

int remlastheli = 0;
bool czyfreefly = false;
dMatrix g_heli_matrix = GetIdentityMatrix();
t_actor_walker actor_walker;
t_actor_walker actor_walker_mechanic;
bool firstopeninghangar = false;
float showundiscovtext = 0;
bool showweathertable = false, showstatstable = false;
bool g_hotspot_live[HOTSPOT_COUNT] = {};

namespace {

constexpr int kShell = 100, kInterior = 101;
constexpr int kTextFirstVisit = 37, kTextLocked = 38;
constexpr int kMechanicSource = 10;

HangarEye cams;  // written only here: every entry puts it back
bool mouseleftb = true;

// The developer counters' edge latches, one per key.
bool counterLatch[6] = {};

float Wf() { return static_cast<float>(scwidth); }
float Hf() { return static_cast<float>(scheight); }

// ---- entry ---------------------------------------------------------------------------------

FloorBox FloorBoxOf(const ZAV_Ms3d_model& model, float shiftZ) {
    return {model.m_boxMin[0], model.m_boxMax[0], model.m_boxMin[2] + shiftZ, model.m_boxMax[2] + shiftZ};
}

void Enclose(FloorBox& box, const FloorBox& part) {
    box = {std::min(box.x0, part.x0), std::max(box.x1, part.x1), std::min(box.z0, part.z0),
           std::max(box.z1, part.z1)};
}

// The hull alone, and the hull with the rotors as the scene draws them.
void HelicopterFloorBoxes(FloorBox& hull, FloorBox& whole) {
    const vehicles& v = vehicle[0];
    hull = whole = FloorBoxOf(m_model[0], 0);
    if (v.addedmesh > 0 && m_model[1].GetNumVertices() > 0)
        Enclose(whole, FloorBoxOf(m_model[1], v.rozmz1));
    if (v.addedmesh > 1 && m_model[2].GetNumVertices() > 0)
        Enclose(whole, FloorBoxOf(m_model[2], v.rozmz2));
}

// The chosen helicopter's preview set, so the hangar shows the one the
// computer last chose and not the one flown or browsed before.
void ShowChosenHelicopter() {
    if (!HelicopterTypeAvailable(numheli))
        return;
    LoadVehicleData(0, numheli, false);
    LoadVehicleModelForMenu(numheli, true, 0);
}

// The helicopter stands where its size lets it clear the walls and the
// people, its lowest point on the floor.
void PlaceHelicopter() {
    FloorBox hull, whole;
    HelicopterFloorBoxes(hull, whole);
    const HangarParking parking = ParkHelicopter(hull, whole);
    g_heli_matrix = GetIdentityMatrix();
    const float lowest = m_model[0].m_boxMin[1];
    g_heli_matrix.m_posit = dVector(parking.x, lowest < 0 ? -lowest : lowest, parking.z, 1);
    g_heli_matrix = dYawMatrix(parking.yaw * 0.017453292f) * g_heli_matrix;
}

void SetWalkerPoint(t_actor_walker::t_actor_point& point, float x, float z, float rad, int idle, int reverse,
                    int next, int previous) {
    point.m_x = x;
    point.m_z = z;
    point.m_rad = rad;
    point.m_idle = idle;
    point.m_reverse = reverse;
    point.m_random_next[0] = next;
    point.m_random_next[1] = previous;
}

// Two one-off animations, then a long idle loop.
void SetWorkAnimations(t_actor_walker::t_actor_point& point) {
    point.m_anim_data_max = 3;
    point.m_anim_data[0] = {false, 7, 0};
    point.m_anim_data[1] = {false, 14, 0};
    point.m_anim_data[2] = {true, 0, 10000};
}

// The mechanic stands at the helicopter's door.
void PlaceMechanic() {
    t_actor_walker& m = actor_walker_mechanic;
    ActorWalkerInitDefault(&m);
    m.m_collision = false;
    t_actor_walker::t_actor_point& point = m.m_target_point[0];
    point.m_repeat = true;
    SetWorkAnimations(point);
    m.m_actor_source_index = kMechanicSource;
    ActorWalkerModelInit(&m, 0);
    m.m_target_point_max = 1;
    dVector door(0, 0, 0, 1);
    const int joint = m_model[0].FindJointByName("#door1");
    if (joint >= 0) {
        // A step out from the door, so he works beside the fuselage, not in it.
        ZAV_MatrixGetModelJointStaticPosition(&m_model[0], joint, GetIdentityMatrix(), door);
        FloorBox hull, whole;
        HelicopterFloorBoxes(hull, whole);
        MechanicBesideDoor(hull, door.m_x, door.m_z);
        door = g_heli_matrix.TransformVector(door);
    }
    m.m_actor_walk = false;
    SetWalkerPoint(point, door.m_x, door.m_z, 0, 100, 30, 1, 1);
    ActorWalkerSetStartPosition(&m, 0, 0.05f);
}

// The other walks a round of five points about the hangar.
void PlaceWalker() {
    t_actor_walker& w = actor_walker;
    ActorWalkerInitDefault(&w);
    w.m_collision = false;
    ActorWalkerModelInit(&w, 2);
    w.m_target_point_max = 5;
    struct Timing {
        int idle, reverse, next, previous;
    };
    static const Timing kTimings[kWalkerStops] = {{10, 30, 1, 4}, {20, 40, 2, 0}, {10, 30, 3, 1}, {50, 40, 4, 2},
                                                  {0, 40, 0, 3}};
    for (int i = 0; i < kWalkerStops; ++i) {
        const WalkerStop& stop = HangarWalkerStop(i);
        const Timing& t = kTimings[i];
        SetWalkerPoint(w.m_target_point[i], stop.x, stop.z, stop.rad, t.idle, t.reverse, t.next, t.previous);
    }
    SetWorkAnimations(w.m_target_point[3]);
    ActorWalkerSetStartPosition(&w, ZAV_Rndi(0, 3), 0.05f);
}

void LoadCurrentMission() {
    glDisable(GL_DEPTH_TEST);
    PushScreenProjection();
    // A map without missions (the airfield, flown only in free flight) still
    // shows its own places on the computer, not the last map's or none.
    const bool loaded = SetupHangarMissionData(level, g_mission.m_num);
    if (!loaded)
        RenderHangarMap(level);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
    // The television tells the chosen mission's hour and weather.
    if (loaded)
        CheckMissionWeather();
}

// The chosen helicopter parked, and the mechanic at its door.
void ParkChosenHelicopter() {
    ShowChosenHelicopter();
    PlaceHelicopter();
}

void EnterHangar() {
    ParkChosenHelicopter();
    g_heli_dlc.airplane1.enable = false;
    SetUpHangarShadows();
    glClearColor(1, 1, 1, 1);
    PlaceMechanic();
    PlaceWalker();
    SaveStats(activeprofile);
    LoadCurrentMission();
    cams = HangarEye{};
    undiscov = false;
    showundiscovtext = 0;
    TakeHeliDisplayCopies();
    czyfreefly = false;
    stats.maxheli = UnlockedHelicopters(stats.maxheli, stats.reputation);
    b_model[kShell].LoadTextures();
    b_model[kInterior].LoadTextures();
    DrawMonitorBackground(false);
    firstopeninghangar = true;
    mouseleftb = true;  // a button still held from the menu is no click
    for (bool& live : g_hotspot_live)
        live = false;
}

// ---- ways out ------------------------------------------------------------------------------

void FreeBuildingTextures() {
    b_model[kShell].FreeTextures();
    b_model[kInterior].FreeTextures();
}

// Back to the menu, by Esc, the tablet, the door or the quit flag.
void LeaveHangar() {
    FreeHangar();
    FreeBuildingTextures();
}

void RefuseFlight() {
    showundiscovtext = kLockedShowTime;
    ZAV_PlaySound(sfx[SFX_INFO]);
}

// A map whose data is not there cannot be flown; the hangar says so and stays.
bool MapReadyToFly() {
    if (MapFolderExists(level))
        return true;
    char line[96];
    snprintf(line, sizeof line, "no flight: map %d has no map.ini", level);
    AddToLog(line);
    ZAV_PlaySound(sfx[SFX_INFO]);
    return false;
}

// ---- one frame -----------------------------------------------------------------------------

void TimeStep() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    UpdateTimeScale(fps);  // the averaged rate, clamped as in play
}

bool Pressed(int key) { return ZAV_GetKeyboardState(key); }

void StepCounter(int key, int latch, int& counter, int step) {
    if (Pressed(key)) {
        if (!counterLatch[latch])
            counter += step;
        counterLatch[latch] = true;
    } else {
        counterLatch[latch] = false;
    }
}

void DeveloperKeys() {
    static bool homeLatch = false;
    if (!devmode)
        return;
    StepCounter(ZAVK_KP7, 0, ble1, 1);
    StepCounter(ZAVK_KP4, 1, ble1, -1);
    StepCounter(ZAVK_KP8, 2, ble2, 1);
    StepCounter(ZAVK_KP5, 3, ble2, -1);
    StepCounter(ZAVK_KP9, 4, ble3, 1);
    StepCounter(ZAVK_KP6, 5, ble3, -1);
    if (Pressed(ZAVK_HOME)) {
        if (!homeLatch)
            showstats = !showstats;
        homeLatch = true;
    } else {
        homeLatch = false;
    }
}

struct WindowPoint {
    int x = 0, y = 0;
};

// Projects each hotspot with the main view's matrices and finds which are live.
void FindLiveHotspots(const HangarView& view, WindowPoint where[HOTSPOT_COUNT]) {
    for (int h = 0; h < HOTSPOT_COUNT; ++h) {
        const float* p = HangarHotspotInfo(h).point;
        double x = 0, y = 0, z = 0;
        gluProject(p[0], p[1], p[2], view.modelview, view.projection, view.viewport, &x, &y, &z);
        where[h] = {WholePixel(x), WholePixel(y)};
        g_hotspot_live[h] = HotspotLive(where[h].x, where[h].y, scwidth, scheight, cams, p);
    }
}

void Print(float x, float y, const char* line, int set, float size) {
    glPrint2d(static_cast<int>(x), static_cast<int>(y), line, set, size);
}

// What a frame found, drawn or not: where each hotspot lies on the screen
// (and so which are live), and whether the locked text is up.
struct HangarFrame {
    WindowPoint where[HOTSPOT_COUNT];
    bool lockedText = false;
};

void DrawLabels(const HangarFrame& frame) {
    const WindowPoint* where = frame.where;
    static const int kLabelOrder[HOTSPOT_COUNT] = {HOTSPOT_COMPUTER, HOTSPOT_TELEVISION, HOTSPOT_TABLET,
                                                   HOTSPOT_DOOR,     HOTSPOT_HELICOPTER, HOTSPOT_STATISTICS};
    UseFont(font_mini, 2);
    glColor4f(1, 1, 1, 1);
    for (int h : kLabelOrder) {
        if (!g_hotspot_live[h])
            continue;
        BoxDialogLabel(static_cast<float>(where[h].x) - 0.11f * Wf(), static_cast<float>(where[h].y) + 0.07f * Wf(),
                       text[HotspotLabel(h, stats.tutorialdone)].menu, kHotspotLabelSize);
    }
    // A first visit is told where the missions are.
    if (g_hotspot_live[HOTSPOT_COMPUTER] && stats.missions_done < 1 && stats.tutorialdone == 0)
        Print(0.11f * Wf(), 0.07f * Hf(), text[kTextFirstVisit].menu, 0, 0.4f);

    UseFont(font_script, 1);
    if (frame.lockedText)
        Print(0.5f * Wf(), 0.1f * Hf(), text[kTextLocked].menu, 0, 0.4f);
}

void DrawDebugLines(int dx, int dy) {
    if (!showstats)
        return;
    char line[96];
    snprintf(line, sizeof line, "POS: %.1f  %.1f", dx / Wf(), dy / Hf());
    Print(0.7f * Wf(), 0.65f * Hf(), line, 0, 0.35f);
    snprintf(line, sizeof line, "FPS: %.1f  %.2f", granica_fps, g_rt);
    Print(0.7f * Wf(), 0.55f * Hf(), line, 0, 0.3f);
    snprintf(line, sizeof line, "BLE: %d  %d  %d", ble1, ble2, ble3);
    Print(0.7f * Wf(), 0.51f * Hf(), line, 0, 0.3f);
}

// The frame's state: the developer keys, the hotspots the view puts in reach,
// and the locked text's timer (the text shows for the frames it had left).
HangarFrame UpdateFrame() {
    DeveloperKeys();
    HangarFrame frame;
    HangarView view;
    TakeHangarView(cams, view);
    FindLiveHotspots(view, frame.where);
    frame.lockedText = showundiscovtext > 0;
    CountDown(showundiscovtext);
    return frame;
}

void DrawFrame(const HangarFrame& frame, int dx, int dy) {
    DrawWeatherTable(false, false);
    DrawHangarShadow(cams);
    DrawHangarScene(cams, GlowingHotspot(g_hotspot_live));
    DrawLabels(frame);
    DrawKeyHelp();
    DrawDebugLines(dx, dy);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    PopScreenProjection();
    glEnable(GL_DEPTH_TEST);
    ZAV_SwapBuffers();
}

// What an activation decided: stay, or leave with a result.
constexpr int kStay = -1;

int ActOnHotspot(int hotspot) {
    switch (hotspot) {
        case HOTSPOT_HELICOPTER:
            if (!FreeFlightAllowed(devmode, stats.maxheli, numheli, level)) {
                RefuseFlight();
                return kStay;
            }
            if (!MapReadyToFly())
                return kStay;
            StartFreeFlight();
            return 3;
        case HOTSPOT_DOOR:
            LeaveHangar();
            FreeAndExit();
        case HOTSPOT_TELEVISION:
            showweathertable = true;
            return kStay;
        case HOTSPOT_STATISTICS:
            showstatstable = true;
            return kStay;
        case HOTSPOT_COMPUTER:
            if (!DrawMonitorBackground(true)) {
                // The computer may have chosen another helicopter: park that one.
                ParkChosenHelicopter();
                ActorWalkerModelFree(&actor_walker_mechanic);
                PlaceMechanic();
                return kStay;
            }
            // A mission without parts has nothing to fly.
            if (undiscov || g_mission.m_part_max <= 0) {
                RefuseFlight();
                return kStay;
            }
            if (!MapReadyToFly())
                return kStay;
            czyfreefly = false;
            LeaveHangar();
            return 1;
        case HOTSPOT_TABLET:
            LeaveHangar();
            return 0;
        default:
            return kStay;
    }
}

// Esc, then every live hotspot in the activation order on a click or Enter.
int HandleInput() {
    HangarLatches latches;
    latches.esc = escbutton;
    latches.enter = but_ent;
    latches.mouseLeft = mouseleftb;
    HangarKeys keys;
    keys.esc = Pressed(ZAVK_ESCAPE);
    keys.enter = Pressed(ZAVK_ENTER);
    keys.leftButton = ZAV_GetMouseButton(ZAV_MOUSE1);
    const HangarRequest request = HangarInputStep(keys, latches);
    escbutton = latches.esc;
    but_ent = latches.enter;
    mouseleftb = latches.mouseLeft;

    if (request.leave) {
        LeaveHangar();
        return 0;
    }
    if (!request.activate)
        return kStay;
    // Each hotspot acts on what it finds live when the click came.
    bool live[HOTSPOT_COUNT];
    for (int h = 0; h < HOTSPOT_COUNT; ++h)
        live[h] = g_hotspot_live[h];
    for (int hotspot : kHotspotActivationOrder) {
        if (!live[hotspot])
            continue;
        const int result = ActOnHotspot(hotspot);
        if (result != kStay)
            return result;
    }
    return kStay;
}

void RunBoards() {
    if (showweathertable) {
        DrawWeather();
        showweathertable = false;
    }
    if (showstatstable) {
        DrawStats();
        showstatstable = false;
    }
}

}  // namespace

void FreeHangar() {
    ActorWalkerModelFree(&actor_walker);
    ActorWalkerModelFree(&actor_walker_mechanic);
    ZAV_CascadedShadowAssignRender(RenderObjectShadow);
    ZAV_SetShadowQuality(texturedetails);
}

void StartFreeFlight() {
    // The weather board's clock sets the flight's time of day.
    possxhack = static_cast<float>(possx);
    posmxhack = static_cast<float>(posmx);
    czyfreefly = true;
    TutorialDataZero();
    tutorialtext = 0;
    remtutorialtext = -1;
    LoadVehicleData(0, numheli, false);
    FreeHangar();
    if (level != 6) {
        const float strength = FreeFlightWind(ZAV_Rndi(0, 1000));
        wind.strength = strength;
        g_mission.m_rnd_wind_speed = strength;
        g_mission.m_wind_speed = strength;
    } else if (g_heli_dlc.airplane1.succ) {
        g_heli_dlc.airplane1.enable = true;
    }
    FreeBuildingTextures();
}

int ShowHangar() {
    EnterHangar();
    for (;;) {
        // The quit flag leaves by the back door: as Esc, without a word.
        if (done || ZAV_GetWindowCloseRequest()) {
            LeaveHangar();
            return 0;
        }
        TimeStep();
        PlayerInputUpdate();
        int dx = 0, dy = 0;
        ZAV_GetRelativeMouseState(dx, dy);
        TurnHangarEye(cams, static_cast<float>(dx), static_cast<float>(dy), mousespeed);
        ActorWalkerUpdate(&actor_walker, false);
        ActorWalkerUpdate(&actor_walker_mechanic, false);
        CheckKeyHelpInput();
        const HangarFrame frame = UpdateFrame();
        if (FrameDrawn())
            DrawFrame(frame, dx, dy);
        else
            Sys_EndFrameUndrawn();

        const int result = HandleInput();
        if (result != kStay)
            return result;
        RunBoards();
        mainscale += 0.05f * g_rt;
        if (mainscale > 6.2831f)
            mainscale -= 6.2831f;
    }
}
