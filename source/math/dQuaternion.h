// The engine's rotation quaternion.
//
// m_q0 is the scalar part cos(angle/2), (m_q1, m_q2, m_q3) the unit axis times
// sin(angle/2); the rotation is right-handed, as dPitchMatrix, dYawMatrix and
// dRollMatrix build it. Products follow dMatrix: A * B is A first, then B
// (in Hamilton's notation B (x) A). q and -q are the same rotation.
#pragma once

#include <type_traits>

#include "math/dMathDefines.h"
#include "math/dVector.h"

class dMatrix;

class dQuaternion {
public:
    dQuaternion() : m_q0(1), m_q1(0), m_q2(0), m_q3(0) {}
    dQuaternion(dFloat q0, dFloat q1, dFloat q2, dFloat q3) : m_q0(q0), m_q1(q1), m_q2(q2), m_q3(q3) {}
    // Rotation by angle about axis; the axis must be unit length for a unit result.
    dQuaternion(const dVector& unitAxis, dFloat angle);
    // The rotation part of a rigid frame.
    explicit dQuaternion(const dMatrix& matrix);

    void Scale(dFloat scale);
    // Unit length; the zero quaternion gives non-finite values.
    void Normalize();
    dFloat DotProduct(const dQuaternion& b) const;
    // The conjugate: the inverse of a unit quaternion.
    dQuaternion Inverse() const;

    dQuaternion operator+(const dQuaternion& b) const;
    dQuaternion operator-(const dQuaternion& b) const;
    // This rotation first, then b.
    dQuaternion operator*(const dQuaternion& b) const;

    // The rotated vector, w 1.
    dVector RotateVector(const dVector& v) const;
    // The vector under the inverse rotation, w 1.
    dVector UnrotateVector(const dVector& v) const;

    // Spherical interpolation from this (t = 0) to q (t = 1). It follows the arc
    // the two signs give: callers that want the shorter one flip q first when
    // the dot product is negative.
    dQuaternion Slerp(const dQuaternion& q, dFloat t) const;

    // (pitch, yaw, roll, 1) such that
    // dPitchMatrix(pitch) * dYawMatrix(yaw) * dRollMatrix(roll) rebuilds the rotation.
    dVector GetXYZ_EulerAngles() const;

    // Average angular velocity (world axes, radians per unit of dt, w 1) that
    // turns this orientation into q1 over dt; (0, 0, 0, 0) when they are equal.
    dVector CalcAverageOmega(const dQuaternion& q1, dFloat dt) const;

    dFloat m_q0;
    dFloat m_q1;
    dFloat m_q2;
    dFloat m_q3;
};

static_assert(sizeof(dQuaternion) == 4 * sizeof(dFloat), "dQuaternion must be four packed floats");
static_assert(std::is_trivially_copyable_v<dQuaternion>, "dQuaternion must be a plain record");
