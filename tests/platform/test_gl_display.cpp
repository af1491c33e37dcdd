// Display modes and the gamma ramp on Xvfb's screen (1280 x 720, 24-bit, no refresh rate).
#include <gtest/gtest.h>

#include <cstring>

#include "gamma_curve.h"
#include "gl_window.h"
#include "sys_display.h"
#include "core/zav.h"

using koravel_test::GammaCurveEntry;
using koravel_test::kBrightestGammaExponent;
using koravel_test::ScopedGLWindow;

namespace {

TEST(DisplayModes, XvfbsOneModePassesTheGamesFilter) {
    ASSERT_TRUE(ZAV_InitVideoResolution(0, 0, 32, 60));
    ASSERT_EQ(ZAV_GetVideoResolutionMax(), 1);
    EXPECT_EQ(ZAV_GetVideoResolutionW(0), 1280);
    EXPECT_EQ(ZAV_GetVideoResolutionH(0), 720);
    EXPECT_EQ(ZAV_GetVideoResolutionD(0), 32);
    EXPECT_EQ(ZAV_GetVideoResolutionF(0), 60);
    ZAV_FreeVideoResolution();
}

TEST(GammaRamp, CurveReachesTheWindow) {
    ScopedGLWindow window;
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(ZAV_SetGamma(1.0f));
    Sys_GammaRamp ramp;
    ASSERT_TRUE(Sys_GetGammaRamp(ramp));
    EXPECT_EQ(ramp[0][0], GammaCurveEntry(0, kBrightestGammaExponent));
    EXPECT_EQ(ramp[2][127], GammaCurveEntry(127, kBrightestGammaExponent));
}

// A ramp in memory stands in for the display's.
class GammaAtClose : public testing::Test {
protected:
    void SetUp() override { Sys_SetGammaRampForTesting(&ramp); }
    void TearDown() override { Sys_SetGammaRampForTesting(nullptr); }
    Sys_GammaRamp ramp;
};

TEST_F(GammaAtClose, RampFoundAtOpenIsPutBack) {
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i)
            ramp[channel][i] = static_cast<uint16_t>(i * 257);
    {
        ScopedGLWindow window;
        ASSERT_TRUE(window.ok());
        EXPECT_EQ(ZAV_GetDefaultGamma(), 0.0f);
        ASSERT_TRUE(ZAV_SetBrightness(1.0f));
        ASSERT_EQ(ramp[0][255], 65535);
        ASSERT_EQ(ramp[1][100], (128 + 255) * 100);  // full brightness: slope 128 + 255
    }
    EXPECT_EQ(ramp[1][100], 100 * 257);
    EXPECT_EQ(ramp[2][255], 65535);
}

TEST_F(GammaAtClose, RampThatCouldNotBeReadIsNeverWritten) {
    memset(ramp, 0, sizeof(ramp));  // what a failed read leaves
    {
        ScopedGLWindow window;
        ASSERT_TRUE(window.ok());
        ASSERT_TRUE(ZAV_SetGamma(1.0f));
    }
    // Writing the zeros back would have blanked the screen; the last curve stays.
    EXPECT_EQ(ramp[0][255], 65535);
    EXPECT_EQ(ramp[0][0], GammaCurveEntry(0, kBrightestGammaExponent));
}

}  // namespace
