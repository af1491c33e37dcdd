// Overlap tests: circles and spheres, boxes, convex quads, rotated rectangles
// and the bounce of two spheres.
#include <gtest/gtest.h>

#include "shell/calculates.h"

namespace {

// The circle's edge counts as outside, so a point at the centre is inside radius 0.001 but not
// inside radius 0. One table serves the flat and the spatial functions, which must agree on each
// row.
TEST(CirclesAndSpheres, StrictlyInsideByTheFastDistance) {
    // assSqrt(289) comes out as exactly 17, so (8, 15) lies on the circle of
    // radius 17 as computed; assSqrt(25) comes out a hair short of 5, so the
    // 3-4-5 point counts as inside.
    const struct {
        // The row (10, 20) round (2, 5) is (8, 15) moved off the origin: it gives the same 17 only
        // if the centre is subtracted.
        float px, py, cx, cy, r;
        bool inside;
    } points2d[] = {
        {8, 15, 0, 0, 17, false},  {0, 16.9f, 0, 0, 17, true}, {10, 20, 2, 5, 17, false},
        {3, 4, 0, 0, 5, true},     {0, 0, 0, 0, 0.001f, true}, {0, 0, 0, 0, 0, false},
    };
    for (const auto& c : points2d) {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ") r " << c.r);
        EXPECT_EQ(PointCollisionRadius2d(c.px, c.py, c.cx, c.cy, c.r), c.inside);
        // The same in space, in each plane through the centre.
        EXPECT_EQ(PointCollisionRadius3d(c.px, c.py, 0, c.cx, c.cy, 0, c.r), c.inside);
        EXPECT_EQ(PointCollisionRadius3d(0, c.px, c.py, 0, c.cx, c.cy, c.r), c.inside);
        // Two circles whose radii add up to r.
        EXPECT_EQ(Radius2dCollisionRadius2d(c.px, c.py, c.r / 2, c.cx, c.cy, c.r / 2), c.inside);
        // A quarter and three quarters of 17 are 4.25 and 12.75, exact in binary, so the uneven
        // split adds no rounding that could tip the row on the edge.
        EXPECT_EQ(Radius3dCollisionRadius3d(c.px, 0, c.py, c.r / 4, c.cx, 0, c.cy, c.r * 3 / 4), c.inside);
    }
}

// No radius is kept, because the bounce takes only centres, velocities and masses; it does not
// depend on whether the spheres really touch.
struct Sphere {
    float position[3];
    float velocity[3];
    float mass;
};

// The velocity components are handed over as variables and come back changed, so both spheres are
// updated in place.
void Bounce(Sphere& a, Sphere& b) {
    Radius3dReaction(a.position[0], a.position[1], a.position[2], a.velocity[0], a.velocity[1], a.velocity[2], a.mass,
                     b.position[0], b.position[1], b.position[2], b.velocity[0], b.velocity[1], b.velocity[2], b.mass);
}

void ExpectVelocity(const Sphere& s, float x, float y, float z) {
    EXPECT_NEAR(s.velocity[0], x, 1e-4);
    EXPECT_NEAR(s.velocity[1], y, 1e-4);
    EXPECT_NEAR(s.velocity[2], z, 1e-4);
}

// The centres lie along x, so only the x speeds 1 and -1 change owners; a's 3 along y and b's -2
// along z must survive untouched.
TEST(SphereBounce, EqualMassesSwapTheirMotionAlongTheLineOfCentresOnly) {
    Sphere a{{0, 0, 0}, {1, 3, 0}, 1};
    Sphere b{{2, 0, 0}, {-1, 0, -2}, 1};
    Bounce(a, b);
    ExpectVelocity(a, -1, 3, 0);
    ExpectVelocity(b, 1, 0, -2);
}

// The line of centres is (2, 1, -2), oblique to the axes, so each velocity component takes part.
// The spheres are closing: their relative velocity (6, -2, 1.5) has a positive part along that
// line.
TEST(SphereBounce, UnequalMassesKeepMomentumAndEnergy) {
    Sphere a{{1, 2, 3}, {4, -1, 2}, 2};
    Sphere b{{3, 3, 1}, {-2, 1, 0.5f}, 5};
    const auto momentum = [&](int axis) { return a.mass * a.velocity[axis] + b.mass * b.velocity[axis]; };
    // Twice the kinetic energy; the missing half does not matter when only before and after are
    // compared. Here it starts at 42 + 26.25 = 68.25.
    const auto energy = [&] {
        float e = 0;
        for (int i = 0; i < 3; ++i)
            e += a.mass * a.velocity[i] * a.velocity[i] + b.mass * b.velocity[i] * b.velocity[i];
        return e;
    };
    // Both lambdas read the spheres by reference, so these values have to be stored before Bounce
    // overwrites the velocities.
    const float before[4] = {momentum(0), momentum(1), momentum(2), energy()};
    const float aBefore = a.velocity[0];
    Bounce(a, b);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(momentum(axis), before[axis], 1e-3) << "axis " << axis;
    EXPECT_NEAR(energy(), before[3], 1e-2);
    // Leaving the velocities alone would also keep momentum and energy, so this makes sure a
    // bounce took place.
    EXPECT_NE(a.velocity[0], aBefore);
}

// Sizes here are full extents: x runs from 8 to 12 and y from 17 to 23, with the limits themselves
// outside. The rotated rectangles below take half-widths instead.
TEST(AxisAlignedBoxes, StrictlyInsideAroundTheCentre) {
    // Centre (10, 20), 4 wide, 6 high.
    const struct {
        float px, py;
        bool inside;
    } cases[] = {
        {10, 20, true},  {11.9f, 22.9f, true}, {8.1f, 17.1f, true}, {12, 20, false},
        {8, 20, false},  {10, 23, false},      {10, 17, false},     {0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")");
        EXPECT_EQ(PointCollisionQuad2d(c.px, c.py, 10, 20, 4, 6), c.inside);
        EXPECT_EQ(PointCollisionQuad3d(c.px, c.py, -5, 10, 20, -5, 4, 6, 2), c.inside);
    }
    // Inside in x and y, but not in z.
    EXPECT_TRUE(PointCollisionQuad3d(10, 20, -5.9f, 10, 20, -5, 4, 6, 2));
    // A depth of 2 round z = -5 spans -6 to -4, so -6 lies exactly on the face and counts as
    // outside.
    EXPECT_FALSE(PointCollisionQuad3d(10, 20, -6, 10, 20, -5, 4, 6, 2));
    EXPECT_FALSE(PointCollisionQuad3d(10, 20, 0, 10, 20, -5, 4, 6, 2));
}

// The first point is compared with the third corner of the list, x3 and y3, about the endless line
// through the other two. The point (1, 50) is far past the segment's end at y = 10 and still
// counts as on the line, whichever side the reference is on.
TEST(SameSide, LinesOfEverySlopeWithTheLineCountingForBoth) {
    const struct {
        const char* what;
        float px, py, x1, y1, x2, y2, x3, y3;
        bool same;
    } cases[] = {
        {"vertical, same side", 5, 0, 1, 0, 1, 10, 3, 7, true},
        {"vertical, other side", -5, 0, 1, 0, 1, 10, 3, 7, false},
        {"vertical, on the line", 1, 50, 1, 0, 1, 10, 3, 7, true},
        {"vertical, on the line, reference left", 1, 50, 1, 0, 1, 10, -3, 7, true},
        {"slanted, same side", 0, 5, 0, 0, 10, 10, 2, 8, true},
        {"slanted, other side", 5, 0, 0, 0, 10, 10, 2, 8, false},
        {"slanted, on the line", 4, 4, 0, 0, 10, 10, 8, 2, true},
        {"horizontal, below both", 3, -1, 0, 0, 10, 0, 7, -2, true},
        {"horizontal, other side", 3, 1, 0, 0, 10, 0, 7, -2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPCQ2d(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.same) << c.what;
}

// Halfway along, at x = 480, the slanted edges are at y = 54 + 97 / 2 = 102.5 and 93 + 84 / 2 =
// 135. So 118 is inside, while 90 and 140 miss on either side.
TEST(ConvexQuads, AMenuBarHitWithItsEdgesInside) {
    // A tilted menu bar: corners in order around it, y downwards as the mouse has it.
    const float q[8] = {66, 54, 894, 151, 894, 177, 66, 93};
    const struct {
        float px, py;
        bool inside;
    } cases[] = {
        {480, 118, true},  {66, 70, true},   {894, 160, true},  // inside, on the upright edges
        {480, 90, false},  {480, 140, false}, {60, 70, false}, {900, 160, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MousePointCollisionQuad2d(c.px, c.py, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]), c.inside)
            << "(" << c.px << ", " << c.py << ")";
}

// The width w reaches that far to both sides, h1 forward along +y and h2 back, with the angle in
// degrees. The 45 degree rows fix the turning direction: the offset (6, 6) is 8.5 along the turned
// width and 0 across it, so it is inside; turned the other way it would be 8.5 across, far over 1.
TEST(RotatedRectangles, TurnedByTheAngleWithTheEdgesInside) {
    const struct {
        const char* what;
        float px, py, x, y, w, h1, h2, a;
        bool inside;
    } cases[] = {
        {"a 90 turn: along its width", 0, 9, 0, 0, 10, 2, 2, 90, true},
        {"a 90 turn: across it", 9, 0, 0, 0, 10, 2, 2, 90, false},
        {"unturned: on the side edge", 10, 0, 0, 0, 10, 2, 2, 0, true},
        {"unturned: on a corner", -10, -2, 0, 0, 10, 2, 2, 0, true},
        {"unturned: just beyond the edge", 10.01f, 0, 0, 0, 10, 2, 2, 0, false},
        {"longer forward: ahead", 0, 4.9f, 0, 0, 1, 5, 1, 0, true},
        {"longer forward: behind", 0, -1.1f, 0, 0, 1, 5, 1, 0, false},
        {"45 degrees: along the turned width", 100 + 6, 200 + 6, 100, 200, 10, 1, 1, 45, true},
        {"45 degrees: the unturned corner", 100 + 9, 200 + 1.5f, 100, 200, 10, 2, 2, 45, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointCollisionQuad2d(c.px, c.py, c.x, c.y, c.w, c.h1, c.h2, c.a), c.inside) << c.what;
        // The forms with a single height use it both forward and back, so they can only be held to
        // the same answer when the two heights are equal.
        if (c.h1 == c.h2) {
            EXPECT_EQ(PointCollisionQuad2d(c.px, c.py, c.x, c.y, c.w, c.h1, c.a), c.inside) << c.what;
            EXPECT_EQ(PointCollisionQuad2dv(c.px, c.py, c.x, c.y, c.w, c.h1, c.a), c.inside) << c.what;
        }
    }
}

// Touching is decided by corners and centres, not by shared area. Two bars crossed on one centre
// touch through that centre, though no corner is inside the other. Moved to (5, 5), the upright
// bar covers x 4 to 6 and y -5 to 15: it crosses the flat one, but no corner or centre falls
// inside, so the answer is false.
TEST(RotatedRectangles, TouchWhenACornerOrACentreIsInside) {
    // Here w and h are half extents and a is in degrees. A square of half size 2 turned by 45
    // reaches 2.83 along x, so from 4.5 its corner comes to 1.67, inside the source's edge at 2.
    struct Rectangle {
        float x, y, w, h, a;
    };
    const struct {
        const char* what;
        Rectangle source, target;
        bool touch;
    } cases[] = {
        {"corners overlap", {0, 0, 2, 2, 0}, {3, 3, 2, 2, 0}, true},
        {"apart", {0, 0, 2, 2, 0}, {5, 0, 2, 2, 0}, false},
        {"target inside the source", {0, 0, 10, 10, 0}, {1, 1, 1, 1, 30}, true},
        {"source inside the target", {1, 1, 1, 1, 30}, {0, 0, 10, 10, 0}, true},
        {"same centre, crossed", {0, 0, 10, 1, 0}, {0, 0, 10, 1, 90}, true},
        {"a turned corner reaching in", {0, 0, 2, 2, 0}, {4.5f, 0, 2, 2, 45}, true},
        {"crossed like a plus sign, off centre", {0, 0, 10, 1, 0}, {5, 5, 1, 10, 0}, false},
    };
    for (const auto& c : cases) {
        const Rectangle& s = c.source;
        const Rectangle& t = c.target;
        EXPECT_EQ(Quad2dCollisionQuad2d(s.x, s.y, s.w, s.h, s.h, s.a, t.x, t.y, t.w, t.h, t.h, t.a), c.touch) << c.what;
        EXPECT_EQ(Quad2dCollisionQuad2d(s.x, s.y, s.w, s.h, s.a, t.x, t.y, t.w, t.h, t.a), c.touch) << c.what;
        EXPECT_EQ(Quad2dCollisionQuad2dv(s.x, s.y, s.w, s.h, s.a, t.x, t.y, t.w, t.h, t.a), c.touch) << c.what;
    }
}

TEST(RotatedRectangles, TwoHeightsReachForwardAndBackSeparately) {
    // The source reaches 6 forward and 1 back; the target sits 4 ahead or 4 behind.
    EXPECT_TRUE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 0, 0, 4, 1, 0.5f, 0.5f, 0));
    // Only the back reach of 1 counts on this side, and the target's nearest edge is at -3.5.
    EXPECT_FALSE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 0, 0, -4, 1, 0.5f, 0.5f, 0));
    // Turned half round, forward becomes back.
    EXPECT_FALSE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 180, 0, 4, 1, 0.5f, 0.5f, 0));
    // After the half turn the source spans y from -6 to 1, which takes in the target round -4.
    EXPECT_TRUE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 180, 0, -4, 1, 0.5f, 0.5f, 0));
}

}  // namespace
