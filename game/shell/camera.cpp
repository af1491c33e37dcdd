// The view camera and the menu background's cinematic camera.
#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/world.h"

camera cam = {};
float g_rot_x = -90, g_rot_y = 10;
fake_camera fakecam = {};
int g_camera_mode = 0;
bool freecameraon = false;
dMatrix g_camera_matrix = GetIdentityMatrix();
float g_orbit_distance = 0;

namespace {

const float kDegree = 0.017453292f;
// Bodies with these collision flags never stop the orbit camera's ray.
const int kCameraPassesThrough = 0x400;
const int kZoomCloserKey = 103, kZoomFartherKey = 105;  // numpad 7 and 9

// Which view SetCamera loads: worked out once a frame by UpdateCamera. A
// walking view without the pilot's body loads nothing; a cockpit view without
// a flown body leaves the view, and the camera matrix, as they were.
enum class ViewKind { Eye, Cinematic, Cockpit, Nothing, Unchanged };
ViewKind g_view_kind = ViewKind::Eye;
dMatrix g_cockpit_view = GetIdentityMatrix();  // the cockpit's modelview, with the look-around

// The start shot's camera drifts slowly and stays 25 over the ground, looking
// at the mission target.
void CinematicView() {
    const float a = -kDegree * fakecam.mrot;
    cam.x -= std::sin(a) * 0.2f * g_rt;
    cam.z -= std::cos(a) * 0.2f * g_rt;
    cam.y = std::max(GetLandHeight(cam.x, cam.z) + 25, 25.0f);
    const float dx = fakecam.x - cam.x, dz = fakecam.z - cam.z;
    cam.rotx = fast_atan2f(dx, dz) / -kDegree - 180;
    cam.roty = fast_atan2f(fakecam.y - cam.y, std::sqrt(dx * dx + dz * dz)) / -kDegree;
}

void WalkingPilotView() {
    const dMatrix body = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body);
    cam.x = body.m_posit.m_x;
    cam.y = body.m_posit.m_y - g_trs_y + 0.3f;
    cam.z = body.m_posit.m_z;
    cam.rotx = g_rot_x;
    cam.roty = g_rot_y;
    cam.rotz = g_rot_z;
    freecameraon = false;
}

void OrbitVehicleView() {
    freecameraon = false;
    if (g_orbit_distance == 0)
        g_orbit_distance = vehicle[0].camodl;
    g_orbit_distance = OrbitCameraZoom(g_orbit_distance, vehicle[0].camodl, ZAV_GetKeyboardState(kZoomCloserKey),
                                       ZAV_GetKeyboardState(kZoomFartherKey), g_rt);
    const dVector target(vehicle[0].x, vehicle[0].y, vehicle[0].z, 1);
    const OrbitView view =
        OrbitCameraView(target, g_orbit_distance, g_rot_x, g_rot_y, m_dynamicsWorld, FlownBody());
    cam.x = view.eye.m_x;
    cam.y = view.eye.m_y;
    cam.z = view.eye.m_z;
    cam.rotx = view.rotx;
    cam.roty = view.roty;
    cam.rotz = 0;
}

// The pilot's eye in the cockpit, turned by the look-around angles; false
// without a flown body (the view is left as it was).
bool CockpitView() {
    btRigidBody* body = FlownBody();
    if (!body)
        return false;
    const dVector angles = ZAV_PhysicBodyGetAngleXYZ(body);
    dMatrix frame = ZAV_PhysicBodyGetMatrix(body);
    if (!freecameraon) {
        freecameraon = true;
        g_rot_x = -180;
        g_rot_y = 0;
    }
    const vehicles& v = vehicle[0];
    frame.m_posit = frame.m_posit + frame.m_right.Scale(v.head_right) + frame.m_front.Scale(v.head_front) +
                    frame.m_up.Scale(v.head_up);
    frame.m_posit.m_w = 1;
    cam.rotx = (180 - angles.m_x) + (g_rot_x + 180);
    cam.roty = g_rot_y - angles.m_y;
    cam.rotz = 180 - angles.m_z;
    cam.x = frame.m_posit.m_x;
    cam.y = frame.m_posit.m_y;
    cam.z = frame.m_posit.m_z;
    g_cockpit_view = frame.Inverse() * dYawMatrix(g_rot_x * kDegree) * dPitchMatrix(g_rot_y * kDegree);
    return true;
}

ViewKind UpdateView() {
    if (cinematicmode) {
        CinematicView();
        return ViewKind::Cinematic;
    }
    if (g_player_active && !editmode) {
        if (!g_physic_player)
            return ViewKind::Nothing;
        WalkingPilotView();
        return ViewKind::Eye;
    }
    if (g_camera_mode == 0 || editmode) {
        freecameraon = false;
        return ViewKind::Eye;
    }
    if (g_camera_mode == 1) {
        OrbitVehicleView();
        return ViewKind::Eye;
    }
    if (g_camera_mode == 2)
        return CockpitView() ? ViewKind::Cockpit : ViewKind::Unchanged;
    return ViewKind::Nothing;
}

// The lowest an orbit eye may stand: 5 high, else 1 over the ground under it.
float LowestOrbitEye(const dVector& eye) {
    return eye.m_y < 5 ? 5 : std::max(eye.m_y, GetLandHeight(eye.m_x, eye.m_z) + 1);
}

// The eye at height `y` on the same heading from `target`, as far from it as
// it was (straight over it when that height lies farther off).
void SlideUpTheOrbit(OrbitView& view, const dVector& target, float y) {
    const float dx = view.eye.m_x - target.m_x, dy = view.eye.m_y - target.m_y, dz = view.eye.m_z - target.m_z;
    const float across = std::sqrt(dx * dx + dz * dz);
    const float distance = std::sqrt(across * across + dy * dy);
    const float rise = y - target.m_y;
    const float reach = std::sqrt(std::max(distance * distance - rise * rise, 0.0f));
    const float scale = across > 1e-4f ? reach / across : 0;
    view.eye = dVector(target.m_x + dx * scale, y, target.m_z + dz * scale, 1);
}

// The heading and pitch that look from the eye at `target`.
void LookAt(OrbitView& view, const dVector& target) {
    const float dx = view.eye.m_x - target.m_x, dy = view.eye.m_y - target.m_y, dz = view.eye.m_z - target.m_z;
    view.rotx = fast_atan2f(-dx, -dz) / -kDegree + 180;
    view.roty = fast_atan2f(-dy, std::sqrt(dx * dx + dz * dz)) / -kDegree;
}

}  // namespace

OrbitView OrbitCameraView(const dVector& target, float distance, float rotX, float rotY, btDynamicsWorld* world,
                          btRigidBody* ignore) {
    const float rx = rotX * kDegree, ry = rotY * kDegree, c = std::cos(ry);
    const float ax = std::sin(rx) * c, ay = -std::sin(ry), az = std::cos(rx) * c;  // towards the eye, unit
    OrbitView view;
    view.eye = dVector(target.m_x + distance * ax, target.m_y + distance * ay, target.m_z + distance * az, 1);
    view.rotx = fast_atan2f(-(distance * ax), -(distance * az)) / -kDegree + 180;
    view.roty = fast_atan2f(distance * std::sin(ry), std::sqrt(distance * ax * distance * ax +
                                                                distance * az * distance * az)) /
                -kDegree;
    if (world) {
        btVector3 hit, normal;
        const btVector3 from(target.m_x, target.m_y, target.m_z), to(view.eye.m_x, view.eye.m_y, view.eye.m_z);
        if (ZAV_PhysicGetRayBody(world, from, to, kCameraPassesThrough, ignore, hit, normal))
            view.eye = dVector(hit.x() - ax, hit.y() - ay, hit.z() - az, 1);
    }
    const float floor = LowestOrbitEye(view.eye);
    if (view.eye.m_y < floor) {
        // Raised straight up, an eye pitched under the vehicle would end
        // beneath its belly, or inside it over a landing spot, looking up at
        // nothing. It climbs the orbit instead: as far off, on the same
        // heading, looking at the vehicle.
        SlideUpTheOrbit(view, target, floor);
        LookAt(view, target);
    }
    return view;
}

float OrbitCameraZoom(float distance, float start, bool closer, bool farther, float rt) {
    if (closer)
        return std::max(distance - 0.1f * rt, start * 0.5f);
    if (farther)
        return std::min(distance + 0.1f * rt, 50.0f);
    return distance;
}

void BuildCameraMatrix() {
    dMatrix m = dYawMatrix(-cam.rotx * kDegree);
    m = dPitchMatrix(-cam.roty * kDegree) * m;
    m = dRollMatrix(-cam.rotz * kDegree) * m;
    m.m_posit = dVector(cam.x, cam.y, cam.z, 1);
    g_camera_matrix = dYawMatrix(3.14159265f) * m;
}

void UpdateCamera() {
    g_view_kind = UpdateView();
    // A view left as it was keeps last frame's matrix too.
    if (g_view_kind != ViewKind::Unchanged)
        BuildCameraMatrix();
}

void SetCamera() {
    switch (g_view_kind) {
    case ViewKind::Cinematic:
        glRotatef(cam.roty, 1, 0, 0);
        glRotatef(cam.rotx, 0, 1, 0);
        glTranslatef(-cam.x, -cam.y, -cam.z);
        break;
    case ViewKind::Cockpit: glMultMatrixf(&g_cockpit_view[0][0]); break;
    case ViewKind::Eye:
        // Roll, pitch, heading, then the eye.
        glRotatef(cam.rotz, 0, 0, 1);
        glRotatef(cam.roty, 1, 0, 0);
        glRotatef(cam.rotx, 0, 1, 0);
        glTranslatef(-cam.x, -cam.y, -cam.z);
        break;
    case ViewKind::Nothing:
    case ViewKind::Unchanged: break;
    }
}

void SetCinematicCam() {
    fakecam.change -= 2 * g_rt;
    if (fakecam.change >= 0)
        return;
    cam.x = fakecam.x + static_cast<float>(ZAV_Rand() % 50) * 10 - 250;
    cam.z = fakecam.z + static_cast<float>(ZAV_Rand() % 50) * 10 - 250;
    cam.y = GetLandHeight(cam.x, cam.z) + 25;
    fakecam.mrot = static_cast<float>(ZAV_Rand() % 360);
    fakecam.change = static_cast<float>(300 + ZAV_Rand() % 300);
}

namespace {

// The point the cinematic camera looks at, in x and z; false when the
// mission gives none.
bool MissionCameraTarget(float& x, float& z) {
    if (!g_mission.m_part || g_mission.m_part_num < 0 || g_mission.m_part_num >= g_mission.m_part_max)
        return false;
    const game_missions_part_t& part = g_mission.m_part[g_mission.m_part_num];
    const game_missions_part_target_t& target = part.m_target[0];
    if (part.m_type != 3) {
        x = target.m_point[0];
        z = target.m_point[2];
        return true;
    }
    if (target.m_index < 0 || target.m_index >= BUILDINGS_MAX || !g_physic_building[target.m_index].m_physic)
        return false;
    const dMatrix body = ZAV_PhysicBodyGetMatrix(g_physic_building[target.m_index].m_physic->m_body);
    x = body.m_posit.m_x;
    z = body.m_posit.m_z;
    return true;
}

}  // namespace

void CheckFakeCameraPosition() {
    float x = mapstartgx, z = mapstartgz;
    if (!MissionCameraTarget(x, z)) {
        x = mapstartgx;
        z = mapstartgz;
    }
    fakecam.x = x;
    fakecam.z = z;
    fakecam.y = GetLandHeight(x, z);
    fakecam.change = static_cast<float>(300 + ZAV_Rand() % 300);
    fakecam.mrot = static_cast<float>(ZAV_Rand() % 360);
}
