// Range mapping, distances, view culling of a placed model and box corners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flight/geometry.h"
#include "gl/zav_gl.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math_expect.h"
#include "model/zav_ms3d_model.h"
#include "shell/shell.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Conversion, ForwardClampsItsFractionAndFollowsAReversedRange) {
    // The fraction is clamped to 0..1 before it is mapped, so 1.5 over 10..20 gives 20 and -3
    // gives 10. A reversed range runs downward: 0.25 over 20..10 gives 20 - 0.25 * 10 = 17.5. A
    // NaN fraction must land on nmin rather than spread.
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

TEST(Conversion, BackwardGivesThePlaceInTheRange) {
    // The inverse mapping, clamped at both ends: 0 in -100..300 lies 100 / 400 = 0.25 of the way.
    const struct {
        float nmin, nmax, number, expected;
    } cases[] = {{10, 20, 5, 0}, {10, 20, 25, 1}, {10, 20, 15, 0.5f}, {-100, 300, 0, 0.25f}, {10, 20, 20, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ZAV_ConversionBackward(c.nmin, c.nmax, c.number), c.expected)
            << c.number << " in " << c.nmin << ".." << c.nmax;
    // A range of zero width has no place to give, so the result is NaN even for 50, where a bare
    // 40 / 0 would be infinity and clamp to 1.
    EXPECT_TRUE(std::isnan(ZAV_ConversionBackward(10, 10, 10)));
    EXPECT_TRUE(std::isnan(ZAV_ConversionBackward(10, 10, 50)));
}

TEST(Distances, OverTheGroundIgnoreHeight) {
    const dVector a(100, 5, 200, 1);
    EXPECT_EQ(ZAV_GetDist2d(a, dVector(100, 900, 200, 1)), 0.0f);
    // The offsets 3 and -4 give 5; with the height difference of 12 on the next line they give 13.
    // The differing fourth components must not count.
    EXPECT_NEAR(ZAV_GetDist2d(a, dVector(103, -50, 196, 0)), 5, 1e-4);
    EXPECT_NEAR(ZAV_GetDist(a, dVector(103, 17, 196, 0)), 13, 1e-4);
    EXPECT_EQ(ZAV_GetDist(a, a), 0.0f);
}

// A view that only one plane limits: x must stay above -10. The other five
// planes lie a long way off.
class ModelCulling : public testing::Test {
protected:
    void SetUp() override {
        saved = g_Frustum;
        // A zero normal with a large positive distance puts every point inside, so these planes
        // never cull.
        for (auto& plane : g_Frustum.m_Frustum) {
            plane[0] = plane[1] = plane[2] = 0;
            plane[3] = 1e6f;
        }
        float* limit = g_Frustum.m_Frustum[3];
        limit[0] = 1;
        limit[3] = 10;
        model.m_center[0] = 1;  // the sphere's centre lies 1 along the model's x
        model.m_radius = 2;
    }
    void TearDown() override { g_Frustum = saved; }

    static dMatrix At(float x, float yawDegrees = 0) {
        dMatrix m = dYawMatrix(yawDegrees * 0.017453292f);
        // Set after the turn, so the yaw swings the sphere's centre about the model's origin and
        // not about the world's.
        m.m_posit = dVector(x, 0, 0, 1);
        return m;
    }

    ZAV_Frustum saved;
    ZAV_Ms3d_model model;
};

TEST_F(ModelCulling, TheSphereIsPlacedByTheMatrixAndTouchingIsNotSeeing) {
    // The signed distance is the centre's x + 10, and the model is seen only while that exceeds
    // -2. At x = -12 the centre is at -11, distance -1: seen. At -13, or at -11 turned round, the
    // centre is at -12, distance exactly -2: culled.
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

TEST(VertexBox, EightScaledCornersRoundTheLowerFaceThenTheUpper) {
    dVector box[8];
    // The 7 is expected back in each corner, since the call must leave the fourth component alone,
    // whatever the scale's 9.
    for (dVector& corner : box)
        corner = dVector(0, 0, 0, 7);
    ZAV_BuilidVertexBox(box, dVector(-1, -2, -3, 0), dVector(4, 5, 6, 0), dVector(2, 1, 0.5f, 9));
    // The upper face starts above corner 3, not above corner 0, and runs back the other way.
    const dVector expected[8] = {
        {-2, -2, -1.5f, 7}, {8, -2, -1.5f, 7}, {8, -2, 3, 7}, {-2, -2, 3, 7},
        {-2, 5, 3, 7},      {8, 5, 3, 7},      {8, 5, -1.5f, 7}, {-2, 5, -1.5f, 7},
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(koravel_test::VectorNear(box[i], expected[i], 0)) << "corner " << i;
}

}  // namespace
