// dMatrix methods and the free matrix builders.
#include "math/dMatrix.h"

#include <cstring>

#include "math/dQuaternion.h"

dMatrix::dMatrix(const dQuaternion& rotation, const dVector& posit) {
    const dFloat q0 = rotation.m_q0;
    const dFloat q1 = rotation.m_q1;
    const dFloat q2 = rotation.m_q2;
    const dFloat q3 = rotation.m_q3;
    m_front = dVector(1 - 2 * (q2 * q2 + q3 * q3), 2 * (q1 * q2 + q0 * q3), 2 * (q1 * q3 - q0 * q2), 0);
    m_up = dVector(2 * (q1 * q2 - q0 * q3), 1 - 2 * (q1 * q1 + q3 * q3), 2 * (q2 * q3 + q0 * q1), 0);
    m_right = dVector(2 * (q1 * q3 + q0 * q2), 2 * (q2 * q3 - q0 * q1), 1 - 2 * (q1 * q1 + q2 * q2), 0);
    m_posit = dVector(posit.m_x, posit.m_y, posit.m_z, 1);
}

dMatrix dMatrix::Inverse() const {
    dMatrix inverse = Transpose();
    inverse.m_posit = dVector(-(m_posit % m_front), -(m_posit % m_up), -(m_posit % m_right), 1);
    return inverse;
}

dMatrix dMatrix::Transpose() const {
    return dMatrix(dVector(m_front.m_x, m_up.m_x, m_right.m_x, 0), dVector(m_front.m_y, m_up.m_y, m_right.m_y, 0),
                   dVector(m_front.m_z, m_up.m_z, m_right.m_z, 0), dVector(0, 0, 0, 1));
}

dMatrix dMatrix::Transpose4X4() const {
    dMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result[i][j] = (*this)[j][i];
    return result;
}

dVector dMatrix::RotateVector(const dVector& v) const {
    return dVector(v.m_x * m_front.m_x + v.m_y * m_up.m_x + v.m_z * m_right.m_x,
                   v.m_x * m_front.m_y + v.m_y * m_up.m_y + v.m_z * m_right.m_y,
                   v.m_x * m_front.m_z + v.m_y * m_up.m_z + v.m_z * m_right.m_z, 1);
}

dVector dMatrix::UnrotateVector(const dVector& v) const {
    return dVector(v % m_front, v % m_up, v % m_right, 1);
}

dVector dMatrix::TransformVector(const dVector& v) const {
    const dVector rotated = RotateVector(v);
    return dVector(rotated.m_x + m_posit.m_x, rotated.m_y + m_posit.m_y, rotated.m_z + m_posit.m_z, m_posit.m_w);
}

dVector dMatrix::UntransformVector(const dVector& v) const {
    return UnrotateVector(v - m_posit);
}

dVector dMatrix::TransformPlane(const dVector& localPlane) const {
    dVector global = RotateVector(localPlane);
    global.m_w = localPlane.m_w - (localPlane.m_x * (m_front % m_posit) + localPlane.m_y * (m_up % m_posit) +
                                   localPlane.m_z * (m_right % m_posit));
    return global;
}

dVector dMatrix::UntransformPlane(const dVector& globalPlane) const {
    return dVector(globalPlane % m_front, globalPlane % m_up, globalPlane % m_right,
                   globalPlane % m_posit + globalPlane.m_w);
}

void dMatrix::TransformTriplex(void* dst, int dstStrideInBytes, void* src, int srcStrideInBytes, int count) const {
    // Strides count whole floats only: the two low bits are dropped (two's
    // complement, so -14 acts as -16).
    const long dstStride = dstStrideInBytes & ~3;
    const long srcStride = srcStrideInBytes & ~3;
    unsigned char* const out = static_cast<unsigned char*>(dst);
    const unsigned char* const in = static_cast<const unsigned char*>(src);
    for (long i = 0; i < count; ++i) {
        // Read the whole triple before writing: source and destination may overlap.
        // memcpy because vertex arrays do not promise float alignment.
        float xyz[3];
        memcpy(xyz, in + i * srcStride, sizeof(xyz));
        const dVector p = TransformVector(dVector(xyz[0], xyz[1], xyz[2], 1));
        const float result[3] = {p.m_x, p.m_y, p.m_z};
        memcpy(out + i * dstStride, result, sizeof(result));
    }
}

dMatrix dMatrix::operator*(const dMatrix& b) const {
    dMatrix product;
    for (int i = 0; i < 4; ++i) {
        const dVector& row = (*this)[i];
        for (int j = 0; j < 4; ++j)
            product[i][j] = row.m_x * b.m_front[j] + row.m_y * b.m_up[j] + row.m_z * b.m_right[j] +
                            row.m_w * b.m_posit[j];
    }
    return product;
}

dVector dMatrix::GetXYZ_EulerAngles() const {
    // Within this distance of +-1 the yaw counts as +-90 degrees (gimbal lock):
    // pitch and roll turn about the same axis and only their sum is known.
    const dFloat kLockLimit = 0.99995f;
    const dFloat kAsinLimit = 0.999999f;

    const dFloat m02 = m_front.m_z;
    const dFloat yaw = dAsin(-min(max(m02, -kAsinLimit), kAsinLimit));
    dFloat pitch;
    dFloat roll;
    if (m02 >= kLockLimit) {
        pitch = -dAtan2(m_up.m_x, m_up.m_y);
        roll = 0;
    } else if (m02 > -kLockLimit) {
        roll = dAtan2(m_front.m_y, m_front.m_x);
        pitch = dAtan2(m_up.m_z, m_right.m_z);
    } else {
        pitch = dAtan2(m_up.m_x, m_up.m_y);
        roll = 0;
    }
    return dVector(pitch, yaw, roll, 0);
}

bool dMatrix::SanityCheck() const {
    if (dAbs((m_front * m_up) % m_right) < 0.9999f)
        return false;
    if (m_front.m_w != 0 || m_up.m_w != 0 || m_right.m_w != 0)
        return false;
    return dAbs(m_posit.m_w) == 1;
}

dMatrix GetIdentityMatrix() {
    return dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(0, 0, 0, 1));
}

dMatrix GetZeroMatrix() {
    const dVector zero(0, 0, 0, 0);
    return dMatrix(zero, zero, zero, zero);
}

dMatrix dPitchMatrix(dFloat angle) {
    const dFloat c = dCos(angle);
    const dFloat s = dSin(angle);
    return dMatrix(dVector(1, 0, 0, 0), dVector(0, c, s, 0), dVector(0, -s, c, 0), dVector(0, 0, 0, 1));
}

dMatrix dYawMatrix(dFloat angle) {
    const dFloat c = dCos(angle);
    const dFloat s = dSin(angle);
    return dMatrix(dVector(c, 0, -s, 0), dVector(0, 1, 0, 0), dVector(s, 0, c, 0), dVector(0, 0, 0, 1));
}

dMatrix dRollMatrix(dFloat angle) {
    const dFloat c = dCos(angle);
    const dFloat s = dSin(angle);
    return dMatrix(dVector(c, s, 0, 0), dVector(-s, c, 0, 0), dVector(0, 0, 1, 0), dVector(0, 0, 0, 1));
}

dMatrix dgGrammSchmidt(const dVector& dir) {
    dVector front = dir.Scale(1 / dSqrt(dir % dir));
    // A helper vector that is never parallel to front (its z is 0, and when
    // front lies near the XY plane it is front turned a quarter about Z).
    const dVector helper = dAbs(front.m_z) > 0.577f ? dVector(-front.m_y, front.m_z, 0, 0)
                                                    : dVector(-front.m_y, front.m_x, 0, 0);
    dVector right = (front * helper).Normalize();
    dVector up = right * front;
    front.m_w = 0;
    up.m_w = 0;
    right.m_w = 0;
    return dMatrix(front, up, right, dVector(0, 0, 0, 1));
}

dMatrix dMatrixLootAt(dVector eye, dVector target, dVector up) {
    // The w of every axis row is target.w: the vector operations carry the
    // left operand's w along.
    const dVector dir = (target - eye).Normalize();
    const dVector front = (dir * up).Normalize();
    return dMatrix(front, dir * front, dir, eye);
}

dMatrix dMatrixLootAtInverse(dVector eye, dVector target, dVector up) {
    // Same as dMatrixLootAt with the view direction reversed; axis rows carry eye.w.
    const dVector dir = (eye - target).Normalize();
    const dVector front = (dir * up.Scale(-1)).Normalize();
    return dMatrix(front, dir * front, dir, eye);
}
