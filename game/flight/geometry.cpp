// Small geometry helpers of the flight code and its neighbours: mapping
// values into and out of a range, distances, view culling of a placed model,
// and the corners of a box.
#include "flight/geometry.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "shell/calculates.h"
#include "shell/shell.h"

#include "math/zav_matrix.h"
#include "model/zav_ms3d_model.h"

float ZAV_ConversionForward(float nmin, float nmax, float number) {
    // Written so that a value that is not a number fails both tests and gives 0.
    const float t = number > 1.0f ? 1.0f : number > 0.0f ? number : 0.0f;
    return nmin + t * (nmax - nmin);
}

float ZAV_ConversionBackward(float nmin, float nmax, float number) {
    const float v = clamp(number, nmin, nmax);
    return (v - nmin) / (nmax - nmin);
}

float ZAV_GetDist2d(dVector pos1, dVector pos2) {
    const float dx = pos1.m_x - pos2.m_x, dz = pos1.m_z - pos2.m_z;
    return assSqrt(dx * dx + dz * dz);
}

float ZAV_GetDist(dVector pos1, dVector pos2) {
    const float dx = pos1.m_x - pos2.m_x, dy = pos1.m_y - pos2.m_y, dz = pos1.m_z - pos2.m_z;
    return assSqrt(dx * dx + dy * dy + dz * dz);
}

bool isFrustum(ZAV_Ms3d_model* model, dMatrix matrix) {
    const dVector centre = ZAV_MatrixTransformPosition(matrix, dVector(model->m_center));
    return g_Frustum.SphereInFrustum(centre, model->m_radius);
}

void ZAV_BuilidVertexBox(dVector* box, dVector min, dVector max, dVector scale) {
    const dVector n = min.CompProduct(scale), m = max.CompProduct(scale);
    const dVector corners[8] = {
        {n.m_x, n.m_y, n.m_z, 0}, {m.m_x, n.m_y, n.m_z, 0}, {m.m_x, n.m_y, m.m_z, 0}, {n.m_x, n.m_y, m.m_z, 0},
        {n.m_x, m.m_y, m.m_z, 0}, {m.m_x, m.m_y, m.m_z, 0}, {m.m_x, m.m_y, n.m_z, 0}, {n.m_x, m.m_y, n.m_z, 0},
    };
    // The callers' fourth components are theirs to keep.
    for (int i = 0; i < 8; ++i) {
        box[i].m_x = corners[i].m_x;
        box[i].m_y = corners[i].m_y;
        box[i].m_z = corners[i].m_z;
    }
}
