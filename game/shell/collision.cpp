// Overlap tests in the plane and in space: points in circles, spheres, boxes,
// convex quads and rotated rectangles, and the bounce of two spheres. The menus
// test mouse hits with them, the missions their target zones, the flight code
// its danger spheres.
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/calculates.h"

#include <cmath>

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
