// The display-mode list and the gamma curves, on lists and ramps the tests
// put in place of the display's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "gamma_curve.h"
#include "sys_display.h"
#include "core/zav.h"

using koravel_test::GammaCurveEntry;
using koravel_test::kBrightestGammaExponent;
using koravel_test::kDarkestGammaExponent;

namespace {

// Runs the display-mode list and the gamma setters on data held in memory. ModeList hands over a
// vector of modes, from which ZAV_InitVideoResolution builds the list that the query functions
// read; Gamma hands over a ramp that ZAV_SetGamma and ZAV_SetBrightness fill. Both replacements
// are state outside the fixtures, so each TearDown takes its own away before the next test.
class ModeList : public testing::Test {
protected:
    void Use(std::vector<Sys_DisplayMode> list) {
        // The address of this member is handed over, so the list must outlive the calls that read
        // it; a local vector would be gone when Use returns.
        modes = std::move(list);
        Sys_SetDisplayModesForTesting(&modes);
    }
    void TearDown() override {
        Sys_SetDisplayModesForTesting(nullptr);
        ZAV_FreeVideoResolution();
    }
    std::vector<Sys_DisplayMode> modes;
};

TEST_F(ModeList, FirstFrequencyOfEachSizeAndDepthStaysInTheSystemsOrder) {
    Use({{1280, 1024, 32, 75},
         {1024, 768, 32, 60},
         {1024, 768, 16, 60},
         {1024, 768, 32, 70},
         {1024, 768, 32, 75},
         {800, 600, 32, 56},
         {640, 480, 32, 60}});
    // Asks for 32 bits and at least 60 Hz. The 16-bit mode and 800 x 600 at 56 Hz drop out, and
    // 1024 x 768 keeps only its first entry, 60 Hz, leaving three.
    ASSERT_TRUE(ZAV_InitVideoResolution(0, 0, 32, 60));
    ASSERT_EQ(ZAV_GetVideoResolutionMax(), 3);
    const int expected[3][4] = {{1280, 1024, 32, 75}, {1024, 768, 32, 60}, {640, 480, 32, 60}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ZAV_GetVideoResolutionW(i), expected[i][0]);
        EXPECT_EQ(ZAV_GetVideoResolutionH(i), expected[i][1]);
        EXPECT_EQ(ZAV_GetVideoResolutionD(i), expected[i][2]);
        EXPECT_EQ(ZAV_GetVideoResolutionF(i), expected[i][3]);
    }
    EXPECT_EQ(ZAV_CompareVideoResolution(1024, 768), 1);
    EXPECT_EQ(ZAV_CompareVideoResolution(800, 600), 3) << "absent: the count, not an index";
}

TEST_F(ModeList, QueriesOutsideTheListAnswerMinusOne) {
    Use({{1024, 768, 32, 60}});
    ASSERT_TRUE(ZAV_InitVideoResolution(0, 0, 32, 60));
    // These are the nearest indices on either side of a list with one entry.
    for (int i : {-1, 1}) {
        EXPECT_EQ(ZAV_GetVideoResolutionW(i), -1);
        EXPECT_EQ(ZAV_GetVideoResolutionH(i), -1);
        EXPECT_EQ(ZAV_GetVideoResolutionD(i), -1);
        EXPECT_EQ(ZAV_GetVideoResolutionF(i), -1);
    }
    ZAV_FreeVideoResolution();
    EXPECT_EQ(ZAV_GetVideoResolutionMax(), 0);
    EXPECT_EQ(ZAV_GetVideoResolutionW(0), -1);
}

TEST_F(ModeList, NoQualifyingModeLeavesTheListAsItWas) {
    Use({{1024, 768, 32, 60}});
    ASSERT_TRUE(ZAV_InitVideoResolution(0, 0, 32, 60));
    // One mode has too few bits and the other too low a frequency, so the call fails and the
    // earlier entry must survive.
    Use({{800, 600, 16, 60}, {800, 600, 32, 50}});
    EXPECT_FALSE(ZAV_InitVideoResolution(0, 0, 32, 60));
    EXPECT_EQ(ZAV_GetVideoResolutionMax(), 1);
    EXPECT_EQ(ZAV_GetVideoResolutionW(0), 1024);
}

// The window's ramp stands in as a ramp in memory.
class Gamma : public testing::Test {
protected:
    void SetUp() override {
        // Starting from zeros keeps values of an earlier test from passing as results.
        memset(ramp, 0, sizeof(ramp));
        Sys_SetGammaRampForTesting(&ramp);
    }
    void TearDown() override { Sys_SetGammaRampForTesting(nullptr); }
    void ExpectAllChannels(int i, int value) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(ramp[channel][i], value) << "channel " << channel << " input " << i;
    }
    Sys_GammaRamp ramp;
};

TEST_F(Gamma, GammaCurveAtBothEndsAndOutside) {
    const struct {
        float gamma;
        double exponent;
    } cases[] = {
        {1.0f, kBrightestGammaExponent},
        {2.0f, kBrightestGammaExponent},  // clamped to 1
        {0.0f, kDarkestGammaExponent},
        {-1.0f, kDarkestGammaExponent},   // clamped to 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamma);
        // The ramp is not cleared between cases, so the clamped ones must give the same curve as
        // the end they are clamped to.
        ASSERT_TRUE(ZAV_SetGamma(c.gamma));
        for (int i : {0, 1, 127, 255})
            ExpectAllChannels(i, GammaCurveEntry(i, c.exponent));
    }
}

TEST_F(Gamma, BrightnessIsLinearAndSaturates) {
    // Entry i is min(slope * i, 65535), the slope 128 + 255 * brightness
    // (clamped to 0..1, the product truncated).
    const struct {
        float brightness;
        // For brightness 0.5 the product 127.5 is cut to 127, which gives a slope of 255.
        int slope;
    } cases[] = {{0.0f, 128}, {0.5f, 128 + 127}, {1.0f, 128 + 255}, {2.0f, 128 + 255}, {-3.0f, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brightness);
        ASSERT_TRUE(ZAV_SetBrightness(c.brightness));
        // Inputs 171 and 172 lie on either side of saturation at the steepest slope, 383: 383 *
        // 171 is 65493, while 383 * 172 is 65876 and becomes 65535.
        for (int i : {0, 1, 100, 171, 172, 255})
            ExpectAllChannels(i, std::min(c.slope * i, 65535));
    }
}

// Uses no fixture, so no ramp is put in place and both setters must report failure.
TEST(GammaWithoutWindow, DisplayRefusesTheCurve) {
    EXPECT_FALSE(ZAV_SetGamma(0.5f));
    EXPECT_FALSE(ZAV_SetBrightness(0.5f));
}

}  // namespace
