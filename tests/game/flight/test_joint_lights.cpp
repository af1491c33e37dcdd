// Joint lights without a window: which joints a model's comments make
// lights of, the group setters' range, the blink rhythm on the injected game
// clock, the quad batch's layout and cap, and each light's flare and near
// point light from its distance and the occlusion answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/zav.h"
#include "flight/joint_lights.h"
#include "game_harness.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "test_support.h"
#include "world/postprocess.h"

namespace {

using koravel_test::Ms3dFixture;

// A box with one joint per comment, in order.
Ms3dFixture LightModel(const std::vector<std::string>& comments) {
    Ms3dFixture f = koravel_test::BoxModel({-1, -1, -1}, {1, 1, 1});
    f.commentsSubVersion = 1;
    for (size_t i = 0; i < comments.size(); ++i) {
        Ms3dFixture::Joint joint;
        joint.name = "j" + std::to_string(i);
        f.joints.push_back(joint);
        f.jointComments.push_back({static_cast<int32_t>(i), comments[i]});
    }
    return f;
}

std::vector<std::string> Numbered(int group, int from, int to) {
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n)
        names.push_back("#flare_group" + std::to_string(group) + "_num" + std::to_string(n));
    return names;
}

class JointLights : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        g_joint_flare = joint_flare{};
    }
    void TearDown() override { g_joint_flare = joint_flare{}; }
    koravel_test::TempDir dir_;
};

TEST_F(JointLights, TheCommentsNameTheLightsAndRaiseGroupMax) {
    using Entry = std::pair<int, int>;  // joint, group
    struct row {
        const char* name;
        std::vector<std::string> comments;
        bool walker;  // collected as a vehicle walker's lights
        std::vector<Entry> entries;
        int groupMax;
    };
    std::vector<std::string> many = Numbered(0, 0, 30);
    many.push_back("#flare_group1_num0");
    std::vector<row> rows = {
        {"no light joints", {"#door0", "nothing"}, false, {}, 0},
        {"group 2 number 0", {"x", "#flare_group2_num0"}, false, {{1, 2}}, 3},
        {"groups in group order", {"#flare_group5_num0", "#flare_group1_num0"}, false, {{1, 1}, {0, 5}}, 6},
        // The search is for a substring: "num1" also finds "num10".
        {"num 10 before num 1", {"#flare_group0_num10", "#flare_group0_num1"}, false, {{0, 0}, {0, 0}}, 1},
        {"num 1 before num 10", {"#flare_group0_num1", "#flare_group0_num10"}, false, {{0, 0}, {1, 0}}, 1},
        {"a walker's light is no plain light", {"#walker_flare_group3_num0"}, false, {}, 0},
        {"walker lights only", {"#flare_group3_num0", "#walker_flare_group1_num0"}, true, {{1, 1}}, 2},
        {"the list keeps the first 31", many, false, {}, 1},
    };
    for (int i = 0; i <= 30; ++i)
        rows.back().entries.push_back({i, 0});
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        g_joint_flare.group_max = 0;
        ZAV_Ms3d_model model;
        ASSERT_TRUE(koravel_test::LoadMs3d(model, LightModel(r.comments), dir_.path() + "/lights.ms3d"));
        user_joint_flare list;
        list.max = 99;
        if (r.walker)
            AssignJointFlareWalker(&list, &model);
        else
            AssignJointFlare(&list, &model);
        std::vector<Entry> got;
        for (int i = 0; i < list.max; ++i)
            got.emplace_back(list.data[i].joint_index, list.data[i].group_index);
        EXPECT_EQ(got, r.entries);
        EXPECT_EQ(g_joint_flare.group_max, r.groupMax);
    }
}

TEST_F(JointLights, GroupMaxOnlyGrows) {
    ZAV_Ms3d_model model;
    ASSERT_TRUE(koravel_test::LoadMs3d(model, LightModel({"#flare_group1_num0"}), dir_.path() + "/one.ms3d"));
    g_joint_flare.group_max = 5;
    user_joint_flare list;
    AssignJointFlare(&list, &model);
    EXPECT_EQ(g_joint_flare.group_max, 5);
}

TEST_F(JointLights, TheSettersOnlyReachGroupsBelowGroupMax) {
    g_joint_flare.group_max = 3;
    for (int g : {-1, 0, 2, 3, 7, 8}) {
        SCOPED_TRACE(g);
        JointFlareGroupSetOn(g, true);
        JointFlareGroupSetSize(g, 4);
        JointFlareGroupSetColor(g, 0.1f, 0.2f, 0.3f, 0.4f);
        JointFlareGroupSetTexture(g, 27);
        JointFlareGroupSetTime(g, 10, 20);
    }
    for (int g = 0; g < JOINT_FLARE_GROUP_MAX; ++g) {
        SCOPED_TRACE(g);
        const joint_flare_group& group = g_joint_flare.m_group[g];
        const bool set = g == 0 || g == 2;
        EXPECT_EQ(group.on, set);
        EXPECT_EQ(group.size, set ? 4 : 0);
        EXPECT_EQ(group.color[3], set ? 0.4f : 0);
        EXPECT_EQ(group.texture, set ? 27u : 0u);
        EXPECT_EQ(group.time[1], set ? 20 : 0);
    }
    JointFlareInit();
    for (const joint_flare_group& group : g_joint_flare.m_group) {
        EXPECT_FALSE(group.on);
        EXPECT_EQ(group.time[0] + group.time[1], 0);
    }
}

// The game clock advances 1000/60 ms a frame; a (1000, 250) group stays dark
// for just over a second and lit for just over a quarter; (0, 0) never blinks.
TEST_F(JointLights, BlinkTimesOnTheGameClock) {
    koravel_test::GameHarness harness;
    g_joint_flare.group_max = 2;
    JointFlareGroupSetTime(0, 1000, 250);
    JointFlareGroupSetOn(1, true);
    harness.AdvanceFrame();
    g_timer = ZAV_GetTime();
    g_joint_flare.m_group[0].beg_time = static_cast<int>(g_timer);
    const unsigned start = g_timer;

    std::vector<std::pair<bool, unsigned>> toggles;  // the state entered and when
    for (int frame = 0; frame < 60 * 6; ++frame) {
        harness.AdvanceFrame();
        g_timer = ZAV_GetTime();
        const bool before = g_joint_flare.m_group[0].on;
        JointFlareUpdate();
        if (g_joint_flare.m_group[0].on != before)
            toggles.emplace_back(g_joint_flare.m_group[0].on, g_timer);
        ASSERT_TRUE(g_joint_flare.m_group[1].on);
    }
    ASSERT_GE(toggles.size(), 8u);
    unsigned last = start;
    for (const auto& [lit, at] : toggles) {
        const unsigned span = at - last;
        const unsigned wanted = lit ? 1000 : 250;  // the span just ended: dark before lit
        EXPECT_GT(span, wanted);
        EXPECT_LE(span, wanted + 17);
        last = at;
    }
}

// Each quad is four vertices in the order the flare program expects; the
// batch takes 625 quads and drops the rest.
TEST_F(JointLights, TheBatchLayoutAndItsCap) {
    DrawSimpleJointFlareBeg();
    DrawSimpleJointFlare(7, 1, 2, 3, 2, 45, 0.5f, 3, 0.1f, 0.2f, 0.3f, 0.4f, 0.125f, 1);
    const std::vector<float> verts(fverts, fverts + 16), texs(ftexs, ftexs + 16);
    EXPECT_EQ(verts, (std::vector<float>{1, -6, 1, 2, -1, -6, 1, 2, -1, 6, 1, 2, 1, 6, 1, 2}));
    EXPECT_EQ(texs, (std::vector<float>{0.125f, -7, 3, 45, 1, -7, 3, 45, 1, 7, 3, 45, 0.125f, 7, 3, 45}));
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(std::vector<float>(fcols + 4 * v, fcols + 4 * v + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    for (int i = 1; i < 700; ++i)
        DrawSimpleJointFlare(7, 1, 2, 3, 2, 45, 1, 1, 1, 1, 1, 1, 0, 1);
    EXPECT_EQ(ftv, 625 * 16 - 1);
    EXPECT_EQ(ftt, ftv);
    EXPECT_EQ(ftc, ftv);
    DrawSimpleJointFlareBeg();
    EXPECT_EQ(ftv + ftt + ftc, -3);
}

// ---- one light ------------------------------------------------------------------------

class OneLight : public ::testing::Test {
protected:
    void SetUp() override {
        // An identity projection: a point on the z axis lands at the
        // screen's centre.
            for (int i = 0; i < 4; ++i)
            view_.modelview[i * 5] = view_.projection[i * 5] = 1;
        view_.viewport[2] = 800;
        view_.viewport[3] = 600;
        view_.light_factor = 0.5f;
        view_.contrast = 0.4f;
        view_.roll = 30;
        group_.on = true;
        group_.size = 0.2f;
        group_.color[0] = 1;
        group_.color[1] = 0.5f;
        group_.color[2] = 0.25f;
        group_.color[3] = 1;
        g_light_max = 0;
        DrawSimpleJointFlareBeg();
    }
    void TearDown() override { g_light_max = 0; }

    int quads() const { return (ftv + 1) / 16; }
    // k of the glow for a light at distance d.
    float K(float d, float size, float strength) const {
        return ((0.1f * view_.light_factor * 0.4f + 0.2f) * strength + d * 0.02f * size) * 7;
    }

    joint_flare_view view_;
    joint_flare_group group_{};
};

TEST_F(OneLight, DistanceAndOcclusionDecideTheFlareAndTheNearLight) {
    struct row {
        const char* name;
        float d;
        bool occluded;
        bool flare;
        float power;  // of the near light, 0 none
    };
    const float full = 0.8f - 0.5f * 0.4f;
    const std::vector<row> rows = {
        {"near and seen", 10, false, true, full},
        {"near and hidden: no flare, still a light", 10, true, false, full},
        {"fading light at 90", 90, false, true, full * 0.5f},
        {"no light from 100 on", 100, false, true, 0},
        {"hidden at 200", 200, true, false, 0},
        {"exactly 250 is never drawn", 250, false, false, 0},
        {"past 250 the depth buffer is not asked", 300, true, true, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        JointFlareLight(view_, group_, dVector(0, 0, -r.d, 1), r.d, 1, r.occluded);
        EXPECT_EQ(quads(), r.flare ? 3 : 0);
        EXPECT_EQ(g_light_max, r.power > 0 ? 1 : 0);
        if (r.power > 0) {
            EXPECT_NEAR(g_light[0].m_power, r.power, 1e-5f);
            EXPECT_EQ(g_light[0].m_color.m_x, 1);
            EXPECT_EQ(g_light[0].m_color.m_y, 0.5f);
        }
    }
}

// The glow, the thin streak and the white streak of a light at the centre
// of the screen (no fade off-centre), 40 units away.
TEST_F(OneLight, TheThreeQuadsOfAFlare) {
    const float d = 40, alpha = 1 * 0.5f + 0.3f;
    JointFlareLight(view_, group_, dVector(0, 0, -d, 1), d, 1, false);
    ASSERT_EQ(quads(), 3);
    const float k = K(d, 0.2f, 1);
    const float streak = std::min(std::clamp(k * d - (d - 25) * 3, 0.0f, 12.0f), 0.15f * d);
    struct quad {
        float halfWidth, halfHeight, roll, r, a, tx1;
    };
    const quad wanted[3] = {
        {0.2f * k, 0.2f * k, 30, 1, alpha, 0},
        {streak, 0.05f * streak, 0, 1, alpha, 0.125f},
        {1.3f * streak, 0.07f * 1.3f * streak, 0, 1, alpha * 0.5f, 0.125f},
    };
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        const float* v = fverts + 16 * q;
        const float* t = ftexs + 16 * q;
        const float* c = fcols + 16 * q;
        EXPECT_NEAR(v[0], wanted[q].halfWidth, 1e-4f);
        EXPECT_NEAR(v[9], wanted[q].halfHeight, 1e-4f);
        EXPECT_EQ(t[3], wanted[q].roll);
        EXPECT_EQ(t[1], -d);
        EXPECT_EQ(t[0], wanted[q].tx1);
        EXPECT_EQ(c[0], wanted[q].r);
        EXPECT_NEAR(c[3], wanted[q].a, 1e-5f);
    }
}

// A streak keeps its length on screen as its light moves away, up to 12
// units, and shortens again past 25 units; near the camera it never reaches
// further to each side than 0.15 of its distance, so the lights of the
// helicopter beside the chase camera draw no line across the whole view.
TEST(JointFlareStreak, NeverWiderThanAFifthOfTheViewAndAsFarLightsHadIt) {
    struct row {
        float k, d, halfLength;
    };
    const row rows[] = {
        {2, 1, 0.15f},    // a light at arm's length
        {2, 10, 1.5f},    // the chase camera's lights: not 12
        {2, 25, 3.75f},
        {1.5f, 40, 6},    // 60 - 45 = 15, over the cap of 6
        {3, 70, 10.5f},   // 210 - 135 = 75: 12, capped at 10.5
        {3, 80, 12},      // the cap no longer bites: 12 as before
        {3, 100, 12},
        {3, 120, 12},     // 360 - 285 = 75: still 12
        {2, 120, 0},      // 240 - 285 < 0: no streak
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.d);
        EXPECT_NEAR(JointFlareStreakSize(r.k, r.d), r.halfLength, 1e-4f);
        EXPECT_LE(JointFlareStreakSize(r.k, r.d), 0.15f * r.d + 1e-4f);
    }
}

// Off the screen's centre the streaks fade: 100 pixels take a quarter off.
TEST_F(OneLight, StreaksFadeAwayFromTheScreenCentre) {
    // 100 pixels right of the centre through the identity projection.
    JointFlareLight(view_, group_, dVector(0.25f, 0, -40, 1), 40, 1, false);
    const float alpha = 0.8f;
    EXPECT_NEAR(fcols[16 + 3], alpha * (1 - 0.25f), 1e-4f);
    EXPECT_NEAR(fcols[32 + 3], alpha * (0.5f - 0.25f), 1e-4f);
}

// Groups 6 and 7 (size 10): a small flare, and the point light 2.5 units up
// with the plain culling radius; half strength halves streaks and power.
TEST_F(OneLight, LargeLightsAndHalfStrength) {
    struct row {
        const char* name;
        float size, strength;
        float glowSize;  // the size the glow's k is computed with
        float lift, radius, power;
    };
    const float full = 0.8f - 0.5f * 0.4f;
    const float r02 = 0.2f + 0.4f * 0.5f + 0.2f, r10 = 10 + 0.4f * 0.5f + 0.2f;
    const std::vector<row> rows = {
        {"size 0.2", 0.2f, 1, 0.2f, 0, 2 * r02, full},
        {"size 10", 10, 1, 0.2f, 2.5f, r10, full},
        {"half strength", 0.2f, 0.5f, 0.2f, 0, 2 * r02, full * 0.5f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        group_.size = r.size;
        JointFlareLight(view_, group_, dVector(0, 0, -20, 1), 20, r.strength, false);
        ASSERT_EQ(quads(), 3);
        ASSERT_EQ(g_light_max, 1);
        EXPECT_NEAR(fverts[0], 0.2f * K(20, r.glowSize, r.strength), 1e-4f);
        EXPECT_NEAR(g_light[0].m_matrix.m_posit.m_y, r.lift, 1e-5f);
        EXPECT_NEAR(g_light[0].m_radius, r.radius, 1e-5f);
        EXPECT_NEAR(g_light[0].m_power, r.power, 1e-5f);
        EXPECT_NEAR(fcols[16 + 3], 0.8f * r.strength, 1e-5f) << "the streak";
    }
}

// The deferred-light table holds 1000: near lights past it are refused.
TEST_F(OneLight, NearLightsStopAtTheLightTable) {
    g_light_max = LIGHTS_MAX - 1;
    for (int i = 0; i < 3; ++i)
        JointFlareLight(view_, group_, dVector(0, 0, -10, 1), 10, 1, false);
    EXPECT_EQ(g_light_max, LIGHTS_MAX);
    EXPECT_EQ(quads(), 3 * 3) << "the flares are drawn all the same";
}

}  // namespace
