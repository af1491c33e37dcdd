// The joint math of the model system.
#include "math/mathlib.h"

#include "math/dMathDefines.h"

// Bounds, Euler angles, quaternions and 3x4 transforms are computed here over plain arrays that
// the caller owns. Angles become a rotation either directly through AngleMatrix or by way of
// AngleQuaternion, QuaternionSlerp and QuaternionMatrix, the path for blending two poses.
// R_ConcatTransforms then chains transforms, and the Vector functions carry points or directions
// through them or back. Bounds must be cleared before the first point is added, because they start
// inverted and shrink onto that point.
void ClearBounds(float mins[3], float maxs[3]) {
    for (int i = 0; i < 3; ++i) {
        mins[i] = 99999;
        maxs[i] = -99999;
    }
}

void AddPointToBounds(const float v[3], float mins[3], float maxs[3]) {
    for (int i = 0; i < 3; ++i) {
        // Two separate tests, not an else: the first point after ClearBounds has to set both ends.
        // With v = 5, 99999 > 5 sets the minimum and 5 > -99999 sets the maximum.
        if (mins[i] > v[i])
            mins[i] = v[i];
        if (v[i] > maxs[i])
            maxs[i] = v[i];
    }
}

// The columns are the images of the X, Y and Z axes. Angles (0, 0, pi/2) give column 0 = (0, 1,
// 0), so X turns onto Y.
void AngleMatrix(const float angles[3], float matrix[3][4]) {
    const float sx = dSin(angles[0]), cx = dCos(angles[0]);
    const float sy = dSin(angles[1]), cy = dCos(angles[1]);
    const float sz = dSin(angles[2]), cz = dCos(angles[2]);

    matrix[0][0] = cy * cz;
    matrix[1][0] = cy * sz;
    matrix[2][0] = -sy;

    matrix[0][1] = sx * sy * cz - cx * sz;
    matrix[1][1] = sx * sy * sz + cx * cz;
    matrix[2][1] = sx * cy;

    matrix[0][2] = cx * sy * cz + sx * sz;
    matrix[1][2] = cx * sy * sz - sx * cz;
    matrix[2][2] = cx * cy;

    matrix[0][3] = 0;
    matrix[1][3] = 0;
    matrix[2][3] = 0;
}

void R_ConcatTransforms(const float a[3][4], const float b[3][4], float out[3][4]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        // The loop has already put b's translation, rotated by a, into column 3; a's own
        // translation is added unrotated.
        out[i][3] += a[i][3];
    }
}

void VectorRotate(const float v[3], const float matrix[3][4], float out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = v[0] * matrix[i][0] + v[1] * matrix[i][1] + v[2] * matrix[i][2];
}

void VectorIRotate(const float v[3], const float matrix[3][4], float out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = v[0] * matrix[0][i] + v[1] * matrix[1][i] + v[2] * matrix[2][i];
}

void VectorTransform(const float v[3], const float matrix[3][4], float out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = v[0] * matrix[i][0] + v[1] * matrix[i][1] + v[2] * matrix[i][2] + matrix[i][3];
}

// The difference goes into a local array before anything is written, so here out may be v itself.
void VectorITransform(const float v[3], const float matrix[3][4], float out[3]) {
    const float local[3] = {v[0] - matrix[0][3], v[1] - matrix[1][3], v[2] - matrix[2][3]};
    VectorIRotate(local, matrix, out);
}

void AngleQuaternion(const float angles[3], float quaternion[4]) {
    const float sx = dSin(angles[0] * 0.5f), cx = dCos(angles[0] * 0.5f);
    const float sy = dSin(angles[1] * 0.5f), cy = dCos(angles[1] * 0.5f);
    const float sz = dSin(angles[2] * 0.5f), cz = dCos(angles[2] * 0.5f);

    quaternion[0] = sx * cy * cz - cx * sy * sz;
    quaternion[1] = cx * sy * cz + sx * cy * sz;
    quaternion[2] = cx * cy * sz - sx * sy * cz;
    quaternion[3] = cx * cy * cz + sx * sy * sz;
}

// The diagonal relies on unit length. For (0, 0, 1, 0) it is -1, -1, 1, a half turn about Z.
void QuaternionMatrix(const float quaternion[4], float matrix[3][4]) {
    const float x = quaternion[0], y = quaternion[1], z = quaternion[2], w = quaternion[3];

    matrix[0][0] = 1 - 2 * y * y - 2 * z * z;
    matrix[1][0] = 2 * x * y + 2 * w * z;
    matrix[2][0] = 2 * x * z - 2 * w * y;

    matrix[0][1] = 2 * x * y - 2 * w * z;
    matrix[1][1] = 1 - 2 * x * x - 2 * z * z;
    matrix[2][1] = 2 * y * z + 2 * w * x;

    matrix[0][2] = 2 * x * z + 2 * w * y;
    matrix[1][2] = 2 * y * z - 2 * w * x;
    matrix[2][2] = 1 - 2 * x * x - 2 * y * y;
}

void QuaternionSlerp(const float p[4], float q[4], float t, float out[4]) {
    // q and -q are the same rotation; take whichever lies nearer to p so the
    // blend follows the shorter arc.
    float apart = 0;
    float together = 0;
    for (int i = 0; i < 4; ++i) {
        apart += (p[i] - q[i]) * (p[i] - q[i]);
        together += (p[i] + q[i]) * (p[i] + q[i]);
    }
    // The two sums differ by -4 times the dot product, so this holds when the dot product is
    // negative.
    if (apart > together) {
        for (int i = 0; i < 4; ++i)
            q[i] = -q[i];
    }

    const float cosom = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
    float sp;
    float sq;
    // Passing this test means cosom is below 1, so a value rounded up to 1 or more never reaches
    // dAcos. At cosom = 0 and t = 0.5 both weights are about 0.707.
    if (1.0 - cosom > 1e-8) {
        const float omega = dAcos(cosom);
        const float sinom = dSin(omega);
        sp = dSin((1 - t) * omega) / sinom;
        sq = dSin(t * omega) / sinom;
    } else {
        // Nearly equal: a straight blend, and no division by a tiny sine.
        sp = 1 - t;
        sq = t;
    }
    // Each component depends only on the same component of p and q, so out may be either of them.
    for (int i = 0; i < 4; ++i)
        out[i] = sp * p[i] + sq * q[i];
}
