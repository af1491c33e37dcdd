// Engine functions over dMatrix values.
#include "zav_matrix.h"

#include <cmath>

#include "dQuaternion.h"

dVector ZAV_MatrixTransformPosition(dMatrix m, dVector p) {
    return m.TransformVector(p);
}

dMatrix ZAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear, float zFar) {
    const float kPi = 3.1415927f;
    const float e = static_cast<float>(1.0 / std::tan(static_cast<double>(fov * kPi / 360.0f)));
    const float aspect = width / (height > 0 ? height : 1.0f);
    return dMatrix(dVector(2 * aspect / e, 0, 0, 0), dVector(0, 2 / e, 0, 0),
                   dVector(0, 0, 0, (zNear - zFar) / (zFar * zNear)),
                   dVector(-aspect / e, -1 / e, -1, 1 / zNear));
}

dMatrix ZAV_MatrixSlerp(dMatrix m0, dMatrix m1, float t) {
    const dQuaternion from(m0);
    dQuaternion to(m1);
    if (from.DotProduct(to) < 0)
        to.Scale(-1);  // the same rotation, reached along the shorter arc
    return dMatrix(from.Slerp(to, t), m0.m_posit);
}
