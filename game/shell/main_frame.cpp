// The in-play frame: measured, simulated, drawn, swapped. Each step is a
// function of its own so that it can be timed and read on its own.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/zav_fps.h"
#include "main.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"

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
    const double sun = p + M_PI;
    lp[0] = static_cast<float>(std::cos(sun) * 80000);
    lp[1] = static_cast<float>(std::sin(sun) * 80000 + 28000);
    lp[2] = static_cast<float>(std::sin(sun) * 27174);
    posmx = p + 3;
    const double moon = posmx + M_PI;
    mp[0] = static_cast<float>(std::cos(moon) * 72000);
    mp[1] = static_cast<float>(std::sin(moon) * 72000 + 28000);
    mp[2] = static_cast<float>(std::sin(moon) * 24960);
    shadowalpha = std::clamp(static_cast<float>(std::fabs(180.5 - p) * 0.6), 0.3f, 1.0f);
}

float TimeOfDayHours() {
    const float hours = static_cast<float>((184.5 - possx) * 24 / 6.2831);
    return hours > 24 ? hours - 24 : hours;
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

namespace {

const int kEndKey = 35;

void MeasureFrame() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    if (!g_pause)
        g_timer = g_time_real - g_time_pause;
    UpdatePauseKey(ZAV_GetKeyboardState(kEndKey));
    UpdateTimeScale(fps);
    UpdateFrameRateGraph();
}

void RefreshWorldAroundTheCamera(bool forced) {
    if (!WorldRefreshDue(forced))
        return;
    UpdateVegTerrain2();
    if (GFXDETAILS >= 1)
        UpdateGrass();
    UpdateTreesVBO();
}

void RefreshWorldEvery200Ms() {
    updatetime2 += g_rt * 0.0166667f;
    if (updatetime2 > 0.2f) {
        UpdateTrees();
        UpdateBuildings();
        updatetime2 -= 0.2f;
    }
}

// The lights the scene adds are counted afresh every frame.
void ResetFrameLights() {
    g_light_max = 0;
    g_visible_light = false;
}

void PresentFrame() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZAV_SwapBuffers();
}

// The base zone asks for the menu from inside the scene; it opens only once
// the frame is on the screen, never halfway through a pass.
void OpenMenuAskedForByTheBase() {
    if (!g_base_zone_menu_pending)
        return;
    g_base_zone_menu_pending = false;
    ShowMenu(false);
}

}  // namespace

void RunPlayFrame() {
    MeasureFrame();
    PlayerInputUpdate();
    UpdateGame();
    RefreshWorldAroundTheCamera(false);
    RefreshWorldEvery200Ms();
    UpdateTimeOfDay();
    ResetFrameLights();
    CountDown(dialog.time);
    CountDown(nextconsoletext);
    PresentFrame();
    OpenMenuAskedForByTheBase();
}
