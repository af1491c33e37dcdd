// Cascaded shadow maps without GL: split distances, slice corners and the
// rigid inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "math/dMatrix.h"
#include "math_expect.h"
#include "gl/zav_cascadedshadow.h"

using koravel_test::MatrixNear;
using koravel_test::VectorNear;

namespace {

// The record is the engine's one global: every test starts from zeros.
class CascadedShadowRecord : public testing::Test {
protected:
    void SetUp() override { memset(&zav_cascaded_shadow, 0, sizeof(zav_cascaded_shadow)); }
    // An alias, not a copy: what a test writes here is what the ZAV_CascadedShadow calls read, and
    // their results come back through it.
    ZAV_CascadedShadow& shadow = zav_cascaded_shadow;
};

struct SplitCase {
    const char* name;
    int splits;
    // A step of 0 gives the uniform scheme, 1 the logarithmic one, and values between mix the two.
    float nearEnd, farEnd, step;
    float nearOf[4];  // expected near end of each split in use
};

// GoogleTest finds this overload by argument type and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitDistances : public CascadedShadowRecord, public testing::WithParamInterface<SplitCase> {};

TEST_P(SplitDistances, NearEndsAndOverlappingFarEnds) {
    const SplitCase& c = GetParam();
    shadow.m_split = c.splits;
    shadow.m_near = c.nearEnd;
    shadow.m_far = c.farEnd;
    shadow.m_step = c.step;
    ZAV_CascadedShadowUpdateSplitDistance();
    for (int i = 0; i < c.splits; ++i) {
        EXPECT_NEAR(shadow.m_frustum[i].m_neard, c.nearOf[i], 0.01f) << "split " << i;
        // Each slice runs 0.5% past the start of the next, so neighbours overlap; the last ends
        // exactly at the far end. With three splits from 1 to 1000, split 0 ends at 334 * 1.005 =
        // 335.67. The test on i + 1 also keeps the index inside nearOf when all four splits are in
        // use.
        const float expectedFar = i + 1 < c.splits ? c.nearOf[i + 1] * 1.005f : c.farEnd;
        EXPECT_NEAR(shadow.m_frustum[i].m_fard, expectedFar, 0.01f) << "split " << i;
    }
}

// Split i of four between 0.1 and 350 begins at 0.1 * 3500^(i / 4) on the
// logarithmic scheme and at 0.1 + 349.9 * i / 4 on the uniform one; the step
// weighs the first against the second.
float Logarithmic(int i) { return 0.1f * std::pow(3500.0f, i / 4.0f); }
float Uniform(int i) { return 0.1f + 349.9f * i / 4; }
// For step 0.875 and split 1: 0.875 * 0.769 + 0.125 * 87.575 is about 11.62.
float Blend(float step, int i) { return step * Logarithmic(i) + (1 - step) * Uniform(i); }

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. In three_splits the near ends are 1 + 999 / 3 = 334 and 1 + 999 * 2 / 3 = 667;
// the trailing zeros are never compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitDistances,
    testing::Values(SplitCase{"game_default", 4, 0.1f, 350, 0.875f,
                              {Blend(0.875f, 0), Blend(0.875f, 1), Blend(0.875f, 2), Blend(0.875f, 3)}},
                    SplitCase{"uniform", 4, 0.1f, 350, 0, {Uniform(0), Uniform(1), Uniform(2), Uniform(3)}},
                    SplitCase{"logarithmic", 4, 0.1f, 350, 1,
                              {Logarithmic(0), Logarithmic(1), Logarithmic(2), Logarithmic(3)}},
                    SplitCase{"three_splits", 3, 1, 1000, 0, {1, 334, 667, 0}},
                    SplitCase{"one_split", 1, 0.5f, 20, 0.5f, {0.5f, 0, 0, 0}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(CascadedShadowRecord, SplitCountsOutsideOneToFourAreClamped) {
    shadow.m_near = 1;
    shadow.m_far = 100;
    shadow.m_step = 0;
    // A marker: a clamp that let a fifth slice be written would overwrite it, which the last check
    // would catch.
    shadow.m_bounding_sphere[0].m_radius = 7;  // lies right after the slices in the record

    // Zero counts as one split, so slice 0 has to cover the whole range from 1 to 100.
    shadow.m_split = 0;
    ZAV_CascadedShadowUpdateSplitDistance();
    EXPECT_EQ(shadow.m_frustum[0].m_neard, 1);
    EXPECT_EQ(shadow.m_frustum[0].m_fard, 100);

    // Nine counts as four, so the last slice starts three quarters along, at 75.25.
    shadow.m_split = 9;
    ZAV_CascadedShadowUpdateSplitDistance();
    EXPECT_EQ(shadow.m_frustum[3].m_fard, 100);
    EXPECT_NEAR(shadow.m_frustum[3].m_neard, 1 + 99 * 0.75f, 1e-3f);
    EXPECT_EQ(shadow.m_bounding_sphere[0].m_radius, 7);
}

TEST_F(CascadedShadowRecord, SliceCornersFollowTheCameraAxes) {
    // Eye at (1, 2, 3) looking along +X, up +Y, sideways +Z.
    const dMatrix camera(dVector(0, 0, 1, 0), dVector(0, 1, 0, 0), dVector(1, 0, 0, 0), dVector(1, 2, 3, 1));
    zav_cascaded_shadow_frustum slice{};
    slice.m_neard = 2;
    slice.m_fard = 10;
    // At distance 2 the half-height is 1 and, with ratio 2, the half-width is 2; at distance 10
    // they are 5 and 10. Around the near centre (3, 2, 3) that gives y from 1 to 3 and z from 1 to
    // 5.
    slice.m_fov = 2 * std::atan(0.5f);  // half-height = distance / 2
    slice.m_ratio = 2;
    ZAV_CascadedShadowUpdateFrustumPoints(slice, camera);
    // Order matters, as corners are compared by index: the near four come first, and each four go
    // top and bottom at +Z, then bottom and top at -Z.
    const dVector expected[8] = {
        {3, 3, 5, 1}, {3, 1, 5, 1}, {3, 1, 1, 1}, {3, 3, 1, 1},
        {11, 7, 13, 1}, {11, -3, 13, 1}, {11, -3, -7, 1}, {11, 7, -7, 1},
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(VectorNear(slice.m_point[i], expected[i], 1e-4f)) << "corner " << i;
}

TEST(CascadedShadowCameraInverse, UndoesARigidMatrix) {
    // Only rotations and a translation, with no scale or shear, to stay within what a rigid
    // inverse covers.
    const dMatrix rigid = dYawMatrix(0.7f) * dPitchMatrix(-0.3f) * dMatrix(dVector(1, 0, 0, 0), dVector(0, 1, 0, 0),
                                                                           dVector(0, 0, 1, 0), dVector(4, -2, 9, 1));
    float in[16], out[16];
    memcpy(in, &rigid[0][0], sizeof(in));
    ZAV_CascadedShadowCameraInverse(out, in);
    dMatrix inverse;
    memcpy(&inverse[0][0], out, sizeof(out));
    EXPECT_TRUE(MatrixNear(rigid * inverse, GetIdentityMatrix()));
}

}  // namespace
