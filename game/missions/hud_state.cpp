// What the mission's heads-up layer shows, found once a frame before anything
// is drawn: the markers' spin, the base zone's action key, the landing ring
// and the dialog boxes posted for the frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "flight/dlc.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "physics/zav_physic.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/models.h"
#include "shell/time_scale.h"

btVector3 g_land_posit(0, 0, 0);
bool g_base_zone_menu_pending = false;

float g_zone_spin = 0;
float g_heli_door_spin = 0;
float g_plane_door_spin = 0;

bool g_markers_shown = false;
LandingRing g_landing_ring;

namespace {

// The landing ring's rays pass over kinematic bodies and those marked 0x400
// (the helicopter's own bodies, the trees' trunk boxes), and over the hull.
constexpr int kRingRayIgnoreFlags = 0x404;
constexpr float kRingRayLength = 1000;

bool g_action_held = false;  // KEY_ACTION was down when the base zone last looked

float AdvanceSpin(float& angle) {
    angle += 5 * g_rt;
    if (angle > 360)
        angle -= 360;
    return angle;
}

btRigidBody* HullBody() { return g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr; }

// The pilot's capsule while on foot, else null.
btRigidBody* PilotBody() { return g_player_active && g_physic_player ? g_physic_player->m_body : nullptr; }

dVector BodyPosition(btRigidBody* body) { return ZAV_PhysicBodyGetMatrix(body).m_posit; }

// Outside missions: the workstation's zone, where a fresh press of the action
// key asks for the main menu.
void UpdateBaseZone() {
    btRigidBody* pilot = PilotBody();
    if (!pilot) {
        g_mission_in_progress_zone = false;
        return;
    }
    const dVector p = BodyPosition(pilot);
    const dVector& w = g_workstation;
    g_mission_in_progress_zone = Radius3dCollisionRadius3d(p.m_x, p.m_y, p.m_z, 5, w.m_x, w.m_y, w.m_z, w.m_w);
    const bool pressed = g_player_input && g_player_input->GetState(KEY_ACTION) > 0;
    if (g_mission_in_progress_zone && pressed && !g_action_held) {
        powrotzmisji_falsemenu = true;
        g_base_zone_menu_pending = true;
    }
    g_action_held = pressed;
}

// The markers show outside missions (the base zone) and for the parts that
// have zones or doors to find: types 1 to 4 and 9.
bool CheckpointMarkersShown() {
    if (!g_mission_in_progress)
        return true;
    const game_missions_part_t* part = MissionCurrentPart();
    return part && (part->m_type <= 4 || part->m_type == 9);
}

btVector3 Bullet(const dVector& v) { return btVector3(v.m_x, v.m_y, v.m_z); }

// The closest thing under `from` along -direction, passing over the hull.
bool RingRay(const btVector3& from, const btVector3& direction, btVector3& hit) {
    btVector3 normal;
    return ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from - kRingRayLength * direction, kRingRayIgnoreFlags,
                                HullBody(), hit, normal) != nullptr;
}

}  // namespace

LandingRing UpdateLandingRing() {
    LandingRing ring;
    btRigidBody* hull = HullBody();
    if (g_player_active || !g_helicopter.m_joint || g_physic_target_rope_joint || !hull || !m_dynamicsWorld)
        return ring;
    ring.shown = true;
    // The ring hangs under the rope's end while the rope is out, else under the hull's lowest point.
    btVector3 start, downStart, up;
    if (g_physic_rope_alt && g_physic_rope_alt->m_body) {
        const dMatrix rope = ZAV_PhysicBodyGetMatrix(g_physic_rope_alt->m_body);
        up = Bullet(rope.m_up);
        start = Bullet(rope.m_posit) - g_rope_len * up;
        downStart = start;
    } else {
        const dMatrix frame = ZAV_PhysicBodyGetMatrix(hull);
        const float below = std::fabs(m_model[0].m_boxMin[1]);
        up = Bullet(frame.m_up);
        start = Bullet(frame.m_posit) - below * up;
        downStart = Bullet(frame.m_posit) - btVector3(0, below, 0);
    }
    btVector3 hit;
    if (RingRay(start, up, hit))
        g_land_posit = hit;
    g_landy_len = 1;
    if (RingRay(downStart, btVector3(0, 1, 0), hit)) {
        g_land_posit = hit;
        // Near the ground the rotor's tilt pushes less: 0.15 per unit of height.
        g_landy_len = std::min(1.0f, 0.15f * (downStart.y() - hit.y()));
        ring.ground = true;
        ring.point = hit;
    }
    return ring;
}

void UpdateCheckpoint() {
    g_markers_shown = CheckpointMarkersShown();
    if (g_markers_shown) {
        AdvanceSpin(g_heli_dlc.airplane1.enable ? g_plane_door_spin : g_heli_door_spin);
        AdvanceSpin(g_zone_spin);
        if (!g_mission_in_progress)
            UpdateBaseZone();
    }
    g_landing_ring = UpdateLandingRing();
}

// ---- dialog boxes posted for the frame -----------------------------------------------------

namespace {
std::vector<PostedDialog> g_posted_dialogs;
}  // namespace

void PostDialogLabel(const char* text, float time) {
    if (text)
        g_posted_dialogs.push_back({text, time});
}

const std::vector<PostedDialog>& PostedDialogLabels() { return g_posted_dialogs; }

void ClearPostedDialogLabels() { g_posted_dialogs.clear(); }
