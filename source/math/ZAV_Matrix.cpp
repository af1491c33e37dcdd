// Engine functions over dMatrix values.
#include "math/zav_matrix.h"

#include <cmath>
#include <cstring>

#include "math/dQuaternion.h"
#include "model/zav_ms3d_model.h"

// The w of p plays no part: the translation is added in full, and the result carries the w of the
// matrix origin.
dVector ZAV_MatrixTransformPosition(dMatrix m, dVector p) {
    return m.TransformVector(p);
}

// Maps window coordinates and depth, each 0 to 1, back to eye space as a row vector that must
// still be divided by its w. With zNear 1, zFar 100 and depth 1, w is 1 - 0.99 = 0.01 and z is -1,
// giving eye z -100. TransformVector never computes that w, so use a full 4x4 product.
dMatrix ZAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear, float zFar) {
    const float kPi = 3.1415927f;
    const float e = static_cast<float>(1.0 / std::tan(static_cast<double>(fov * kPi / 360.0f)));
    const float aspect = width / (height > 0 ? height : 1.0f);
    return dMatrix(dVector(2 * aspect / e, 0, 0, 0), dVector(0, 2 / e, 0, 0),
                   dVector(0, 0, 0, (zNear - zFar) / (zFar * zNear)),
                   dVector(-aspect / e, -1 / e, -1, 1 / zNear));
}

// Only the rotation is blended; the origin stays that of m0 for every t. Both matrices need
// orthonormal axes, since scale does not survive the quaternion.
dMatrix ZAV_MatrixSlerp(dMatrix m0, dMatrix m1, float t) {
    const dQuaternion from(m0);
    dQuaternion to(m1);
    if (from.DotProduct(to) < 0)
        to.Scale(-1);  // the same rotation, reached along the shorter arc
    return dMatrix(from.Slerp(to, t), m0.m_posit);
}

// ---- joints of a model ----------------------------------------------------------------

namespace {

// A joint matrix as the model hands it out in OpenGL layout, which is dMatrix's.
template <typename Accessor>
dMatrix JointFrame(ZAV_Ms3d_model* model, int joint, Accessor accessor) {
    float gl[4][4];
    (model->*accessor)(joint, gl);
    dMatrix m;
    // One copy suffices because dMatrix is asserted to be 16 packed floats.
    memcpy(&m[0][0], gl, sizeof(gl));
    return m;
}

bool HasJoint(ZAV_Ms3d_model* model, int joint) { return model && joint >= 0 && joint < model->GetNumJoints(); }

}  // namespace

// The left factor applies first: a point goes into the joint's skeleton frame, then out through
// its current one. With unrotated origins at x 5 and x 7, x 6 becomes 1, then 8. Inverse needs a
// rigid skeleton frame.
dMatrix ZAV_MatrixGetModelJoint(ZAV_Ms3d_model* model, int joint) {
    if (!HasJoint(model, joint))
        return GetIdentityMatrix();
    return JointFrame(model, joint, &ZAV_Ms3d_model::GetJointMatrixGlobalSkeleton).Inverse() *
           JointFrame(model, joint, &ZAV_Ms3d_model::GetJointMatrixGlobal);
}

// On false, out keeps its old value.
bool ZAV_MatrixGetModelJointPosition(ZAV_Ms3d_model* model, int joint, dMatrix m, dVector& out) {
    float position[3];
    if (!model || !model->GetJointPosition(joint, position))
        return false;
    out = m.TransformVector(dVector(position));
    return true;
}

bool ZAV_MatrixGetModelJointStaticPosition(ZAV_Ms3d_model* model, int joint, dMatrix m, dVector& out) {
    float position[3];
    if (!model || !model->GetJointStaticPosition(joint, position))
        return false;
    out = m.TransformVector(dVector(position));
    return true;
}
