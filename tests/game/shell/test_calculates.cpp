// The fast numeric helpers: atan2, square root and distances by approximation,
// clamping, float bit tricks and the rigid inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/calculates.h"
#include "shell/shell.h"

namespace {

// Checks the fast numeric helpers against tables of known values or the standard library, each
// with the error it is allowed. The angle has an absolute tolerance in radians and the roots a
// relative one, while clamping and the bit tricks must match exactly. The inverse is checked by
// multiplying it back with a matrix built by Multiply and expecting the identity. The tests share
// no state and can run in any order.
const float kPi = 3.14159265f;

TEST(FastAtan2, AxesAndTheBranchCutNearMinusPi) {
    // The angle jumps by a full turn across the negative x axis: y = 0.001 gives nearly +pi and y
    // = -0.001 nearly -pi. The exact values lie 0.001 short of those, hence the tolerance of
    // 0.002. The origin, where no angle exists, must give 0.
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

TEST(FastAtan2, WithinAHundredthOfARadianInEveryQuadrant) {
    const char* const quadrants[] = {"x+ y+", "x- y+", "x- y-", "x+ y-"};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        SCOPED_TRACE(quadrants[quadrant]);
        // Steps 1 to 89 leave out the axes, which the table test covers.
        for (int step = 1; step < 90; ++step) {
            const double angle = (quadrant * 90 + step) * kPi / 180.0;
            for (float radius : {0.01f, 1.0f, 12500.0f}) {
                const float y = radius * static_cast<float>(std::sin(angle));
                const float x = radius * static_cast<float>(std::cos(angle));
                // Compared with std::atan2 and not with `angle`, which runs up to 360 degrees: 225
                // degrees comes back from both functions as about -135.
                EXPECT_NEAR(fast_atan2f(y, x), std::atan2(y, x), 0.01) << "angle " << quadrant * 90 + step;
            }
        }
    }
}

TEST(FastSquareRoot, RootsAndDistancesWithinFivePartsInAMillion) {
    // The shifted case has differences of 3 and 4 and the three-dimensional one 3, 4 and 12,
    // giving 5 and 13. The longest distance is 12500 times the root of 2.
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
        // The range is lopsided because the approximation may fall short by five parts in a
        // million but exceed the root by only one. For a root of 2 that allows about 1.99999 to
        // 2.000002.
        EXPECT_LE(c.value, c.exact * (1 + 1e-6f)) << c.what;
        EXPECT_GE(c.value, c.exact * (1 - 5e-6f)) << c.what;
    }
    EXPECT_NEAR(assSqrt(4), 2, 0.01);
    EXPECT_NEAR(CheckDistance(0, 0, 3, 4), 5, 0.01);
}

TEST(FastSquareRoot, ZeroAndCoincidentPointsGiveExactlyZero) {
    EXPECT_EQ(assSqrt(0), 0.0f);
    EXPECT_EQ(CheckDistance(7, 7, 7, 7), 0.0f);
    EXPECT_EQ(CheckDistance3(-2, 5, 9, -2, 5, 9), 0.0f);
}

TEST(Clamp, FloatAndIntWithTheMinimumWinningAnInvertedRange) {
    // The lower bound has the last word: 5 in 10..0 is cut to 0 by the maximum and then raised to
    // 10 by the minimum.
    const struct {
        float x, min, max, expected;
    } floats[] = {
        {0.5f, 0, 1, 0.5f}, {-1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 1, 0}, {1, 0, 1, 1},
        {5, 10, 0, 10},     {-5, 10, 0, 10},  // min above max: always min
    };
    for (const auto& c : floats)
        EXPECT_EQ(clamp(c.x, c.min, c.max), c.expected) << c.x << " in " << c.min << ".." << c.max;
    const struct {
        int x, min, max, expected;
    } ints[] = {{5, 10, 0, 10}, {250, 0, 255, 250}, {-3, 0, 255, 0}, {256, 0, 255, 255}, {7, 7, 7, 7}};
    for (const auto& c : ints)
        EXPECT_EQ(clamp(c.x, c.min, c.max), c.expected) << c.x << " in " << c.min << ".." << c.max;
}

// Negative floats need their own cases because their bit patterns, read as integers, grow as the
// value falls. Equal values must give false, as in any strict ordering.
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
    const struct {
        // The last value is below the smallest normal float and must come through without being
        // flushed to zero.
        float x, expected;
    } cases[] = {{-2.5f, 2.5f}, {2.5f, 2.5f}, {-inf, inf}, {-1e-40f, 1e-40f}};
    for (const auto& c : cases)
        EXPECT_EQ(fast_absf(c.x), c.expected) << c.x;
    // -0 and +0 compare equal, so only signbit shows that the sign was cleared; NaN never equals
    // itself, so it needs isnan.
    EXPECT_FALSE(std::signbit(fast_absf(-0.0f)));
    EXPECT_TRUE(std::isnan(fast_absf(-std::numeric_limits<float>::quiet_NaN())));
}

// Column-major 4 x 4 product a * b.
void Multiply(const double a[16], const double b[16], double out[16]) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // The element is cleared and then summed in place, so `out` must not be the same array
            // as `a` or `b`.
            out[column * 4 + row] = 0;
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
        }
}

TEST(FastInvert4, UndoesARigidTransform) {
    // A turn of 30 degrees about z, then 50 about x, and a move to (5, -7, 11).
    const double c1 = std::cos(0.5235987756), s1 = std::sin(0.5235987756);
    const double c2 = std::cos(0.872664626), s2 = std::sin(0.872664626);
    // Each group of four is a column, so the move sits in elements 12 to 14 of `rx`.
    const double rz[16] = {c1, s1, 0, 0, -s1, c1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double rx[16] = {1, 0, 0, 0, 0, c2, s2, 0, 0, -s2, c2, 0, 5, -7, 11, 1};
    double m[16];
    // The right-hand matrix acts first, so the turn about z comes before the turn about x and the
    // move.
    Multiply(rx, rz, m);

    double inverse[16];
    for (double& v : inverse)
        v = 99;  // every element must be written
    FastInvert4(m, inverse);
    double product[16];
    Multiply(m, inverse, product);
    // Elements 0, 5, 10 and 15 are the diagonal, the ones divisible by 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << "element " << i;
    // In column-major order these four are the bottom row, which is 0, 0, 0, 1 for any rigid
    // transform. They are compared exactly because no rounding should reach them.
    EXPECT_EQ(inverse[3], 0.0);
    EXPECT_EQ(inverse[7], 0.0);
    EXPECT_EQ(inverse[11], 0.0);
    EXPECT_EQ(inverse[15], 1.0);
}

}  // namespace
