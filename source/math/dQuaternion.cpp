// dQuaternion: rotations as quaternions, their products, conversions and blends.
#include "math/dQuaternion.h"

#include "math/dMatrix.h"

dQuaternion::dQuaternion(const dVector& unitAxis, dFloat angle) {
    const dFloat s = dSin(angle * 0.5f);
    m_q0 = dCos(angle * 0.5f);
    m_q1 = s * unitAxis.m_x;
    m_q2 = s * unitAxis.m_y;
    m_q3 = s * unitAxis.m_z;
}

dQuaternion::dQuaternion(const dMatrix& m) {
    const dFloat trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const dFloat s = dSqrt(trace + 1);
        const dFloat k = 0.5f / s;
        m_q0 = 0.5f * s;
        m_q1 = (m[1][2] - m[2][1]) * k;
        m_q2 = (m[2][0] - m[0][2]) * k;
        m_q3 = (m[0][1] - m[1][0]) * k;
        return;
    }
    // Build from the largest diagonal element, which keeps the root well away
    // from zero; ties keep the lower axis.
    static const int kNext[3] = {1, 2, 0};
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    dFloat* const axis[3] = {&m_q1, &m_q2, &m_q3};
    const dFloat s = dSqrt((1 + m[i][i]) - m[j][j] - m[k][k]);
    const dFloat r = 0.5f / s;
    *axis[i] = 0.5f * s;
    m_q0 = (m[j][k] - m[k][j]) * r;
    *axis[j] = (m[i][j] + m[j][i]) * r;
    *axis[k] = (m[i][k] + m[k][i]) * r;
}

void dQuaternion::Scale(dFloat scale) {
    m_q0 *= scale;
    m_q1 *= scale;
    m_q2 *= scale;
    m_q3 *= scale;
}

void dQuaternion::Normalize() {
    Scale(1 / dSqrt(DotProduct(*this)));
}

dFloat dQuaternion::DotProduct(const dQuaternion& b) const {
    return m_q0 * b.m_q0 + m_q1 * b.m_q1 + m_q2 * b.m_q2 + m_q3 * b.m_q3;
}

dQuaternion dQuaternion::Inverse() const {
    return dQuaternion(m_q0, -m_q1, -m_q2, -m_q3);
}

dQuaternion dQuaternion::operator+(const dQuaternion& b) const {
    return dQuaternion(m_q0 + b.m_q0, m_q1 + b.m_q1, m_q2 + b.m_q2, m_q3 + b.m_q3);
}

dQuaternion dQuaternion::operator-(const dQuaternion& b) const {
    return dQuaternion(m_q0 - b.m_q0, m_q1 - b.m_q1, m_q2 - b.m_q2, m_q3 - b.m_q3);
}

dQuaternion dQuaternion::operator*(const dQuaternion& b) const {
    return dQuaternion(m_q0 * b.m_q0 - m_q1 * b.m_q1 - m_q2 * b.m_q2 - m_q3 * b.m_q3,
                       m_q0 * b.m_q1 + m_q1 * b.m_q0 - m_q2 * b.m_q3 + m_q3 * b.m_q2,
                       m_q0 * b.m_q2 + m_q1 * b.m_q3 + m_q2 * b.m_q0 - m_q3 * b.m_q1,
                       m_q0 * b.m_q3 - m_q1 * b.m_q2 + m_q2 * b.m_q1 + m_q3 * b.m_q0);
}

dVector dQuaternion::RotateVector(const dVector& v) const {
    return dMatrix(*this, dVector(0, 0, 0, 1)).RotateVector(v);
}

dVector dQuaternion::UnrotateVector(const dVector& v) const {
    return dMatrix(*this, dVector(0, 0, 0, 1)).UnrotateVector(v);
}

dQuaternion dQuaternion::Slerp(const dQuaternion& q, dFloat t) const {
    const dFloat dot = DotProduct(q);
    dQuaternion result;
    if (dot + 1 > 0.00001f) {
        dFloat sclp;
        dFloat sclq;
        if (dot < 0.995f) {
            const dFloat angle = dAcos(dot);
            const dFloat k = 1 / dSin(angle);
            sclp = dSin((1 - t) * angle) * k;
            sclq = dSin(t * angle) * k;
        } else {
            // Nearly equal: a straight blend, and no division by a tiny sine.
            sclp = 1 - t;
            sclq = t;
        }
        result = dQuaternion(m_q0 * sclp + q.m_q0 * sclq, m_q1 * sclp + q.m_q1 * sclq,
                             m_q2 * sclp + q.m_q2 * sclq, m_q3 * sclp + q.m_q3 * sclq);
    } else {
        // Opposite quaternions span no plane, so the arc runs towards a
        // quaternion perpendicular to this one. It must be truly perpendicular
        // (dot product 0) for the blend to stay unit length.
        const dQuaternion perpendicular(m_q3, -m_q2, m_q1, -m_q0);
        const dFloat kQuarterTurn = 1.570796f;
        const dFloat sclp = dSin((1 - t) * kQuarterTurn);
        const dFloat sclq = dSin(t * kQuarterTurn);
        result = dQuaternion(m_q0 * sclp + perpendicular.m_q0 * sclq, m_q1 * sclp + perpendicular.m_q1 * sclq,
                             m_q2 * sclp + perpendicular.m_q2 * sclq, m_q3 * sclp + perpendicular.m_q3 * sclq);
    }
    // A straight blend of unit quaternions comes out short; bring it back to unit length.
    const dFloat lengthSquared = result.DotProduct(result);
    if (lengthSquared < 0.9999f)
        result.Scale(1 / dSqrt(lengthSquared));
    return result;
}

dVector dQuaternion::GetXYZ_EulerAngles() const {
    // Within this distance of +-1 the yaw counts as +-90 degrees (gimbal lock):
    // the whole remaining turn is reported as pitch.
    const dFloat kLockLimit = 0.99995f;
    const dFloat kQuarterTurn = 1.570796f;
    const dFloat sinYaw = 2 * (m_q0 * m_q2 - m_q1 * m_q3);
    if (sinYaw >= kLockLimit)
        return dVector(2 * dAtan2(m_q1, m_q0), kQuarterTurn, 0, 1);
    if (sinYaw <= -kLockLimit)
        return dVector(2 * dAtan2(m_q1, m_q0), -kQuarterTurn, 0, 1);
    const dFloat pitch = dAtan2(2 * (m_q0 * m_q1 + m_q2 * m_q3), 1 - 2 * (m_q1 * m_q1 + m_q2 * m_q2));
    const dFloat roll = dAtan2(2 * (m_q0 * m_q3 + m_q1 * m_q2), 1 - 2 * (m_q2 * m_q2 + m_q3 * m_q3));
    return dVector(pitch, dAsin(sinYaw), roll, 1);
}

dVector dQuaternion::CalcAverageOmega(const dQuaternion& q1, dFloat dt) const {
    // The rotation that, applied after this orientation, gives q1 (world axes).
    const dQuaternion delta = Inverse() * q1;
    const dVector axis(delta.m_q1, delta.m_q2, delta.m_q3, 0);
    const dFloat axisSquared = axis % axis;
    if (axisSquared < 1e-10f)
        return dVector(0, 0, 0, 0);
    const dFloat sinHalfAngle = dSqrt(axisSquared);
    const dFloat halfAngle = dAtan2(sinHalfAngle, delta.m_q0);
    dVector omega = axis.Scale(2 * halfAngle / dt).Scale(1 / sinHalfAngle);
    omega.m_w = 1;
    return omega;
}
