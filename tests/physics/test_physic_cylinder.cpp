// The frame that lays a GLU cylinder (drawn along +Z from 0) onto a segment.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/zav_physiccylinder.h"
#include "math_expect.h"

using koravel_test::MatrixNear;
using koravel_test::Vector3Near;

namespace {

dVector Point(float x, float y, float z) { return dVector(x, y, z, 1); }

TEST(CylinderMatrix, PointSegmentGivesIdentityAndNoLength) {
    float length = -1;
    const dMatrix M = ZAV_GetCylinderMatrix(Point(3, 4, 5), Point(3, 4, 5), length);
    EXPECT_EQ(length, 0.0f);
    EXPECT_TRUE(MatrixNear(M, GetIdentityMatrix()));
}

TEST(CylinderMatrix, AxisRunsFromAToB) {
    const struct {
        dVector a, b;
    } segments[] = {
        {Point(0, 0, 0), Point(0, 0, 4)},
        {Point(0, 0, 0), Point(0, 0, -4)},
        {Point(1, 2, 3), Point(-2, 5, 7)},
        {Point(0, 10, 0), Point(0, 2, 0)},  // a hoist rope hanging straight down
        {Point(-1, 0, 0), Point(1, 0, 0)},
    };
    for (const auto& s : segments) {
        float length = 0;
        const dMatrix M = ZAV_GetCylinderMatrix(s.a, s.b, length);
        const dVector d = s.b - s.a;
        EXPECT_NEAR(length, std::sqrt(d % d), 1e-5f);
        EXPECT_TRUE(Vector3Near(M.TransformVector(Point(0, 0, 0)), s.a, 1e-4f));
        EXPECT_TRUE(Vector3Near(M.TransformVector(Point(0, 0, length)), s.b, 1e-4f));
        // A rigid frame: the cylinder keeps its round cross-section and its radius.
        EXPECT_TRUE(M.SanityCheck());
        const dVector rim = M.TransformVector(Point(0.5f, 0, length / 2)) - (s.a + s.b).Scale(0.5f);
        EXPECT_NEAR(std::sqrt(rim % rim), 0.5f, 1e-5f);
        EXPECT_NEAR(rim % d, 0.0f, 1e-4f);
    }
}

}  // namespace
