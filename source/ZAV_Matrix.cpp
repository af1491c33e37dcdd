// Engine functions over dMatrix values.
#include "zav_matrix.h"

#include <cmath>

#include "dQuaternion.h"
#include "zav_ms3d_model.h"

// The dMatrix and dVector arrive by value, so the caller's own stay as they were.
dVector ZAV_MatrixTransformPosition(dMatrix m, dVector p) {
    return m.TransformVector(p);
}

// Maps window coordinates u, v and depth, each 0..1, back to eye space once the result is divided
// by its w. With e the cotangent of half the field of view (90 degrees gives 1), x becomes aspect
// / e * (2u - 1) and z is -1 before the division. For zNear 1 and zFar 100, depth 0 gives w = 1
// and so z = -1; depth 1 gives w = 0.01 and z = -100. Neither plane may be 0.
dMatrix ZAV_MatrixGetProjectionBiasInverse(float fov, float width, float height, float zNear, float zFar) {
    const float kPi = 3.1415927f;
    const float e = static_cast<float>(1.0 / std::tan(static_cast<double>(fov * kPi / 360.0f)));
    const float aspect = width / (height > 0 ? height : 1.0f);
    return dMatrix(dVector(2 * aspect / e, 0, 0, 0), dVector(0, 2 / e, 0, 0),
                   dVector(0, 0, 0, (zNear - zFar) / (zFar * zNear)),
                   dVector(-aspect / e, -1 / e, -1, 1 / zNear));
}

// Blends the rotation only: the translation is m0's for every t, and m1's is dropped.
dMatrix ZAV_MatrixSlerp(dMatrix m0, dMatrix m1, float t) {
    const dQuaternion from(m0);
    dQuaternion to(m1);
    if (from.DotProduct(to) < 0)
        to.Scale(-1);  // the same rotation, reached along the shorter arc
    return dMatrix(from.Slerp(to, t), m0.m_posit);
}

// ---- joints of a model ----------------------------------------------------------------

namespace {

// A joint matrix (rotation columns and translation column, for column vectors)
// as a dMatrix frame (rows, for row vectors): row c is column c.
dMatrix JointFrame(const float (&m)[3][4]) {
    return dMatrix(dVector(m[0][0], m[1][0], m[2][0], 0), dVector(m[0][1], m[1][1], m[2][1], 0),
                   dVector(m[0][2], m[1][2], m[2][2], 0), dVector(m[0][3], m[1][3], m[2][3], 1));
}

bool HasJoint(ZAV_Ms3d_model* model, int joint) { return model && joint >= 0 && joint < model->GetNumJoints(); }

}  // namespace

dMatrix ZAV_MatrixGetModelJoint(ZAV_Ms3d_model* model, int joint) {
    if (!HasJoint(model, joint))
        return GetIdentityMatrix();
    const ms3d_joint_t* j = model->GetJoint(joint);
    // Row vectors meet the left factor first: a point leaves the matrixGlobalSkeleton frame, then
    // enters the matrixGlobal one. Equal frames give the identity.
    return JointFrame(j->matrixGlobalSkeleton).Inverse() * JointFrame(j->matrixGlobal);
}

bool ZAV_MatrixGetModelJointPosition(ZAV_Ms3d_model* model, int joint, dMatrix m, dVector& out) {
    float position[3];
    if (!model || !model->GetJointPosition(joint, position))
        return false;
    // Written only on success, so a refused joint leaves the caller's vector alone.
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
