// The scene sweep: the game's own start-up and level start on a chosen map and
// helicopter, the map's mission weather at a chosen hour, and the screen as a
// player sees it from each of the views a flight begins with: on foot at the
// pilot's start, then aboard with the engine off in the chase camera (F2),
// the cockpit (F4) and the free camera (F3). Each shot is the whole window as
// it is presented (the heads-up layer and the fade included), read back just
// before the swap, and the world's picture under the heads-up layer.
//
// Beside it, the checks a screen must pass whatever it shows: not one colour,
// and no band of nearly one colour running across the whole width below the
// horizon's reach (the faults a broken pass leaves: an opaque sheet over the
// scene, a line drawn edge to edge).
//
// Shared by bench_scenes (the whole sweep, as pictures to look at) and the
// end-to-end scene test (a small part of it, checked). Beside the views a
// flight begins with, bench_scenes can show the sea from altitude: the
// helicopter lifted 300 units over its pad, turned to the nearest edge of the map,
// in the chase camera; and the helicopter in flight: the engine running and
// the rotor at flying speed, hovering 40 units over its pad, in the chase
// camera and the cockpit.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "game_harness.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/fade.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "world/render_passes.h"
#include "world/terrain.h"

namespace koravel_test {

// ---- what is swept ---------------------------------------------------------------------

struct SceneHour {
    const char* name;
    float hour;  // on the game's clock, 0..24
};
// Night falls at nine; the night missions start at half past eleven, in the dark.
constexpr SceneHour kSceneHours[] = {
    {"dawn", 6.5f}, {"noon", 12.0f}, {"dusk", 19.0f}, {"night", 21.0f}, {"midnight", 23.5f}};

enum class SceneView { OnFoot, Chase, Cockpit, Free, Sea, Flying, FlyingCockpit };
struct SceneViewName {
    SceneView view;
    const char* name;
};
constexpr SceneViewName kSceneViews[] = {
    {SceneView::OnFoot, "foot"}, {SceneView::Chase, "chase"},   {SceneView::Cockpit, "cockpit"},
    {SceneView::Free, "free"},   {SceneView::Sea, "sea"},       {SceneView::Flying, "flying"},
    {SceneView::FlyingCockpit, "flying-cockpit"}};

constexpr int kSceneMaps = 6;
constexpr int kSceneHelicopters = 8;

// The sun's angle (the game's possx) at `hour`: the inverse of the weather
// board's clock, which reads (184.5 - possx) * 24 / 2 pi hours. The moon
// follows three radians behind, as the game's days set it.
inline double SunAngleAtHour(float hour) { return 184.5 - static_cast<double>(hour) * 6.2831 / 24; }

// The rain and cloud cover of the map's first mission, as its script fixes
// them (-1 where it leaves them open: then the game's defaults).
struct SceneWeather {
    float rain = -1, clouds = -1;
};
inline SceneWeather MissionWeather(int map) {
    char path[64];
    snprintf(path, sizeof path, "data/eng/map%02d/mission1.txt", map);
    std::ifstream script(path);
    SceneWeather w;
    std::string key;
    while (script >> key) {
        if (key == "#rain")
            script >> w.rain;
        else if (key == "#clouds")
            script >> w.clouds;
    }
    return w;
}

// ---- the level and the views -----------------------------------------------------------

// The hangar's free flight on `map` with helicopter `helicopter`, started the
// way the hangar starts it, and the level start's fade run out. False when
// the map could not start.
inline bool StartSceneLevel(GameHarness& harness, int map, int helicopter) {
    level = map;
    numheli = helicopter;
    StartFreeFlight();
    if (!StartLevelFromMenu(kStartFreeFlight, map))
        return false;
    PrepareFirstPlay();
    harness.PrefillTimeScale();
    for (int i = 0; i < 40; ++i)
        RunPlayFrame();
    return g_helicopter.m_physic != nullptr || level == 6;
}

inline void SetSceneHour(float hour, const SceneWeather& weather) {
    possx = SunAngleAtHour(hour);
    posmx = possx + 3;
    if (weather.rain >= 0)
        raindensity = weather.rain;
    if (weather.clouds >= 0)
        skyboxchange = weather.clouds;
}

// Taps a key as a player would (down, then up a frame later) and lets the
// game run `settle` frames after it.
inline void TapAndSettle(GameHarness& harness, int vk, int settle) {
    if (vk) {
        harness.KeyTap(harness.frames(), vk);
        RunPlayFrame();
        RunPlayFrame();
    }
    for (int i = 0; i < settle; ++i)
        RunPlayFrame();
}

// The helicopter `height` units over the ground under it, its nose turned
// towards the nearest edge of the map (where the open sea lies), at rest.
inline void LiftHelicopterFacingTheSea(float height) {
    if (!g_helicopter.m_physic)
        return;
    btRigidBody* body = g_helicopter.m_physic->m_body;
    dMatrix m = ZAV_PhysicBodyGetMatrix(body);
    const float x = m.m_posit.m_x, z = m.m_posit.m_z, size = TERRAIN_CELLS * TERRAIN_CELL_SIZE;
    // dYawMatrix(a) turns (1, 0, 0) to (cos a, 0, -sin a); the nose lies along the hull's right axis.
    const float nose = std::atan2(-m.m_right.m_z, m.m_right.m_x), quarter = 1.5707963f;
    const float edges[][2] = {{x, 2 * quarter}, {size - x, 0}, {z, quarter}, {size - z, -quarter}};
    float heading = edges[0][1], nearest = edges[0][0];
    for (const auto& edge : edges)
        if (edge[0] < nearest) {
            nearest = edge[0];
            heading = edge[1];
        }
    m.m_posit = dVector(0, 0, 0, 1);
    m = m * dYawMatrix(heading - nose);
    m.m_posit = dVector(x, GetLandHeight(x, z) + height, z, 1);
    ZAV_PhysicBodySetMatrix(body, m);
    ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 0));
    ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
    // The rotors are bodies of their own: hinged back on where the hull now
    // stands, or the stretched hinge tears them off and the flight ends in a crash.
    HelicopterAddUpRotor();
}

// Moves the hull and its rotors together to `height` units over the ground
// under the hull, without speed: the rotors keep their hinges and their spin.
inline void HoldHelicopterOver(float height) {
    btRigidBody* hull = g_helicopter.m_physic->m_body;
    const dVector at = ZAV_PhysicBodyGetMatrix(hull).m_posit;
    const dVector by(0, GetLandHeight(at.m_x, at.m_z) + height - at.m_y, 0, 0);
    for (ZAV_PhysicRigid* rigid : {g_helicopter.m_physic, g_helicopter.m_physic_add, g_helicopter.m_physic_add2}) {
        if (!rigid)
            continue;
        dMatrix m = ZAV_PhysicBodyGetMatrix(rigid->m_body);
        m.m_posit = m.m_posit + by;
        ZAV_PhysicBodySetMatrix(rigid->m_body, m);
        ZAV_PhysicBodySetLinearVelocity(rigid->m_body, dVector(0, 0, 0, 0));
    }
}

// The helicopter in flight: lifted `height` units over the ground with its
// nose to the sea, the engine started and the rotor run up to flying speed
// while the hull is held there, then the autohover on. Once up to speed it
// is only held back at its height.
inline void FlyHelicopterAt(float height) {
    if (!g_helicopter.m_physic)
        return;
    if (g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX) {
        LiftHelicopterFacingTheSea(height);
        player.enginestart = true;
        s_enginestart = 4;  // past the start's pause
        for (int i = 0; i < 1000 && g_heli_add_rot_accelerate < ROT_ACCELERATE_MAX; ++i) {
            HoldHelicopterOver(height);
            RunPlayFrame();
        }
    }
    g_helicopter.m_autohover = true;
    HoldHelicopterOver(height);
}

// The airplane's own camera for a view aboard: its camera keys step through
// seven views and none of them is inside, so the sweep sets the view itself:
// the chase behind along its nose, the view from ahead onto the cockpit, and
// the orbit on the free camera's angles, from where the helicopter's free
// camera would start.
inline void PoseAirplaneView(GameHarness& harness, SceneView view) {
    const int kChase = 0, kAhead = 2, kOrbit = 5;
    const bool cockpit = view == SceneView::Cockpit || view == SceneView::FlyingCockpit;
    g_camera_view = cockpit ? kAhead : view == SceneView::Free ? kOrbit : kChase;
    if (view == SceneView::Free) {
        g_rot_x = cam.rotx + 90;
        g_rot_y = cam.roty - 45;
    }
    TapAndSettle(harness, 0, 30);
}

// Brings the game to `view`. The views are visited in kSceneViews' order:
// the first aboard boards the pilot (the engine stays off), who stays aboard,
// whichever of them a sweep asks for.
inline void PoseSceneView(GameHarness& harness, SceneView view) {
    if (view != SceneView::OnFoot && g_player_active)
        GameFadeRunAction(GFA_HELI_IN, 0);
    if (view != SceneView::OnFoot && view != SceneView::Sea && g_heli_dlc.airplane1.enable) {
        PoseAirplaneView(harness, view);
        return;
    }
    switch (view) {
        case SceneView::OnFoot:
            TapAndSettle(harness, 0, 10);
            break;
        case SceneView::Chase:
            TapAndSettle(harness, ZAVK_F2, 30);
            break;
        case SceneView::Cockpit:
            TapAndSettle(harness, ZAVK_F4, 30);
            break;
        case SceneView::Free:
            TapAndSettle(harness, ZAVK_F3, 30);
            break;
        case SceneView::Sea:
            if (g_player_active)
                GameFadeRunAction(GFA_HELI_IN, 0);
            LiftHelicopterFacingTheSea(300);
            // Long enough for the chase camera to catch up with the lift.
            TapAndSettle(harness, ZAVK_F2, 90);
            break;
        case SceneView::Flying:
        case SceneView::FlyingCockpit:
            FlyHelicopterAt(40);
            TapAndSettle(harness, view == SceneView::Flying ? ZAVK_F2 : ZAVK_F4, 90);
            break;
    }
}

// ---- the screen ------------------------------------------------------------------------

// A picture read back from the GL, RGB rows top first.
struct ScenePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// One frame twice: the world as the passes leave it, before the heads-up
// layer is laid over it, and the window as it is presented.
struct SceneFrame {
    ScenePicture world, presented;
};

namespace scene_detail {

inline SceneFrame* g_capture = nullptr;

// Rows come back bottom first from the GL; pictures keep them top first.
inline ScenePicture TopRowFirst(int width, int height, const std::vector<uint8_t>& bottomFirst) {
    ScenePicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(bottomFirst.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomFirst[static_cast<size_t>(height - 1 - y) * row], row, &p.rgb[static_cast<size_t>(y) * row]);
    return p;
}

inline void CaptureAtHeadsUpAndPresent(const char* pass, bool begins) {
    if (!g_capture)
        return;
    const std::string name = pass;
    std::vector<uint8_t> rgb(static_cast<size_t>(scwidth) * scheight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (begins && name == "heads-up layer") {
        // The frame's picture is textureframe until it is presented.
        glBindTexture(GL_TEXTURE_2D, textureframe);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        g_capture->world = TopRowFirst(scwidth, scheight, rgb);
    } else if (!begins && name == "fade and present") {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, scwidth, scheight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        g_capture->presented = TopRowFirst(scwidth, scheight, rgb);
    }
}

}  // namespace scene_detail

// Draws one more frame and returns its pictures.
inline SceneFrame CaptureSceneFrame() {
    SceneFrame frame;
    scene_detail::g_capture = &frame;
    SetRenderPassHook(scene_detail::CaptureAtHeadsUpAndPresent);
    RunPlayFrame();
    SetRenderPassHook(nullptr);
    scene_detail::g_capture = nullptr;
    return frame;
}

// ---- the checks ------------------------------------------------------------------------

// The picture is all one colour (within a few levels): nothing was drawn, or
// something covered everything.
inline bool OneColour(const ScenePicture& p, int tolerance = 6) {
    if (p.rgb.empty())
        return true;
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        lo[i % 3] = std::min<int>(lo[i % 3], p.rgb[i]);
        hi[i % 3] = std::max<int>(hi[i % 3], p.rgb[i]);
    }
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > tolerance)
            return false;
    return true;
}

// A line or band of light across the view: a row brighter than the rows
// `reach` above and below it from one edge of the picture to the other. Real
// scenes have steps across the whole width (the horizon, a shore, the edge of
// a pad: one side brighter than the other), dark lines (a rotor blade seen
// from behind) and bright ridges short of the edges (a pad's painted rim seen
// edge-on), but no bright ridge from edge to edge; a glow or streak drawn
// across the view makes one. Returns the largest share of the width (0..1)
// over which a row that is a ridge in both outer tenths of the picture is
// brighter than both of its neighbours by more than `levels` (the sum of the
// three channels); 0 when no row reaches both edges.
inline float WidestRidge(const ScenePicture& p, int reach = 4, int levels = 36) {
    auto sum = [&](int x, int y) {
        const uint8_t* c = p.at(x, y);
        return int(c[0]) + int(c[1]) + int(c[2]);
    };
    const int tenth = std::max(1, p.width / 10);
    float widest = 0;
    for (int y = reach; y + reach < p.height; ++y) {
        int brighter = 0, left = 0, right = 0;
        for (int x = 0; x < p.width; ++x) {
            const int here = sum(x, y);
            if (here - sum(x, y - reach) <= levels || here - sum(x, y + reach) <= levels)
                continue;
            ++brighter;
            left += x < tenth;
            right += x >= p.width - tenth;
        }
        if (2 * left >= tenth && 2 * right >= tenth)
            widest = std::max(widest, float(brighter) / float(p.width));
    }
    return widest;
}

// The mean difference of two pictures of one size, in levels of a channel.
inline float MeanDifference(const ScenePicture& a, const ScenePicture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 255;
    double total = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        total += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return float(total / double(a.rgb.size()));
}

}  // namespace koravel_test
