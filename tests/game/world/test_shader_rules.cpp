// The value rules the shader binders upload: sun, fog, shadow gate,
// searchlight, cloud-shadow drift, rain, blur, god-ray sun position, offset
// grid, motion-blur chain and the shadow-quality presets.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/font.h"
#include "shell/profiles.h"
#include "world/shader_rules.h"
#include "world/shaders.h"

namespace {

struct SunCase {
    const char* name;
    SunProfile profile;
    float m, s;
    float expected;
};

TEST(ShaderRules, SunPowerByProfileDayAndNight) {
    const SunCase cases[] = {
        {"bright by day", SunProfile::Bright, 0, 0, 2.6f},
        {"ground by day", SunProfile::Ground, 0, 0, 2.0f},
        {"building by day", SunProfile::Building, 0, 0, 2.4f},
        // The ground is lit more at night under cloud than by day (the moonlit look).
        {"ground at night, overcast", SunProfile::Ground, 0.78f, 1, 3.26f},
        {"bright at night, overcast", SunProfile::Bright, 0.78f, 1, 1.22f},
        {"ship by day", SunProfile::Ship, 0, 0, 2.1f},
        {"person ignores the darkness", SunProfile::Person, 0.78f, 1, 1.1f},
        {"grass by day", SunProfile::Grass, 0, 0, 0.8f},
        {"grass at night, overcast", SunProfile::Grass, 0.78f, 1, (0.12f + 1.1f - 0.6f) * 0.4f * 0.22f},
        {"particles at night", SunProfile::Particles, 0.78f, 1, 0.048f},
    };
    for (const SunCase& c : cases)
        EXPECT_NEAR(SunPower(c.profile, c.m, c.s), c.expected, 1e-5f) << c.name;
}

TEST(ShaderRules, FogSetsAgreeWhenClearAndPartUnderCloud) {
    const FogColours clearA = FogSetA(0), clearB = FogSetB(0);
    EXPECT_FLOAT_EQ(clearA.colors, 0.15f);
    EXPECT_FLOAT_EQ(clearB.colors, 0.15f);
    const float clear[4] = {0.3f, 0.41f, 0.57f, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(clearA.colors2[i], clear[i]) << i;
        EXPECT_FLOAT_EQ(clearB.colors2[i], clear[i]) << i;
    }
    // Overcast: the objects' fog darkens faster than the ground's.
    const FogColours a = FogSetA(1), b = FogSetB(1);
    const float expectedA[4] = {0.3f * 0.55f, 0.41f * 0.5f, 0.57f * 0.4f, 1};
    const float expectedB[4] = {0.3f * 0.75f, 0.41f * 0.75f, 0.57f * 0.7f, 1};
    EXPECT_NEAR(a.colors, 0.05f, 1e-6f);
    EXPECT_NEAR(b.colors, 0.1f, 1e-6f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.colors2[i], expectedA[i], 1e-6f) << i;
        EXPECT_NEAR(b.colors2[i], expectedB[i], 1e-6f) << i;
    }
    EXPECT_FLOAT_EQ(FogScale(0.5f), 0.15f);
    EXPECT_FLOAT_EQ(Modyf(0.78f), 0.22f);
}

struct GateCase {
    const char* name;
    bool shadowsOn;
    float shadow;
    float gate, terrainGate;
};

TEST(ShaderRules, ShadowGate) {
    const float alpha = 0.7f;
    const GateCase cases[] = {
        {"shadows off, asked for", false, 1, 0, 0},
        {"shadows on, asked for", true, 1, alpha, alpha},
        {"shadows on, not asked", true, 0, 0, 0},
        {"a faint ask: objects yes, terrain no", true, 0.005f, alpha, 0},
        {"the terrain's threshold", true, 0.01f, alpha, alpha},
        {"a negative ask counts for objects", true, -1, alpha, 0},
    };
    for (const GateCase& c : cases) {
        EXPECT_EQ(ShadowGate(c.shadowsOn, c.shadow, alpha), c.gate) << c.name;
        EXPECT_EQ(TerrainShadowGate(c.shadowsOn, c.shadow, alpha), c.terrainGate) << c.name;
    }
}

// The sky leaves out a panorama only where the program would blend it in at
// no weight: the cloudy ones without cover, the sunset by full day, by full
// night and under full cover.
TEST(ShaderRules, TheSkyLeavesOutOnlyThePanoramasOfNoWeight) {
    const struct {
        const char* name;
        float sbc, con;
        unsigned int blocks;
    } cases[] = {
        {"clear noon", 0, 0.1f, kWithoutCloudySky | kWithoutSunset},
        {"clear evening", 0, 0.1435f, kWithoutCloudySky},
        {"a trace of cover", 0.001f, 0.1f, kWithoutSunset},
        {"half cover at dusk", 0.5f, 0.45f, 0},
        {"full cover at dusk", 1, 0.45f, kWithoutSunset},
        {"a little darker than full day", 0, 0.1001f, kWithoutCloudySky},
        {"nearly full night", 0.3f, 0.79f, 0},
        {"full night", 0.3f, 0.9f, kWithoutSunset},
        {"no numbers", NAN, NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkyBlocksUnseen(c.sbc, c.con), c.blocks) << c.name;
}

TEST(ShaderRules, SearchlightPowerIsZeroWhileOffAndGrowsAtNight) {
    EXPECT_EQ(SearchlightPower(false, 0.78f, kSearchlightWater), 0);
    EXPECT_EQ(SearchlightPower(false, 0.78f, kSearchlightGround), 0);
    EXPECT_NEAR(SearchlightPower(true, 0, kSearchlightWater), 3000, 1e-2f);
    EXPECT_NEAR(SearchlightPower(true, 0, kSearchlightGround), 300, 1e-3f);
    EXPECT_NEAR(SearchlightPower(true, 0.78f, kSearchlightWater), 26400, 1e-1f);
}

TEST(ShaderRules, CloudShadowsDriftDownwindUnlessPaused) {
    float x = 0.5f, y = -0.25f;
    DriftCloudShadows(x, y, 90, 2, 1, true);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, -0.25f);

    // A wind from 180 degrees moves only y, against the cosine; 90 only x.
    x = 0, y = 0;
    DriftCloudShadows(x, y, 180, 2, 1, false);
    EXPECT_NEAR(x, 0, 1e-9f);
    EXPECT_NEAR(y, -0.00002f, 1e-9f);
    x = 0, y = 0;
    DriftCloudShadows(x, y, 90, 2, 3, false);
    EXPECT_NEAR(x, -0.00006f, 1e-9f);
    EXPECT_NEAR(y, 0, 1e-9f);

    // Drawing the terrain twice in a frame moves the scroll twice.
    float once = 0, dummy = 0;
    DriftCloudShadows(once, dummy, 45, 5, 1, false);
    float twice = 0;
    dummy = 0;
    DriftCloudShadows(twice, dummy, 45, 5, 1, false);
    DriftCloudShadows(twice, dummy, 45, 5, 1, false);
    EXPECT_NEAR(twice, 2 * once, 1e-9f);
    EXPECT_NE(once, 0);
}

TEST(ShaderRules, RainStartsAtMostOneTenthBelowAndNeverUnderTheFloor) {
    const struct {
        float cameraY, posy;
    } cases[] = {{0, 0.1f}, {20, 0.06f}, {45, 0.01f}, {10000, 0.01f}, {-50, 0.2f}};
    for (const auto& c : cases)
        EXPECT_NEAR(RainPosY(c.cameraY), c.posy, 1e-6f) << c.cameraY;
}

TEST(ShaderRules, SmallerSceneRules) {
    EXPECT_FLOAT_EQ(BuildingModyf2(0.5f), 0.4f);
    EXPECT_EQ(BuildingModyf2(0.95f), 0) << "never negative";
    EXPECT_NEAR(BuildingSpecularPower(0.5f, 0.1f), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(CockpitGlassEnv(0), 3.6f);
    EXPECT_FLOAT_EQ(CockpitGlassEnv(1), 1);
    EXPECT_NEAR(CloudColour(0, 0), 0.72f, 1e-6f);
    EXPECT_NEAR(CloudTopLight(0.78f, 1), 1.52f, 1e-5f);
    float rot[2];
    TreeWindRot(90, rot);
    EXPECT_NEAR(rot[0], 1, 1e-6f);
    EXPECT_NEAR(rot[1], 0, 1e-6f);
}

// At the lowest detail the water's shallows show this in place of the ground:
// it must read as a sandy bed, never as the pale sky that painted every shore
// white, and go dark with the night as the ground does.
TEST(ShaderRules, TheSeaBedIsSandByDayAndDarkByNight) {
    const SeaBed day = SeaBedColour(0);
    EXPECT_GT(day.r, day.b + 0.1f) << "sand, not sky";
    EXPECT_LT(day.r, 0.7f) << "not white";
    EXPECT_GT(day.b, 0.2f);
    const SeaBed night = SeaBedColour(0.78f);
    EXPECT_LT(night.r, day.r / 2);
    EXPECT_GT(night.r, 0);
}

TEST(ShaderRules, ShadowQualityPresets) {
    const struct {
        int set;
        ShadowPreset preset;
    } cases[] = {
        {1, {2048, 3, 300, 0.85f}},
        {2, {2048, 4, 350, 0.875f}},
        {3, {4096, 3, 400, 0.9f}},
        {4, {4096, 4, 500, 0.95f}},
    };
    for (const auto& c : cases) {
        ShadowPreset got = {};
        ASSERT_TRUE(ShadowQualityPreset(c.set, &got)) << c.set;
        EXPECT_EQ(got.size, c.preset.size) << c.set;
        EXPECT_EQ(got.split, c.preset.split) << c.set;
        EXPECT_EQ(got.far, c.preset.far) << c.set;
        EXPECT_EQ(got.step, c.preset.step) << c.set;
    }
    for (int set : {0, 5, -1}) {
        ShadowPreset untouched = {1, 2, 3, 4};
        EXPECT_FALSE(ShadowQualityPreset(set, &untouched)) << set;
        EXPECT_EQ(untouched.size, 1) << set;
    }
}

TEST(ShaderRules, BlurOffsetsAreFractionsOf512) {
    EXPECT_EQ(BlurOffset(512), 1.0f);
    EXPECT_EQ(BlurOffset(1), 0.001953125f);
    EXPECT_EQ(BlurOffset(0), 0);
}

TEST(ShaderRules, SunFractionCountsWholeHundredths) {
    const struct {
        int pixel, size;
        float expected;
    } cases[] = {
        {80, 160, 0.5f}, {1, 160, 0}, {159, 160, 0.99f}, {160, 160, 1}, {-80, 160, -0.5f},
        {-1, 160, 0},  // truncates towards zero
        {5, 0, 0},     // no occlusion image yet
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SunFraction(c.pixel, c.size), c.expected) << c.pixel << " of " << c.size;
}

TEST(ShaderRules, OffsetGridWritesTheCornerOnlyAndTheLastStepHolds) {
    float offsets[50];
    for (float& v : offsets)
        v = 7;
    FillOffsetGrid(offsets, 2, 200, 100);   // the menu's step
    FillOffsetGrid(offsets, 0.125f, 1000, 500);  // then the grading's
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int pair = (i * 5 + j) * 2;
            if (i <= 2 && j <= 2) {
                EXPECT_FLOAT_EQ(offsets[pair], (i - 2) * 0.125f / 1000) << i << "," << j;
                EXPECT_FLOAT_EQ(offsets[pair + 1], (j - 2) * 0.125f / 500) << i << "," << j;
            } else {
                EXPECT_EQ(offsets[pair], 7) << i << "," << j;
                EXPECT_EQ(offsets[pair + 1], 7) << i << "," << j;
            }
        }
    EXPECT_FLOAT_EQ(DofGridStep(0), 0.125f);
    EXPECT_FLOAT_EQ(DofGridStep(1), 0.124f);
}

TEST(ShaderRules, GradingAndMenuNoise) {
    EXPECT_NEAR(DofContrast(1.1f, 0), 2.2f * 1.1f * 0.4f, 1e-6f);
    EXPECT_NEAR(DofContrast(0.5f, 0.3f), (1.1f + 0.3f) * 0.7f, 1e-6f);
    float colour[3];
    DofColour(0.5f, 0.1f, 1, 0.8f, 0.6f, colour);
    EXPECT_NEAR(colour[0], 0.6f, 1e-6f);
    EXPECT_NEAR(colour[1], 0.5f, 1e-6f);
    EXPECT_NEAR(colour[2], 0.4f, 1e-6f);
    EXPECT_NEAR(DofSaturation(1, 2), 0.75f, 1e-6f);
    float shift[2];
    MenuNoiseShift(123, 4567, shift);  // r1 drawn first goes second
    EXPECT_FLOAT_EQ(shift[0], 0.67f);
    EXPECT_FLOAT_EQ(shift[1], 0.23f);
}

// A matrix of base + step * i in element i.
dMatrix Filled(float base, float step) {
    dMatrix m;
    float* f = &m[0][0];
    for (int i = 0; i < 16; ++i)
        f[i] = base + step * static_cast<float>(i);
    return m;
}

bool Same(const dMatrix& a, const dMatrix& b) {
    for (int i = 0; i < 16; ++i)
        if ((&a[0][0])[i] != (&b[0][0])[i])
            return false;
    return true;
}

TEST(ShaderRules, MotionChainGivesLastFramesMatrixAndFirstAZeroOne) {
    const dMatrix zero = Filled(0, 0), frame1 = Filled(10, 1), frame2 = Filled(100, 1);
    dMatrix remembered = zero;  // as the global starts
    EXPECT_TRUE(Same(MotionPrevious(remembered, frame1), zero)) << "the first frame gets zeros";
    // A second draw in the same frame: no movement left to blur.
    EXPECT_TRUE(Same(MotionPrevious(remembered, frame1), frame1));
    EXPECT_TRUE(Same(MotionPrevious(remembered, frame2), frame1));
    EXPECT_TRUE(Same(remembered, frame2));
}

}  // namespace
