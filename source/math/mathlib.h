// The joint math of the model system: free functions over plain float arrays.
//
// A vector is float[3]; Euler angles are float[3] in radians about X, Y and Z;
// a quaternion is float[4] ordered (x, y, z, w) with w the scalar part; a
// transform is float[3][4], rotation in columns 0-2 and translation in column 3,
// applied to column vectors: p maps to R p + t. Note the contrast with dMatrix
// (row vectors, A * B applies A first): here R_ConcatTransforms(A, B) applies B
// first.
//
// These run for every joint and every skinned corner of every animated model in
// every frame: no allocation, no checks, no normalisation.
#pragma once

// min = (99999, 99999, 99999), max = (-99999, -99999, -99999): empty bounds.
void ClearBounds(float mins[3], float maxs[3]);
// Grows the bounds to take in v.
void AddPointToBounds(const float v[3], float mins[3], float maxs[3]);

// The rotation Rz * Ry * Rx (X applied first), translation column zero.
void AngleMatrix(const float angles[3], float matrix[3][4]);
// out = A * B: B applied first. out must not be A or B.
void R_ConcatTransforms(const float a[3][4], const float b[3][4], float out[3][4]);

// out = R v. out must not be v.
void VectorRotate(const float v[3], const float matrix[3][4], float out[3]);
// out = transpose(R) v, the inverse rotation of a rigid transform. out must not be v.
void VectorIRotate(const float v[3], const float matrix[3][4], float out[3]);
// out = R v + t. out must not be v.
void VectorTransform(const float v[3], const float matrix[3][4], float out[3]);
// out = transpose(R) (v - t), the inverse of a rigid transform.
void VectorITransform(const float v[3], const float matrix[3][4], float out[3]);

// The quaternion of the rotation AngleMatrix builds from the same angles.
void AngleQuaternion(const float angles[3], float quaternion[4]);
// The rotation part of matrix from a unit quaternion; column 3 is left as it is.
void QuaternionMatrix(const float quaternion[4], float matrix[3][4]);
// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc:
// when -q lies nearer to p, q itself is negated (the caller's array changes).
// The result is not renormalised.
void QuaternionSlerp(const float p[4], float q[4], float t, float out[4]);
