// Walker point editing in the 3D view: the developer adds, moves, resizes,
// deletes and selects the points of the selected walker program at the touch
// point of the picking, and the editor window follows the changes.
#include <algorithm>
#include <string>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "editor/editor.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/texts.h"
#include "shell/time_scale.h"

float g_program_default_y = 0;

namespace {

// The smallest radius change a frame: the "Rad:" box keeps two decimals, so a
// smaller step (slow frames with the fine key) would round away to nothing.
const float kMinRadiusStep = 0.01f;

bool Held(int key) { return ZAV_GetKeyboardState(key); }

// A and the left button asked for a point this frame; it is added once the
// frame's picking has found the touch point under that click.
bool g_add_waits_for_touch_point = false;


bool ProgramIsValid() { return g_walker_edit.m_program >= 0 && g_walker_edit.m_program < g_walker_max; }

t_actor_walker& SelectedWalker() { return g_walker[g_walker_edit.m_program]; }

bool PointIsSelected() {
    return ProgramIsValid() && g_walker_edit.m_program_point >= 0 &&
           g_walker_edit.m_program_point < SelectedWalker().m_target_point_max;
}

t_actor_walker::t_actor_point& SelectedPoint() {
    return SelectedWalker().m_target_point[g_walker_edit.m_program_point];
}

void RefreshWindowAfterPointChange() {
    ReBuildProgramPoint();
    UpdateProgramPointName();
    ReBuildProgram();
    UpdateProgramName();
}

void SelectNextPoint() {
    const int count = SelectedWalker().m_target_point_max;
    int& point = g_walker_edit.m_program_point;
    point = point < 0 ? 0 : point + 1;
    if (point >= count)
        point = 0;
}

void SelectPreviousPoint() {
    const int count = SelectedWalker().m_target_point_max;
    int& point = g_walker_edit.m_program_point;
    point = point < 0 ? count - 1 : point - 1;
    if (point < 0)
        point = count - 1;
}

void ChangeSelectedRadius(float change) {
    t_actor_walker::t_actor_point& point = SelectedPoint();
    point.m_rad = std::max(0.0f, point.m_rad + change);
    ZAV_GUI_UpdateProgramPointRad();
}

// The selected point (or, with Right Shift, the whole program moved by the
// same amount) goes to the touch point; heights stay.
void MoveToTouchPoint(bool wholeProgram) {
    t_actor_walker& walker = SelectedWalker();
    t_actor_walker::t_actor_point& selected = SelectedPoint();
    if (wholeProgram) {
        const float dx = g_touch_point.m_x - selected.m_x, dz = g_touch_point.m_z - selected.m_z;
        for (int i = 0; i < walker.m_target_point_max; ++i) {
            walker.m_target_point[i].m_x += dx;
            walker.m_target_point[i].m_z += dz;
        }
    } else {
        selected.m_x = g_touch_point.m_x;
        selected.m_z = g_touch_point.m_z;
    }
    ZAV_GUI_UpdateProgramPointPos();
}

// Insert: the pilot on foot goes to the touch point, keeping his rotation.
void PilotToTouchPoint() {
    if (!g_player_active || !g_physic_player || !g_physic_player->m_body)
        return;
    dMatrix matrix = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body);
    matrix.m_posit = dVector(g_touch_point.m_x, g_touch_point.m_y + 0.6f, g_touch_point.m_z, 1);
    ZAV_PhysicBodySetMatrix(g_physic_player->m_body, matrix);
}

}  // namespace

void WalkerEditUpdatePointNext() {
    if (!ProgramIsValid())
        return;
    t_actor_walker& walker = SelectedWalker();
    const int count = walker.m_target_point_max;
    for (int q = 0; q < count; ++q) {
        walker.m_target_point[q].m_random_next[0] = q + 1 < count ? q + 1 : 0;
        walker.m_target_point[q].m_random_next[1] = q > 0 ? q - 1 : count - 1;
    }
}

int WalkerEditAddPoint() {
    if (!ProgramIsValid())
        return 0;
    t_actor_walker& walker = SelectedWalker();
    const int count = walker.m_target_point_max;
    if (count >= WALKER_POINT_MAX)
        return 0;
    // After the selected point; a selection beyond the last point (left by a
    // shorter program loaded since) appends.
    const int index = std::min(std::max(g_walker_edit.m_program_point + 1, 0), count);
    for (int i = count; i > index; --i)
        walker.m_target_point[i] = walker.m_target_point[i - 1];
    walker.m_target_point_max = count + 1;
    g_walker_edit.m_program_point = index;

    t_actor_walker::t_actor_point point;  // a fresh point: no repeat, no animations
    point.m_rad = g_program_point_rad;
    point.m_idle = g_program_point_idle;
    point.m_reverse = g_program_point_reverse;
    point.m_x = g_touch_point.m_x;
    point.m_z = g_touch_point.m_z;
    point.m_y = walker.m_raycast ? g_touch_point.m_y : g_program_default_y;
    walker.m_target_point[index] = point;

    WalkerEditUpdatePointNext();
    RefreshWindowAfterPointChange();
    return index;
}

void WalkerEditRemovePoint() {
    if (!PointIsSelected())
        return;
    t_actor_walker& walker = SelectedWalker();
    const int removed = g_walker_edit.m_program_point;
    for (int i = removed; i + 1 < walker.m_target_point_max; ++i)
        walker.m_target_point[i] = walker.m_target_point[i + 1];
    --walker.m_target_point_max;
    walker.m_target_point[walker.m_target_point_max] = t_actor_walker::t_actor_point{};
    g_walker_edit.m_program_point = removed - 1;
    WalkerEditUpdatePointNext();
    RefreshWindowAfterPointChange();
}

int WalkerEditFindPointIndex() {
    if (!ProgramIsValid())
        return 0;
    const t_actor_walker& walker = SelectedWalker();
    int nearest = 0;
    float nearestDistance = 0;
    for (int i = 0; i < walker.m_target_point_max; ++i) {
        const float dx = walker.m_target_point[i].m_x - g_touch_point.m_x;
        const float dz = walker.m_target_point[i].m_z - g_touch_point.m_z;
        const float distance = assSqrt(dx * dx + dz * dz);
        if (i == 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void WalkerEditKey() {
    static bool insertLatch, nextLatch, previousLatch, addLatch, deleteLatch;
    if (PressEdge(Held(ZAVK_INSERT), insertLatch))
        PilotToTouchPoint();

    if (!ProgramIsValid() || g_walker_edit.m_program_point >= SelectedWalker().m_target_point_max) {
        g_add_waits_for_touch_point = false;
        return;
    }
    // The click that asked for a point was picked after the last call: its
    // touch point is in now.
    if (g_add_waits_for_touch_point) {
        g_add_waits_for_touch_point = false;
        g_walker_edit.m_program_point = WalkerEditAddPoint();
    }
    const bool fine = Held(ZAVK_RSHIFT);
    const float step = std::max((fine ? 0.01f : 0.05f) * g_rt, kMinRadiusStep);
    const bool left = Held(ZAVK_MOUSE1);

    if (PressEdge(Held(ZAVK_EQUALS), nextLatch))
        SelectNextPoint();
    if (PressEdge(Held(ZAVK_MINUS), previousLatch))
        SelectPreviousPoint();
    if (Held(ZAVK_KP_PLUS) && PointIsSelected())
        ChangeSelectedRadius(step);
    if (Held(ZAVK_KP_MINUS) && PointIsSelected())
        ChangeSelectedRadius(-step);
    if (Held(ZAVK_m) && left && PointIsSelected())
        MoveToTouchPoint(fine);
    // A acts once while A and the left button are down together; A must come
    // up before it acts again. The frame picks the touch point under the
    // click only after the people update, so the point is added at the next
    // call, where it lands: at the click, not at the click before.
    if (!Held(ZAVK_a))
        addLatch = false;
    else if (left && !addLatch) {
        addLatch = true;
        g_add_waits_for_touch_point = true;
    }
    if (PressEdge(Held(ZAVK_DELETE), deleteLatch))
        WalkerEditRemovePoint();
    if (Held(ZAVK_MOUSE2))
        g_walker_edit.m_program_point = WalkerEditFindPointIndex();
}

// The "Rad:" box shows the radius in the window's number format, and the box's
// change makes that shown value the point's radius and the default for new
// points: the stored radius ends with at most two decimals.
void ZAV_GUI_UpdateProgramPointRad() {
    if (!PointIsSelected())
        return;
    const std::string text = ZAV_GUI_FormatNumber(SelectedPoint().m_rad);
    ZAV_GUI_WriteProgramPointRad(text.c_str());
}

void ZAV_GUI_UpdateProgramPointPos() {
    if (!PointIsSelected())
        return;
    const t_actor_walker::t_actor_point& point = SelectedPoint();
    ZAV_GUI_ShowProgramPointPosition(g_walker_edit.m_program_point, point.m_x, point.m_y, point.m_z);
}
