// The geometry helpers: atan2, square root and distances by approximation,
// clamping, float bit tricks and the rigid inverse; range mapping, distances,
// view culling of a placed model and box corners; the overlap tests of circles
// and spheres, boxes, convex quads, rotated rectangles and the bounce of two
// spheres.
#include <gtest/gtest.h>

#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math_expect.h"
#include "model/zav_ms3d_model.h"
#include "shell/geometry.h"
#include "shell/shell.h"

#include <cmath>
#include <limits>

namespace {

// The float nearest to pi. Dividing by 180.0 in the quadrant test below moves the angle arithmetic
// to double, so only the final sine and cosine are rounded to float.
const float kPi = 3.14159265f;

// The origin has no direction, yet exactly 0 is required of it. The true angle for (-0.001, -1) is
// -pi + 0.001, so the tolerance of 0.002 leaves about 0.001 for the approximation. An answer on
// the wrong side of the cut would be off by nearly 2 pi.
TEST(FastAtan2, AxesAndTheBranchCutNearMinusPi) {
    const struct {
        float y, x, expected, tolerance;
    } cases[] = {
        {1, 0, kPi / 2, 1e-6f},    {-1, 0, -kPi / 2, 1e-6f}, {0, 0, 0, 0},
        {0, -1, kPi, 1e-6f},       {0, 1, 0, 0},              {-0.001f, -1, -kPi, 0.002f},
        {0.001f, -1, kPi, 0.002f},  // just above the cut the angle stays near +pi
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fast_atan2f(c.y, c.x), c.expected, c.tolerance) << c.y << ", " << c.x;
}

// The angle may depend only on the ratio of y to x, so the same directions are tried at radii from
// 0.01 to 12500.
TEST(FastAtan2, WithinAHundredthOfARadianInEveryQuadrant) {
    const char* const quadrants[] = {"x+ y+", "x- y+", "x- y-", "x+ y-"};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        SCOPED_TRACE(quadrants[quadrant]);
        // Steps 1 to 89 stay off the axes, which the previous test covers. Quadrant 2 with step 45
        // is 225 degrees, for which std::atan2 answers -135 degrees, so the reference wraps into
        // -pi..pi just as the tested function must.
        for (int step = 1; step < 90; ++step) {
            const double angle = (quadrant * 90 + step) * kPi / 180.0;
            for (float radius : {0.01f, 1.0f, 12500.0f}) {
                const float y = radius * static_cast<float>(std::sin(angle));
                const float x = radius * static_cast<float>(std::cos(angle));
                EXPECT_NEAR(fast_atan2f(y, x), std::atan2(y, x), 0.01) << "angle " << quadrant * 90 + step;
            }
        }
    }
}

// The allowed error is lopsided: a root may fall short by five parts in a million but exceed the
// exact value by only one, which leaves room for rounding. For an exact 5 the window runs from
// 4.999975 to 5.000005. The circle tests further down depend on this slight shortfall.
TEST(FastSquareRoot, RootsAndDistancesWithinFivePartsInAMillion) {
    const struct {
        const char* what;
        float value, exact;
    } cases[] = {
        {"assSqrt(4)", assSqrt(4), 2},
        {"assSqrt(2)", assSqrt(2), 1.41421356f},
        {"assSqrt(1e8)", assSqrt(1e8f), 1e4f},
        {"assSqrt(1e-6)", assSqrt(1e-6f), 1e-3f},
        {"CheckDistance 3-4-5", CheckDistance(0, 0, 3, 4), 5},
        {"CheckDistance shifted", CheckDistance(103, -96, 100, -100), 5},
        {"CheckDistance3", CheckDistance3(1, 2, 3, 4, 6, 15), 13},
        {"CheckDistance3 across the map", CheckDistance3(0, 0, 0, 12500, 0, 12500), 17677.6695f},
    };
    for (const auto& c : cases) {
        EXPECT_LE(c.value, c.exact * (1 + 1e-6f)) << c.what;
        EXPECT_GE(c.value, c.exact * (1 - 5e-6f)) << c.what;
    }
    EXPECT_NEAR(assSqrt(4), 2, 0.01);
    EXPECT_NEAR(CheckDistance(0, 0, 3, 4), 5, 0.01);
}

// Coincident points must give 0 with no residue, because the overlap tests compare a distance
// strictly with a radius that may itself be tiny or zero.
TEST(FastSquareRoot, ZeroAndCoincidentPointsGiveExactlyZero) {
    EXPECT_EQ(assSqrt(0), 0.0f);
    EXPECT_EQ(CheckDistance(7, 7, 7, 7), 0.0f);
    EXPECT_EQ(CheckDistance3(-2, 5, 9, -2, 5, 9), 0.0f);
}

// With an inverted range the minimum must have the last word: 5 limited to at most 0 and then to
// at least 10 gives 10, while the opposite order would give 0. std::clamp is no substitute, as its
// behaviour is undefined when the bounds are inverted.
TEST(Clamp, FloatAndIntWithTheMinimumWinningAnInvertedRange) {
    const struct {
        float x, min, max, expected;
    } floats[] = {
        {0.5f, 0, 1, 0.5f}, {-1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 1, 0}, {1, 0, 1, 1},
        {5, 10, 0, 10},     {-5, 10, 0, 10},  // min above max: always min
    };
    for (const auto& c : floats)
        EXPECT_EQ(clamp(c.x, c.min, c.max), c.expected) << c.x << " in " << c.min << ".." << c.max;
    // The same rules for int arguments, including a range of a single value.
    const struct {
        int x, min, max, expected;
    } ints[] = {{5, 10, 0, 10}, {250, 0, 255, 250}, {-3, 0, 255, 0}, {256, 0, 255, 255}, {7, 7, 7, 7}};
    for (const auto& c : ints)
        EXPECT_EQ(clamp(c.x, c.min, c.max), c.expected) << c.x << " in " << c.min << ".." << c.max;
}

// Among negative floats a larger magnitude has a larger bit pattern, so comparing raw bits would
// put -1 before -2; the pairs of negatives guard against that. Unlike the < operator, this
// function counts -0 as less than +0, so the two are not interchangeable where signed zeros occur.
TEST(FloatBits, LessOrdersLikeFloatsExceptTheSignedZeros) {
    const struct {
        float a, b;
        bool less;
    } cases[] = {
        {1, 2, true},   {2, 1, false},   {-2, -1, true}, {-1, -2, false}, {-1, 1, true},
        {1, -1, false}, {-3, -3, false}, {3, 3, false},  {-1e-30f, 0, true},
        {-0.0f, 0.0f, true},   // the bit patterns differ: -0 sorts first
        {0.0f, -0.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(float_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(FloatBits, AbsClearsOnlyTheSignBit) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e-40 lies below the smallest normal float, so this row fails if tiny values are flushed to
    // zero on the way.
    const struct {
        float x, expected;
    } cases[] = {{-2.5f, 2.5f}, {2.5f, 2.5f}, {-inf, inf}, {-1e-40f, 1e-40f}};
    for (const auto& c : cases)
        EXPECT_EQ(fast_absf(c.x), c.expected) << c.x;
    // Equality can't settle these two: -0 compares equal to +0, and a NaN equals nothing, itself
    // included. Hence the sign bit and isnan are asked directly.
    EXPECT_FALSE(std::signbit(fast_absf(-0.0f)));
    EXPECT_TRUE(std::isnan(fast_absf(-std::numeric_limits<float>::quiet_NaN())));
}

// Column-major 4 x 4 product a * b.
void Multiply(const double a[16], const double b[16], double out[16]) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // Each element is cleared and then summed while the inputs are still being read, so
            // out must not be the same array as a or b.
            out[column * 4 + row] = 0;
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
        }
}

TEST(FastInvert4, UndoesARigidTransform) {
    // A turn of 30 degrees about z, then 50 about x, and a move to (5, -7, 11).
    const double c1 = std::cos(0.5235987756), s1 = std::sin(0.5235987756);
    const double c2 = std::cos(0.872664626), s2 = std::sin(0.872664626);
    // Each group of four numbers is a column, not a row: the first group is where the x axis ends
    // up, and the last group of rx is the move.
    const double rz[16] = {c1, s1, 0, 0, -s1, c1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double rx[16] = {1, 0, 0, 0, 0, c2, s2, 0, 0, -s2, c2, 0, 5, -7, 11, 1};
    double m[16];
    // With column vectors the right-hand factor acts first, so the turn about z comes before the
    // turn about x and the move. The move therefore reaches m unturned, as (5, -7, 11).
    Multiply(rx, rz, m);

    double inverse[16];
    for (double& v : inverse)
        v = 99;  // every element must be written
    FastInvert4(m, inverse);
    double product[16];
    Multiply(m, inverse, product);
    // Indices 0, 5, 10 and 15 are the diagonal, so i % 5 == 0 picks out the ones of the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << "element " << i;
    // The bottom row of the inverse must be exactly 0, 0, 0, 1. The product check alone would let
    // an error of up to 1e-12 through.
    EXPECT_EQ(inverse[3], 0.0);
    EXPECT_EQ(inverse[7], 0.0);
    EXPECT_EQ(inverse[11], 0.0);
    EXPECT_EQ(inverse[15], 1.0);
}

// ---- ranges, distances, culling and boxes ---------------------------------------------

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The fraction is limited to 0..1 before it is applied, so 1.5 gives the far end. From 20 to 10, a
// quarter of the way is 20 - 2.5 = 17.5. A NaN fraction must land on nmin; a clamp with its
// comparisons written differently could pass the NaN on or choose nmax.
TEST(Conversion, ForwardClampsItsFractionAndFollowsAReversedRange) {
    const struct {
        float nmin, nmax, number, expected;
    } cases[] = {
        {10, 20, 1.5f, 20}, {10, 20, -3, 10}, {20, 10, 0.25f, 17.5f}, {10, 20, 0.5f, 15},
        {10, 20, kNaN, 10}, {-4, 4, 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAV_ConversionForward(c.nmin, c.nmax, c.number), c.expected)
            << c.number << " over " << c.nmin << ".." << c.nmax;
}

// The opposite mapping, also limited to 0..1: 0 within -100..300 is 100 / 400 = 0.25.
TEST(Conversion, BackwardGivesThePlaceInTheRange) {
    const struct {
        float nmin, nmax, number, expected;
    } cases[] = {{10, 20, 5, 0}, {10, 20, 25, 1}, {10, 20, 15, 0.5f}, {-100, 300, 0, 0.25f}, {10, 20, 20, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ZAV_ConversionBackward(c.nmin, c.nmax, c.number), c.expected)
            << c.number << " in " << c.nmin << ".." << c.nmax;
    // A range of zero width has no place to report, so the answer is NaN even for 50, where
    // dividing before clamping would give 40 / 0, an infinity. Given to ZAV_ConversionForward,
    // such a NaN yields the lower end.
    EXPECT_TRUE(std::isnan(ZAV_ConversionBackward(10, 10, 10)));
    EXPECT_TRUE(std::isnan(ZAV_ConversionBackward(10, 10, 50)));
}

// The second component is height. Between a and the last point the differences are 3, 12 and 4, so
// the ground distance is 5 and the full one 13. The fourth components differ too and must not
// count.
TEST(Distances, OverTheGroundIgnoreHeight) {
    const dVector a(100, 5, 200, 1);
    EXPECT_EQ(ZAV_GetDist2d(a, dVector(100, 900, 200, 1)), 0.0f);
    EXPECT_NEAR(ZAV_GetDist2d(a, dVector(103, -50, 196, 0)), 5, 1e-4);
    EXPECT_NEAR(ZAV_GetDist(a, dVector(103, 17, 196, 0)), 13, 1e-4);
    EXPECT_EQ(ZAV_GetDist(a, a), 0.0f);
}

// A view that only one plane limits: x must stay above -10. The other five
// planes lie a long way off.
class ModelCulling : public testing::Test {
protected:
    // g_Frustum is a global, so it is saved here and put back in TearDown; otherwise later tests
    // would cull against this artificial view.
    void SetUp() override {
        saved = g_Frustum;
        for (auto& plane : g_Frustum.m_Frustum) {
            // With a zero normal, the plane's value is its offset of 1e6 for whatever point is
            // tested, so it never excludes the model.
            plane[0] = plane[1] = plane[2] = 0;
            plane[3] = 1e6f;
        }
        // This plane's value is x + 10, positive on the visible side. Its normal has length 1,
        // which makes the value a true distance that can be compared with the sphere's radius.
        float* limit = g_Frustum.m_Frustum[3];
        limit[0] = 1;
        limit[3] = 10;
        model.m_center[0] = 1;  // the sphere's centre lies 1 along the model's x
        model.m_radius = 2;
    }
    void TearDown() override { g_Frustum = saved; }

    // The yaw is built first and the position written into it afterwards, so the model turns about
    // its own origin and not the world's. The factor turns degrees into radians.
    static dMatrix At(float x, float yawDegrees = 0) {
        dMatrix m = dYawMatrix(yawDegrees * 0.017453292f);
        m.m_posit = dVector(x, 0, 0, 1);
        return m;
    }

    ZAV_Frustum saved;
    ZAV_Ms3d_model model;
};

// The centre's distance must be greater than -2, the negated radius. At x = -12 the centre is at
// -11, distance -1: visible. At -13 the distance is exactly -2: hidden. At -11, a half turn moves
// the centre from -10 to -12, again distance -2, which shows that the rotation is applied to the
// centre as well.
TEST_F(ModelCulling, TheSphereIsPlacedByTheMatrixAndTouchingIsNotSeeing) {
    const struct {
        const char* what;
        float x, yaw;
        bool visible;
    } cases[] = {
        {"well inside", 0, 0, true},
        {"centre 1 past the plane, the sphere reaching back in", -12, 0, true},
        {"centre exactly one radius past the plane", -13, 0, false},
        {"far outside", -50, 0, false},
        {"turned round: the centre swings 2 toward the plane", -11, 180, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFrustum(&model, At(c.x, c.yaw)), c.visible) << c.what;
}

// The order of the corners is part of the contract: the upper face starts above the fourth corner
// and runs through z the other way. Scaling is per axis, for example x from -1..4 to -2..8 and z
// from -3..6 to -1.5..3.
TEST(VertexBox, EightScaledCornersRoundTheLowerFaceThenTheUpper) {
    dVector box[8];
    // The fourth component is preset to 7 and expected back as 7, so the function must leave it
    // alone, whatever the fourth components of its arguments are.
    for (dVector& corner : box)
        corner = dVector(0, 0, 0, 7);
    ZAV_BuilidVertexBox(box, dVector(-1, -2, -3, 0), dVector(4, 5, 6, 0), dVector(2, 1, 0.5f, 9));
    const dVector expected[8] = {
        {-2, -2, -1.5f, 7}, {8, -2, -1.5f, 7}, {8, -2, 3, 7}, {-2, -2, 3, 7},
        {-2, 5, 3, 7},      {8, 5, 3, 7},      {8, 5, -1.5f, 7}, {-2, 5, -1.5f, 7},
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(koravel_test::VectorNear(box[i], expected[i], 0)) << "corner " << i;
}

// ---- overlap tests -------------------------------------------------------------------------

TEST(CirclesAndSpheres, StrictlyInsideByTheFastDistance) {
    // assSqrt(289) comes out as exactly 17, so (8, 15) lies on the circle of
    // radius 17 as computed; assSqrt(25) comes out a hair short of 5, so the
    // 3-4-5 point counts as inside.
    const struct {
        // Offsets of (8, 15) give 17, which is not less than 17, so the point is outside. With an
        // exact square root, the 3-4-5 row would become false.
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
        // The radii are split unevenly to show that only their sum matters. For r = 17 the parts
        // 4.25 and 12.75 add up exactly, so the borderline row stays on the border.
        EXPECT_EQ(Radius3dCollisionRadius3d(c.px, 0, c.py, c.r / 4, c.cx, 0, c.cy, c.r * 3 / 4), c.inside);
    }
}

struct Sphere {
    float position[3];
    float velocity[3];
    float mass;
};

// The velocities are updated in place through the call, so both spheres are taken by reference and
// the tests read the result from them afterwards.
void Bounce(Sphere& a, Sphere& b) {
    Radius3dReaction(a.position[0], a.position[1], a.position[2], a.velocity[0], a.velocity[1], a.velocity[2], a.mass,
                     b.position[0], b.position[1], b.position[2], b.velocity[0], b.velocity[1], b.velocity[2], b.mass);
}

void ExpectVelocity(const Sphere& s, float x, float y, float z) {
    EXPECT_NEAR(s.velocity[0], x, 1e-4);
    EXPECT_NEAR(s.velocity[1], y, 1e-4);
    EXPECT_NEAR(s.velocity[2], z, 1e-4);
}

// The centres differ only in x, so the x velocities 1 and -1 change places, while the sideways
// parts, 3 in y and -2 in z, stay as they were.
TEST(SphereBounce, EqualMassesSwapTheirMotionAlongTheLineOfCentresOnly) {
    Sphere a{{0, 0, 0}, {1, 3, 0}, 1};
    Sphere b{{2, 0, 0}, {-1, 0, -2}, 1};
    Bounce(a, b);
    ExpectVelocity(a, -1, 3, 0);
    ExpectVelocity(b, 1, 0, -2);
}

// The line of centres is (2, 1, -2) / 3. Along it a moves at 1 and b at -4/3; after an elastic
// bounce they move at -7/3 and 0, and the momentum along the line is -14/3 both times.
TEST(SphereBounce, UnequalMassesKeepMomentumAndEnergy) {
    Sphere a{{1, 2, 3}, {4, -1, 2}, 2};
    Sphere b{{3, 3, 1}, {-2, 1, 0.5f}, 5};
    const auto momentum = [&](int axis) { return a.mass * a.velocity[axis] + b.mass * b.velocity[axis]; };
    const auto energy = [&] {
        // The usual factor of one half is left out, since the sum is only compared with itself
        // before and after.
        float e = 0;
        for (int i = 0; i < 3; ++i)
            e += a.mass * a.velocity[i] * a.velocity[i] + b.mass * b.velocity[i] * b.velocity[i];
        return e;
    };
    const float before[4] = {momentum(0), momentum(1), momentum(2), energy()};
    const float aBefore = a.velocity[0];
    Bounce(a, b);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(momentum(axis), before[axis], 1e-3) << "axis " << axis;
    EXPECT_NEAR(energy(), before[3], 1e-2);
    // A function that did nothing would also keep momentum and energy, so the velocity must be
    // seen to change.
    EXPECT_NE(a.velocity[0], aBefore);
}

// Here the sizes are full extents: a width of 4 reaches 2 to each side, so x = 12 is on the edge
// and counts as outside.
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
    // A depth of 2 about z = -5 ends at -6, and the edge is outside in z too.
    EXPECT_FALSE(PointCollisionQuad3d(10, 20, -6, 10, 20, -5, 4, 6, 2));
    EXPECT_FALSE(PointCollisionQuad3d(10, 20, 0, 10, 20, -5, 4, 6, 2));
}

// The first point is compared with the third reference point across the line through the other
// two. Vertical lines get rows of their own because they have no finite slope. A point on the line
// passes whichever side the reference is on.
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

TEST(ConvexQuads, AMenuBarHitWithItsEdgesInside) {
    // A tilted menu bar: corners in order around it, y downwards as the mouse has it.
    const float q[8] = {66, 54, 894, 151, 894, 177, 66, 93};
    // At x = 480, halfway along, the bar runs from y = 102.5 to 135, so 118 is inside while 90 and
    // 140 miss it. The two edge points lie on the upright sides at x = 66 and x = 894.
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

// Unlike the unrotated overload of the same name, w, h1 and h2 are reaches from the centre, not
// full sizes, and edges count as inside. The number of arguments selects the overload. At 45
// degrees the offset (6, 6) lies 8.5 along the turned width of 10, while (9, 1.5) is about 5.3 off
// that axis, beyond the height of 2.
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
        // The forms with a single height can only describe equal reaches forward and back, so the
        // other rows skip them.
        if (c.h1 == c.h2) {
            EXPECT_EQ(PointCollisionQuad2d(c.px, c.py, c.x, c.y, c.w, c.h1, c.a), c.inside) << c.what;
            EXPECT_EQ(PointCollisionQuad2dv(c.px, c.py, c.x, c.y, c.w, c.h1, c.a), c.inside) << c.what;
        }
    }
}

// Containment is tried both ways round, so the answer can't depend on which rectangle comes first.
// In the row with the same centre no corner is inside the other rectangle, and the shared centre
// alone decides. The square turned by 45 degrees reaches 2.83 toward the source, to x = 1.67,
// inside its edge at 2; unturned it would stop at 2.5.
TEST(RotatedRectangles, TouchWhenACornerOrACentreIsInside) {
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
    // The source covers y from -1 to 6, and this target covers -4.5 to -3.5, so they are apart.
    EXPECT_FALSE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 0, 0, -4, 1, 0.5f, 0.5f, 0));
    // Turned half round, forward becomes back.
    EXPECT_FALSE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 180, 0, 4, 1, 0.5f, 0.5f, 0));
    // After the half turn the source covers y from -6 to 1 and now contains the target behind.
    EXPECT_TRUE(Quad2dCollisionQuad2d(0, 0, 1, 6, 1, 180, 0, -4, 1, 0.5f, 0.5f, 0));
}

}  // namespace
