// The engine's 4x4 frame matrix.
//
// Rows are the frame's X axis (m_front), Y axis (m_up), Z axis (m_right) and
// origin (m_posit); element [i][j] is component j of row i. Points are row
// vectors multiplied from the left, so p maps to
// p.x*front + p.y*up + p.z*right + posit, and A * B applies A first, then B:
// a child's local frame times its parent's world frame is the child's world
// frame. The 16 floats lie in OpenGL's memory order, so &m[0][0] goes straight
// to glLoadMatrixf / glMultMatrixf (the translation lands in GL elements 12-14).
// Rotation frames are right-handed: front x up = right.
#pragma once

#include <type_traits>

#include "math/dMathDefines.h"
#include "math/dVector.h"

class dQuaternion;

class dMatrix {
public:
    dMatrix() = default;  // elements left unset
    dMatrix(const dVector& front, const dVector& up, const dVector& right, const dVector& posit)
        : m_front(front), m_up(up), m_right(right), m_posit(posit) {}
    // The rotation of a unit quaternion placed at posit (the origin's w is 1).
    dMatrix(const dQuaternion& rotation, const dVector& posit);

    // Row i: 0 front, 1 up, 2 right, 3 posit. No range check.
    dVector& operator[](int i) { return this->*kRows[i]; }
    const dVector& operator[](int i) const { return this->*kRows[i]; }

    // Inverse of a rigid frame (orthonormal rotation, axis rows with w 0).
    // Not validated: a matrix with scale or shear gives a wrong inverse.
    dMatrix Inverse() const;
    // The 3x3 rotation transposed inside an otherwise identity matrix.
    dMatrix Transpose() const;
    dMatrix Transpose4X4() const;

    // v.x*front + v.y*up + v.z*right, no translation; w 1.
    dVector RotateVector(const dVector& v) const;
    // Inverse rotation of a rigid frame: (v.front, v.up, v.right); w 1.
    dVector UnrotateVector(const dVector& v) const;
    // The point through the frame; the result's w is m_posit.w.
    dVector TransformVector(const dVector& v) const;
    // Inverse of TransformVector for a rigid frame; w 1.
    dVector UntransformVector(const dVector& v) const;
    // Plane (nx, ny, nz, d) with n.x + d = 0, from local to world space.
    dVector TransformPlane(const dVector& localPlane) const;
    // Plane from world to local space; the inverse of TransformPlane for a rigid frame.
    dVector UntransformPlane(const dVector& globalPlane) const;
    // Point-transforms count packed (x, y, z) float triples from src into dst.
    // Strides are byte distances between triples, rounded down to whole floats;
    // src and dst may be the same array. Nothing happens when count <= 0.
    void TransformTriplex(void* dst, int dstStrideInBytes, void* src, int srcStrideInBytes, int count) const;

    // Full 4x4 product: this applied first, then b.
    dMatrix operator*(const dMatrix& b) const;

    // (pitch, yaw, roll, 0) in radians such that
    // dPitchMatrix(pitch) * dYawMatrix(yaw) * dRollMatrix(roll) rebuilds the
    // rotation. Within about 0.57 degrees of yaw +-90 degrees the roll is
    // folded into the pitch and comes back as 0.
    dVector GetXYZ_EulerAngles() const;

    // A cheap plausibility test of a frame: the axes span a volume of at least
    // 0.9999 (either handedness), the axis rows have w 0 and the origin w +-1.
    // It does not prove the axes orthonormal.
    bool SanityCheck() const;

    dVector m_front;
    dVector m_up;
    dVector m_right;
    dVector m_posit;

private:
    static constexpr dVector dMatrix::*kRows[4] = {&dMatrix::m_front, &dMatrix::m_up, &dMatrix::m_right,
                                                   &dMatrix::m_posit};
};

// The 16 floats go to GL and into files unchanged.
static_assert(sizeof(dMatrix) == 16 * sizeof(dFloat), "dMatrix must be 16 packed floats");
static_assert(std::is_standard_layout_v<dMatrix>, "dMatrix must be a plain record");
static_assert(std::is_trivially_copyable_v<dMatrix>, "dMatrix must be a plain record");

dMatrix GetIdentityMatrix();
dMatrix GetZeroMatrix();

// Right-hand rotations by angle (radians) about one axis, for row vectors.
dMatrix dPitchMatrix(dFloat angle);  // about X
dMatrix dYawMatrix(dFloat angle);    // about Y
dMatrix dRollMatrix(dFloat angle);   // about Z

// A rigid frame at the origin whose X axis is dir (need not be unit length).
dMatrix dgGrammSchmidt(const dVector& dir);

// A frame at eye whose Z axis (m_right) looks at target.
dMatrix dMatrixLootAt(dVector eye, dVector target, dVector up);
// The same with the Z axis pointing from target back to eye.
dMatrix dMatrixLootAtInverse(dVector eye, dVector target, dVector up);
