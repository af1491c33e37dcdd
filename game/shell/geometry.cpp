// The game's geometry: fast numeric helpers (atan2, square root and distances
// by approximation, clamping, float bit tricks, the inverse of a rigid
// transform), ranges, distances, the frustum test of a placed model, box
// corners, and the overlap tests in the plane and in space. Every per-frame
// distance and angle goes through them.
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math/zav_matrix.h"
#include "model/zav_ms3d_model.h"
#include "shell/geometry.h"
#include "shell/shell.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const float kPi = 3.14159265f;
const float kHalfPi = 1.5707963f;

int32_t FloatBits(float x) {
    int32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return bits;
}

float FloatFromBits(int32_t bits) {
    float x;
    memcpy(&x, &bits, sizeof x);
    return x;
}

// The square root as x times its inverse square root: a first guess from the
// bit pattern, then two Newton steps, which leave the result up to five parts
// in a million short.
float FastSquareRoot(float x) {
    // Unsigned, so that a negative x (meaningless, but possible) cannot overflow.
    const uint32_t guess = 0x5F3759DFu - static_cast<uint32_t>(FloatBits(x) >> 1);
    float y = FloatFromBits(static_cast<int32_t>(guess));
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y * x;
}

}  // namespace

float fast_atan2f(float y, float x) {
    if (x == 0.0f) {
        if (y > 0.0f)
            return kHalfPi;
        return y < 0.0f ? -kHalfPi : 0.0f;
    }
    const float z = y / x;
    if (fast_absf(z) < 1.0f) {
        const float t = z / (1.0f + 0.28f * z * z);
        if (x < 0.0f)
            return y >= 0.0f ? t + kPi : t - kPi;
        return t;
    }
    // Steep angles: measured from the y axis, where the approximation holds.
    const float t = kHalfPi - z / (z * z + 0.28f);
    return y < 0.0f ? t - kPi : t;
}

float assSqrt(float x) { return FastSquareRoot(x); }

float CheckDistance(float x1, float z1, float x2, float z2) {
    const float dx = x1 - x2, dz = z1 - z2;
    return FastSquareRoot(dx * dx + dz * dz);
}

float CheckDistance3(float x1, float y1, float z1, float x2, float y2, float z2) {
    const float dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
    return FastSquareRoot(dx * dx + dy * dy + dz * dz);
}

// With min above max the min wins: callers rely on the order of the tests.
float clamp(float x, float min, float max) {
    if (min > x)
        return min;
    return x > max ? max : x;
}

int clamp(int x, int min, int max) {
    if (min > x)
        return min;
    return x > max ? max : x;
}

bool float_less(float a, float b) {
    const int32_t ia = FloatBits(a), ib = FloatBits(b);
    // Two negatives order backwards as integers: flipping every bit of both
    // turns them around. A negative against a positive orders right as it is.
    const int32_t flip = (ia < 0 && ib < 0) ? -1 : 0;
    return (ia ^ flip) < (ib ^ flip);
}

float fast_absf(float x) { return FloatFromBits(FloatBits(x) & 0x7FFFFFFF); }

void FastInvert4(const double m[16], double ret[16]) {
    // The rotation's inverse is its transpose; the translation turns back through it.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            ret[column * 4 + row] = m[row * 4 + column];
        ret[column * 4 + 3] = 0;
    }
    for (int i = 0; i < 3; ++i)
        ret[12 + i] = -(m[12] * ret[i] + m[13] * ret[4 + i] + m[14] * ret[8 + i]);
    ret[15] = 1;
}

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

float Length3(const dVector& v) { return std::sqrt(v % v); }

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

namespace {

const float kRadiansPerDegree = 3.14159265f / 180.0f;

struct Point2 {
    float x, y;
};

// The corners of a rotated rectangle, in the order the side tests walk them:
// w to both sides along (c, s), h1 forward and h2 backward along (-s, c).
struct RotatedRectangle {
    Point2 a, b, c, d;
};

RotatedRectangle Corners(float x, float y, float w, float h1, float h2, float angle) {
    const float r = angle * kRadiansPerDegree;
    const float s = std::sin(r), c = std::cos(r);
    return {{x + c * w - s * h1, y + s * w + c * h1},
            {x - c * w - s * h1, y - s * w + c * h1},
            {x - c * w + s * h2, y - s * w - c * h2},
            {x + c * w + s * h2, y + s * w - c * h2}};
}

// Each edge against the corner that follows it: the point must lie on the
// inner side of all four.
bool InsideCorners(float px, float py, const RotatedRectangle& q) {
    return CPCQ2d(px, py, q.a.x, q.a.y, q.b.x, q.b.y, q.c.x, q.c.y) &&
           CPCQ2d(px, py, q.b.x, q.b.y, q.c.x, q.c.y, q.d.x, q.d.y) &&
           CPCQ2d(px, py, q.c.x, q.c.y, q.d.x, q.d.y, q.a.x, q.a.y) &&
           CPCQ2d(px, py, q.d.x, q.d.y, q.a.x, q.a.y, q.b.x, q.b.y);
}

// Two rectangles touch when a corner or the centre of one lies in the other.
// Rectangles crossing like a plus sign have neither and are missed.
template <typename Contains>
bool CornersOrCentreInside(const RotatedRectangle& corners, float cx, float cy, Contains contains) {
    for (const Point2& p : {corners.a, corners.b, corners.c, corners.d})
        if (contains(p.x, p.y))
            return true;
    return contains(cx, cy);
}

}  // namespace

// ---- circles and spheres ---------------------------------------------------------------

bool PointCollisionRadius2d(float px, float py, float cx, float cy, float r) {
    return CheckDistance(px, py, cx, cy) < r;
}

bool PointCollisionRadius3d(float px, float py, float pz, float cx, float cy, float cz, float r) {
    return CheckDistance3(px, py, pz, cx, cy, cz) < r;
}

bool Radius2dCollisionRadius2d(float x1, float y1, float r1, float x2, float y2, float r2) {
    return CheckDistance(x1, y1, x2, y2) < r1 + r2;
}

bool Radius3dCollisionRadius3d(float x1, float y1, float z1, float r1, float x2, float y2, float z2, float r2) {
    return CheckDistance3(x1, y1, z1, x2, y2, z2) < r1 + r2;
}

void Radius3dReaction(float x1, float y1, float z1, float& vx1, float& vy1, float& vz1, float m1, float x2, float y2,
                      float z2, float& vx2, float& vy2, float& vz2, float m2) {
    // Only the parts along the line of centres are exchanged, elastically.
    const dVector p1(x1, y1, z1, 0), p2(x2, y2, z2, 0);
    const dVector delta = p1 - p2;
    const dVector n = delta.Scale(1.0f / assSqrt(delta % delta));
    const dVector v1(vx1, vy1, vz1, 0), v2(vx2, vy2, vz2, 0);
    const dVector v1n = n.Scale(n % v1), v2n = n.Scale(n % v2);
    const float total = m1 + m2;
    const dVector out1 = v1 - v1n + (v1n.Scale(m1 - m2) + v2n.Scale(2 * m2)).Scale(1.0f / total);
    const dVector out2 = v2 - v2n + (v2n.Scale(m2 - m1) + v1n.Scale(2 * m1)).Scale(1.0f / total);
    vx1 = out1.m_x, vy1 = out1.m_y, vz1 = out1.m_z;
    vx2 = out2.m_x, vy2 = out2.m_y, vz2 = out2.m_z;
}

// ---- axis-aligned boxes ----------------------------------------------------------------

// Strictly inside: the edges themselves are outside.
bool PointCollisionQuad2d(float px, float py, float tx, float ty, float w, float h) {
    const float sx = px + w * 0.5f, sy = py + h * 0.5f;
    return sx > tx && sx < tx + w && sy > ty && sy < ty + h;
}

bool PointCollisionQuad3d(float px, float py, float pz, float tx, float ty, float tz, float w, float h, float l) {
    const float sz = pz + l * 0.5f;
    return PointCollisionQuad2d(px, py, tx, ty, w, h) && sz > tz && sz < tz + l;
}

// ---- convex quads ----------------------------------------------------------------------

bool CPCQ2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    // A point on the line counts for both sides.
    if (x1 == x2)
        return (x1 <= px && x1 <= x3) || (x1 >= px && x1 >= x3);
    const float f = (y2 - y1) / (x2 - x1);
    const float b = y1 - x1 * f;
    const float linePoint = b + px * f, lineReference = b + x3 * f;
    return (py >= linePoint && y3 >= lineReference) || (py <= linePoint && y3 <= lineReference);
}

bool MousePointCollisionQuad2d(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4) {
    return InsideCorners(px, py, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
}

// ---- rotated rectangles ----------------------------------------------------------------

bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h1, float h2, float a) {
    return InsideCorners(px, py, Corners(x, y, w, h1, h2, a));
}

bool PointCollisionQuad2d(float px, float py, float x, float y, float w, float h, float a) {
    return PointCollisionQuad2d(px, py, x, y, w, h, h, a);
}

bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh1, float sh2, float sa, float tx, float ty, float tw,
                           float th1, float th2, float ta) {
    auto inSource = [&](float px, float py) { return PointCollisionQuad2d(px, py, sx, sy, sw, sh1, sh2, sa); };
    auto inTarget = [&](float px, float py) { return PointCollisionQuad2d(px, py, tx, ty, tw, th1, th2, ta); };
    return CornersOrCentreInside(Corners(tx, ty, tw, th1, th2, ta), tx, ty, inSource) ||
           CornersOrCentreInside(Corners(sx, sy, sw, sh1, sh2, sa), sx, sy, inTarget);
}

bool Quad2dCollisionQuad2d(float sx, float sy, float sw, float sh, float sa, float tx, float ty, float tw, float th,
                           float ta) {
    return Quad2dCollisionQuad2d(sx, sy, sw, sh, sh, sa, tx, ty, tw, th, th, ta);
}

bool PointCollisionQuad2dv(float px, float py, float x, float y, float w, float h1, float a) {
    return InsideCorners(px, py, Corners(x, y, w, h1, h1, a));
}

bool Quad2dCollisionQuad2dv(float sx, float sy, float sw, float sh1, float sa, float tx, float ty, float tw, float th1,
                            float ta) {
    auto inSource = [&](float px, float py) { return PointCollisionQuad2dv(px, py, sx, sy, sw, sh1, sa); };
    auto inTarget = [&](float px, float py) { return PointCollisionQuad2dv(px, py, tx, ty, tw, th1, ta); };
    return CornersOrCentreInside(Corners(tx, ty, tw, th1, th1, ta), tx, ty, inSource) ||
           CornersOrCentreInside(Corners(sx, sy, sw, sh1, sh1, sa), sx, sy, inTarget);
}
