// The add-on airplane seen: the seven camera views that follow it, and its
// body and parts drawn with the helicopter's program, in colour and into the
// deferred lights' normal image.
#include <GL/glew.h>

#include <cmath>
#include <initializer_list>

#include "flight/airplane.h"
#include "flight/physics.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/geometry.h"
#include "shell/textures.h"
#include "world/shaders.h"

int g_camera_view = 0;
float g_camera_dist = 18.0f;

namespace {

constexpr float kCameraLift = 6;       // the chase views look from above the airplane
constexpr float kCameraRadius = 0.5f;  // the sphere swept toward the camera's place
// The sweep meets only what was static or kinematic when it was added: never
// the airplane, inside which views 1 to 5 start.
constexpr int kStaticFilter = 2;
// Boot-loader textures.
constexpr int kSlotEnvironment = 127;   // "gfx/env.dds"
constexpr int kSlotEnvironment2 = 71;   // "gfx/env2.dds"
constexpr int kSlotEnvironmentN = 35;   // "gfx/env.dds"
constexpr int kSlotZeroNormalMap = 74;  // "gfx/zeronmap.png"

// Where the camera wants to be for `view`, and where the sweep toward it
// starts; false for a view that leaves the camera where it is.
bool CameraTarget(int view, const dMatrix& m, dVector& target, dVector& from) {
    const dVector& p = m.m_posit;
    const float d = g_camera_dist;
    const float heading = g_test_angle.m_x * kDegToRad;
    const float orbitX = g_rot_x * kDegToRad, orbitY = g_rot_y * kDegToRad;
    from = p;
    switch (view) {
    case 0:
        target = dVector(p.m_x - d * m.m_front.m_x, p.m_y + kCameraLift, p.m_z - d * m.m_front.m_z, 1);
        from = dVector(target.m_x, p.m_y, target.m_z, 1);
        return true;
    case 1:
        target = dVector(p.m_x - d * std::sin(heading), p.m_y + kCameraLift, p.m_z - d * std::cos(heading), 1);
        return true;
    case 2:
        target = dVector(p.m_x + d * m.m_front.m_x, p.m_y + kCameraLift, p.m_z + d * m.m_front.m_z, 1);
        return true;
    case 3:
        target = dVector(p.m_x + d * std::sin(heading), p.m_y + kCameraLift, p.m_z + d * std::cos(heading), 1);
        return true;
    case 4: target = dVector(p.m_x, p.m_y + d, p.m_z, 1); return true;
    case 5:
        target = dVector(p.m_x + d * std::sin(orbitX) * std::cos(orbitY), p.m_y - d * std::sin(orbitY),
                         p.m_z + d * std::cos(orbitX) * std::cos(orbitY), 1);
        return true;
    default: return false;
    }
}

unsigned int FirstNormalMap(ZAV_Ms3d_model& model) {
    return model.GetNumMaterials() > 0 ? model.GetMaterial(0)->texNormalMapID : 0;
}

// The body's frame, then each part's in use.
template <typename Draw>
void ForEachPiece(ZAV_PlaneObject* p, Draw draw) {
    const dMatrix body = ZAV_PhysicBodyGetMatrix(p->m_physic->m_body);
    draw(p->m_model, body);
    for (int i = 0; i < p->m_part_num; ++i)
        draw(p->m_part[i].m_model, ZAV_PlanePartMatrix(p, i, body));
}

}  // namespace

void StepPlaneCameraView(int step) {
    g_camera_view = ((g_camera_view + step) % PLANE_CAMERA_VIEWS + PLANE_CAMERA_VIEWS) % PLANE_CAMERA_VIEWS;
}

void GetCameraData() {
    ZAV_PhysicRigid* rigid = g_plane_object.m_physic;
    if (!rigid)
        return;
    const dMatrix m = ZAV_PhysicBodyGetMatrix(rigid->m_body);
    dVector target, from;
    if (CameraTarget(g_camera_view, m, target, from) && m_dynamicsWorld) {
        dVector at = target;
        ZAV_PhysicSphereTest(m_dynamicsWorld, from, target, kCameraRadius, kStaticFilter, at);
        cam.x = at.m_x;
        cam.y = at.m_y;
        cam.z = at.m_z;
    }
    const dVector& p = m.m_posit;
    cam.rotx = 180 - ZAV_LookAtX(cam.x, cam.z, p.m_x, p.m_z);
    cam.roty = ZAV_LookAtY(p.m_x, p.m_y, p.m_z, cam.x, cam.y, cam.z);
}

dMatrix ZAV_PlanePartMatrix(const ZAV_PlaneObject* plane_object, int index, const dMatrix& body) {
    const ZAV_PlaneObjectPart& part = plane_object->m_part[index];
    if (part.m_physic)
        return ZAV_PhysicBodyGetMatrix(part.m_physic->m_body);
    const dMatrix roll = dRollMatrix(part.m_angle_ryp[0] * kDegToRad);
    const dMatrix yaw = dYawMatrix(part.m_angle_ryp[1] * kDegToRad);
    const dMatrix pitch = dPitchMatrix(part.m_angle_ryp[2] * kDegToRad);
    // The animated turn, the pivot's own, always comes first.
    dMatrix turn;
    switch (part.m_pivot) {
    case 1: turn = yaw * roll * pitch; break;
    case 2: turn = pitch * yaw * roll; break;
    default: turn = roll * pitch * yaw; break;
    }
    dMatrix placed = body;
    placed.m_posit = body.m_posit + body.m_front.Scale(part.m_pos.m_x) + body.m_up.Scale(part.m_pos.m_y) +
                     body.m_right.Scale(part.m_pos.m_z);
    placed.m_posit.m_w = 1;
    return turn * placed;
}

void ZAV_RenderPlaneObject(ZAV_PlaneObject* plane_object, float mirror, float shadow, float b4r, float refr) {
    if (!plane_object || !plane_object->m_physic)
        return;
    ZAV_BindTextureUnit(3, gTexture[kSlotEnvironment]);
    ZAV_BindTextureUnit(2, gTexture[kSlotEnvironment]);
    ZAV_BindTextureUnit(1, FirstNormalMap(plane_object->m_model));
    glActiveTexture(GL_TEXTURE0);
    ForEachPiece(plane_object, [&](ZAV_Ms3d_model& model, const dMatrix& frame) {
        ZAV_DrawInFrame(frame, [&](float* m) {
            useHeli(m, mirror, 1.0f, shadow, b4r, refr);
            model.Render();
        });
        glUseProgram(0);
    });
    ZAV_TexturingOff({3, 2, 1});
}

void DrawVehiclesPlaneNormal() {
    if (!g_plane_object.m_physic)
        return;
    ZAV_BindTextureUnit(3, gTexture[kSlotEnvironment2]);
    ZAV_BindTextureUnit(2, gTexture[kSlotEnvironmentN]);
    ZAV_BindTextureUnit(1, gTexture[kSlotZeroNormalMap]);
    useNormal();
    ForEachPiece(&g_plane_object, [](ZAV_Ms3d_model& model, const dMatrix& frame) {
        ZAV_DrawInFrame(frame, [&](float*) { model.RenderGeometry(); });
    });
    glUseProgram(0);
    ZAV_TexturingOff({6, 3, 2, 1});
}
