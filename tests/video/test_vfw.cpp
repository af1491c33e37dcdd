// The video clock and the colour swap of video textures, on records set up by
// hand (opening, decoding and uploading need a GL context: test_gl_vfw.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "video/zav_vfw.h"

namespace {

ZAV_vfw Playing(int mpf, int lastframe) {
    ZAV_vfw video;
    video.mpf = mpf;
    video.lastframe = lastframe;
    return video;
}

struct Step {
    uint32_t ms;
    bool ended;
    int frame;
    int next;
};

struct ClockCase {
    const char* name;
    int mpf, lastframe;
    std::vector<Step> steps;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class VideoClock : public testing::TestWithParam<ClockCase> {};

TEST_P(VideoClock, Steps) {
    ZAV_vfw video = Playing(GetParam().mpf, GetParam().lastframe);
    int i = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(i++) + " of " + std::to_string(step.ms) + " ms");
        EXPECT_EQ(ZAV_UpdateAVI(video, step.ms), step.ended);
        EXPECT_EQ(video.frame, step.frame);
        EXPECT_EQ(video.next, step.next);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vfw, VideoClock,
    testing::Values(
        // 25 frames per second, 250 frames: 40 ms a frame, the end at 10000 ms.
        ClockCase{"FramesOfFortyMs", 40, 250,
                  {{39, false, 0, 39}, {1, false, 1, 40}, {9919, false, 248, 9959}, {40, false, 249, 9999},
                   {1, true, 0, 0}, {40, false, 1, 40}}},
        // 29.97 frames per second comes to 33 ms a frame: the end comes at 8250 ms, a little early.
        ClockCase{"FramesOfThirtyThreeMs", 33, 250, {{8249, false, 249, 8249}, {1, true, 0, 0}}},
        // A long step skips frames; one past the end starts again at 0, dropping what is left over.
        ClockCase{"LongStepsSkipAndWrap", 40, 10, {{130, false, 3, 130}, {300, true, 0, 0}}},
        ClockCase{"StepBeyondAnyCount", 40, 10, {{UINT32_MAX, true, 0, 0}, {10, false, 0, 10}}},
        // Not open: no frame time to divide by, and always at its end, so a player stops.
        ClockCase{"NotOpen", 0, 0, {{40, true, 0, 0}}}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(VfwFlip, SwapsRedAndBlueOfEveryPixelAndNoPaddingByte) {
    // 5 pixels a row: 15 bytes and one byte of padding.
    std::vector<uint8_t> rows(16 * 3, 0xEE);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x) {
            rows[row * 16 + x * 3 + 0] = 1;
            rows[row * 16 + x * 3 + 1] = 2;
            rows[row * 16 + x * 3 + 2] = 3;
        }
    ZAV_vfw video;
    video.vw = 5;
    video.vh = 3;
    video.data = rows.data();
    ZAV_FlipItAVI(video);
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = &rows[row * 16 + x * 3];
            EXPECT_EQ(p[0], 3) << "row " << row << " pixel " << x;
            EXPECT_EQ(p[1], 2) << "row " << row << " pixel " << x;
            EXPECT_EQ(p[2], 1) << "row " << row << " pixel " << x;
        }
        EXPECT_EQ(rows[row * 16 + 15], 0xEE) << "padding of row " << row;
    }
}

TEST(VfwClose, RecordThatIsNotOpenIsLeftAlone) {
    ZAV_vfw video;
    ZAV_CloseAVI(video);
    ZAV_CloseAVI(video);
    EXPECT_EQ(video.lastframe, 0);
    EXPECT_EQ(video.pavi, nullptr);
}

}  // namespace
