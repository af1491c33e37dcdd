// Clouds and rain without a window: how many take part, the drift and its
// wrap, the quad arrays and their cap, and the rain sheets' share, drift and
// geometry, with the weather values a mission script may push out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/zav.h"
#include "flight/wind.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/time_scale.h"
#include "world/sky.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class SkyTest : public testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        g_pause = false;
        wind = {0, 0};
        cam = camera{};
        skyboxchange = 0;
        raindensity = 0;
        atmtype = 0;
        for (chmura& c : cloud)
            c = chmura{0, 5000, 0, 100, false, 0, 0.25f, 0, 0};
        for (deszcz& r : rain)
            r = deszcz{0, 0, false};
        DrawCloudsBeg();
    }
    void TearDown() override {
        skyboxchange = 0;
        raindensity = 0;
        atmtype = 0;
    }
};

TEST_F(SkyTest, CloudCoverSetsHowManyTakePart) {
    struct Case {
        float cover;
        float clouds;
    } cases[] = {{0, 180}, {0.5f, 540}, {1, 900}, {1.5f, 900}, {-1, 0}, {kNaN, 0}};
    for (const Case& c : cases) {
        skyboxchange = c.cover;
        UpdateCloudsRange();
        EXPECT_FLOAT_EQ(cloudsrange, c.clouds) << "cover " << c.cover;
    }
}

TEST_F(SkyTest, CloudsNearThePointAheadAreShown) {
    // Camera at the origin facing heading 90: the point ahead is (17250, 0).
    cam.rotx = 90;
    cloud[0].x = 17250;
    cloud[0].z = 32400;  // just inside 32500
    cloud[1].x = 17250;
    cloud[1].z = -32600;  // just outside
    cloud[200].x = 17250;  // beyond the 180 taking part: left as it was
    cloud[200].widac = true;
    UpdateCloudsRange();
    EXPECT_TRUE(cloud[0].widac);
    EXPECT_FALSE(cloud[1].widac);
    EXPECT_TRUE(cloud[200].widac);
    cloud[200].widac = false;
    skyboxchange = 1;
    UpdateCloudsRange();
    EXPECT_TRUE(cloud[200].widac);
}

TEST_F(SkyTest, DriftingCloudsWrapIntoTheirBand) {
    struct Case {
        float x, z;
        winder w;
        float wrapped_x, wrapped_z;
    } cases[] = {
        {39999, 0, {270, 10}, 39999 + 4 - 70000, 0},  // blown towards +x past 40000
        {0, -29999, {0, 10}, 0, -29999 - 4 + 70000},  // blown towards -z past -30000
        {100, 100, {0, 10}, 100, 96},                 // inside the band: only the drift
    };
    for (const Case& c : cases) {
        cloudsrange = 180;
        wind = c.w;
        cloud[0].x = c.x;
        cloud[0].z = c.z;
        BuildCloudQuads();
        EXPECT_NEAR(cloud[0].x, c.wrapped_x, 0.01f) << c.x;
        EXPECT_NEAR(cloud[0].z, c.wrapped_z, 0.01f) << c.z;
    }
}

TEST_F(SkyTest, PausedCloudsHoldStillButAreStillBuilt) {
    cloudsrange = 180;
    wind = {0, 10};
    cloud[0].x = 500;
    cloud[0].widac = true;
    g_pause = true;
    BuildCloudQuads();
    EXPECT_FLOAT_EQ(cloud[0].x, 500);
    EXPECT_EQ(ctv, 15);
}

TEST_F(SkyTest, CloudQuadCarriesCornerElevationCentreAndHeading) {
    AddCloud(10, 20, 30, 4, 0.5f, 2, 0.25f, 0.5f);
    ASSERT_EQ(ctv, 15);
    ASSERT_EQ(ctt, 15);
    const float vertex[16] = {4, -2, 0.5f, 30, -4, -2, 0.5f, 30, -4, 2, 0.5f, 30, 4, 2, 0.5f, 30};
    const float texture[16] = {0.25f, -2, 10, 20, 0.5f, -2, 10, 20, 0.5f, 2, 10, 20, 0.25f, 2, 10, 20};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(cverts[i], vertex[i]) << i;
        EXPECT_FLOAT_EQ(ctexs[i], texture[i]) << i;
    }
}

TEST_F(SkyTest, BuiltCloudFacesFromTheCamera) {
    cloudsrange = 180;
    cam.x = 0;
    cam.y = 0;
    cam.z = 0;
    cloud[0] = chmura{1000, 1000, 0, 300, true, 0, 0.25f, 0, 0};  // due +x, 45 degrees up
    BuildCloudQuads();
    EXPECT_NEAR(cloud[0].rotx, 270, 0.5f);
    EXPECT_NEAR(cloud[0].roty, 45, 0.5f);
    EXPECT_NEAR(cverts[2], 45 * 0.017453292f, 0.01f);
    EXPECT_NEAR(ctexs[9], 270 * 0.017453292f, 0.01f);
}

// A headless frame runs the weather's update with no drawing after it, and in
// this program without a GL context: the update builds and counts the quads,
// and only the drawing uploads them.
TEST_F(SkyTest, TheWeatherUpdatesWithoutTouchingGL) {
    cloudsrange = 180;
    cloud[0].widac = true;
    raindensity = 1;
    rain[0] = deszcz{0, 0, true};
    UpdateClouds();
    UpdateRain();
    EXPECT_EQ(cmaxvbo, 4);
    EXPECT_EQ(rainmaxvbo, 4);
}

// The rain's fall scrolls in the update, so undrawn frames move it as drawn
// ones do; a paused game holds it.
TEST_F(SkyTest, TheRainScrollsInTheUpdateAndHoldsInAPause) {
    raindensity = 1;
    ytexpos = 0;
    g_rt = 0.5f;
    UpdateRain();
    UpdateRain();
    EXPECT_FLOAT_EQ(ytexpos, 2 * 0.05f * 0.5f);
    g_pause = true;
    UpdateRain();
    EXPECT_FLOAT_EQ(ytexpos, 2 * 0.05f * 0.5f);
}

TEST_F(SkyTest, NoMoreThan625CloudQuads) {
    skyboxchange = 1;
    UpdateCloudsRange();  // all 900 near the camera
    BuildCloudQuads();
    EXPECT_EQ(ctv, CLOUD_QUADS_MAX * 16 - 1);
    EXPECT_EQ(ctt, CLOUD_QUADS_MAX * 16 - 1);
}

TEST_F(SkyTest, ScatteredCloudsTakeTheFourQuartersInTurn) {
    ZAV_Srand(3);
    GenerateClouds();
    for (int k = 0; k < CLOUDS_MAX; ++k) {
        ASSERT_FLOAT_EQ(cloud[k].tx1, 0.25f * static_cast<float>(k % 4)) << k;
        ASSERT_FLOAT_EQ(cloud[k].tx2 - cloud[k].tx1, 0.25f) << k;
        // Groups 0.24 x 1250 grid units across: the cloud keeps some size.
        ASSERT_GT(cloud[k].size, 0) << k;
        ASSERT_GE(cloud[k].y, 20 * 15) << k;
    }
}

TEST_F(SkyTest, RainDensitySetsTheLiveSheets) {
    struct Case {
        float density;
        int sheets;
    } cases[] = {{0, 0}, {0.5f, 10000}, {1, 20000}, {1.5f, 20000}, {-0.2f, 0}, {kNaN, 0}};
    for (const Case& c : cases) {
        raindensity = c.density;
        EXPECT_EQ(RainLiveSheets(), c.sheets) << c.density;
    }
}

TEST_F(SkyTest, HalfDensityMovesTheFirstTenThousandSheets) {
    raindensity = 0.5f;
    CountRain();
    EXPECT_FLOAT_EQ(rain[0].x, 0.125f);
    EXPECT_FLOAT_EQ(rain[0].z, 0.0625f);
    EXPECT_FLOAT_EQ(rain[9999].x, 0.125f);
    EXPECT_FLOAT_EQ(rain[10000].x, 0);
    EXPECT_FLOAT_EQ(rain[10000].z, 0);
}

TEST_F(SkyTest, SheetsDriftAndWrapBySnowOrRain) {
    struct Case {
        int atmosphere;
        float x;
        float moved_x, moved_z;
    } cases[] = {{0, 0, 0.125f, 0.0625f},
                 {1, 0, 0.03125f, 0.0015625f},
                 {2, 0, 0.125f, 0.0625f},  // only 1 is snow
                 {0, 14999.95f, 14999.95f + 0.125f - 17500, 0.0625f}};
    for (const Case& c : cases) {
        atmtype = c.atmosphere;
        raindensity = 1;
        rain[0] = deszcz{c.x, 0, false};
        CountRain();
        EXPECT_NEAR(rain[0].x, c.moved_x, 1e-3) << c.atmosphere << " " << c.x;
        EXPECT_NEAR(rain[0].z, c.moved_z, 1e-6) << c.atmosphere << " " << c.x;
    }
}

TEST_F(SkyTest, DensityAboveOneStaysWithinTheSheets) {
    raindensity = 1.5f;
    CountRain();
    EXPECT_FLOAT_EQ(rain[RAIN_SHEETS_MAX - 1].x, 0.125f);
    UpdateRainRange();
    std::vector<float> position, texcoord;
    EXPECT_EQ(BuildRainSheets(position, texcoord), RAIN_SHEETS_MAX);
    EXPECT_EQ(position.size(), static_cast<size_t>(RAIN_SHEETS_MAX) * 12);
    EXPECT_EQ(texcoord.size(), static_cast<size_t>(RAIN_SHEETS_MAX) * 8);
}

TEST_F(SkyTest, RainIsBuiltOnlyNearTheCamera) {
    raindensity = 1;
    cam.x = 1000;
    cam.z = 1000;
    cam.rotx = 0;  // the point ahead: (1000, 980)
    rain[0] = deszcz{1000, 1700, false};
    rain[1] = deszcz{1000, 1740, false};
    for (int i = 2; i < RAIN_SHEETS_MAX; ++i)
        rain[i] = deszcz{-9000, -9000, false};
    UpdateRainRange();
    EXPECT_TRUE(rain[0].widac);
    EXPECT_FALSE(rain[1].widac);
    std::vector<float> position, texcoord;
    EXPECT_EQ(BuildRainSheets(position, texcoord), 1);
}

TEST_F(SkyTest, SheetStandsWideAndTallWithItsFootAgainstTheWind) {
    raindensity = 1;
    wind = {90, 2};  // lean 80 along x
    cam.x = 0;
    cam.z = 100;
    rain[0] = deszcz{0, 0, true};
    std::vector<float> p, t;
    ASSERT_EQ(BuildRainSheets(p, t), 1);
    ASSERT_EQ(p.size(), 12u);
    // Foot corners lie 8000 apart and 80 against the wind of the top corners.
    EXPECT_NEAR(std::hypot(p[0] - p[3], p[2] - p[5]), 8000, 0.5f);
    EXPECT_FLOAT_EQ(p[1], 0);
    EXPECT_FLOAT_EQ(p[7], 1250);
    EXPECT_NEAR(p[9] - p[0], 80, 0.01f);
    EXPECT_NEAR(p[6] - p[3], 80, 0.01f);
    // The angle is radians less 180 (radians): a fixed slant to the line of sight.
    const float a = fast_atan2f(0 - 0, 100 - 0) - 180;
    EXPECT_NEAR(p[9], 4000 * std::sin(a), 0.01f);
    EXPECT_NEAR(p[11], 4000 * std::cos(a), 0.01f);
    const float texture[8] = {0, 0, 64, 0, 64, 16, 0, 16};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(t[static_cast<size_t>(i)], texture[i]);
}

}  // namespace
