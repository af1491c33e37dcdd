// The post chain's brightness metering over fake pixels, the television
// clock, and the deferred lights' list, all without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "world/postprocess.h"

namespace {

// ---- brightness metering ------------------------------------------------------------------

struct FakePicture {
    static int brightness;  // every pixel
    // The coordinates are kept in call order, so a test can count the reads of one call by the
    // size and check where each one went.
    static std::vector<std::pair<int, int>> reads;
    // HdrMeter receives this as a plain callback with no object behind it, which is why the
    // brightness and the log are static and have to be reset between tests.
    static int Read(int x, int y) {
        reads.emplace_back(x, y);
        return brightness;
    }
};
int FakePicture::brightness = 0;
std::vector<std::pair<int, int>> FakePicture::reads;

class HdrMeterTest : public testing::Test {
protected:
    // The meter keeps its grid, its place in the walk and its results in globals that outlive a
    // test. Without this reset the walk would start wherever the previous test left it.
    void SetUp() override {
        for (auto& column : hdrpixels)
            for (float& sample : column)
                sample = 0;
        hdrhoriz = hdrvert = 0;
        hdrbrightness = 0;
        avgluminance = 0;
        FakePicture::reads.clear();
        FakePicture::brightness = 0;
    }

    // Meters every point of the grid once (200 reads at g_rt 0.5).
    static void FillGrid(int brightness) {
        FakePicture::brightness = brightness;
        // The walk is cyclic, so one full round meets every point from whatever place it starts.
        // That lets a test call this repeatedly without resetting the position.
        for (int i = 0; i < HDR_COLUMNS * HDR_ROWS; ++i)
            HdrMeter(0.5f, 1000, 1000, FakePicture::Read);
    }
};

TEST_F(HdrMeterTest, ReadsTwiceTheTimeScaleAtLeastOnce) {
    // The count is twice the time scale with the fraction dropped, then raised to 1: 1.49 gives
    // 2.98 and so 2 reads, 2.6 gives 5.2 and so 5, and 0.01 gives 0, raised to 1.
    const struct {
        float rt;
        int reads;
    } cases[] = {{0.5f, 1}, {0.01f, 1}, {1, 2}, {1.49f, 2}, {2, 4}, {2.6f, 5}};
    for (const auto& c : cases) {
        FakePicture::reads.clear();
        HdrMeter(c.rt, 800, 600, FakePicture::Read);
        EXPECT_EQ(static_cast<int>(FakePicture::reads.size()), c.reads) << "g_rt " << c.rt;
    }
}

TEST_F(HdrMeterTest, WalksRowsOfTwentyThenWrapsToTheFirstPoint) {
    FakePicture::brightness = 90;
    HdrMeter(1, 800, 600, FakePicture::Read);
    // The walk steps before it reads: the first frame meters points 1 and 2 of row 0.
    ASSERT_EQ(FakePicture::reads.size(), 2u);
    EXPECT_EQ(FakePicture::reads[0], std::make_pair(HdrSampleX(800, 1), HdrSampleY(600, 0)));
    EXPECT_EQ(hdrpixels[1][0], 90);
    EXPECT_EQ(hdrpixels[2][0], 90);
    // Point 0 still holds the zero from SetUp; starting from it, the walk comes back to it only on
    // the last step of a round.
    EXPECT_EQ(hdrpixels[0][0], 0);

    hdrhoriz = 19;
    hdrvert = 3;
    HdrNextSample();
    EXPECT_EQ(hdrhoriz, 0);
    EXPECT_EQ(hdrvert, 4);
    // Column 19 of row 9 is the end of the grid, so both indices return to 0.
    hdrhoriz = 19;
    hdrvert = 9;
    HdrNextSample();
    EXPECT_EQ(hdrhoriz, 0);
    EXPECT_EQ(hdrvert, 0);
}

TEST_F(HdrMeterTest, PointsSpreadOverTheMiddleOfThePicture) {
    // Across 800 the columns leave 20 free at either side. Down 600 the rows leave 180 at the low
    // end but only 42 at the high end.
    EXPECT_EQ(HdrSampleX(800, 0), 20);
    EXPECT_EQ(HdrSampleX(800, 19), 780);
    EXPECT_EQ(HdrSampleY(600, 0), 180);
    EXPECT_EQ(HdrSampleY(600, 9), 558);
    // Every point lies inside the picture, also at odd sizes.
    for (int size : {1, 7, 333, 1920})
        for (int i = 0; i < HDR_COLUMNS; ++i) {
            // Size 1 is the hardest case: only index 0 lies inside, so the last point must
            // truncate down to it.
            EXPECT_LT(HdrSampleX(size, i), size);
            if (i < HDR_ROWS)
                EXPECT_LT(HdrSampleY(size, i), size);
        }
}

TEST_F(HdrMeterTest, BrightnessFromAFullGrid) {
    const struct {
        int pixel;
        float brightness;
    } cases[] = {
        {0, 2},      // black
        {64, 1},     // dark grey
        {128, 0.8f}, // mid grey gives 0, raised to the floor
        {255, 0.8f},
    };
    // The expected values follow 2 - mean / 64 with a floor of 0.8: 64 gives 1, while 128 gives 0
    // and 255 a negative number, both raised to the floor.
    for (const auto& c : cases) {
        FillGrid(c.pixel);
        EXPECT_FLOAT_EQ(hdrbrightness, c.brightness) << "pixel " << c.pixel;
        EXPECT_EQ(avgluminance, 0.5f);
    }
}

TEST_F(HdrMeterTest, LastColumnAndRowTakeNoPart) {
    // Only 19 columns by 9 rows, 171 points, enter the mean. The border is filled with 255 while
    // the rest stays black, so a single border point let in would pull the result below 2.
    for (int row = 0; row < HDR_ROWS; ++row)
        hdrpixels[HDR_COLUMNS - 1][row] = 255;
    for (int column = 0; column < HDR_COLUMNS; ++column)
        hdrpixels[column][HDR_ROWS - 1] = 255;
    EXPECT_FLOAT_EQ(HdrBrightness(), 2);

    // One bright point of the counted block moves the mean by 1/171 of it.
    hdrpixels[5][5] = 171;
    // 171 spread over 171 points is a mean of 1, which takes 1/64, written here as 2/128, off the
    // black picture's 2.
    EXPECT_FLOAT_EQ(HdrBrightness(), 2 - 2.0f / 128);
}

// ---- the television clock -----------------------------------------------------------------

TEST(TvClockTest, RunsUpToJustAbove1_3ThenJumpsBackBy1_6) {
    float clock = 0;
    float highest = 0;
    int frames = 0;
    // The first negative value marks the jump and ends the loop; the frame limit ends it if the
    // jump never comes.
    while (clock >= 0 && frames < 2000) {
        highest = std::max(highest, clock);
        clock = AdvanceTvClock(clock, 1);
        ++frames;
    }
    // The tolerance is one step of 0.001 plus a little for the rounding that adds up over some
    // 1300 float additions.
    EXPECT_NEAR(highest, 1.3f, 0.0011f);
    EXPECT_NEAR(clock, -0.3f, 0.002f);
    EXPECT_NEAR(frames, 1301, 2);
    EXPECT_FLOAT_EQ(AdvanceTvClock(0.5f, 2), 0.502f);
}

// ---- the deferred lights' list --------------------------------------------------------------

class LightListTest : public testing::Test {
protected:
    void SetUp() override {
        for (ZAV_Light& light : g_light)
            light = ZAV_Light();
        g_light_max = 0;
        g_visible_light = false;
    }
    // The list is global, so it is emptied afterwards as well, and tests outside this fixture do
    // not find leftover lights.
    void TearDown() override { SetUp(); }
};

TEST_F(LightListTest, DefaultLightIsOffWhiteUnitAndUnplaced) {
    const ZAV_Light light;
    EXPECT_FALSE(light.GetOnOff());
    EXPECT_FALSE(light.m_visible);
    EXPECT_EQ(light.GetRadius(), 1);
    EXPECT_EQ(light.GetPower(), 1);
    EXPECT_EQ(light.GetColor().m_w, 1);
    EXPECT_EQ(light.GetMatrix().m_posit.m_x, 0);
    EXPECT_EQ(light.GetMatrix().m_front.m_x, 1);
    EXPECT_EQ(light.m_rigid, nullptr);
    EXPECT_EQ(g_fbo_deferred_light_w, 768);
    EXPECT_EQ(g_fbo_deferred_light_h, 576);
}

TEST_F(LightListTest, AddedLightIsVisibleOnAndCounted) {
    dMatrix at = GetIdentityMatrix();
    at.m_posit = dVector(3, 4, 5, 1);
    ASSERT_TRUE(AddDeferredLight(dVector(1, 0.5f, 0.25f, 1), at, 12, 2));
    EXPECT_EQ(g_light_max, 1);
    EXPECT_TRUE(g_visible_light);
    const ZAV_Light& light = g_light[0];
    EXPECT_TRUE(light.m_visible);
    EXPECT_TRUE(light.GetOnOff());
    EXPECT_EQ(light.GetRadius(), 12);
    EXPECT_EQ(light.GetPower(), 2);
    // The colour and position components all differ, so a swapped or shifted component would show
    // here.
    EXPECT_EQ(light.GetColor().m_y, 0.5f);
    EXPECT_EQ(light.GetMatrix().m_posit.m_z, 5);
}

TEST_F(LightListTest, RefusesPastTheCapacity) {
    for (int i = 0; i < LIGHTS_MAX; ++i)
        ASSERT_TRUE(AddDeferredLight(dVector(1, 1, 1, 1), GetIdentityMatrix(), 1, 1)) << i;
    EXPECT_FALSE(AddDeferredLight(dVector(1, 1, 1, 1), GetIdentityMatrix(), 1, 1));
    EXPECT_EQ(g_light_max, LIGHTS_MAX);
    // A count some other code left out of range is refused too, not written through.
    g_light_max = -1;
    EXPECT_FALSE(AddDeferredLight(dVector(1, 1, 1, 1), GetIdentityMatrix(), 1, 1));
}

}  // namespace
