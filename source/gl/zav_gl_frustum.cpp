// The view frustum of the current GL matrices, and projections between world
// and window coordinates.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "core/zav.h"
#include "gl/zav_gl.h"

namespace {

// Derives six clip planes from the current GL modelview and projection matrices, and maps points
// between world and window space. One of the two update methods must run after the matrices
// change, because the point, sphere and box tests read the stored planes and not GL. The tests
// count the positive side of a plane as inside. Occlusion, projection and picking ignore those
// planes: they read matrices and viewport from GL at each call, so they need a current context
// with the scene's matrices loaded.
enum PlaneIndex { kRight = 0, kLeft, kBottom, kTop, kFar, kNear };

float Distance(const float plane[4], float x, float y, float z) {
    return plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
}

// The planes of the combined matrix, after Gribb and Hartmann: each is the
// fourth column plus or minus one of the others.
void ExtractPlanes(const float clip[16], float frustum[6][4]) {
    // GL stores matrices column after column, so column(3, row) reads clip[3], [7], [11] and [15],
    // the coefficients that yield clip-space w.
    auto column = [&](int k, int row) { return clip[4 * row + k]; };
    for (int row = 0; row < 4; ++row) {
        // A visible point has -w <= x <= w, so w - x is positive inside the right plane and w + x
        // inside the left. The other pairs follow the same rule, which makes all six normals point
        // inwards.
        frustum[kRight][row] = column(3, row) - column(0, row);
        frustum[kLeft][row] = column(3, row) + column(0, row);
        frustum[kBottom][row] = column(3, row) + column(1, row);
        frustum[kTop][row] = column(3, row) - column(1, row);
        frustum[kFar][row] = column(3, row) - column(2, row);
        frustum[kNear][row] = column(3, row) + column(2, row);
    }
    for (int side = 0; side < 6; ++side)
        NormalizePlane(frustum, side);
}

// Whether, for every plane, at least one of the box's eight corners lies in front of it.
bool BoxCornersInFrustum(const float frustum[6][4], float x1, float y1, float z1, float x2, float y2, float z2) {
    // The corner bits pick from these pairs: corner 5 (binary 101) is x2, y1, z2. All eight
    // combinations are tried, so the two given corners may come in either order.
    const float xs[2] = {x1, x2};
    const float ys[2] = {y1, y2};
    const float zs[2] = {z1, z2};
    for (int side = 0; side < 6; ++side) {
        bool passed = false;
        for (int corner = 0; corner < 8 && !passed; ++corner)
            passed = Distance(frustum[side], xs[corner & 1], ys[(corner >> 1) & 1], zs[corner >> 2]) > 0;
        // One plane with no corner in front rejects the box. Passing all six does not prove
        // overlap: a large box near a frustum edge can pass while lying outside.
        if (!passed)
            return false;
    }
    return true;
}

struct ViewState {
    GLint viewport[4];
    GLdouble modelview[16];
    GLdouble projection[16];
};

ViewState ReadViewState() {
    ViewState view;
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    return view;
}

// The clip-space w of a world point: positive in front of the eye.
double ClipW(const ViewState& view, double x, double y, double z) {
    double eye[4];
    for (int row = 0; row < 4; ++row)
        eye[row] = view.modelview[row] * x + view.modelview[4 + row] * y + view.modelview[8 + row] * z +
                   view.modelview[12 + row];
    // With a perspective projection the factors are 0, 0, -1, 0, so a point at eye z = -5 has w =
    // 5.
    return view.projection[3] * eye[0] + view.projection[7] * eye[1] + view.projection[11] * eye[2] +
           view.projection[15] * eye[3];
}

}  // namespace

// The offset is scaled along with the normal, so Distance gives true world units, which the sphere
// test needs to compare with a radius. For example (0, 0, 2, 6) becomes (0, 0, 1, 3).
void NormalizePlane(float frustum[6][4], int side) {
    float* plane = frustum[side];
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    for (int i = 0; i < 4; ++i)
        plane[i] /= length;
}

void ZAV_Frustum::UpdateFrustum() {
    float proj[16], model[16], clip[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    // Modelview applies first, then projection, so the extracted planes lie in the space that the
    // modelview matrix takes as input.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            clip[4 * i + j] = model[4 * i] * proj[j] + model[4 * i + 1] * proj[4 + j] +
                              model[4 * i + 2] * proj[8 + j] + model[4 * i + 3] * proj[12 + j];
    ExtractPlanes(clip, m_Frustum);
}

// Skips the products with zero projection terms. An off-centre projection (P[8], P[9]) or an
// orthographic one (P[15]) loses terms here and needs UpdateFrustum.
void ZAV_Frustum::UpdateFrustumF() {
    // A symmetric perspective projection has only P[0], P[5], P[10], P[11] and P[14].
    float proj[16], model[16], clip[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    for (int i = 0; i < 4; ++i) {
        clip[4 * i] = model[4 * i] * proj[0];
        clip[4 * i + 1] = model[4 * i + 1] * proj[5];
        clip[4 * i + 2] = model[4 * i + 2] * proj[10] + model[4 * i + 3] * proj[14];
        clip[4 * i + 3] = model[4 * i + 2] * proj[11];
    }
    ExtractPlanes(clip, m_Frustum);
}

bool ZAV_Frustum::PointInFrustum(dVector point) {
    for (int side = 0; side < 6; ++side)
        if (Distance(m_Frustum[side], point.m_x, point.m_y, point.m_z) <= 0)
            return false;
    return true;
}

// With radius 2, a centre 1.5 behind a plane still passes and one 2 behind is rejected.
bool ZAV_Frustum::SphereInFrustum(dVector centre, float radius) {
    for (int side = 0; side < 6; ++side)
        if (Distance(m_Frustum[side], centre.m_x, centre.m_y, centre.m_z) <= -radius)
            return false;
    return true;
}

bool ZAV_Frustum::CubeInFrustum(dVector centre, float half_size) {
    return CubeInFrustum(centre, dVector(half_size, half_size, half_size, 0));
}

bool ZAV_Frustum::CubeInFrustum(dVector centre, dVector half_extents) {
    return BoxCornersInFrustum(m_Frustum, centre.m_x - half_extents.m_x, centre.m_y - half_extents.m_y,
                               centre.m_z - half_extents.m_z, centre.m_x + half_extents.m_x,
                               centre.m_y + half_extents.m_y, centre.m_z + half_extents.m_z);
}

bool ZAV_Frustum::BoxInFrustum(float x1, float y1, float z1, float x2, float y2, float z2) {
    return BoxCornersInFrustum(m_Frustum, x1, y1, z1, x2, y2, z2);
}

bool ZAV_Frustum::IsOccluded(dVector point) {
    const ViewState view = ReadViewState();
    // A point behind the eye projects to a meaningless pixel, and one off the
    // viewport has no depth to compare with: neither is hidden by the scene.
    if (ClipW(view, point.m_x, point.m_y, point.m_z) <= 0)
        return false;
    GLdouble wx, wy, wz;
    if (gluProject(point.m_x, point.m_y, point.m_z, view.modelview, view.projection, view.viewport, &wx, &wy,
                   &wz) != GL_TRUE)
        return false;
    // Kept as doubles so that the range check comes before the cast to GLint, which a far-off
    // coordinate could overflow.
    const double px = std::trunc(wx);
    const double py = std::trunc(wy);
    if (px < view.viewport[0] || py < view.viewport[1] || px >= view.viewport[0] + view.viewport[2] ||
        py >= view.viewport[1] + view.viewport[3])
        return false;
    GLfloat stored = 0;
    glReadPixels(static_cast<GLint>(px), static_cast<GLint>(py), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
    // Under the usual depth range and test, smaller depths are nearer, so a larger wz means that
    // something was drawn in front. The scene must already be in the depth buffer.
    return wz > stored;
}

void ZAV_WorldToScreen(double x, double y, double z, double* window_x, double* window_y, double* window_z) {
    const ViewState view = ReadViewState();
    gluProject(x, y, z, view.modelview, view.projection, view.viewport, window_x, window_y, window_z);
}

// Takes y from the top, whereas GL counts from the bottom: in a viewport 600 high, 100 becomes
// 500. As z is an integer, 0 gives the near plane and 1 the far plane.
dVector ZAV_ScreenToWorld(int x, int y, int z) {
    const ViewState view = ReadViewState();
    GLdouble wx = 0, wy = 0, wz = 0;
    gluUnProject(x, view.viewport[3] - y, z, view.modelview, view.projection, view.viewport, &wx, &wy, &wz);
    return dVector(static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wz), 1.0f);
}

bool ZAV_GetWorldToScreenRadius(dVector centre, int mouse_x, int mouse_y, float radius) {
    double cx, cy, cz;
    ZAV_WorldToScreen(centre.m_x, centre.m_y, centre.m_z, &cx, &cy, &cz);
    cy = ZAV_WIN_H - cy;
    const float offsets[6][3] = {{0, radius, 0}, {0, -radius, 0}, {radius, 0, 0},
                                 {-radius, 0, 0}, {0, 0, radius}, {0, 0, -radius}};
    float screenRadius = 0;
    // Projects the sphere's six axis end points and keeps the largest horizontal or vertical
    // offset from the centre, an estimate of its outline. If that is 40 pixels, a mouse offset of
    // (24, 32) is exactly 40 away and misses.
    for (const float* d : offsets) {
        double px, py, pz;
        ZAV_WorldToScreen(centre.m_x + d[0], centre.m_y + d[1], centre.m_z + d[2], &px, &py, &pz);
        py = ZAV_WIN_H - py;
        screenRadius = std::max(screenRadius, std::fabs(static_cast<float>(px - cx)));
        screenRadius = std::max(screenRadius, std::fabs(static_cast<float>(py - cy)));
    }
    const float dx = static_cast<float>(mouse_x - cx);
    const float dy = static_cast<float>(mouse_y - cy);
    return std::sqrt(dx * dx + dy * dy) < screenRadius;
}
